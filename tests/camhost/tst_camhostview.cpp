// camhost view: the window built in-process on the plugin, loaded as camhost
// loads it, over simulated scenes; and the command's refusal without a display.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLoggingCategory>
#include <QPluginLoader>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>

#include "TSSDK_Sim.h"
#include "camerainterface.h"
#include "camerasession.h"
#include "camhostrun.h"
#include "framepattern.h"
#include "frameview.h"
#include "liveview.h"

namespace {

// Checks the live window from the outside: a ViewRig loads a one-camera scene, starts the session
// and shows the window, then a test sends keys, pointer moves or slider values and reads back
// labels, the status bar and grabbed pixels. Frame arrival is read from the frames label, by
// waiting for it to rise or to stand still. The window tests share one plugin object, loaded once
// before them, and cleanup waits after each test until the simulator has no open handle. The last
// two tests start the command as a separate process and judge its output and exit code.
const QString key = QStringLiteral("TSR-VIEW-0001");
// The expected texts further down spell this size out as 64 x 48, so a change here has to reach
// them too.
constexpr int width = 64;
constexpr int height = 48;
// Generous: sanitizer builds on a loaded machine are slow.
constexpr int waitMs = 20000;

// The grey image behind a rendering whose every pixel is grey; null otherwise.
QImage greyOf(const QImage& rendered)
{
    // One byte a pixel, so scanLine(y)[x] below addresses pixel x directly.
    QImage grey(rendered.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < rendered.height(); ++y) {
        for (int x = 0; x < rendered.width(); ++x) {
            const QRgb rgb = rendered.pixel(x, y);
            // One tinted pixel, such as (10, 10, 11), is enough to make the result null.
            if (qRed(rgb) != qGreen(rgb) || qGreen(rgb) != qBlue(rgb)) return {};
            grey.scanLine(y)[x] = uchar(qRed(rgb));
        }
    }
    return grey;
}

// The pattern offset of a rendering, undoing the camera's mirroring; -1 when
// it does not show the pattern.
int renderedPattern(const QImage& rendered, bool hmirror = false, bool vmirror = false)
{
    // Mirroring is its own inverse: with 64 columns the camera moves column 3 to column 60, and
    // the same flip moves it back to 3. The caller passes the flips the camera is expected to have
    // made.
    return patternOffset(greyOf(rendered).mirrored(hmirror, vmirror));
}

// One camera of the scene, opened through camhost's session and shown in the window.
class ViewRig {
public:
    // The scene has to be in place before the session looks for the key. A refused scene is a
    // mistake in the test itself, so it aborts the whole run; a session that does not start is
    // left for fault() to report.
    ViewRig(CameraInterface& factory, const QByteArray& cameraExtra, const QByteArray& sceneExtra,
            bool colour)
        : session(factory)
    {
        if (TSR_Sim_LoadScene(
                sceneOf({sceneCamera(key, width, height, cameraExtra)}, sceneExtra)) != TSR_OK)
            qFatal("scene refused: %s", TSR_Sim_LastError());
        session.useColour(colour);
        // The steps depend on each other and stop at the first that fails. The window pointer then
        // stays null, which is how fault() knows to hand out the session's error.
        if (!session.open(key) || !session.allocateFrame(frame) || !session.start()) return;
        window = std::make_unique<LiveView>(session, frame);
        window->show();
    }

    // Empty when the window is up and active (shortcuts need an active window).
    QByteArray fault()
    {
        // Tests check this before anything else, because the helpers below use the window pointer
        // without testing it.
        if (!window) return session.error().toUtf8();
        if (!QTest::qWaitForWindowActive(window.get())) return "the window did not become active";
        return {};
    }

