/*
 * Builds the window around a session that is already open, and lets the poller drive it. The
 * poller fills the shared frame and signals each arrival, the measured rate, a lost or restarted
 * camera and a final failure; the slots turn these into the picture and the status labels. Toolbar
 * actions go the other way, straight to the camera. The window remembers trigger mode and mirrors,
 * so that it can write them again after a restart.
 */
#include "liveview.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>

#include "frameview.h"
#include "imagefile.h"
#include "settingsliders.h"

namespace {

// frame-0001.png, frame-0002.png, ...: the first name not taken in the
// current folder, so that saving never replaces an earlier picture.
QString nextFrameName()
{
    // The width of 4 is a minimum: 7 gives frame-0007.png and 10000 gives frame-10000.png. The
    // search starts at 1 each time, so a gap left by a deleted picture is filled first.
    for (int number = 1;; ++number) {
        const QString name = QStringLiteral("frame-%1.png").arg(number, 4, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(name)) return name;
    }
}

// Permanent widgets stay visible beside the temporary messages that report shows in the same bar.
// The bar owns the label.
QLabel* addStatusLabel(QStatusBar* bar, const QString& name)
{
    auto* label = new QLabel(bar);
    label->setObjectName(name);
    bar->addPermanentWidget(label);
    return label;
}

}  // namespace

// Session and frame are held by reference and must outlive the window. The frame's size and pixel
// format are read here, before the first picture arrives, so they must already be set.
LiveView::LiveView(CameraSession& session, Frame& frame, QWidget* parent)
    : QMainWindow(parent),
      session(session),
      camera(session.camera()),
      frame(frame),
      poller(session, frame, FramePoller::LinkLoss::Recover)
{
    setWindowTitle(QStringLiteral("camhost view: %1").arg(session.key()));

    // Created without parents: the scroll area, the layout and setCentralWidget take ownership as
    // the widgets are put in place.
    view = new FrameView;
    viewArea = new QScrollArea;
    viewArea->setWidget(view);
    viewArea->setWidgetResizable(true);
    viewArea->setAlignment(Qt::AlignCenter);
    sliders = new SettingSliders(camera);
    sliders->setFixedWidth(220);
    auto* central = new QWidget;
    auto* layout = new QHBoxLayout(central);
    // The stretch of 1 gives all extra width to the picture; the sliders keep their 220 pixels.
    layout->addWidget(viewArea, 1);
    layout->addWidget(sliders, 0, Qt::AlignTop);
    setCentralWidget(central);

    linkLabel = addStatusLabel(statusBar(), QStringLiteral("link"));
    fpsLabel = addStatusLabel(statusBar(), QStringLiteral("fps"));
    framesLabel = addStatusLabel(statusBar(), QStringLiteral("frames"));
    resolutionLabel = addStatusLabel(statusBar(), QStringLiteral("resolution"));
    pixelLabel = addStatusLabel(statusBar(), QStringLiteral("pixel"));
    pixelLabel->setMinimumWidth(200);
    buildCommands();

    connect(view, &FrameView::pointed, pixelLabel, &QLabel::setText);
    connect(sliders, &SettingSliders::written, this, &LiveView::report);
    connect(&poller, &FramePoller::frameReceived, this, &LiveView::showFrame);
    connect(&poller, &FramePoller::rateMeasured, fpsLabel,
            [this](int fps) { fpsLabel->setText(QStringLiteral("fps %1").arg(fps)); });
    // The count starts again with each loss, so the link label shows the attempts of the current
    // outage only.
    connect(&poller, &FramePoller::cameraLost, this, [this] {
        retries = 0;
        showLink(QStringLiteral("lost, waiting"));
    });
    connect(&poller, &FramePoller::restartFailed, this,
            [this] { showLink(QStringLiteral("lost, waiting (tried %1 times)").arg(++retries)); });
    connect(&poller, &FramePoller::cameraRestarted, this, &LiveView::onRestarted);
    connect(&poller, &FramePoller::failed, this, &LiveView::onFailure);
    // A stop signal closes the window without setting failureText, so failure() stays empty, as
    // when the user closes it.
    connect(&poller, &FramePoller::stopSignalled, this, &QWidget::close);

    showLink(QStringLiteral("up"));
    fpsLabel->setText(QStringLiteral("fps -"));
    framesLabel->setText(QStringLiteral("frames 0"));
    showResolution();
    resize(960, 640);
    // Started last, when the labels have their first texts and every signal is connected.
    poller.start();
}

