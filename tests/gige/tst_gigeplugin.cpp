// The plugin, unchanged and unaware of the backend, driving the test peer's
// fake GigE Vision cameras through libTSSDK's GigE backend: discovery with
// re-addressing, the default configuration, streams, triggers, setters,
// link loss and restart, two cameras at once.
#include <QElapsedTimer>
#include <QJsonObject>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <cstring>
#include <memory>

#include "framepattern.h"
#include "hostcamera.h"
#include "outputcapture.h"
#include "peerprocess.h"

namespace {

// Cameras of the vendor on 127.0.0.2..4; none on 127.0.0.1, which on
// loopback is also the interface's own address.
const QString kSmallSerial = QStringLiteral("TS100002");         // 640 x 480
const QString kLargeSerial = QStringLiteral("TS100003");         // 1920 x 1080
// It answers discovery like the others but must be left out of what FindCameras returns.
const QString kOtherVendorSerial = QStringLiteral("TS100004");   // another maker's
const QString kMisaddressedSerial = QStringLiteral("TS100253");  // announces 10.20.30.40

constexpr int kWaitMs = 30000;

QByteArray keyOf(const QString& serial)
{
    return QByteArrayLiteral("Tarsier-TS-GV1-") + serial.toUtf8();
}

// Polls the camera as a host does, until count frames were counted or the
// wait is over; every image handed out must be a whole frame of the pattern.
struct Polled {
    // counted sums what CheckFPS reports, images counts successful GetImage calls and broken those
    // among them that failed the pattern check. The first two come from different calls and need
    // not be equal.
    int counted = 0;
    int images = 0;
    int broken = 0;
    double seconds = 0;
};

// A 1920 x 1080 frame has 2073600 pixels and is checked on every 8th row; 640 x 480 has 307200,
// under the limit, and is checked in full. The buffer holds one byte per pixel, so the camera must
// be set to Mono8.
Polled poll(TarsierCamera& camera, int count, int width, int height, int waitMs)
{
    // 1080p frames are checked on every 8th row, to spare sanitizer builds.
    const int rowStep = width * height > 1000000 ? 8 : 1;
    QByteArray image(width * height, '\0');
    Polled polled;
    int fps = 0;
    // The loop adds up each value of CheckFPS as frames that are new since the call before. This
    // first one is thrown away, so that earlier frames do not count.
    camera.CheckFPS(fps);
    QElapsedTimer clock;
    clock.start();
    while (polled.counted < count && clock.elapsed() < waitMs) {
        if (camera.GetImage(reinterpret_cast<unsigned char*>(image.data()))) {
            ++polled.images;
            if (!framepattern::isWhole(reinterpret_cast<const unsigned char*>(image.constData()),
                                       width, height, rowStep)) {
                ++polled.broken;
            }
        }
        // One call can report several frames, so counted may end above count. Callers that stream
        // therefore compare with >=.
        if (camera.CheckFPS(fps)) {
            polled.counted += fps;
        }
        // At 20 frames per second a frame comes every 50 ms, so a pause of 5 ms looks about ten
        // times per frame without keeping a core busy.
        QThread::msleep(5);
    }
    polled.seconds = clock.elapsed() / 1000.0;
    return polled;
}

// A register read gives 32 bits, while Gamma is checked as a double, so only its upper half is
// compared. 2.0 gives 0x40000000 and 4.0 gives 0x40100000; the lower half of both is zero.
quint32 highWord(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return quint32(bits >> 32);
}

// Counts sigCameraLost on the host's thread.
class LostWatcher : public QObject {
public:
    std::atomic<int> count{0};
};

}  // namespace

// The peer is started once and the slots run in the order declared, so registers written by one
// test are still there for the next. The discovery test comes first because it expects no
// persistent address on the untouched cameras, and a test that switches triggering on has to
// switch it off again.
class TestGigePlugin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void findCamerasKeepsTheVendorsAndReaddressesTheMisconfigured();
    void openBringsTheCameraIntoTheDefaultConfiguration();
    void streamsAtTheConfiguredRateWithIntactFrames_data();
    void streamsAtTheConfiguredRateWithIntactFrames();
    void softwareTriggerGivesOneFramePerTrigger();
    void settersWriteWithinTheCamerasBounds_data();
    void settersWriteWithinTheCamerasBounds();
    void restoreDefaultSettingsReadsTheCameraBack();
    void twoCamerasStreamAtOnce();
    void linkLossIsSignalledAndRestartBringsTheCameraBack();

