#include "streammonitor.h"

#include <QDateTime>
#include <QTimer>

StreamMonitor::StreamMonitor(CameraSession& session, Frame& frame, LinkLoss linkLoss)
    : session(session), poller(session, frame, linkLoss)
{
    connect(&poller, &FramePoller::rateMeasured, this, &StreamMonitor::reportRate);
    connect(&poller, &FramePoller::cameraLost, this,
            [this] { printEvent(QStringLiteral("camera %1 lost").arg(this->session.key())); });
    connect(&poller, &FramePoller::restartFailed, this, [this] {
        printEvent(
            QStringLiteral("camera %1 not back yet; retrying in 1 s").arg(this->session.key()));
    });
    connect(&poller, &FramePoller::cameraRestarted, this,
            [this] { printEvent(QStringLiteral("camera %1 restarted").arg(this->session.key())); });
    connect(&poller, &FramePoller::failed, this, &StreamMonitor::onFailure);
    connect(&poller, &FramePoller::stopSignalled, &loop, &QEventLoop::quit);
}

void StreamMonitor::run(double seconds)
{
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (seconds > 0) deadline.start(int(seconds * 1000));
    poller.start();
    loop.exec();
    console.end();
}

qint64 StreamMonitor::framesReceived() const { return poller.framesReceived(); }

bool StreamMonitor::linkLost() const { return poller.linkLost(); }

QString StreamMonitor::failure() const { return failureText; }

void StreamMonitor::reportRate(int fps)
{
    console.live(QStringLiteral("frames %1 fps %2").arg(poller.framesReceived()).arg(fps));
}

void StreamMonitor::onFailure(const QString& why)
{
    failureText = why;
    loop.quit();
}

void StreamMonitor::printEvent(const QString& text)
{
    console.line(QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
                 text);
}
