// An opened camera on a simulated scene of one device, and the feature
// writes read back from the simulator's call log.
#ifndef PARAMCAMERA_H
#define PARAMCAMERA_H

#include <QByteArray>
#include <QStringList>
#include <memory>

#include "tarsiercamera.h"

namespace paramcamera {

extern const QByteArray key;

// Loads a scene holding only this camera, with the given "features" object,
// and opens it; the call log is emptied afterwards. Null when the scene is
// refused or the camera does not open.
std::unique_ptr<TarsierCamera> open(const QByteArray& features = "{}", double maxFrameRate = 100.0);

// The same camera object, never opened.
std::unique_ptr<TarsierCamera> closed(const QByteArray& features = "{}");

// The values that calls of function wrote to the feature since the call log
// was last emptied, in order; calls without a handle show as key "-".
QStringList written(const char* function, const char* feature, const QByteArray& onKey = key);

}  // namespace paramcamera

#endif  // PARAMCAMERA_H