private:
    quint32 registerOf(const QString& serial, quint32 address);

    PeerProcess peer;
};

void TestGigePlugin::initTestCase()
{
    GIGE_REQUIRE_PRIVATE_NETWORK();
    qInfo("the peer's description: %s", peerDescriptionName(peerDescription()));
    const QList<PeerCameraSpec> cameras{
        {QStringLiteral("127.0.0.2"), kSmallSerial, QStringLiteral("02:54:53:00:01:02"), {}},
        {QStringLiteral("127.0.0.3"), kLargeSerial, QStringLiteral("02:54:53:00:01:03"),
         QStringLiteral("width=1920,height=1080")},
        {QStringLiteral("127.0.0.4"), kOtherVendorSerial, QStringLiteral("02:54:53:00:01:04"),
         QStringLiteral("vendor=Othercam,info=Othercam Imaging GmbH")},
        {QStringLiteral("127.0.0.253"), kMisaddressedSerial, QStringLiteral("02:54:53:00:01:fd"),
         QStringLiteral("claim=10.20.30.40")},
    };
    QVERIFY2(peer.start(cameras, true), qPrintable(peer.errorText()));
}

void TestGigePlugin::cleanupTestCase() { peer.quit(); }

// Reads through the peer and not through the SDK, so it shows what really reached the camera. On
// failure the value stays 0xdeadbeef, the comparison in the caller fails on it, and the warning
// gives the reason.
quint32 TestGigePlugin::registerOf(const QString& serial, quint32 address)
{
    quint32 value = 0xdeadbeef;
    if (!peer.readRegister(serial, address, value)) {
        qWarning("reading 0x%x of %s: %s", address, qPrintable(serial),
                 qPrintable(peer.errorText()));
    }
    return value;
}

void TestGigePlugin::findCamerasKeepsTheVendorsAndReaddressesTheMisconfigured()
{
    TarsierCamera factory;
    const QVector<_cameraInfo> found = factory.FindCameras();

    QStringList keys;
    for (const _cameraInfo& info : found) {
        keys << QString::fromUtf8(info.cameraKey);
    }
    // The expected list below is in sorted order: TS100002, TS100003, TS100253.
    keys.sort();
    QCOMPARE(keys, QStringList({QString(keyOf(kSmallSerial)), QString(keyOf(kLargeSerial)),
                                QString(keyOf(kMisaddressedSerial))}));

    // Only the camera outside the interface's subnet was given an address, in
    // the subnet and with the gateway of the interface, and kept it as its
    // persistent one.
    QCOMPARE(peer.waitForForced(kMisaddressedSerial, 5000),
             QStringLiteral("forced TS100253 127.0.0.253 255.0.0.0 127.0.0.254"));
    // Only the lowest bit, which switches the persistent address on, is looked at; other bits of
    // this register stand for other ways of getting an address.
    QCOMPARE(registerOf(kMisaddressedSerial, 0x14) & 1u, 1u);
    QCOMPARE(registerOf(kMisaddressedSerial, 0x64c), 0x7f0000fdu);
    QCOMPARE(registerOf(kMisaddressedSerial, 0x65c), 0xff000000u);
    QCOMPARE(registerOf(kMisaddressedSerial, 0x66c), 0x7f0000feu);
    // A wait of 0 looks at what has been reported so far. The other maker's camera is included
    // because being left out of the list must also mean being left alone.
    for (const QString& serial : {kSmallSerial, kLargeSerial, kOtherVendorSerial}) {
        QCOMPARE(peer.waitForForced(serial, 0), QString());
        QCOMPARE(registerOf(serial, 0x64c), 0u);
    }
}

