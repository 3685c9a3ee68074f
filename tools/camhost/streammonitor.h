// Streaming in an event loop: frames polled with GetImage, the rate from
// CheckFPS once a second, and (for watch) recovery from a lost link.
#ifndef CAMHOST_STREAMMONITOR_H
#define CAMHOST_STREAMMONITOR_H

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>

#include "camerasession.h"
#include "console.h"

class StreamMonitor : public QObject {
    Q_OBJECT

public:
    enum class LinkLoss { Ignore, Recover };

    // The session's camera must be open and started.
    StreamMonitor(CameraSession& session, Frame& frame, LinkLoss linkLoss);

    // Streams for the given time, or until a stop signal when seconds is 0.
    void run(double seconds);
    qint64 framesReceived() const;
    // Why streaming had to end early; empty when it did not.
    QString failure() const;

private:
    void pollFrame();
    void reportRate();
    void onCameraLost();
    void tryRestart();
    void printEvent(const QString& text);

    CameraSession& session;
    CameraInterface& camera;
    Frame& frame;
    ConsoleLine console;
    QEventLoop loop;
    QTimer pollTimer;
    QTimer rateTimer;
    QTimer restartTimer;
    QString failureText;
    qint64 received = 0;
    bool lost = false;
};

#endif  // CAMHOST_STREAMMONITOR_H
