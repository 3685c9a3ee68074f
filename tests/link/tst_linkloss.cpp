// Link loss reported from the SDK's event thread, and recovery by key.
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <atomic>

#include "TSSDK_Sim.h"
#include "framepattern.h"
#include "hostcamera.h"
#include "outputcapture.h"
#include "scenebuilder.h"
#include "simhost.h"

namespace {

// These tests drive a host camera object against a simulated two-device scene, checking that a
// lost link is signalled and logged once and that the camera can be restarted by its key. Some
// tests unplug the simulated device so the notification arrives from another thread, while others
// call the notification callback directly on the test thread. Tests that open or restart a camera
// finish with CameraLost, because the check after each test expects no open SDK handles. State
// read after an unplug is compared only once CameraLost has returned.
const QByteArray kKey = "TSR-LINK-0001";
const QByteArray kOtherKey = "TSR-LINK-0002";
constexpr int kWidth = 16;
constexpr int kHeight = 16;
// Generous: events and frames come from other threads on a loaded machine.
constexpr int kWaitMs = 20000;

// A host's handler of the lost-link signal: where and how often it ran.
class LostWatcher : public QObject {
public:
    // The thread is stored before the atomic count is raised, so a test that has seen count reach
    // 1 can read the plain pointer without a race.
    void onLost()
    {
        thread = QThread::currentThread();
        ++count;
    }
    std::atomic<int> count{0};
    QThread* thread = nullptr;
};

// The wanted camera is listed second, so a lookup that simply took the first device would open the
// wrong one.
QByteArray twoDeviceScene()
{
    return simscene::of(
        {simscene::camera(kOtherKey, kWidth, kHeight), simscene::camera(kKey, kWidth, kHeight)});
}

// Runs the callback synchronously on the caller's thread, with every field but the event code
// zeroed. No simulated device or open handle is involved, and camera may be null.
void linkEvent(TarsierCamera* camera, int code)
{
    _TSR_SConnectArg arg{};
    arg.event = code;
    TarsierCamera::onDeviceLinkNotify(&arg, camera);
}

// The first three cases differ in what the lookup by key finds; the last two find the device and
// then fail a later SDK call.
enum class RestartCase { Found, NotVisible, CaseDiffers, OpenFails, StartFails };

}  // namespace

// QFETCH and addColumn carry values in QVariant, which needs these types declared. The macro has
// to stand at global scope, hence after the anonymous namespace.
Q_DECLARE_METATYPE(Qt::ConnectionType)
Q_DECLARE_METATYPE(RestartCase)

class LinkLossTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every data row, so a scene replaced by one row does not carry over to the next.
    void init() { QVERIFY2(simscene::load(twoDeviceScene()), TSR_Sim_LastError()); }
    void cleanup() { QCOMPARE(TSR_Sim_OpenHandleCount(), 0); }

    void lostLinkFromTheEventThread_data()
    {
        QTest::addColumn<Qt::ConnectionType>("connection");
        QTest::addColumn<bool>("onHostThread");
        // A queued slot runs in the watcher's thread, which is the test's own; a direct one runs
        // on whichever thread emits the signal.
        QTest::newRow("queued") << Qt::QueuedConnection << true;
        QTest::newRow("direct") << Qt::DirectConnection << false;
    }

    void lostLinkFromTheEventThread()
    {
        QFETCH(Qt::ConnectionType, connection);
        QFETCH(bool, onHostThread);
        auto camera = hostCamera(kKey);
        LostWatcher watcher;
        QObject::connect(camera.get(), &CameraInterface::sigCameraLost, &watcher,
                         &LostWatcher::onLost, connection);
        QSignalSpy spy(camera.get(), &CameraInterface::sigCameraLost);
        LogCapture log;
        QVERIFY(camera->CameraOpen());
        QVERIFY(camera->CameraStart());

        QCOMPARE(TSR_Sim_Unplug(kKey), TSR_OK);
        QTRY_VERIFY_WITH_TIMEOUT(!camera->IsCameraConnect(), kWaitMs);
        // Once closed, the SDK has finished with the event callback.
        camera->CameraLost();
        // The wait also spins the event loop, without which the queued slot would never run.
        QTRY_COMPARE_WITH_TIMEOUT(watcher.count.load(), 1, kWaitMs);
        QCOMPARE(watcher.thread == QThread::currentThread(), onHostThread);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(log.texts(QtInfoMsg), QStringList{"\"camera TSR-LINK-0001 disconnect\""});
        QCOMPARE(camera->IsCameraConnect(), false);
    }

    void lostLinkMessage()
    {
        // This key is in no loaded scene: the callback takes the name for its message from the
        // camera object, not from a device lookup.
        auto camera = hostCamera("ABCDEFGH12");
        QSignalSpy spy(camera.get(), &CameraInterface::sigCameraLost);
        LogCapture log;
        linkEvent(camera.get(), TSR_EVENT_OFFLINE);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(camera->IsCameraConnect(), false);
        QCOMPARE(log.messages().size(), 1);
        QCOMPARE(log.messages().first().type, QtInfoMsg);
        QCOMPARE(log.messages().first().text, QStringLiteral("\"camera ABCDEFGH12 disconnect\""));
    }

    void ignoredEvents_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("nullCamera");
        QTest::newRow("on line") << TSR_EVENT_ONLINE << false;
        QTest::newRow("unknown code") << 7 << false;
        QTest::newRow("negative code") << -1 << false;
        QTest::newRow("off line, no camera") << TSR_EVENT_OFFLINE << true;
    }

    void ignoredEvents()
    {
        QFETCH(int, code);
        QFETCH(bool, nullCamera);
        auto camera = hostCamera(kKey);
        QSignalSpy spy(camera.get(), &CameraInterface::sigCameraLost);
        LogCapture log;
        linkEvent(nullCamera ? nullptr : camera.get(), code);
        // A null argument is tried in every row, with a valid camera, and must be ignored as well.
        TarsierCamera::onDeviceLinkNotify(nullptr, camera.get());
        QCOMPARE(spy.count(), 0);
        QCOMPARE(log.messages().size(), 0);
        QCOMPARE(camera->IsCameraConnect(), true);
    }

    void restart_data()
    {
        QTest::addColumn<RestartCase>("situation");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("handlesLeft");
        QTest::newRow("found second in the list") << RestartCase::Found << true << QString() << 1;
        QTest::newRow("no device visible") << RestartCase::NotVisible << false << QString() << 0;
        QTest::newRow("key differs in case") << RestartCase::CaseDiffers << false << QString() << 0;
        // The restart goes on to start grabbing after the failed open, so the message carries the
        // start call's -109, not the -101 that the injected TSR_E_ERROR gives in the next row. The
        // handle was created before the open and stays until CameraLost.
        QTest::newRow("open fails")
            << RestartCase::OpenFails << false
            << QStringLiteral("start grabbing failed! ErrorCode[-109]\n") << 1;
        QTest::newRow("start fails")
            << RestartCase::StartFails << false
            << QStringLiteral("start grabbing failed! ErrorCode[-101]\n") << 1;
    }

    void restart()
    {
        QFETCH(RestartCase, situation);
        QFETCH(bool, result);
        QFETCH(QString, output);
        QFETCH(int, handlesLeft);
        if (situation == RestartCase::NotVisible) QVERIFY(simscene::load(simscene::of({})));
        // Replaces the scene from init with one whose only key is in lower case, so the match must
        // be case-sensitive.
        if (situation == RestartCase::CaseDiffers)
            QVERIFY(
                simscene::load(simscene::of({simscene::camera("tsr-link-0001", kWidth, kHeight)})));
        if (situation == RestartCase::OpenFails)
            QCOMPARE(TSR_Sim_FailCall(kKey, "TSR_OpenEx", TSR_E_ERROR, 1), TSR_OK);
        if (situation == RestartCase::StartFails)
            QCOMPARE(TSR_Sim_FailCall(kKey, "TSR_StartGrabbing", TSR_E_ERROR, 1), TSR_OK);

        // Connected before the call, whatever the outcome.
        auto camera = hostCamera(kKey);
        StdoutCapture stdoutText;
        QCOMPARE(camera->CameraRestart(), result);
        QCOMPARE(stdoutText.text(), output);
        // A failed restart must clear the connected state that the camera started with.
        QCOMPARE(camera->IsCameraConnect(), result);
        QCOMPARE(TSR_Sim_OpenHandleCount(), handlesLeft);
        // Taken before the closing CameraLost, so that the last entry can still be the start of
        // grabbing.
        const QStringList calls = simhost::calls();
        QCOMPARE(calls.first(), QStringLiteral("TSR_EnumDevices -"));
        // With no matching device the enumeration is the only SDK call; otherwise a handle for the
        // wanted key is created right after it.
        if (handlesLeft == 0)
            QCOMPARE(calls.size(), 1);
        else
            QCOMPARE(calls.at(1), "TSR_CreateHandle " + kKey);
        if (situation == RestartCase::Found) QCOMPARE(calls.last(), "TSR_StartGrabbing " + kKey);
        camera->CameraLost();
    }

    void repeatedLossAndRestart()
    {
        QVERIFY(simscene::load(simscene::of({simscene::camera(kKey, kWidth, kHeight, 500.0)})));
        // The rate limit never switched on: frames come at the camera's maximum.
        QCOMPARE(TSR_Sim_FailCall(kKey, "TSR_SetBoolFeatureValue", TSR_E_ERROR, -1), TSR_OK);
        auto camera = hostCamera(kKey);
        QSignalSpy spy(camera.get(), &CameraInterface::sigCameraLost);
        LogCapture log;
        QVERIFY(camera->CameraOpen());
        QVERIFY(camera->CameraStart());
        // One byte per pixel: 16 x 16 gives 256 bytes.
        QByteArray image(kWidth * kHeight, '\0');

        constexpr int kCycles = 50;
        for (int cycle = 1; cycle <= kCycles; ++cycle) {
            QVERIFY(simhost::waitForImage(*camera, image, kWaitMs));
            QVERIFY(framepattern::isFrame(image, kWidth, kHeight));

            QCOMPARE(TSR_Sim_Unplug(kKey), TSR_OK);
            QTRY_VERIFY_WITH_TIMEOUT(!camera->IsCameraConnect(), kWaitMs);
            camera->CameraLost();
            // One signal per loss: after the third unplug the total is 3, so neither CameraLost
            // nor the failed restarts may emit another.
            QCOMPARE(spy.count(), cycle);
            // With the device still unplugged the restart must fail, and the CameraLost after it
            // must leave the object fit for the next attempt.
            QCOMPARE(camera->CameraRestart(), false);
            camera->CameraLost();

            QCOMPARE(TSR_Sim_Plug(kKey), TSR_OK);
            // A frame from before the loss does not count as streaming again.
            camera->GetImage(reinterpret_cast<unsigned char*>(image.data()));
            QVERIFY(camera->CameraRestart());
            QCOMPARE(camera->IsCameraConnect(), true);
            QCOMPARE(TSR_Sim_OpenHandleCount(), 1);
        }
        QVERIFY(simhost::waitForImage(*camera, image, kWaitMs));
        camera->CameraLost();
        QCOMPARE(TSR_Sim_OpenHandleCount(), 0);
        // One message per unplug, 50 in all; the failed restarts add none at this level.
        QCOMPARE(log.texts(QtInfoMsg).size(), kCycles);
    }
};

QTEST_GUILESS_MAIN(LinkLossTest)
#include "tst_linkloss.moc"