    // The name is the label's Qt object name and has to exist in the window, since the search
    // result is used at once.
    QString label(const char* name) const
    {
        return window->findChild<QLabel*>(QLatin1String(name))->text();
    }
    // The number at the end of a label such as "frames 12".
    qint64 count(const char* name) const
    {
        // Takes what follows the last space: "frames 12" gives 12. Text that does not end in a
        // number gives 0, so waiting for a count above 0 also covers a label not filled in yet.
        return label(name).section(QLatin1Char(' '), -1).toLongLong();
    }
    // Empty when no temporary message is showing, which a test uses to prove that nothing was
    // written.
    QString status() const { return window->statusBar()->currentMessage(); }
    FrameView* view() const { return window->findChild<FrameView*>(); }
    // Grabbing renders the widget itself, so the result has the view's size, not the frame's,
    // unless the view is at 1:1.
    QImage rendered() const { return view()->grab().toImage(); }
    QAction* action(const char* name) const
    {
        return window->findChild<QAction*>(QLatin1String(name));
    }
    void press(Qt::Key k) { QTest::keyClick(window.get(), k); }
    // Shows the image at 1:1 and waits for a frame drawn that way.
    bool actualSize()
    {
        // The counter is read after the key press, so a frame counted earlier cannot end the wait.
        // This needs a free-running camera; in a trigger mode without a trigger the wait runs out
        // and the result is false.
        press(Qt::Key_Z);
        const qint64 before = count("frames");
        return QTest::qWaitFor([&] { return count("frames") > before; }, waitMs) &&
               rendered().size() == QSize(width, height);
    }

    // Members are destroyed in reverse order, so the window goes first, while the session and the
    // frame it was built on still exist. Keep the window last.
    CameraSession session;
    Frame frame;
    std::unique_ptr<LiveView> window;
};

// True once no frame has come for a while: in a trigger mode only triggers
// bring frames, where a free-running camera brings one every 50 ms.
bool framesStandStill(const ViewRig& rig)
{
    // Compares the counter at both ends of a 300 ms wait. At 50 ms a frame a free-running camera
    // would add about six in that time, so an unchanged count means the flow has stopped. After a
    // change the new count becomes the reference and the wait starts again, until waitMs is used
    // up.
    QElapsedTimer waited;
    waited.start();
    qint64 seen = rig.count("frames");
    while (waited.elapsed() < waitMs) {
        // qWait runs the event loop, without which the label could not change and the count would
        // seem to stand still.
        QTest::qWait(300);
        const qint64 now = rig.count("frames");
        if (now == seen) return true;
        seen = now;
    }
    return false;
}

}  // namespace

