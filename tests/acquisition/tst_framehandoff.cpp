// The frame path from the SDK's callback to the host's polls, driven with
// crafted frames on an opened camera that is not acquiring.
#include <QtTest>

#include "TSSDK_Sim.h"
#include "hostcamera.h"
#include "int32bits.h"
#include "outputcapture.h"
#include "scenebuilder.h"
#include "simhost.h"

namespace {

const QByteArray kKey = "TSR-FRAME-0001";
constexpr int kWidth = 16;
constexpr int kHeight = 16;
constexpr int kBytes = kWidth * kHeight;

// Each value other than Data spoils one thing only: the size, the data pointer or the frame
// pointer.
enum class Delivery { Data, EmptyData, NullData, NullFrame };

// Calls the SDK callback directly on the test's thread, so the frame has been handled when this
// returns. The frame only points into bytes, often a temporary, so a later fetch also shows that
// the callback made its own copy.
void deliver(TarsierCamera& camera, const QByteArray& bytes, Delivery how = Delivery::Data)
{
    _TSR_Frame frame{};
    frame.data = reinterpret_cast<const unsigned char*>(bytes.constData());
    frame.size = uint32_t(bytes.size());
    if (how == Delivery::EmptyData) frame.size = 0;
    if (how == Delivery::NullData) frame.data = nullptr;
    TarsierCamera::FrameCallback(how == Delivery::NullFrame ? nullptr : &frame, &camera);
}

// Bytes 0, 1, 2, ... offset by seed, so that frames differ.
QByteArray ramp(int size, int seed)
{
    QByteArray bytes(size, '\0');
    // The values wrap at 256: with seed 100, byte 155 is 255 and byte 156 is 0.
    for (int i = 0; i < size; ++i) bytes[i] = char(seed + i);
    return bytes;
}

// GetImage is given no length, so image must already have room for a whole frame: kBytes in Mono8,
// four times that in colour.
bool fetch(TarsierCamera& camera, QByteArray& image)
{
    return camera.GetImage(reinterpret_cast<unsigned char*>(image.data()));
}

// Reading the count also restarts it. Starting from -1 shows up a call that leaves the value
// unwritten.
int framesSinceLastCheck(TarsierCamera& camera)
{
    int fps = -1;
    camera.CheckFPS(fps);
    return fps;
}

// Three and Negative are mode numbers beyond the named ones; BoolOn and BoolOff select the
// overload that takes a bool.
enum class Trig { Off, Software, Hardware, Three, Negative, BoolOn, BoolOff };

}  // namespace

// Lets the enums travel through the test tables' QVariants; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Delivery)
Q_DECLARE_METATYPE(Trig)

class FrameHandOffTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TarsierCamera> camera;

