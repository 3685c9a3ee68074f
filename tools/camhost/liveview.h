// camhost view's window: the latest frame, the stream's figures and the
// link's state, and the camera's controls. Everything reaches the camera
// through the host contract, on the window's thread, at the host's polling
// rhythm.
#ifndef CAMHOST_LIVEVIEW_H
#define CAMHOST_LIVEVIEW_H

#include <QMainWindow>
#include <QString>

#include "camerainterface.h"
#include "camerasession.h"
#include "framepoller.h"

class FrameView;
class QAction;
class QLabel;
class QScrollArea;
class SettingSliders;

class LiveView : public QMainWindow {
    Q_OBJECT

public:
    // The session's camera must be open and started; its frames are polled into frame.
    LiveView(CameraSession& session, Frame& frame, QWidget* parent = nullptr);

    qint64 framesReceived() const;
    // Why the window had to close; empty when the user closed it.
    QString failure() const;

private:
    QAction* addCommand(const QString& name, const QString& text, const QKeySequence& key);
    void buildCommands();
    void showFrame();
    void showResolution();
    void showLink(const QString& state);
    void onRestarted();
    void onFailure(const QString& why);
    void setTriggerMode(CAMERA_TRIG_MODE mode, const QString& description);
    void fireTrigger();
    void saveFrame();
    void setMirror(bool horizontal, bool on);
    void setActualSize(bool on);
    void report(const QString& text);

    CameraSession& session;
    CameraInterface& camera;
    Frame& frame;
    FramePoller poller;
    FrameView* view = nullptr;
    QScrollArea* viewArea = nullptr;
    SettingSliders* sliders = nullptr;
    QLabel* linkLabel = nullptr;
    QLabel* fpsLabel = nullptr;
    QLabel* framesLabel = nullptr;
    QLabel* resolutionLabel = nullptr;
    QLabel* pixelLabel = nullptr;
    QAction* softwareTriggerAction = nullptr;
    QAction* hMirrorAction = nullptr;
    QAction* vMirrorAction = nullptr;
    CAMERA_TRIG_MODE triggerMode = CAMERA_TRIG_OFF;
    int retries = 0;
    bool frameShown = false;
    QString failureText;
};

#endif  // CAMHOST_LIVEVIEW_H
