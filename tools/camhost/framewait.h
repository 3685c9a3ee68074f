// Waiting for the next frame by polling GetImage, as a host does.
#ifndef CAMHOST_FRAMEWAIT_H
#define CAMHOST_FRAMEWAIT_H

#include "camerasession.h"

enum class FrameWait { Received, TimedOut, Stopped };

// Polls until a new frame is copied into frame, the timeout passes or a stop
// signal arrives.
FrameWait waitForFrame(CameraInterface& camera, Frame& frame, int timeoutMs);

#endif  // CAMHOST_FRAMEWAIT_H
