/*
 * Tries GetImage about once a millisecond, checking the timeout only after a failed try, so a
 * frame already waiting beats an expired timeout.
 */
#include "framewait.h"

#include <QElapsedTimer>
#include <QThread>

#include "stopsignal.h"

FrameWait waitForFrame(CameraInterface& camera, Frame& frame, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!stopRequested()) {
        if (camera.GetImage(frame.pixels.data())) return FrameWait::Received;
        if (clock.hasExpired(timeoutMs)) return FrameWait::TimedOut;
        QThread::msleep(1);
    }
    return FrameWait::Stopped;
}
