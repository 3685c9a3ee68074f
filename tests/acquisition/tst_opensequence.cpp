// Opening into the default configuration, the frame size, starting, stopping
// and closing, seen through the simulated SDK's call log.
#include <QtTest>

#include "TSSDK_Sim.h"
#include "hostcamera.h"
#include "outputcapture.h"
#include "scenebuilder.h"
#include "simhost.h"

namespace {

const QByteArray kKey = "TSR-OPEN-0001";

// The log a successful open leaves, in order: create and open the handle, load the default user
// set, write the configuration, read the size, attach the frame callback. Then the configuration
// is written a second time, now with the size just read, and the connection callback is subscribed
// last. Any call added to, dropped from or moved within the plugin's open has to be changed here
// too.
QStringList openCalls(const QString& key, qint64 width, qint64 height)
{
    const QString k = key + ' ';
    return {"TSR_CreateHandle " + key,
            "TSR_OpenEx " + key,
            "TSR_GetDeviceInfo " + key,
            "TSR_SetEnumFeatureSymbol " + k + "UserSetSelector Default",
            "TSR_ExecuteCommandFeature " + k + "UserSetLoad",
            "TSR_SetEnumFeatureSymbol " + k + "UserSetDefault Default",
            "TSR_SetBoolFeatureValue " + k + "AcquisitionFrameRateEnable true",
            "TSR_SetDoubleFeatureValue " + k + "AcquisitionFrameRate 20",
            "TSR_SetEnumFeatureValue " + k + "SharpnessEnabled 1",
            "TSR_SetIntFeatureValue " + k + "GevHeartbeatTimeout 1000",
            "TSR_SetEnumFeatureSymbol " + k + "PixelFormat Mono8",
            "TSR_GetIntFeatureValue " + k + "Width",
            "TSR_GetIntFeatureValue " + k + "Height",
            "TSR_AttachGrabbing " + key,
            "TSR_SetBoolFeatureValue " + k + "AcquisitionFrameRateEnable true",
            "TSR_SetDoubleFeatureValue " + k + "AcquisitionFrameRate 20",
            "TSR_SetEnumFeatureValue " + k + "SharpnessEnabled 1",
            "TSR_SetIntFeatureValue " + k + "GevHeartbeatTimeout 1000",
            "TSR_SetEnumFeatureSymbol " + k + "PixelFormat Mono8",
            "TSR_SetIntFeatureValue " + k + "Width " + QString::number(width),
            "TSR_SetIntFeatureValue " + k + "Height " + QString::number(height),
            "TSR_SubscribeConnectArg " + key};
}

// Hands the camera one frame of the given bytes, as the SDK's thread would.
void deliver(TarsierCamera& camera, const QByteArray& bytes)
{
    _TSR_Frame frame{};
    frame.data = reinterpret_cast<const unsigned char*>(bytes.constData());
    // The size follows the bytes given, so a test can deliver less than a whole frame.
    frame.size = uint32_t(bytes.size());
    TarsierCamera::FrameCallback(&frame, &camera);
}

// The calls a host may make on a camera that holds no handle; Destroy is the destructor.
enum class ClosedCall { Start, Stop, Close, SoftwareTrigger, Destroy };

}  // namespace

Q_DECLARE_METATYPE(ClosedCall)

class OpenSequenceTest : public QObject {
    Q_OBJECT

private slots:
    // Loading the scene also empties the call log and brings back a fresh device, so a test may
    // compare the log from its first call on.
    void init()
    {
        QVERIFY2(simscene::load(simscene::of({simscene::camera(kKey, 64, 16)})),
                 TSR_Sim_LastError());
    }
    // Each test's camera is a local object, so it is destroyed before this runs, also when a
    // failed check leaves the test early. A count above 0 therefore means that a handle outlived
    // its camera.
    void cleanup() { QCOMPARE(TSR_Sim_OpenHandleCount(), 0); }

