// Streaming on the console: frames received and the rate once a second, and
// (for watch) the link's loss and recovery as timestamped events; as text or
// as JSON Lines, and with the raw frames on standard output when asked.
#ifndef CAMHOST_STREAMMONITOR_H
#define CAMHOST_STREAMMONITOR_H

#include <QEventLoop>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include "camerasession.h"
#include "console.h"
#include "framepoller.h"

struct StreamOutput {
    bool json = false;  // the reports as JSON Lines
    bool raw = false;   // every frame's bytes on standard output, the reports on standard error
};

class StreamMonitor : public QObject {
    Q_OBJECT

public:
    using LinkLoss = FramePoller::LinkLoss;

    // The session's camera must be open and started.
    StreamMonitor(CameraSession& session, Frame& frame, LinkLoss linkLoss, StreamOutput output);

    // Streams for the given time, or until a stop signal when seconds is 0.
    void run(double seconds);
    qint64 framesReceived() const;
    // True when the link was lost and the camera not back yet.
    bool linkLost() const;
    // Why streaming had to end early; empty when it did not.
    QString failure() const;

    // The closing report, the frames received in all, where the others went.
    void reportEnd();

private:
    void writeFrame();
    void reportRate(int fps);
    void onFailure(const QString& why);
    // A link event: "lost", "retry" or "restarted", with its text line.
    void reportEvent(const QString& event, const QString& text);
    void writeRecord(const QString& event, QJsonObject record);

    CameraSession& session;
    Frame& frame;
    const StreamOutput output;
    FramePoller poller;
    ConsoleLine console;
    QEventLoop loop;
    QString failureText;
};

#endif  // CAMHOST_STREAMMONITOR_H