void TestGigePlugin::openBringsTheCameraIntoTheDefaultConfiguration()
{
    const auto camera = hostCamera(keyOf(kSmallSerial));
    QVERIFY(camera->CameraOpen());
    int width = 0;
    int height = 0;
    camera->GetImageResolution(width, height);
    QCOMPARE(width, 640);
    QCOMPARE(height, 480);

    QCOMPARE(registerOf(kSmallSerial, 0x128), 0x01080001u);  // Mono8, from Mono16
    // The register holds the frame period in microseconds: 1000000 / 20 = 50000.
    QCOMPARE(registerOf(kSmallSerial, 0x138), 50000u);       // 20 per second, from 25
    QCOMPARE(registerOf(kSmallSerial, 0x938), 1000u);        // heartbeat, from 3000 ms
    QCOMPARE(registerOf(kSmallSerial, 0x1008), 1u);          // AcquisitionFrameRateEnable
    QCOMPARE(registerOf(kSmallSerial, 0x100c), 1u);          // SharpnessEnabled
    QCOMPARE(registerOf(kSmallSerial, 0x1024), 1u);          // UserSetLoad executed
    QCOMPARE(registerOf(kSmallSerial, 0x1028), 0u);          // UserSetDefault "Default"
    QCOMPARE(registerOf(kSmallSerial, 0x100), 640u);
    QCOMPARE(registerOf(kSmallSerial, 0x104), 480u);
    camera->CameraClose();
}

void TestGigePlugin::streamsAtTheConfiguredRateWithIntactFrames_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    QTest::newRow("640x480") << kSmallSerial << 640 << 480;
    QTest::newRow("1920x1080") << kLargeSerial << 1920 << 1080;
}

void TestGigePlugin::streamsAtTheConfiguredRateWithIntactFrames()
{
    QFETCH(QString, serial);
    QFETCH(int, width);
    QFETCH(int, height);

    const auto camera = hostCamera(keyOf(serial));
    QVERIFY(camera->CameraOpen());
    QVERIFY(camera->CameraStart());
    // 60 frames at 20 per second take about 3 s, so the 30 s limit leaves room for slow machines.
    const Polled polled = poll(*camera, 60, width, height, kWaitMs);
    // Stopped and closed before anything is checked, since a failing check returns at once and the
    // next test needs the camera free.
    camera->CameraStop();
    camera->CameraClose();

    qInfo(
        "%dx%d at 20/s through the plugin: %d frames in %.2f s (%.1f/s, %.0f expected), "
        "%d images fetched",
        width, height, polled.counted, polled.seconds, polled.counted / polled.seconds,
        20 * polled.seconds, polled.images);
    QVERIFY2(polled.counted >= 60, "fewer than 60 frames within 30 s");
    // Without a fetched image the check for broken ones would pass on nothing.
    QVERIFY(polled.images > 0);
    QCOMPARE(polled.broken, 0);
}

void TestGigePlugin::softwareTriggerGivesOneFramePerTrigger()
{
    const auto camera = hostCamera(keyOf(kSmallSerial));
    QVERIFY(camera->CameraOpen());
    // The trigger is set before the start, so that no free-running frame slips in ahead of the
    // first software trigger.
    camera->CameraChangeTrig(CAMERA_TRIG_SOFTWARE);
    QCOMPARE(registerOf(kSmallSerial, 0x300), 1u);  // TriggerMode On
    QCOMPARE(registerOf(kSmallSerial, 0x304), 1u);  // TriggerSource Software
    QVERIFY(camera->CameraStart());

    int triggered = 0;
    for (int trigger = 1; trigger <= 3; ++trigger) {
        camera->SoftWareTrig();
        const Polled polled = poll(*camera, 1, 640, 480, kWaitMs);
        QCOMPARE(polled.counted, 1);
        QCOMPARE(polled.broken, 0);
        triggered += polled.counted;
    }
    // A free-running camera would have sent more by now.
    QThread::msleep(500);
    // Starts at -1 so that the 0 expected below has to come from CheckFPS itself.
    int fps = -1;
    camera->CheckFPS(fps);
    QCOMPARE(fps, 0);
    QCOMPARE(triggered, 3);

    camera->CameraStop();
    // The fake camera keeps its registers, and the tests that stream later need it to run freely
    // again.
    camera->CameraChangeTrig(CAMERA_TRIG_OFF);
    QCOMPARE(registerOf(kSmallSerial, 0x300), 0u);
    camera->CameraClose();
}

