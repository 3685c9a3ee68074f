#include "streammonitor.h"

#include <QDateTime>

#include "stopsignal.h"

StreamMonitor::StreamMonitor(CameraSession& session, Frame& frame, LinkLoss linkLoss)
    : session(session), camera(session.camera()), frame(frame)
{
    pollTimer.setInterval(2);
    rateTimer.setInterval(1000);
    restartTimer.setInterval(1000);
    connect(&pollTimer, &QTimer::timeout, this, &StreamMonitor::pollFrame);
    connect(&rateTimer, &QTimer::timeout, this, &StreamMonitor::reportRate);
    connect(&restartTimer, &QTimer::timeout, this, &StreamMonitor::tryRestart);
    // The plugin emits the signal on the SDK's event thread; handle it on ours.
    if (linkLoss == LinkLoss::Recover)
        connect(&camera, &CameraInterface::sigCameraLost, this, &StreamMonitor::onCameraLost,
                Qt::QueuedConnection);
}

void StreamMonitor::run(double seconds)
{
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (seconds > 0) deadline.start(int(seconds * 1000));
    pollTimer.start();
    rateTimer.start();
    loop.exec();
    console.end();
}

qint64 StreamMonitor::framesReceived() const { return received; }

QString StreamMonitor::failure() const { return failureText; }

void StreamMonitor::pollFrame()
{
    if (stopRequested()) {
        loop.quit();
        return;
    }
    if (!lost && camera.GetImage(frame.pixels.data())) ++received;
}

void StreamMonitor::reportRate()
{
    int fps = 0;
    camera.CheckFPS(fps);
    console.live(QStringLiteral("frames %1 fps %2").arg(received).arg(fps));
}

void StreamMonitor::onCameraLost()
{
    if (lost) return;
    lost = true;
    printEvent(QStringLiteral("camera %1 lost").arg(session.key()));
    camera.CameraLost();
    restartTimer.start();
}

void StreamMonitor::tryRestart()
{
    if (!camera.CameraRestart()) {
        printEvent(QStringLiteral("camera %1 not back yet; retrying in 1 s").arg(session.key()));
        // A failed open can leave a handle behind; the next restart needs the camera closed.
        camera.CameraLost();
        return;
    }
    restartTimer.stop();
    // The reopened camera sizes its frames anew; keep ours matching.
    if (!session.allocateFrame(frame)) {
        failureText = session.error();
        loop.quit();
        return;
    }
    lost = false;
    printEvent(QStringLiteral("camera %1 restarted").arg(session.key()));
}

void StreamMonitor::printEvent(const QString& text)
{
    console.line(QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
                 text);
}
