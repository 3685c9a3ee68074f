#include "framepoller.h"

#include "stopsignal.h"

FramePoller::FramePoller(CameraSession& session, Frame& frame, LinkLoss linkLoss)
    : session(session), camera(session.camera()), frame(frame)
{
    pollTimer.setInterval(2);
    rateTimer.setInterval(1000);
    restartTimer.setInterval(1000);
    connect(&pollTimer, &QTimer::timeout, this, &FramePoller::pollFrame);
    connect(&rateTimer, &QTimer::timeout, this, &FramePoller::reportRate);
    connect(&restartTimer, &QTimer::timeout, this, &FramePoller::tryRestart);
    // The plugin emits the signal on the SDK's event thread; handle it on ours.
    if (linkLoss == LinkLoss::Recover)
        connect(&camera, &CameraInterface::sigCameraLost, this, &FramePoller::onCameraLost,
                Qt::QueuedConnection);
}

void FramePoller::start()
{
    pollTimer.start();
    rateTimer.start();
}

qint64 FramePoller::framesReceived() const { return received; }

bool FramePoller::linkLost() const { return lost; }

void FramePoller::pollFrame()
{
    if (stopRequested()) {
        pollTimer.stop();
        emit stopSignalled();
        return;
    }
    if (!lost && camera.GetImage(frame.pixels.data())) {
        ++received;
        emit frameReceived();
    }
}

void FramePoller::reportRate()
{
    int fps = 0;
    camera.CheckFPS(fps);
    emit rateMeasured(fps);
}

void FramePoller::onCameraLost()
{
    if (lost) return;
    lost = true;
    emit cameraLost();
    camera.CameraLost();
    restartTimer.start();
}

void FramePoller::tryRestart()
{
    if (!camera.CameraRestart()) {
        emit restartFailed();
        // A failed open can leave a handle behind; the next restart needs the camera closed.
        camera.CameraLost();
        return;
    }
    restartTimer.stop();
    // The reopened camera sizes its frames anew; keep ours matching.
    if (!session.allocateFrame(frame)) {
        pollTimer.stop();
        rateTimer.stop();
        emit failed(session.error());
        return;
    }
    lost = false;
    emit cameraRestarted();
}