qint64 LiveView::framesReceived() const { return poller.framesReceived(); }

QString LiveView::failure() const { return failureText; }

// The action is added to the window as well as, later, to the toolbar, so its shortcut belongs to
// the window itself. The key is shown in the text, for example "Trigger [Space]".
QAction* LiveView::addCommand(const QString& name, const QString& text, const QKeySequence& key)
{
    auto* action = new QAction(QStringLiteral("%1 [%2]").arg(text, key.toString()), this);
    action->setObjectName(name);
    action->setShortcut(key);
    addAction(action);
    return action;
}

void LiveView::buildCommands()
{
    QToolBar* bar = addToolBar(QStringLiteral("Commands"));
    bar->setMovable(false);
    bar->setFocusPolicy(Qt::NoFocus);

    // The group is exclusive by default: checking one mode unchecks the others.
    auto* triggerModes = new QActionGroup(this);
    const struct {
        const char* name;
        const char* text;
        const char* description;
        Qt::Key key;
        CAMERA_TRIG_MODE mode;
    } modes[] = {
        {"triggerOff", "Free run", "free run", Qt::Key_1, CAMERA_TRIG_OFF},
        {"triggerSoftware", "Software", "software trigger", Qt::Key_2, CAMERA_TRIG_SOFTWARE},
        {"triggerLine", "Line", "line trigger", Qt::Key_3, CAMERA_TRIG_HARDWARE},
    };
    for (const auto& mode : modes) {
        QAction* action =
            addCommand(QLatin1String(mode.name), QLatin1String(mode.text), QKeySequence(mode.key));
        action->setCheckable(true);
        // Matches the initial triggerMode. It is set before the connection below, and setChecked
        // does not emit triggered, so building the toolbar writes nothing to the camera.
        action->setChecked(mode.mode == CAMERA_TRIG_OFF);
        action->setActionGroup(triggerModes);
        // Copied for the lambda, which outlives the local table.
        const CAMERA_TRIG_MODE value = mode.mode;
        const QString description = QLatin1String(mode.description);
        // triggered also fires for the mode that is already checked, so choosing it again writes
        // it to the camera again.
        connect(action, &QAction::triggered, this,
                [this, value, description] { setTriggerMode(value, description); });
        bar->addAction(action);
    }
    bar->addSeparator();

    softwareTriggerAction = addCommand(QStringLiteral("softwareTrigger"), QStringLiteral("Trigger"),
                                       QKeySequence(Qt::Key_Space));
    // Free run is the starting mode; setTriggerMode enables the action when the software trigger
    // is chosen. While disabled it ignores the space bar too.
    softwareTriggerAction->setEnabled(false);
    connect(softwareTriggerAction, &QAction::triggered, this, &LiveView::fireTrigger);
    QAction* save =
        addCommand(QStringLiteral("save"), QStringLiteral("Save PNG"), QKeySequence(Qt::Key_S));
    connect(save, &QAction::triggered, this, &LiveView::saveFrame);
    hMirrorAction =
        addCommand(QStringLiteral("hmirror"), QStringLiteral("Mirror H"), QKeySequence(Qt::Key_H));
    vMirrorAction =
        addCommand(QStringLiteral("vmirror"), QStringLiteral("Mirror V"), QKeySequence(Qt::Key_V));
    for (QAction* mirror : {hMirrorAction, vMirrorAction}) {
        mirror->setCheckable(true);
        const bool horizontal = mirror == hMirrorAction;
        // toggled fires only when the check state changes, which is why onRestarted calls
        // setMirror itself.
        connect(mirror, &QAction::toggled, this,
                [this, horizontal](bool on) { setMirror(horizontal, on); });
    }
    QAction* actualSize =
        addCommand(QStringLiteral("actualSize"), QStringLiteral("1:1"), QKeySequence(Qt::Key_Z));
    actualSize->setCheckable(true);
    connect(actualSize, &QAction::toggled, this, &LiveView::setActualSize);
    QAction* quit =
        addCommand(QStringLiteral("quit"), QStringLiteral("Quit"), QKeySequence(Qt::Key_Q));
    // Replaces the single shortcut that addCommand set; the text still names only Q.
    quit->setShortcuts({QKeySequence(Qt::Key_Q), QKeySequence(Qt::Key_Escape)});
    connect(quit, &QAction::triggered, this, &QWidget::close);
    for (QAction* action :
         {softwareTriggerAction, save, hMirrorAction, vMirrorAction, actualSize, quit})
        bar->addAction(action);
}

