// Free running and triggered acquisition on the simulator's own threads.
#include <QtTest>

#include "TSSDK_Sim.h"
#include "framepattern.h"
#include "hostcamera.h"
#include "scenebuilder.h"
#include "simhost.h"

namespace {

const QByteArray kKey = "TSR-TRIG-0001";
constexpr int kWidth = 16;
constexpr int kHeight = 16;
// Generous: frames come from another thread on a loaded, instrumented machine.
constexpr int kWaitMs = 20000;

enum class Fire { Software, Line };
enum class Mode { Software, Hardware, HardwareBoolForm };

}  // namespace

// QtTest carries test data as QVariant, so both enums must be registered before addColumn and
// QFETCH can use them. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Fire)
Q_DECLARE_METATYPE(Mode)

class TriggeringTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TarsierCamera> camera;
    // Running total since init, not a rate. It is correct only if every CheckFPS call in a test
    // goes through countFrames, because a count read elsewhere would be missing here.
    int framesCounted = 0;

    // A failing QCOMPARE returns from this helper only. The calling test runs on, although the
    // failure is recorded.
    void fire(Fire kind)
    {
        if (kind == Fire::Software)
            camera->SoftWareTrig();
        else
            QCOMPARE(TSR_Sim_PulseLine(kKey, 1), TSR_OK);
    }

    // Adds what CheckFPS reports to the frames counted so far.
    int countFrames()
    {
        // The QTRY macros evaluate this call repeatedly. Adding each report to a total keeps
        // frames that were counted in an earlier poll.
        int fps = 0;
        camera->CheckFPS(fps);
        framesCounted += fps;
        return framesCounted;
    }

    bool fetch(QByteArray& image)
    {
        // fill also resizes, so an empty array becomes 16 * 16 = 256 bytes before the camera
        // writes into it.
        image.fill('\0', kWidth * kHeight);
        return camera->GetImage(reinterpret_cast<unsigned char*>(image.data()));
    }

private slots:
    void init()
    {
        QVERIFY2(simscene::load(simscene::of({simscene::camera(kKey, kWidth, kHeight)})),
                 TSR_Sim_LastError());
        camera = hostCamera(kKey);
        QVERIFY(camera->CameraOpen());
        framesCounted = 0;
        // Reads away whatever the counter already holds; the total is then set back to zero so the
        // test starts from nothing.
        countFrames();
        framesCounted = 0;
    }

    void cleanup()
    {
        // Stop, close and destroy come in this order before the handle count, which must be zero
        // or the test has leaked a camera.
        camera->CameraStop();
        camera->CameraClose();
        camera.reset();
        QCOMPARE(TSR_Sim_OpenHandleCount(), 0);
    }

    void freeRunningDeliversWholeFrames()
    {
        QCOMPARE(simhost::feature(kKey, "AcquisitionFrameRate"), QStringLiteral("20"));
        QVERIFY(camera->CameraStart());
        QByteArray image(kWidth * kHeight, '\0');
        QVERIFY(simhost::waitForImage(*camera, image, kWaitMs));
        QVERIFY(framepattern::isFrame(image, kWidth, kHeight));
        QTRY_VERIFY_WITH_TIMEOUT(countFrames() >= 3, kWaitMs);
    }

    void triggeredFrames_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<Fire>("right");
        QTest::addColumn<Fire>("wrong");
        QTest::newRow("software") << Mode::Software << Fire::Software << Fire::Line;
        QTest::newRow("hardware line") << Mode::Hardware << Fire::Line << Fire::Software;
        QTest::newRow("hardware line, bool form")
            << Mode::HardwareBoolForm << Fire::Line << Fire::Software;
    }

    // One frame per trigger of the selected source, none for the other.
    void triggeredFrames()
    {
        QFETCH(Mode, mode);
        QFETCH(Fire, right);
        QFETCH(Fire, wrong);
        if (mode == Mode::Software)
            camera->CameraChangeTrig(CAMERA_TRIG_SOFTWARE);
        else if (mode == Mode::Hardware)
            camera->CameraChangeTrig(CAMERA_TRIG_HARDWARE);
        else
            camera->CameraChangeTrig(true);
        QVERIFY(camera->CameraStart());

        // Wrong triggers come first. Had they made a frame, the total would pass 1 and, as it
        // never falls, the comparison with 1 could not succeed later.
        fire(wrong);
        fire(wrong);
        for (int expected = 1; expected <= 3; ++expected) {
            fire(right);
            QTRY_COMPARE_WITH_TIMEOUT(countFrames(), expected, kWaitMs);
            QByteArray image;
            QVERIFY(fetch(image));
            int n = -1;
            QVERIFY(framepattern::isFrame(image, kWidth, kHeight, &n));
            // Frame numbers start at 0, so trigger 1 gives n = 0 and trigger 3 gives n = 2. An
            // extra frame in between would shift n.
            QCOMPARE(n, expected - 1);
        }
        fire(wrong);
        // Nothing late: the wrong triggers made no frame.
        QTest::qWait(100);
        QCOMPARE(countFrames(), 3);
    }

    void triggerOffRunsFreeAgain()
    {
        camera->CameraChangeTrig(CAMERA_TRIG_SOFTWARE);
        QVERIFY(camera->CameraStart());
        camera->SoftWareTrig();
        QTRY_COMPARE_WITH_TIMEOUT(countFrames(), 1, kWaitMs);
        camera->CameraChangeTrig(CAMERA_TRIG_OFF);
        // One frame is already counted, so reaching 4 takes at least three more without any
        // further trigger.
        QTRY_VERIFY_WITH_TIMEOUT(countFrames() >= 4, kWaitMs);
    }

    void stopEndsDelivery()
    {
        QVERIFY(camera->CameraStart());
        QTRY_VERIFY_WITH_TIMEOUT(countFrames() >= 1, kWaitMs);
        camera->CameraStop();
        // The SDK has finished with the callback once stop returns.
        const int stopped = countFrames();
        // At 20 frames per second this spans about four frame periods, enough for continued
        // delivery to show.
        QTest::qWait(200);
        QCOMPARE(countFrames(), stopped);
    }
};

QTEST_GUILESS_MAIN(TriggeringTest)
#include "tst_triggering.moc"
