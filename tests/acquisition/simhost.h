// The simulator as the plugin's tests watch it: the SDK calls the plugin
// made, the feature values it left, the images it hands out.
#ifndef SIMHOST_H
#define SIMHOST_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "tarsiercamera.h"

namespace simhost {

// The SDK calls since the last clear, one line each, and clearing them.
QStringList calls();
void clearCalls();

// A feature's value as the simulated device holds it.
QString feature(const QByteArray& key, const char* name);

// Polls GetImage into image (sized by the caller) until it hands out a frame
// or timeoutMs have passed; answers whether it did.
bool waitForImage(TarsierCamera& camera, QByteArray& image, int timeoutMs);

}  // namespace simhost

#endif  // SIMHOST_H