void TestGigePlugin::settersWriteWithinTheCamerasBounds_data()
{
    QTest::addColumn<QString>("setter");
    QTest::addColumn<int>("argument");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<quint32>("expected");

    // Bounds from our camera description: gain 0..32, sharpness 0..255,
    // gamma 0..4, frame rate up to 100 per second. The same registers
    // whether GainRaw and Sharpness are Integer or Float nodes.
    QTest::newRow("exposure 5 ms") << "SetExposeTime" << 5 << 0x120u << 5000u;
    // The scale has 64 levels over a gain of 0 to 32, half a unit each: 64 gives 32, and 32 gives
    // 16.
    QTest::newRow("gain at the top of the scale") << "SetAdjustPlus" << 64 << 0x110u << 32u;
    QTest::newRow("gain halfway") << "SetAdjustPlus" << 32 << 0x110u << 16u;
    // A level is worth 2.55. The expected 127 lies below 50 * 2.55 = 127.5, and the 254 of the
    // next row below 100 * 2.55 = 255, so a change that rounds upwards would fail both.
    QTest::newRow("sharpness halfway") << "SetSharp" << 50 << 0x1010u << 127u;
    QTest::newRow("sharpness at the top of the scale") << "SetSharp" << 100 << 0x1010u << 254u;
    // A level is worth 0.016, so 250 reaches the upper bound of 4 and 125 gives 2.
    QTest::newRow("gamma at the top of the scale") << "SetGamma" << 250 << 0x1018u << highWord(4.0);
    QTest::newRow("gamma halfway") << "SetGamma" << 125 << 0x1018u << highWord(2.0);
    // The speeds are checked as periods: 50000 us is 20 frames per second, 25000 is 40, and the
    // 10000 of the fastest is 100, the most the camera allows.
    QTest::newRow("slowest speed") << "CameraSetSpeed" << 0 << 0x138u << 50000u;
    QTest::newRow("second speed") << "CameraSetSpeed" << 1 << 0x138u << 25000u;
    QTest::newRow("fastest speed") << "CameraSetSpeed" << 4 << 0x138u << 10000u;
    QTest::newRow("horizontal mirror") << "SetHMirror" << 1 << 0x1000u << 1u;
    QTest::newRow("vertical mirror") << "SetVMirror" << 1 << 0x1004u << 1u;
}

void TestGigePlugin::settersWriteWithinTheCamerasBounds()
{
    QFETCH(QString, setter);
    QFETCH(int, argument);
    QFETCH(quint32, address);
    QFETCH(quint32, expected);

    const auto camera = hostCamera(keyOf(kSmallSerial));
    QVERIFY(camera->CameraOpen());
    // Created after the open, so that only messages from the setter itself are counted.
    LogCapture log;
    // The row's text picks the setter, and a name not listed ends up in the last branch as
    // SetVMirror. A new setter in the data needs its own branch here.
    if (setter == "SetExposeTime") {
        camera->SetExposeTime(argument);
    } else if (setter == "SetAdjustPlus") {
        camera->SetAdjustPlus(argument);
    } else if (setter == "SetSharp") {
        camera->SetSharp(argument);
    } else if (setter == "SetGamma") {
        camera->SetGamma(argument);
    } else if (setter == "CameraSetSpeed") {
        camera->CameraSetSpeed(argument);
    } else if (setter == "SetHMirror") {
        camera->SetHMirror(argument != 0);
    } else {
        camera->SetVMirror(argument != 0);
    }
    QCOMPARE(registerOf(kSmallSerial, address), expected);
    // Not a write refused, whatever node type the camera gives the feature.
    QCOMPARE(log.texts(QtInfoMsg), QStringList());
    camera->CameraClose();
}

void TestGigePlugin::restoreDefaultSettingsReadsTheCameraBack()
{
    const auto camera = hostCamera(keyOf(kSmallSerial));
    QVERIFY(camera->CameraOpen());
    camera->SetAdjustPlus(32);  // GainRaw 16
    camera->SetSharp(50);       // Sharpness 127
    camera->SetGamma(125);      // Gamma 2
    camera->SetExposeTime(5);   // 5000 us
    // The object is both input and output: it brings the speed in, and the levels read back from
    // the camera are looked up in it afterwards.
    QJsonObject settings{{"speed", 1}};
    camera->RestoreDefaultSettings(settings, 0);
    camera->CameraStop();

    // The levels of the host's scales that the camera's values stand at
    // (the fake camera's user set changes nothing): each setter's inverse.
    QCOMPARE(settings.value("adjustPlus").toDouble(), 32.0);  // (16 - 0) / 0.5
    // Not 50, the level that was set: the camera holds the whole number 127, and 127 / 2.55 is
    // about 49.8. The quotient is formed in single precision to match the value exactly.
    QCOMPARE(settings.value("sharp").toDouble(), double(127.0f / 2.55f));
    QCOMPARE(settings.value("gamma").toDouble(), 2.0 / double(0.016f));  // the step in single
    QCOMPARE(settings.value("exposeTime").toDouble(), 5.0);
    // The camera must still hold what the setters wrote: the levels above are read from it, and
    // restoring must not have replaced them.
    QCOMPARE(registerOf(kSmallSerial, 0x110), 16u);
    QCOMPARE(registerOf(kSmallSerial, 0x1010), 127u);
    QCOMPARE(registerOf(kSmallSerial, 0x1018), highWord(2.0));
    QCOMPARE(registerOf(kSmallSerial, 0x138), 25000u);       // speed 1: 40 per second
    QCOMPARE(registerOf(kSmallSerial, 0x128), 0x01080001u);  // Mono8 again
    camera->CameraClose();
}

