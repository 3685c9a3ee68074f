// What the soak tests share: scenes of several simulated cameras, camera
// objects made as the host makes them, and the check that a frame is whole.
#ifndef SOAKRIG_H
#define SOAKRIG_H

#include <QByteArray>
#include <QList>

#include <chrono>
#include <functional>
#include <memory>

#include "tarsiercamera.h"

namespace soakrig {

struct CameraSpec {
    QByteArray key;
    int width;
    int height;
    double maxFrameRate;
};

// Replaces the simulated devices with these cameras; false when the scene is
// refused (TSR_Sim_LastError says why).
bool loadScene(const QList<CameraSpec>& cameras);

// A camera object made from a record holding the key, as the host makes it
// from a discovery record.
std::unique_ptr<TarsierCamera> makeCamera(TarsierCamera& factory, const QByteArray& key);

// Whether the image is one whole frame of the simulator's pattern: every
// pixel is base + x + y (mod 256), with x or y counting down where the frame
// is mirrored. A frame torn between two deliveries breaks that.
bool isWholeFrame(const unsigned char* image, int width, int height);

// Polls the condition until it holds or the generous timeout passes; whether
// it held. Used to wait for threads of the SDK, never to measure them.
bool waitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace soakrig

#endif  // SOAKRIG_H