    void openWritesTheDefaultConfigurationInOrder()
    {
        auto camera = hostCamera(kKey);
        QVERIFY(camera->CameraOpen());
        QCOMPARE(simhost::calls(), openCalls(kKey, 64, 16));
        QCOMPARE(simhost::feature(kKey, "AcquisitionFrameRate"), QStringLiteral("20"));
        QCOMPARE(simhost::feature(kKey, "GevHeartbeatTimeout"), QStringLiteral("1000"));
        // The open writes this feature as the number 1; the device reads it back as the symbol On.
        QCOMPARE(simhost::feature(kKey, "SharpnessEnabled"), QStringLiteral("On"));
        QCOMPARE(camera->IsCameraConnect(), true);
        int width = 0;
        int height = 0;
        camera->GetImageResolution(width, height);
        QCOMPARE(width, 64);
        QCOMPARE(height, 16);
        camera->CameraClose();
    }

    // Keys under eight characters are turned down before any SDK call. From eight on the SDK
    // decides: no handle is made for the unknown device, and the open call that still follows is
    // logged with a dash in place of a key.
    void refusedOpens_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QStringList>("expectedCalls");
        QTest::newRow("empty key") << QByteArray() << QStringList();
        QTest::newRow("seven characters") << QByteArray("TSR-OPE") << QStringList();
        QTest::newRow("eight characters, no such device")
            << QByteArray("TSR-OPEN") << QStringList{"TSR_CreateHandle TSR-OPEN", "TSR_OpenEx -"};
    }

    void refusedOpens()
    {
        QFETCH(QByteArray, key);
        QFETCH(QStringList, expectedCalls);
        auto camera = hostCamera(key);
        QCOMPARE(camera->CameraOpen(), false);
        QCOMPARE(simhost::calls(), expectedCalls);
    }

    // The same object opens once and then refuses without a single SDK call, so the refusal rests
    // on what it kept from the first open and not on asking the device again.
    void undefinedCameraTypeRefusesTheNextOpen()
    {
        QVERIFY(simscene::load(
            simscene::of({simscene::camera(kKey, 64, 16, 100.0, R"("cameraType": 255)")})));
        auto camera = hostCamera(kKey);
        QVERIFY(camera->CameraOpen());
        camera->CameraClose();
        simhost::clearCalls();
        QCOMPARE(camera->CameraOpen(), false);
        QCOMPARE(simhost::calls(), QStringList());
    }

    // When TSR_OpenEx fails, the handle created just before it stays with the object. CameraClose
    // then closes and destroys it, and a second close finds nothing to do and makes no call.
    void failedOpenKeepsItsHandleUntilClose()
    {
        // The last argument is how many calls fail: here just the next one, so a later open would
        // succeed.
        QCOMPARE(TSR_Sim_FailCall(kKey, "TSR_OpenEx", TSR_E_ERROR, 1), TSR_OK);
        auto camera = hostCamera(kKey);
        QCOMPARE(camera->CameraOpen(), false);
        QCOMPARE(simhost::calls(), (QStringList{"TSR_CreateHandle " + kKey, "TSR_OpenEx " + kKey}));
        QCOMPARE(TSR_Sim_OpenHandleCount(), 1);

        simhost::clearCalls();
        camera->CameraClose();
        QCOMPARE(simhost::calls(), (QStringList{"TSR_Close " + kKey, "TSR_DestroyHandle " + kKey}));
        QCOMPARE(TSR_Sim_OpenHandleCount(), 0);
        simhost::clearCalls();
        camera->CameraClose();
        QCOMPARE(simhost::calls(), QStringList());
    }

    void openOverAHeldHandleReleasesItFirst_data()
    {
        QTest::addColumn<bool>("firstOpenFails");
        QTest::newRow("after a failed open") << true;
        QTest::newRow("while open") << false;
    }

    // Opening again has to work both when the object holds only a created handle and when it is
    // fully open; in either case the old handle is closed and destroyed before a new one is
    // created.
    void openOverAHeldHandleReleasesItFirst()
    {
        QFETCH(bool, firstOpenFails);
        if (firstOpenFails) QCOMPARE(TSR_Sim_FailCall(kKey, "TSR_OpenEx", TSR_E_ERROR, 1), TSR_OK);
        auto camera = hostCamera(kKey);
        QCOMPARE(camera->CameraOpen(), !firstOpenFails);
        simhost::clearCalls();

        // Without the release the device would refuse the second handle.
        QVERIFY(camera->CameraOpen());
        const QStringList calls = simhost::calls();
        QCOMPARE(calls.mid(0, 3), (QStringList{"TSR_Close " + kKey, "TSR_DestroyHandle " + kKey,
                                               "TSR_CreateHandle " + kKey}));
        // The list from index 2 starts at TSR_CreateHandle, so after the release the open runs its
        // full sequence with nothing left out.
        QCOMPARE(calls.mid(2), openCalls(kKey, 64, 16));
        QCOMPARE(TSR_Sim_OpenHandleCount(), 1);
        camera->CameraClose();
    }

    // The size in bytes has to be positive and fit a signed 32-bit int. 2^32 + 640 would pass for
    // 640 if it were cut to 32 bits, and 2^62 x 8 overflows even 64 bits. 65536 x 8193 is
    // 536,936,448 bytes as Mono8, which fits, but 2,147,745,792 at four bytes a pixel, just above
    // the limit of 2,147,483,647.
    void frameSizeThatDoesNotFitFailsTheOpen_data()
    {
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        QTest::addColumn<bool>("colour");
        QTest::newRow("no pixels") << qint64(0) << qint64(8) << false;
        QTest::newRow("negative height") << qint64(64) << qint64(-1) << false;
        QTest::newRow("more than 32 bits of bytes")
            << (qint64(1) << 32) + 640 << qint64(1) << false;
        QTest::newRow("pixel count overflows") << (qint64(1) << 62) << qint64(8) << false;
        QTest::newRow("fits as Mono8, not as colour") << qint64(65536) << qint64(8193) << true;
    }

    void frameSizeThatDoesNotFitFailsTheOpen()
    {
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        QFETCH(bool, colour);
        auto camera = hostCamera(kKey);
        camera->SetColor(colour);
        // Opened once at a size that fits: its buffer stays after closing.
        QVERIFY(camera->CameraOpen());
        camera->CameraClose();
        // Then its registers report a size it cannot stream.
        QCOMPARE(TSR_Sim_MisreportIntFeature(kKey.constData(), "Width", width), TSR_OK);
        QCOMPARE(TSR_Sim_MisreportIntFeature(kKey.constData(), "Height", height), TSR_OK);
        QCOMPARE(camera->CameraOpen(), false);
        const QStringList calls = simhost::calls();
        // The size is turned down only after the callback was attached, and this open cleans up
        // after itself. That differs from a failed TSR_OpenEx, which leaves the handle for
        // CameraClose.
        QCOMPARE(calls.mid(calls.size() - 3),
                 (QStringList{"TSR_AttachGrabbing " + kKey, "TSR_Close " + kKey,
                              "TSR_DestroyHandle " + kKey}));
        QCOMPARE(TSR_Sim_OpenHandleCount(), 0);
        // The size stays the one the buffer was made for.
        int w = -1;
        int h = -1;
        camera->GetImageResolution(w, h);
        QCOMPARE(w, 64);
        QCOMPARE(h, 16);

        // No handle is left to start.
        simhost::clearCalls();
        QCOMPARE(camera->CameraStart(), false);
        QCOMPARE(simhost::calls(), QStringList());
    }

    // When neither size can be read, an object that has never had a size falls back to 1920 x 1080
    // and the open still succeeds.
    void bytesHandedOutPerFrame_data()
    {
        QTest::addColumn<bool>("colour");
        QTest::addColumn<bool>("sizeReadsFail");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("Mono8") << false << false << 640 << 480;
        QTest::newRow("colour") << true << false << 640 << 480;
        QTest::newRow("size reads fail on a new object") << false << true << 1920 << 1080;
    }

    void bytesHandedOutPerFrame()
    {
        QFETCH(bool, colour);
        QFETCH(bool, sizeReadsFail);
        QFETCH(int, width);
        QFETCH(int, height);
        QVERIFY(simscene::load(simscene::of({simscene::camera(kKey, 640, 480)})));
        // Two failures cover the one read of Width and the one read of Height that an open makes.
        if (sizeReadsFail)
            QCOMPARE(TSR_Sim_FailCall(kKey, "TSR_GetIntFeatureValue", TSR_E_TIMEOUT, 2), TSR_OK);
        auto camera = hostCamera(kKey);
        camera->SetColor(colour);
        QVERIFY(camera->CameraOpen());
        int w = 0;
        int h = 0;
        camera->GetImageResolution(w, h);
        QCOMPARE(w, width);
        QCOMPARE(h, height);

        const int pixels = width * height;
        // The device delivers one byte a pixel in both modes; the widening to four happens inside
        // the plugin.
        deliver(*camera, QByteArray(pixels, '\x11'));
        const int bytes = colour ? 4 * pixels : pixels;
        QByteArray image(bytes + 16, '\xee');
        QVERIFY(camera->GetImage(reinterpret_cast<unsigned char*>(image.data())));
        // The length 4 keeps the closing zero byte, which a plain literal would lose.
        const QByteArray pixel = colour ? QByteArray("\x11\x11\x11\x00", 4) : QByteArray("\x11");
        QCOMPARE(image.left(bytes), pixel.repeated(pixels));
        // The 16 bytes past the frame show that GetImage writes exactly the size computed above.
        QCOMPARE(image.mid(bytes), QByteArray(16, '\xee'));
        camera->CameraClose();
    }

    void colourFlagTakesEffectAtTheNextOpen()
    {
        constexpr int pixels = 64 * 16;
        auto camera = hostCamera(kKey);
        QVERIFY(camera->CameraOpen());
        camera->SetColor(true);
        deliver(*camera, QByteArray(pixels, '\x22'));
        QByteArray image(4 * pixels, '\xee');
        QVERIFY(camera->GetImage(reinterpret_cast<unsigned char*>(image.data())));
        // The flag was set while the camera was open, so the frame still comes out as 1024 single
        // bytes and the other 3072 are not touched.
        QCOMPARE(image, QByteArray(pixels, '\x22') + QByteArray(3 * pixels, '\xee'));

        camera->CameraClose();
        QVERIFY(camera->CameraOpen());
        // A fresh zero-filled buffer, four bytes a pixel: a quarter-frame fills
        // the first quarter of the pixels.
        deliver(*camera, QByteArray(pixels / 4, '\x33'));
        QVERIFY(camera->GetImage(reinterpret_cast<unsigned char*>(image.data())));
        // 256 grey bytes widen to 1024. The remaining 3072 come out as zeros although image held
        // other bytes there, so a whole frame was copied from a new buffer, with nothing left of
        // the earlier one.
        QCOMPARE(image, QByteArray("\x33\x33\x33\x00", 4).repeated(pixels / 4) +
                            QByteArray(3 * pixels, '\0'));
        camera->CameraClose();
    }

    // Stop is the one call that reaches the SDK without a handle, logged with a dash for the key;
    // the others return before calling it.
    void callsOnAClosedCamera_data()
    {
        QTest::addColumn<ClosedCall>("call");
        QTest::addColumn<QStringList>("expectedCalls");
        QTest::newRow("start") << ClosedCall::Start << QStringList();
        QTest::newRow("stop passes the null handle")
            << ClosedCall::Stop << QStringList{"TSR_StopGrabbing -"};
        QTest::newRow("close") << ClosedCall::Close << QStringList();
        QTest::newRow("software trigger") << ClosedCall::SoftwareTrigger << QStringList();
        QTest::newRow("destroy") << ClosedCall::Destroy << QStringList();
    }

    void callsOnAClosedCamera()
    {
        QFETCH(ClosedCall, call);
        QFETCH(QStringList, expectedCalls);
        // Runs once on a new object and once on one that was opened and closed, since closing has
        // to leave it behaving as if it had never been opened.
        for (bool wasOpen : {false, true}) {
            auto camera = hostCamera(kKey);
            if (wasOpen) {
                QVERIFY(camera->CameraOpen());
                camera->CameraClose();
            }
            simhost::clearCalls();
            StdoutCapture output;
            switch (call) {
                case ClosedCall::Start:
                    QCOMPARE(camera->CameraStart(), false);
                    break;
                case ClosedCall::Stop:
                    // The SDK's error code is handed on to the caller unchanged.
                    QCOMPARE(camera->CameraStop(), TSR_E_INVALID_HANDLE);
                    break;
                case ClosedCall::Close:
                    camera->CameraClose();
                    break;
                case ClosedCall::SoftwareTrigger:
                    camera->SoftWareTrig();
                    break;
                case ClosedCall::Destroy:
                    camera.reset();
                    break;
            }
            // None of these calls prints anything, so a host may make them at any time without
            // filling its output.
            QCOMPARE(output.text(), QString());
            QCOMPARE(simhost::calls(), expectedCalls);
        }
    }

    // The code in the message is the SDK's own. In the first row it is the injected TSR_E_ERROR;
    // in the second only the open was made to fail, and the code is what the SDK answers when
    // asked to start a handle that was never opened.
    void startFailures_data()
    {
        QTest::addColumn<bool>("openFails");
        QTest::addColumn<QString>("message");
        QTest::newRow("start refused")
            << false << QStringLiteral("start grabbing failed! ErrorCode[-101]\n");
        QTest::newRow("handle of a failed open")
            << true << QStringLiteral("start grabbing failed! ErrorCode[-109]\n");
    }

    void startFailures()
    {
        QFETCH(bool, openFails);
        QFETCH(QString, message);
        QCOMPARE(
            TSR_Sim_FailCall(kKey, openFails ? "TSR_OpenEx" : "TSR_StartGrabbing", TSR_E_ERROR, 1),
            TSR_OK);
        auto camera = hostCamera(kKey);
        QCOMPARE(camera->CameraOpen(), !openFails);
        simhost::clearCalls();
        StdoutCapture output;
        QCOMPARE(camera->CameraStart(), false);
        QCOMPARE(output.text(), message);
        // Start is passed on whenever a handle is held, even one whose open failed; the object
        // leaves the refusal to the SDK.
        QCOMPARE(simhost::calls(), QStringList{"TSR_StartGrabbing " + kKey});
        // Also needed after the failed open, which left its handle with the object.
        camera->CameraClose();
    }

    // The quiet counterpart to the failures above: one SDK call each way and nothing printed.
    void startAndStop()
    {
        auto camera = hostCamera(kKey);
        QVERIFY(camera->CameraOpen());
        simhost::clearCalls();
        StdoutCapture output;
        QCOMPARE(camera->CameraStart(), true);
        QCOMPARE(camera->CameraStop(), TSR_OK);
        QCOMPARE(output.text(), QString());
        QCOMPARE(simhost::calls(),
                 (QStringList{"TSR_StartGrabbing " + kKey, "TSR_StopGrabbing " + kKey}));
        camera->CameraClose();
    }

    // The three states in which an object holds a handle, from acquiring down to one that was
    // created but never opened.
    void destroyingAHeldCameraReleasesIt_data()
    {
        QTest::addColumn<bool>("openFails");
        QTest::addColumn<bool>("started");
        QTest::newRow("acquiring") << false << true;
        QTest::newRow("open") << false << false;
        QTest::newRow("handle only") << true << false;
    }

    void destroyingAHeldCameraReleasesIt()
    {
        QFETCH(bool, openFails);
        QFETCH(bool, started);
        if (openFails) QCOMPARE(TSR_Sim_FailCall(kKey, "TSR_OpenEx", TSR_E_ERROR, 1), TSR_OK);
        auto camera = hostCamera(kKey);
        QCOMPARE(camera->CameraOpen(), !openFails);
        if (started) QVERIFY(camera->CameraStart());
        simhost::clearCalls();
        camera.reset();
        // The destructor makes the same three calls in every row, so it stops grabbing even where
        // nothing was started. The order matters: stop, then close, then destroy the handle the
        // other two need.
        QCOMPARE(simhost::calls(), (QStringList{"TSR_StopGrabbing " + kKey, "TSR_Close " + kKey,
                                                "TSR_DestroyHandle " + kKey}));
        QCOMPARE(TSR_Sim_OpenHandleCount(), 0);
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(OpenSequenceTest)
#include "tst_opensequence.moc"