private slots:
    // Runs before every test function and every data row. Opening logs its own calls, so the log
    // is emptied and the frame count restarted last; each test then sees only what it causes
    // itself.
    void init()
    {
        QVERIFY2(simscene::load(simscene::of({simscene::camera(kKey, kWidth, kHeight)})),
                 TSR_Sim_LastError());
        camera = hostCamera(kKey);
        QVERIFY(camera->CameraOpen());
        framesSinceLastCheck(*camera);
        simhost::clearCalls();
    }

    // Runs after each row, also after a failed one. Destroying the camera has to give back its
    // handle, whatever state the test left it in.
    void cleanup()
    {
        camera.reset();
        QCOMPARE(TSR_Sim_OpenHandleCount(), 0);
    }

    // image is what the camera's buffer holds after the second delivery, and counted is how many
    // of the two deliveries were accepted as frames.
    void copiesAreBounded_data()
    {
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<Delivery>("how");
        QTest::addColumn<bool>("fetched");
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<int>("counted");
        const QByteArray first = ramp(kBytes, 100);
        QTest::newRow("whole frame")
            << ramp(kBytes, 1) << Delivery::Data << true << ramp(kBytes, 1) << 2;
        QTest::newRow("longer frame: width x height bytes")
            << ramp(3 * kBytes, 1) << Delivery::Data << true << ramp(kBytes, 1) << 2;
        // Five new bytes are followed by bytes 5 to 255 of the first frame, since the buffer is
        // not cleared between frames.
        QTest::newRow("short frame: the rest keeps the older frame")
            << ramp(5, 1) << Delivery::Data << true << ramp(5, 1) + first.mid(5) << 2;
        // A rejected delivery neither counts nor becomes pending, so only the first frame is
        // counted.
        QTest::newRow("empty frame")
            << ramp(kBytes, 1) << Delivery::EmptyData << false << first << 1;
        QTest::newRow("no data") << ramp(kBytes, 1) << Delivery::NullData << false << first << 1;
        QTest::newRow("no frame") << ramp(kBytes, 1) << Delivery::NullFrame << false << first << 1;
    }

    // A first frame is fetched; then the second arrives and is fetched or not.
    void copiesAreBounded()
    {
        QFETCH(QByteArray, second);
        QFETCH(Delivery, how);
        QFETCH(bool, fetched);
        QFETCH(QByteArray, image);
        QFETCH(int, counted);
        // Eight bytes beyond the frame act as a guard: a copy that runs past width x height
        // changes them.
        QByteArray out(kBytes + 8, '\xee');
        deliver(*camera, ramp(kBytes, 100));
        QVERIFY(fetch(*camera, out));

        deliver(*camera, second, how);
        QByteArray again(kBytes + 8, '\xee');
        QCOMPARE(fetch(*camera, again), fetched);
        QCOMPARE(framesSinceLastCheck(*camera), counted);
        if (fetched)
            QCOMPARE(again, image + QByteArray(8, '\xee'));
        else
            QCOMPARE(again, QByteArray(kBytes + 8, '\xee'));
        // The buffer kept the rest: a one-byte frame rewrites only its first byte.
        deliver(*camera, QByteArray(1, char(image[0])));
        // The one-byte frame carries the value already expected at that place, so this fetch shows
        // the buffer as the second delivery left it, even in the rows where that delivery was
        // rejected.
        QVERIFY(fetch(*camera, out));
        QCOMPARE(out.left(kBytes), image);
    }

    void nullCameraIsReported()
    {
        const QByteArray bytes = ramp(kBytes, 0);
        _TSR_Frame frame{};
        frame.data = reinterpret_cast<const unsigned char*>(bytes.constData());
        frame.size = kBytes;
        // Capturing has to begin before the callback runs, as the message on stdout is the only
        // sign of the missing camera.
        StdoutCapture output;
        TarsierCamera::FrameCallback(&frame, nullptr);
        QCOMPARE(output.text(), QStringLiteral("pCammerWidget is NULL!\n"));
    }

    // There is one pending frame, not a queue: the second delivery replaces the first, yet both
    // are counted.
    void latestFrameWins()
    {
        deliver(*camera, ramp(kBytes, 1));
        deliver(*camera, ramp(kBytes, 2));
        QByteArray image(kBytes, '\0');
        QVERIFY(fetch(*camera, image));
        QCOMPARE(image, ramp(kBytes, 2));
        QCOMPARE(framesSinceLastCheck(*camera), 2);

        // Fetched once: the next poll finds nothing and leaves the destination.
        QByteArray untouched(kBytes, '\xee');
        QCOMPARE(fetch(*camera, untouched), false);
        QCOMPARE(untouched, QByteArray(kBytes, '\xee'));
        int fps = -1;
        // With no frame since the last check, CheckFPS answers false but still writes 0 over the
        // -1.
        QCOMPARE(camera->CheckFPS(fps), false);
        QCOMPARE(fps, 0);
    }

    // A poll without a destination fails without using up the frame, so the next proper poll still
    // gets it.
    void nullDestinationLeavesTheFramePending()
    {
        deliver(*camera, ramp(kBytes, 7));
        QCOMPARE(camera->GetImage(nullptr), false);
        QByteArray image(kBytes, '\0');
        QVERIFY(fetch(*camera, image));
        QCOMPARE(image, ramp(kBytes, 7));
    }

    // The mode form discards a frame that arrived before the change, so the host cannot take it
    // for a triggered one; the bool form keeps it. Unknown mode numbers act as off, and only
    // switching on writes a trigger source.
    void pendingFrameAcrossTriggerChanges_data()
    {
        QTest::addColumn<Trig>("change");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<bool>("stillPending");
        // A log line is the call's name, the device key and the arguments, separated by spaces.
        const QString k = QString::fromLatin1(kKey) + ' ';
        const QString mode = "TSR_SetEnumFeatureSymbol " + k + "TriggerMode ";
        const QString source = "TSR_SetEnumFeatureSymbol " + k + "TriggerSource ";
        QTest::newRow("software") << Trig::Software << QStringList{mode + "On", source + "Software"}
                                  << false;
        QTest::newRow("hardware") << Trig::Hardware << QStringList{mode + "On", source + "Line1"}
                                  << false;
        QTest::newRow("off") << Trig::Off << QStringList{mode + "Off"} << false;
        QTest::newRow("3 is off") << Trig::Three << QStringList{mode + "Off"} << false;
        QTest::newRow("negative is off") << Trig::Negative << QStringList{mode + "Off"} << false;
        QTest::newRow("line trigger on, bool form")
            << Trig::BoolOn << QStringList{mode + "On", source + "Line1"} << true;
        QTest::newRow("trigger off, bool form")
            << Trig::BoolOff << QStringList{mode + "Off"} << true;
    }

    void pendingFrameAcrossTriggerChanges()
    {
        QFETCH(Trig, change);
        QFETCH(QStringList, writes);
        QFETCH(bool, stillPending);
        deliver(*camera, ramp(kBytes, 9));
        switch (change) {
            case Trig::Off:
                camera->CameraChangeTrig(CAMERA_TRIG_OFF);
                break;
            case Trig::Software:
                camera->CameraChangeTrig(CAMERA_TRIG_SOFTWARE);
                break;
            case Trig::Hardware:
                camera->CameraChangeTrig(CAMERA_TRIG_HARDWARE);
                break;
            case Trig::Three:
                camera->CameraChangeTrig(static_cast<CAMERA_TRIG_MODE>(3));
                break;
            case Trig::Negative:
                camera->CameraChangeTrig(static_cast<CAMERA_TRIG_MODE>(-1));
                break;
            case Trig::BoolOn:
                // The bool literal picks the overload that returns the SDK's status.
                QCOMPARE(camera->CameraChangeTrig(true), TSR_OK);
                break;
            case Trig::BoolOff:
                QCOMPARE(camera->CameraChangeTrig(false), TSR_OK);
                break;
        }
        // init emptied the log and a delivery makes no SDK call, so the whole log is the trigger
        // change. The order counts: the mode is written before the source.
        QCOMPARE(simhost::calls(), writes);
        QByteArray image(kBytes, '\0');
        QCOMPARE(fetch(*camera, image), stillPending);
        // The next frame is new again.
        deliver(*camera, ramp(kBytes, 10));
        QVERIFY(fetch(*camera, image));
        QCOMPARE(image, ramp(kBytes, 10));
    }

    // The command is sent although the trigger mode was never switched to software; SoftWareTrig
    // does not check the mode.
    void softwareTriggerOnAnOpenCamera()
    {
        camera->SoftWareTrig();
        QCOMPARE(simhost::calls(),
                 QStringList{"TSR_ExecuteCommandFeature " + kKey + " TriggerSoftware"});
    }

    // One frame before closing and two after reopening give 3: neither closing nor opening resets
    // the counter or the value it was last compared with.
    void framesCountAcrossReopening()
    {
        deliver(*camera, ramp(kBytes, 1));
        camera->CameraClose();
        QVERIFY(camera->CameraOpen());
        deliver(*camera, ramp(kBytes, 2));
        deliver(*camera, ramp(kBytes, 3));
        QCOMPARE(framesSinceLastCheck(*camera), 3);
    }

    // The counter is 32 bits wide and unsigned, and the difference has to hold across its wrap:
    // from 0xfffffffd to 3 are 6 frames, three up to 0 and three more.
    void frameCountDifferencesWrapAround_data()
    {
        QTest::addColumn<quint32>("count");
        QTest::addColumn<quint32>("previous");
        QTest::addColumn<int>("frames");
        QTest::newRow("plain") << 25u << 5u << 20;
        QTest::newRow("past the signed range") << 0x80000004u << 0x7ffffffeu << 6;
        QTest::newRow("past 2^32") << 3u << 0xfffffffdu << 6;
        QTest::newRow("none") << 0xfffffff0u << 0xfffffff0u << 0;
    }

    // What CheckFPS reports once the counter has run that far.
    void frameCountDifferencesWrapAround()
    {
        QFETCH(quint32, count);
        QFETCH(quint32, previous);
        QFETCH(int, frames);
        // The previous count is passed as a signed int with the same bits, so 0xfffffffd goes in
        // as -3, and 3 - (-3) is again 6.
        QCOMPARE(framesSince(count, signed32(previous)), frames);
    }

    // Only the lower 32 bits survive, read as a signed number: 2^32 + 640 gives 640, and 2^31
    // gives INT32_MIN.
    void lowBitsOfWideValues_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("low");
        QTest::newRow("small") << qint64(640) << 640;
        QTest::newRow("2^32 + 640") << (qint64(1) << 32) + 640 << 640;
        QTest::newRow("2^31") << (qint64(1) << 31) << INT32_MIN;
        QTest::newRow("-1") << qint64(-1) << -1;
        QTest::newRow("2^32 - 1") << (qint64(1) << 32) - 1 << -1;
    }

    void lowBitsOfWideValues()
    {
        QFETCH(qint64, value);
        QFETCH(int, low);
        QCOMPARE(low32(value), low);
    }

    void colourModeWidensEachPixel()
    {
        // The colour flag is read when the camera opens, so the camera opened by init has to be
        // closed first.
        camera->CameraClose();
        camera->SetColor(true);
        QVERIFY(camera->CameraOpen());
        deliver(*camera, ramp(kBytes, 40));
        QByteArray image(4 * kBytes + 8, '\xee');
        QVERIFY(fetch(*camera, image));
        QByteArray expected;
        // Each grey value v becomes the bytes v, v, v, 0, so 256 pixels fill 1024 bytes and the
        // last eight stay as guard.
        for (char v : ramp(kBytes, 40)) expected += QByteArray(3, v) + '\0';
        QCOMPARE(image, expected + QByteArray(8, '\xee'));
    }

    // The first and third byte of each pixel change places and a zero follows: 0a 14 1e becomes 1e
    // 14 0a 00. The explicit length 8 is needed because a QByteArray made from a plain literal
    // would end at the first zero byte.
    void rgbToRgba_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("2 x 1") << QByteArray("\x0a\x14\x1e\x28\x32\x3c") << 2 << 1
                               << QByteArray("\x1e\x14\x0a\x00\x3c\x32\x28\x00", 8);
        QTest::newRow("rows without gaps") << QByteArray("\x01\x02\x03\x04\x05\x06") << 1 << 2
                                           << QByteArray("\x03\x02\x01\x00\x06\x05\x04\x00", 8);
        // A size without pixels, zero or negative, writes nothing at all.
        QTest::newRow("width 0") << QByteArray("\x01\x02\x03") << 0 << 1 << QByteArray();
        QTest::newRow("height -1") << QByteArray("\x01\x02\x03") << 1 << -1 << QByteArray();
    }

    void rgbToRgba()
    {
        QFETCH(QByteArray, source);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QByteArray, written);
        QByteArray dst(16, '\xee');
        RGB2RGBA(reinterpret_cast<unsigned char*>(dst.data()),
                 reinterpret_cast<unsigned char*>(source.data()), width, height);
        // No row writes more than 8 of the 16 bytes, so at least half of the destination checks
        // for writes past the end.
        QCOMPARE(dst, written + QByteArray(16 - written.size(), '\xee'));
    }
};

QTEST_GUILESS_MAIN(FrameHandOffTest)
#include "tst_framehandoff.moc"
