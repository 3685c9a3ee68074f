/*
 * Turns the signals of a FramePoller into console output, either text lines or JSON records. The
 * constructor makes the connections; run then starts the poller and blocks in a private event loop
 * until the deadline, a failure or a stop signal quits it. What happened is read afterwards
 * through the accessors, and reportEnd is a separate call so that the caller can leave it out.
 */
#include "streammonitor.h"

#include <QJsonDocument>
#include <QTimer>

#include "jsonlines.h"

StreamMonitor::StreamMonitor(CameraSession& session, Frame& frame, LinkLoss linkLoss,
                             StreamOutput output)
    : session(session),
      frame(frame),
      output(output),
      poller(session, frame, linkLoss),
      console(output.raw ? ConsoleLine::Channel::Errors : ConsoleLine::Channel::Output)
{
    // Connected for raw output alone; otherwise the poller still counts frames but their bytes are
    // not written.
    if (output.raw) connect(&poller, &FramePoller::frameReceived, this, &StreamMonitor::writeFrame);
    connect(&poller, &FramePoller::rateMeasured, this, &StreamMonitor::reportRate);
    // The lambdas capture this and write this->session, because the bare name would mean the
    // constructor's parameter, which is not captured.
    connect(&poller, &FramePoller::cameraLost, this, [this] {
        reportEvent(QStringLiteral("lost"),
                    QStringLiteral("camera %1 lost").arg(this->session.key()));
    });
    connect(&poller, &FramePoller::restartFailed, this, [this] {
        reportEvent(
            QStringLiteral("retry"),
            QStringLiteral("camera %1 not back yet; retrying in 1 s").arg(this->session.key()));
    });
    connect(&poller, &FramePoller::cameraRestarted, this, [this] {
        reportEvent(QStringLiteral("restarted"),
                    QStringLiteral("camera %1 restarted").arg(this->session.key()));
    });
    connect(&poller, &FramePoller::failed, this, &StreamMonitor::onFailure);
    // Leaves failureText empty, so a stop signal counts as a normal end.
    connect(&poller, &FramePoller::stopSignalled, &loop, &QEventLoop::quit);
}

void StreamMonitor::run(double seconds)
{
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Fractions count: 2.5 seconds become 2500 ms. With 0 the timer is not started and sets no
    // limit.
    if (seconds > 0) deadline.start(int(seconds * 1000));
    poller.start();
    loop.exec();
    console.end();
}

qint64 StreamMonitor::framesReceived() const { return poller.framesReceived(); }

bool StreamMonitor::linkLost() const { return poller.linkLost(); }

QString StreamMonitor::failure() const { return failureText; }

void StreamMonitor::reportEnd()
{
    if (output.json)
        writeRecord(QStringLiteral("end"), {{"frames", poller.framesReceived()}});
    else
        console.line(QStringLiteral("received %1 frames").arg(poller.framesReceived()));
}

void StreamMonitor::writeFrame()
{
    // The frame as GetImage filled it: rows without gaps. A failed write (a
    // viewer that quit) requests a stop, as every write to standard output does.
    if (outputFault() != 0) return;
    // fromRawData wraps the pixels without copying them, so frame.pixels must not be resized or
    // refilled while this statement runs.
    printBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(frame.pixels.data()),
                                       int(frame.pixels.size())));
}

void StreamMonitor::reportRate(int fps)
{
    if (output.json)
        writeRecord(QStringLiteral("rate"), {{"frames", poller.framesReceived()}, {"fps", fps}});
    else
        console.live(QStringLiteral("frames %1 fps %2").arg(poller.framesReceived()).arg(fps));
}

void StreamMonitor::onFailure(const QString& why)
{
    failureText = why;
    loop.quit();
}

void StreamMonitor::reportEvent(const QString& event, const QString& text)
{
    // Link events carry no fields of their own in JSON, so the text is used for the console line
    // alone.
    if (output.json)
        writeRecord(event, {});
    else
        console.line(timestampNow() + QLatin1Char(' ') + text);
}

void StreamMonitor::writeRecord(const QString& event, QJsonObject record)
{
    // record is a by-value copy, so the common fields can be added here. QJsonObject sorts its
    // keys, so a rate record reads camera, event, fps, frames, time whatever the order of
    // insertion. The compact form has no line breaks, which keeps one record to a line.
    record.insert(QStringLiteral("event"), event);
    record.insert(QStringLiteral("time"), timestampNow());
    record.insert(QStringLiteral("camera"), session.key());
    console.line(QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
}