void LiveView::showFrame()
{
    frameShown = true;
    view->showImage(frameImage(frame));
    framesLabel->setText(QStringLiteral("frames %1").arg(poller.framesReceived()));
}

void LiveView::showResolution()
{
    resolutionLabel->setText(
        QStringLiteral("%1 x %2 %3")
            .arg(frame.width)
            .arg(frame.height)
            .arg(frame.bytesPerPixel == 4 ? QStringLiteral("colour") : QStringLiteral("Mono8")));
}

void LiveView::showLink(const QString& state)
{
    linkLabel->setText(QStringLiteral("link %1").arg(state));
}

// Clearing frameShown makes saveFrame refuse until a frame from the restarted camera has been
// shown. The size is shown anew from the frame.
void LiveView::onRestarted()
{
    frameShown = false;
    showResolution();
    showLink(QStringLiteral("up"));
    // The camera came back with its defaults; the window's settings still stand.
    if (triggerMode != CAMERA_TRIG_OFF) camera.CameraChangeTrig(triggerMode);
    // The check marks are the only record of the mirrors, and they survive the restart unchanged.
    if (hMirrorAction->isChecked()) setMirror(true, true);
    if (vMirrorAction->isChecked()) setMirror(false, true);
    sliders->rewrite();
    report(QStringLiteral("camera %1 restarted").arg(session.key()));
}

// The reason is stored before close(), so failure() already returns it when the window closes.
void LiveView::onFailure(const QString& why)
{
    failureText = why;
    showLink(QStringLiteral("failed"));
    close();
}

// The mode is remembered for onRestarted, which sends it again unless it is free run.
void LiveView::setTriggerMode(CAMERA_TRIG_MODE mode, const QString& description)
{
    triggerMode = mode;
    camera.CameraChangeTrig(mode);
    softwareTriggerAction->setEnabled(mode == CAMERA_TRIG_SOFTWARE);
    report(QStringLiteral("trigger mode: %1").arg(description));
}

void LiveView::fireTrigger() { camera.SoftWareTrig(); }

// Saves the frame last received, at its full size whatever the zoom. The name is relative to the
// current folder, so the message gives the absolute path.
void LiveView::saveFrame()
{
    if (!frameShown) {
        report(QStringLiteral("no frame to save yet"));
        return;
    }
    const QString name = nextFrameName();
    const QString fault = saveImage(name, frame);
    report(fault.isEmpty() ? QStringLiteral("saved %1").arg(QFileInfo(name).absoluteFilePath())
                           : fault);
}

// Status 0 means the camera took the setting; a status of 3 would read "hmirror on refused: status
// 3".
void LiveView::setMirror(bool horizontal, bool on)
{
    const int status = horizontal ? camera.SetHMirror(on) : camera.SetVMirror(on);
    const QString done = QStringLiteral("%1 %2").arg(
        horizontal ? QStringLiteral("hmirror") : QStringLiteral("vmirror"),
        on ? QStringLiteral("on") : QStringLiteral("off"));
    report(status == 0 ? done : done + QStringLiteral(" refused: status %1").arg(status));
}

void LiveView::setActualSize(bool on)
{
    // The two settings are opposites: a resizable view is fitted to the scroll area, while at 1:1
    // it keeps its own size and the area scrolls.
    viewArea->setWidgetResizable(!on);
    view->setActualSize(on);
}

// Without a timeout the message stays until the next one replaces it.
void LiveView::report(const QString& text) { statusBar()->showMessage(text); }
