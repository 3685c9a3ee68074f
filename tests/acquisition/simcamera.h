// Camera objects on the simulated SDK, shared by the plugin's acquisition and
// link tests.
#ifndef SIMCAMERA_H
#define SIMCAMERA_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

#include "tarsiercamera.h"

namespace simcamera {

// One device of a scene: Mono8 frames of width x height bytes. extra is
// appended to the device's object, e.g. R"("features": {...})".
QByteArray device(const QByteArray& key, qint64 width, qint64 height,
                  double maxFrameRate = 100.0, const QByteArray& extra = {});
// A scene of the given devices.
QByteArray scene(const QList<QByteArray>& devices);

// Replaces the simulated devices and empties the call log; on a refused scene
// returns false and leaves the reason in TSR_Sim_LastError().
bool load(const QByteArray& sceneJson);

// A camera object made from a record holding the key, as the host makes it.
std::unique_ptr<TarsierCamera> camera(const QByteArray& key);

// The SDK calls since the last clear, one line each, and clearing them.
QStringList calls();
void clearCalls();

// A feature's value as the simulated device holds it.
QString feature(const QByteArray& key, const char* name);

// Polls GetImage into image (sized by the caller) until it hands out a frame
// or timeoutMs have passed; answers whether it did.
bool waitForImage(TarsierCamera& camera, QByteArray& image, int timeoutMs);

// The simulator's frame n of a width-wide camera: pixel (x, y) is x + y + n.
QByteArray patternFrame(int width, int height, int n);
// Whether the image is one whole pattern frame; its n is stored in frameNumber.
bool isPatternFrame(const QByteArray& image, int width, int height, int* frameNumber = nullptr);

}  // namespace simcamera

#endif  // SIMCAMERA_H
