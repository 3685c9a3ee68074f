// Streaming on the console: frames received and the rate once a second, and
// (for watch) the link's loss and recovery as timestamped events.
#ifndef CAMHOST_STREAMMONITOR_H
#define CAMHOST_STREAMMONITOR_H

#include <QEventLoop>
#include <QObject>
#include <QString>

#include "camerasession.h"
#include "console.h"
#include "framepoller.h"

class StreamMonitor : public QObject {
    Q_OBJECT

public:
    using LinkLoss = FramePoller::LinkLoss;

    // The session's camera must be open and started.
    StreamMonitor(CameraSession& session, Frame& frame, LinkLoss linkLoss);

    // Streams for the given time, or until a stop signal when seconds is 0.
    void run(double seconds);
    qint64 framesReceived() const;
    // True when the link was lost and the camera not back yet.
    bool linkLost() const;
    // Why streaming had to end early; empty when it did not.
    QString failure() const;

private:
    void reportRate(int fps);
    void onFailure(const QString& why);
    void printEvent(const QString& text);

    CameraSession& session;
    FramePoller poller;
    ConsoleLine console;
    QEventLoop loop;
    QString failureText;
};

#endif  // CAMHOST_STREAMMONITOR_H
