// The host's polling rhythm on the calling thread's event loop: GetImage every
// 2 ms, CheckFPS once a second and, when asked, recovery from a lost link:
// CameraLost, then CameraRestart once a second until the camera is back.
#ifndef CAMHOST_FRAMEPOLLER_H
#define CAMHOST_FRAMEPOLLER_H

#include <QObject>
#include <QString>
#include <QTimer>

#include "camerasession.h"

class FramePoller : public QObject {
    Q_OBJECT

public:
    enum class LinkLoss { Ignore, Recover };

    // The session's camera must be open and started; frames are copied into frame.
    FramePoller(CameraSession& session, Frame& frame, LinkLoss linkLoss);

    void start();
    qint64 framesReceived() const;
    // True from a lost link until the camera is restarted.
    bool linkLost() const;

signals:
    void frameReceived();
    // The frames the plugin counted since the previous report, a second ago.
    void rateMeasured(int fps);
    // The link is lost; the camera is about to be stopped and closed.
    void cameraLost();
    // A restart found the camera still gone; the next try is in a second.
    void restartFailed();
    // The camera streams again, with the frame sized anew.
    void cameraRestarted();
    // The restarted camera reports a size no frame can have; polling has stopped.
    void failed(const QString& why);
    // SIGINT or SIGTERM arrived.
    void stopSignalled();

private:
    void pollFrame();
    void reportRate();
    void onCameraLost();
    void tryRestart();

    CameraSession& session;
    CameraInterface& camera;
    Frame& frame;
    QTimer pollTimer;
    QTimer rateTimer;
    QTimer restartTimer;
    qint64 received = 0;
    bool lost = false;
};

#endif  // CAMHOST_FRAMEPOLLER_H