void TestGigePlugin::twoCamerasStreamAtOnce()
{
    const auto small = hostCamera(keyOf(kSmallSerial));
    const auto large = hostCamera(keyOf(kLargeSerial));
    QVERIFY(small->CameraOpen());
    QVERIFY(large->CameraOpen());
    QVERIFY(small->CameraStart());
    QVERIFY(large->CameraStart());

    // Both stream all along; each is polled in turn.
    const Polled fromSmall = poll(*small, 20, 640, 480, kWaitMs);
    // The large camera has been sending while the small one was polled. The first CheckFPS in poll
    // discards that backlog, so the 20 frames counted here arrive during its own turn.
    const Polled fromLarge = poll(*large, 20, 1920, 1080, kWaitMs);
    small->CameraStop();
    large->CameraStop();
    small->CameraClose();
    large->CameraClose();

    QVERIFY2(fromSmall.counted >= 20, "the 640x480 camera sent fewer than 20 frames");
    QVERIFY2(fromLarge.counted >= 20, "the 1920x1080 camera sent fewer than 20 frames");
    QCOMPARE(fromSmall.broken, 0);
    QCOMPARE(fromLarge.broken, 0);
}

void TestGigePlugin::linkLossIsSignalledAndRestartBringsTheCameraBack()
{
    const auto camera = hostCamera(keyOf(kSmallSerial));
    LostWatcher watcher;
    // The watcher is the context of a queued connection, so the increment runs in the watcher's
    // thread once its events are processed. The QTRY macro below does that while it waits; a plain
    // sleep would never see the count change.
    QObject::connect(
        camera.get(), &CameraInterface::sigCameraLost, &watcher, [&watcher] { ++watcher.count; },
        Qt::QueuedConnection);
    QVERIFY(camera->CameraOpen());
    QVERIFY(camera->CameraStart());
    // Frames must be flowing first, so that the loss hits a running stream.
    QVERIFY(poll(*camera, 5, 640, 480, kWaitMs).counted >= 5);

    QElapsedTimer clock;
    clock.start();
    QVERIFY(peer.stopCamera(kSmallSerial));
    QTRY_VERIFY_WITH_TIMEOUT(watcher.count > 0, 15000);
    qInfo("sigCameraLost %.2f s after the camera went away", clock.elapsed() / 1000.0);
    // One loss must give one signal, although the stream and the control link both go away.
    QCOMPARE(watcher.count.load(), 1);
    QVERIFY(!camera->IsCameraConnect());
    camera->CameraLost();

    // The camera is still stopped, so this attempt has to fail. CameraLost is called again after
    // it, as after the signal, before the next attempt is made.
    QVERIFY(!camera->CameraRestart());  // not visible yet
    camera->CameraLost();
    QVERIFY(peer.startCamera(kSmallSerial));
    QVERIFY(camera->CameraRestart());
    QVERIFY(camera->IsCameraConnect());
    // There is no CameraStart in between: a successful CameraRestart has to bring the stream back
    // as well.
    QVERIFY(poll(*camera, 5, 640, 480, kWaitMs).counted >= 5);
    QCOMPARE(registerOf(kSmallSerial, 0x128), 0x01080001u);  // default configuration again
    camera->CameraStop();
    camera->CameraClose();
}

QTEST_GUILESS_MAIN(TestGigePlugin)
#include "tst_gigeplugin.moc"