// Qt Test runs initTestCase first and cleanup after each test row. A slot ending in _data supplies
// the rows for the test whose name it extends.
class CamhostView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As camhost does: the plugin's address-assignment steps would bury the results.
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
        loader.setFileName(builtPlugin());
        // The cast gives null both when the plugin did not load and when its object lacks the
        // interface. A failure here makes Qt Test skip the tests, so they can use the pointer
        // without checking it.
        factory = qobject_cast<CameraInterface*>(loader.instance());
        QVERIFY2(factory, qPrintable(loader.errorString()));
    }

    void cleanup()
    {
        // The windows close their cameras; nothing may stay open between tests.
        QTRY_COMPARE(TSR_Sim_OpenHandleCount(), 0);
    }

    void showsThePatternAtOneToOneAndFitsWithItsAspect_data()
    {
        // The colour row expects the same grey pattern, only carried in a different pixel format,
        // so both rows share the checks.
        QTest::addColumn<bool>("colour");
        QTest::addColumn<QString>("resolution");
        QTest::newRow("Mono8") << false << "64 x 48 Mono8";
        QTest::newRow("colour, four bytes a pixel") << true << "64 x 48 colour";
    }

    void showsThePatternAtOneToOneAndFitsWithItsAspect()
    {
        QFETCH(bool, colour);
        QFETCH(QString, resolution);
        ViewRig rig(*factory, {}, {}, colour);
        QVERIFY2(rig.fault().isEmpty(), rig.fault());
        QCOMPARE(rig.label("resolution"), resolution);
        // Before the first frame there is no picture in the view to measure.
        QTRY_VERIFY_WITH_TIMEOUT(rig.count("frames") > 0, waitMs);

        // Fitted: the picture fills the view in one direction, centred, with the frame's aspect.
        const QImage fitted = rig.rendered();
        // Grows into the bounding box of the pixels with equal red, green and blue. This finds the
        // picture because the pattern is grey, and it relies on the view's background being
        // tinted.
        QRect picture;
        for (int y = 0; y < fitted.height(); ++y) {
            for (int x = 0; x < fitted.width(); ++x) {
                const QRgb rgb = fitted.pixel(x, y);
                if (qRed(rgb) == qGreen(rgb) && qGreen(rgb) == qBlue(rgb))
                    picture |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(picture.width() == fitted.width() || picture.height() == fitted.height());
        // Compares the aspects by cross-multiplying, without division. The bound of 64 + 48 = 112
        // allows one pixel of rounding each way: 641 x 479 gives 30768 - 30656 = 112 and passes,
        // 642 x 479 gives 160 and fails.
        QVERIFY2(qAbs(picture.width() * height - picture.height() * width) <= width + height,
                 qPrintable(QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height())));
        // QRect::right() is the last column inside, hence the - 1. An odd remainder cannot be
        // split evenly: 41 spare columns become margins of 20 and 21, which the bound of 1
        // accepts.
        QVERIFY(qAbs(picture.left() - (fitted.width() - 1 - picture.right())) <= 1);
        QVERIFY(qAbs(picture.top() - (fitted.height() - 1 - picture.bottom())) <= 1);

        // Scaling changes the pixel values, so the pattern itself can be checked only at 1:1.
        QVERIFY(rig.actualSize());
        QVERIFY(renderedPattern(rig.rendered()) >= 0);
    }

    void showsCountersAndThePixelUnderThePointer()
    {
        ViewRig rig(*factory, {}, {}, false);
        QVERIFY2(rig.fault().isEmpty(), rig.fault());
        QCOMPARE(rig.label("link"), QStringLiteral("link up"));
        QTRY_VERIFY_WITH_TIMEOUT(rig.count("fps") > 0, waitMs);
        // A second, higher count shows that the counter follows the stream and did not stop at its
        // first value.
        const qint64 frames = rig.count("frames");
        QTRY_VERIFY_WITH_TIMEOUT(rig.count("frames") > frames, waitMs);

        // Fitted: the middle of the view is the middle of the frame.
        QTest::mouseMove(rig.view(), rig.view()->rect().center());
        // Captures the column, the row and the grey value.
        const QRegularExpression pixel(QStringLiteral("^pixel \\((\\d+), (\\d+)\\) = (\\d+)$"));
        QTRY_VERIFY(pixel.match(rig.label("pixel")).hasMatch());
        QRegularExpressionMatch match = pixel.match(rig.label("pixel"));
        // The view's middle may fall between two frame pixels, so columns 31 to 33 and, below,
        // rows 23 to 25 pass.
        QVERIFY2(qAbs(match.captured(1).toInt() - width / 2) <= 1, qPrintable(rig.label("pixel")));
        QVERIFY2(qAbs(match.captured(2).toInt() - height / 2) <= 1, qPrintable(rig.label("pixel")));
        // The view's corner is outside the fitted picture.
        QTest::mouseMove(rig.view(), QPoint(2, 2));
        QTRY_COMPARE(rig.label("pixel"), QString());

        // At 1:1 the value is the shown frame's, and it follows the frames.
        QVERIFY(rig.actualSize());
        // At 1:1 a position in the view is also the position in the frame, so (10, 5) has to name
        // pixel (10, 5).
        QTest::mouseMove(rig.view(), QPoint(10, 5));
        QTRY_VERIFY(rig.label("pixel").startsWith(QStringLiteral("pixel (10, 5) = ")));
        // Label and image are compared at once, with no event loop in between, so that both belong
        // to the same frame. A wait here could let the next frame in.
        QCOMPARE(rig.label("pixel"),
                 QStringLiteral("pixel (10, 5) = %1").arg(qGray(rig.view()->image().pixel(10, 5))));
        // In the pattern a pixel is column + row + offset, modulo 256. With offset 250, pixel (10,
        // 5) is 265 - 256 = 9.
        QCOMPARE(rig.label("pixel").section(' ', -1).toInt(),
                 (10 + 5 + patternOffset(rig.view()->image())) % 256);
    }

    void slidersSpanThePluginsRanges()
    {
        ViewRig rig(*factory, {}, {}, false);
        QVERIFY2(rig.fault().isEmpty(), rig.fault());
        CameraInterface& camera = rig.session.camera();
        // Pairs a slider's object name with the interface getter that supplies its ends, so the
        // expected numbers come from the plugin and are not repeated here.
        const struct {
            const char* slider;
            void (CameraInterface::*range)(int&, int&);
        } rows[] = {
            {"exposure", &CameraInterface::GetExposeTimeRange},
            {"gain", &CameraInterface::GetAdjustPlusRange},
            {"gamma", &CameraInterface::GetGammaRange},
            {"sharpness", &CameraInterface::GetSharpRange},
        };
        for (const auto& row : rows) {
            // Starting values that a getter leaving its arguments alone would hand on, and the
            // comparison would then show.
            int min = -1;
            int max = -1;
            (camera.*row.range)(min, max);
            const QSlider* slider = rig.window->findChild<QSlider*>(QLatin1String(row.slider));
            QVERIFY2(slider && slider->minimum() == min && slider->maximum() == max, row.slider);
        }
        // Nothing is written before the user moves a slider.
        QCOMPARE(rig.status(), QString());
    }

    void triggerModesDeliverOnlyTriggeredFrames_data()
    {
        // Key 2 selects the software trigger and key 3 the line trigger; key 1, used at the end of
        // the test, returns to free running.
        QTest::addColumn<Qt::Key>("modeKey");
        QTest::addColumn<bool>("software");
        QTest::newRow("software, Space") << Qt::Key_2 << true;
        QTest::newRow("line, a pulse on line 1") << Qt::Key_3 << false;
    }

    void triggerModesDeliverOnlyTriggeredFrames()
    {
        QFETCH(Qt::Key, modeKey);
        QFETCH(bool, software);
        ViewRig rig(*factory, {}, {}, false);
        QVERIFY2(rig.fault().isEmpty(), rig.fault());
        // Proves that the camera delivers at all; otherwise the standstill checked below would
        // mean nothing.
        QTRY_VERIFY_WITH_TIMEOUT(rig.count("frames") > 0, waitMs);
        rig.press(modeKey);
        QVERIFY(rig.status().startsWith(QStringLiteral("trigger mode: ")));
        QCOMPARE(rig.action("softwareTrigger")->isEnabled(), software);

        // In line mode the pulse goes to the simulated camera, past the window. A failed QCOMPARE
        // inside the lambda marks the test failed but returns from the lambda only.
        auto fire = [&] {
            if (software)
                rig.press(Qt::Key_Space);
            else
                QCOMPARE(TSR_Sim_PulseLine(key.toUtf8().constData(), 1), TSR_OK);
        };
        // A free-running frame may still be on its way when the mode changes.
        QVERIFY(framesStandStill(rig));
        const qint64 before = rig.count("frames");
        fire();
        // First the triggered frame has to arrive, then the count has to stay there: the wait
        // alone would miss a second frame coming just after it.
        QTRY_COMPARE_WITH_TIMEOUT(rig.count("frames"), before + 1, waitMs);
        QVERIFY(framesStandStill(rig));
        QCOMPARE(rig.count("frames"), before + 1);
        if (!software) {
            // Space fires nothing in line mode.
            rig.press(Qt::Key_Space);
            QVERIFY(framesStandStill(rig));
            QCOMPARE(rig.count("frames"), before + 1);
        }

        rig.press(Qt::Key_1);
        QCOMPARE(rig.action("softwareTrigger")->isEnabled(), false);
        // Needs at least six frames beyond the earlier count. The triggered frame accounts for one
        // of them, so the others can only come from the free run.
        QTRY_VERIFY_WITH_TIMEOUT(rig.count("frames") > before + 5, waitMs);
    }

    void saveWritesTheFrameUnderTheNextFreeNumber_data()
    {
        QTest::addColumn<bool>("colour");
        QTest::newRow("Mono8") << false;
        QTest::newRow("colour") << true;
    }

    void saveWritesTheFrameUnderTheNextFreeNumber()
    {
        QFETCH(bool, colour);
        QTemporaryDir folder;
        // The window saves into the working directory, so the test moves into a temporary folder
        // and goes back before that folder is removed.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        {
            // An empty file is enough to occupy number 1, so the two presses below have to take 2
            // and 3.
            QFile taken(QStringLiteral("frame-0001.png"));
            QVERIFY(taken.open(QIODevice::WriteOnly));
        }
        ViewRig rig(*factory, {}, {}, colour);
        QVERIFY2(rig.fault().isEmpty(), rig.fault());
        QTRY_VERIFY_WITH_TIMEOUT(rig.count("frames") > 0, waitMs);
        rig.press(Qt::Key_S);
        rig.press(Qt::Key_S);
        QDir::setCurrent(previous);

        const QString last = folder.filePath(QStringLiteral("frame-0003.png"));
        // The message names the file by its full path, and the status bar keeps the later of the
        // two saves.
        QCOMPARE(rig.status(), QStringLiteral("saved %1").arg(last));
        for (const QString name : {"frame-0002.png", "frame-0003.png"}) {
            QImage saved(folder.filePath(name));
            QCOMPARE(saved.size(), QSize(width, height));
            QVERIFY2(renderedPattern(saved) >= 0, qPrintable(name));
        }
        // Two presses wrote two files and no more.
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("frame-0004.png"))));
    }

    void mirrorTogglesMirrorTheCamerasPicture_data()
    {
        // The keys are pressed in order, and the two flags give the state they should end in.
        // Pressing H twice has to lead back to an unmirrored picture.
        QTest::addColumn<QList<Qt::Key>>("keys");
        QTest::addColumn<bool>("hmirror");
        QTest::addColumn<bool>("vmirror");
        QTest::newRow("H") << QList<Qt::Key>{Qt::Key_H} << true << false;
        QTest::newRow("V") << QList<Qt::Key>{Qt::Key_V} << false << true;
        QTest::newRow("H and V") << QList<Qt::Key>{Qt::Key_H, Qt::Key_V} << true << true;
        QTest::newRow("H twice") << QList<Qt::Key>{Qt::Key_H, Qt::Key_H} << false << false;
    }

    void mirrorTogglesMirrorTheCamerasPicture()
    {
        QFETCH(QList<Qt::Key>, keys);
        QFETCH(bool, hmirror);
        QFETCH(bool, vmirror);
        ViewRig rig(*factory, {}, {}, false);
        QVERIFY2(rig.fault().isEmpty(), rig.fault());
        QVERIFY(rig.actualSize());
        for (Qt::Key k : keys) rig.press(k);
        QCOMPARE(rig.action("hmirror")->isChecked(), hmirror);
        QCOMPARE(rig.action("vmirror")->isChecked(), vmirror);
        // Frames taken before the setting was written may still be shown, so this waits for one
        // that reads as the pattern once the expected flips are undone.
        QTRY_VERIFY_WITH_TIMEOUT(renderedPattern(rig.rendered(), hmirror, vmirror) >= 0, waitMs);
        // Guards against a toggle that changes nothing: with H alone the values fall from left to
        // right instead of rising, so the picture as shown must not read as the pattern. The row
        // that ends unmirrored is left out, since there it should.
        if (hmirror || vmirror) QVERIFY(renderedPattern(rig.rendered()) < 0);
    }

    void settingWritesShowWhatThePluginDid_data()
    {
        QTest::addColumn<QByteArray>("cameraExtra");
        QTest::addColumn<QString>("slider");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("status");
        QTest::newRow("exposure taken") << QByteArray() << "exposure" << 10 << "exposure 10 ms";
        // 60 is within the plugin's own range of 1 to 100, so the slider accepts it and the
        // refusal comes from the camera's bound.
        QTest::newRow("exposure beyond the camera's bounds")
            << QByteArray(R"("features": {"ExposureTime": {"max": 50000}})") << "exposure" << 60
            << "exposure 60 ms refused: set ExposureTime value = 60 fail, ErrorCode[-105]";
        // The slider's 32 is written to GainRaw as 16, so the text shows the slider's number first
        // and the written one after it.
        QTest::newRow("gain refused by the camera")
            << QByteArray(R"("failures": [{"function": "TSR_SetDoubleFeatureValue", )"
                          R"("feature": "GainRaw", "status": -101}])")
            << "gain" << 32 << "gain 32 refused: set GainRaw value = 16 fail, ErrorCode[-101]";
        QTest::newRow("speed") << QByteArray() << "speed" << 3 << "speed 3";
    }

    void settingWritesShowWhatThePluginDid()
    {
        QFETCH(QByteArray, cameraExtra);
        QFETCH(QString, slider);
        QFETCH(int, value);
        QFETCH(QString, status);
        ViewRig rig(*factory, cameraExtra, {}, false);
        QVERIFY2(rig.fault().isEmpty(), rig.fault());
        QSlider* control = rig.window->findChild<QSlider*>(slider);
        QVERIFY(control);
        // setValue signals only a real change, so a row's value has to differ from the slider's
        // starting value. The signal is handled before the call returns, and the status can be
        // read without waiting.
        control->setValue(value);
        QCOMPARE(rig.status(), status);
    }

    void refusedMirrorShowsTheStatus()
    {
        ViewRig rig(
            *factory,
            R"("failures": [{"function": "TSR_SetBoolFeatureValue", "feature": "ReverseX", )"
            R"("status": -101}])",
            {}, false);
        QVERIFY2(rig.fault().isEmpty(), rig.fault());
        rig.press(Qt::Key_H);
        // The number is the status the scene makes the ReverseX write fail with.
        QCOMPARE(rig.status(), QStringLiteral("hmirror on refused: status -101"));
    }

    void lostLinkShowsWaitingAndRecoversWithTheWindowsSettings_data()
    {
        QTest::addColumn<Qt::Key>("setting");
        QTest::newRow("mirroring") << Qt::Key_H;
        QTest::newRow("software trigger mode") << Qt::Key_2;
    }

    void lostLinkShowsWaitingAndRecoversWithTheWindowsSettings()
    {
        QFETCH(Qt::Key, setting);
        const bool triggered = setting == Qt::Key_2;
        // The key in the events has to match the scene's camera. The camera stays away for 1.5 s,
        // which leaves the polling below time to see the waiting label.
        ViewRig rig(*factory, {},
                    R"("events": [{"after": 2.0, "unplug": "TSR-VIEW-0001"}, )"
                    R"({"after": 3.5, "plug": "TSR-VIEW-0001"}])",
                    false);
        QVERIFY2(rig.fault().isEmpty(), rig.fault());
        QVERIFY(rig.actualSize());
        // The setting is made before the link drops. In the mirroring row its effect is also
        // awaited, so the mirrored picture after the restart is known to be a setting restored.
        rig.press(setting);
        if (!triggered)
            QTRY_VERIFY_WITH_TIMEOUT(renderedPattern(rig.rendered(), true, false) >= 0, waitMs);

        QTRY_VERIFY_WITH_TIMEOUT(rig.label("link").startsWith(QStringLiteral("link lost, waiting")),
                                 waitMs);
        // Once the count has passed this by more than two, the picture being checked dates from
        // after the restart.
        const qint64 atLoss = rig.count("frames");
        QTRY_COMPARE_WITH_TIMEOUT(rig.label("link"), QStringLiteral("link up"), waitMs);
        QCOMPARE(rig.status(), QStringLiteral("camera %1 restarted").arg(key));

        // The camera came back with its defaults; the window wrote its own setting again.
        if (triggered) {
            // Free-running frames from before the mode was written again may come first.
            QVERIFY(framesStandStill(rig));
            const qint64 before = rig.count("frames");
            rig.press(Qt::Key_Space);
            QTRY_COMPARE_WITH_TIMEOUT(rig.count("frames"), before + 1, waitMs);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(rig.count("frames") > atLoss + 2, waitMs);
            QTRY_VERIFY_WITH_TIMEOUT(renderedPattern(rig.rendered(), true, false) >= 0, waitMs);
            QVERIFY(rig.action("hmirror")->isChecked());
        }
    }

    void runsAsACommandUntilAStopSignal()
    {
        CamhostRun runner;
        runner.useScene(sceneOf({sceneCamera(key, width, height)}));
        // The offscreen platform gives the child process a window without needing a display.
        runner.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess process;
        runner.start(process, {"view", "-c", key});
        QByteArray shown;
        QTRY_VERIFY_WITH_TIMEOUT(
            (shown += process.readAllStandardOutput()).contains("showing camera"), waitMs);
        // Until the command has installed its handler, SIGTERM would kill it outright and no
        // orderly exit could be seen.
        QTRY_VERIFY_WITH_TIMEOUT(catchesSignal(process.processId(), SIGTERM), waitMs);
        QCOMPARE(::kill(pid_t(process.processId()), SIGTERM), 0);

        CamhostResult result = CamhostRun::finish(process);
        // What the wait above read is gone from the process's pipe, so it is put back in front of
        // the rest before the lines are counted.
        result.out.prepend(QString::fromLocal8Bit(shown));
        QVERIFY2(result.exitCode == 0 && !result.crashed, describe(result));
        const QStringList lines = result.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(),
                 QStringLiteral("showing camera %1 (64 x 48); Q in the window ends").arg(key));
        QVERIFY2(lines.last().startsWith(QStringLiteral("received ")), describe(result));
        QVERIFY2(!result.err.contains(QStringLiteral("camhost:")), describe(result));
    }

    void refusesToRunWithoutADisplay_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("message");
        // An empty display or platform means that the variable stays unset.
        QTest::newRow("no display") << QString() << QString()
                                    << "camhost: no display for a window: neither DISPLAY nor "
                                       "WAYLAND_DISPLAY is set";
        QTest::newRow("xcb without DISPLAY")
            << QString() << "xcb"
            << "camhost: no display for a window: QT_QPA_PLATFORM is xcb";
        QTest::newRow("a display that is not there")
            << ":97" << QString()
            << "camhost: cannot open a window: Qt's window system did not start (DISPLAY=:97)";
    }

    void refusesToRunWithoutADisplay()
    {
        QFETCH(QString, display);
        QFETCH(QString, platform);
        QFETCH(QString, message);
        CamhostRun runner;
        QProcessEnvironment& env = runner.environment();
        // The variables of the machine running the tests must not reach the child process, or a
        // real display there would let the window open.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        if (!display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), display);
        if (!platform.isEmpty()) env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);

        const CamhostResult refused = runner.runWithPlugin({"view"});
        QVERIFY2(refused.exitCode == 1 && !refused.crashed, describe(refused));
        QVERIFY2(refused.err.contains(message), describe(refused));
        QVERIFY2(refused.out.isEmpty(), describe(refused));

        // Help needs no window.
        const CamhostResult help = runner.runWithPlugin({"view", "--help"});
        // Asked with the same environment that was just refused, so help has to be answered before
        // the display matters.
        QVERIFY2(help.exitCode == 0 && help.out.contains("QT_QPA_PLATFORM=offscreen"),
                 describe(help));
    }

private:
    // The loader stays for the whole run. The factory is the plugin's root object, kept by Qt:
    // rigs borrow it by reference and no test deletes it.
    QPluginLoader loader;
    CameraInterface* factory = nullptr;
};

// Creates a QApplication, which the widgets built in this process need.
QTEST_MAIN(CamhostView)
#include "tst_camhostview.moc"
