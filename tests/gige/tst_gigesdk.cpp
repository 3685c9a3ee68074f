// libTSSDK's C API served by the GigE Vision backend, against the test
// peer's fake cameras: discovery records, features by name with their
// bounds, streams, software triggers, FORCEIP and link loss.
#include <QElapsedTimer>
#include <QMap>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <vector>

#include "TSSDK.h"
#include "linkevents.h"
#include "peerprocess.h"
#include "rampframes.h"

namespace {

// The roles are kept apart: feature and stream tests use the first camera, the loss test stops the
// second, and the third is stopped and re-addressed. Switching one off does not disturb the tests
// of another.
const QString kStreamSerial = QStringLiteral("TS000001");
const QString kLinkSerial = QStringLiteral("TS000002");
const QString kMisaddressedSerial = QStringLiteral("TS000253");

QByteArray keyOf(const QString& serial)
{
    return QByteArrayLiteral("Tarsier-TS-GV1-") + serial.toUtf8();
}

// A handle of a camera, opened when the camera could be; destroyed with it.
class OpenedCamera {
public:
    // Creates the handle by key and then opens it with exclusive access; the second step is
    // skipped when the first fails, so the status in the warning is that of the step that went
    // wrong. A constructor cannot use QVERIFY to end the test, which is why callers check isOpen
    // before they go on.
    explicit OpenedCamera(const QString& serial)
    {
        const QByteArray key = keyOf(serial);
        int status = TSR_CreateHandle(&handle_, TSR_CREATE_BY_KEY, key.constData());
        if (status == TSR_OK) {
            status = TSR_OpenEx(handle_, TSR_ACCESS_EXCLUSIVE);
        }
        if (status != TSR_OK) {
            qWarning("opening %s: status %d", key.constData(), status);
        }
        open_ = status == TSR_OK;
    }
    // Runs after a failed open too, and in the "destroy the handle" row after the callback has
    // already destroyed the handle. The returned status is ignored for that reason.
    ~OpenedCamera() { TSR_DestroyHandle(handle_); }
    // A copy would hold the same handle, and both destructors would destroy it.
    OpenedCamera(const OpenedCamera&) = delete;
    OpenedCamera& operator=(const OpenedCamera&) = delete;

    bool isOpen() const { return open_; }
    TSR_HANDLE handle() const { return handle_; }

private:
    TSR_HANDLE handle_ = nullptr;
    bool open_ = false;
};

// A frame callback that, at the third frame, calls the SDK for its own handle.
struct CallingBack {
    // The test fills handle and action before grabbing starts, and the callback only reads them
    // afterwards. The three fields below are shared while the stream runs, hence the atomics.
    TSR_HANDLE handle = nullptr;
    QString action;
    std::atomic<int> frames{0};
    std::atomic<int> status{1};
    std::atomic<bool> acted{false};

    static void callback(_TSR_Frame*, void* user)
    {
        auto* self = static_cast<CallingBack*>(user);
        // The increment returns the new count, so exactly one call sees 3 and acts. Later frames
        // are still counted, which is how the test finds out whether the stream went on.
        if (++self->frames != 3) {
            return;
        }
        if (self->action == "stop") {
            self->status = TSR_StopGrabbing(self->handle);
        } else if (self->action == "destroy") {
            self->status = TSR_DestroyHandle(self->handle);
        } else {
            int64_t width = 0;
            // The read counts as good only if the call succeeded and the value is the 640 the test
            // has set; a wrong width is turned into an error status.
            const int read = TSR_GetIntFeatureValue(self->handle, "Width", &width);
            self->status = read == TSR_OK && width == 640 ? TSR_OK : TSR_E_ERROR;
        }
        // Set last, after status. The test waits for acted and then reads status at once, so the
        // other order could show it the initial 1.
        self->acted = true;
    }
};

// One feature value, written and read as the row's kind says.
int writeFeature(TSR_HANDLE handle, const QString& kind, const char* name, const QString& value)
{
    // Each kind goes to the SDK call of that type, even when the feature has another type; rows
    // use this on purpose to provoke a refusal. A kind not named here is executed as a command,
    // and its value is ignored.
    if (kind == "int") {
        return TSR_SetIntFeatureValue(handle, name, value.toLongLong());
    }
    if (kind == "double") {
        return TSR_SetDoubleFeatureValue(handle, name, value.toDouble());
    }
    if (kind == "symbol") {
        return TSR_SetEnumFeatureSymbol(handle, name, value.toUtf8().constData());
    }
    if (kind == "enum") {
        return TSR_SetEnumFeatureValue(handle, name, value.toUInt());
    }
    if (kind == "bool") {
        // Only the exact text "true" switches on; any other text writes false.
        return TSR_SetBoolFeatureValue(handle, name, value == "true");
    }
    if (kind == "string") {
        return TSR_SetStringFeatureValue(handle, name, value.toUtf8().constData());
    }
    return TSR_ExecuteCommandFeature(handle, name);
}

int readFeature(TSR_HANDLE handle, const QString& kind, const char* name, QString& value)
{
    // The answer for kinds that cannot be read, such as "command". Rows of that kind leave
    // readBack empty so that this function is not called.
    int status = TSR_E_NOT_SUPPORTED;
    if (kind == "int") {
        int64_t got = 0;
        status = TSR_GetIntFeatureValue(handle, name, &got);
        // Written whatever the status was, so after a failed read the text holds the starting
        // value. Callers have to check the status first.
        value = QString::number(got);
    } else if (kind == "double") {
        double got = 0;
        status = TSR_GetDoubleFeatureValue(handle, name, &got);
        // The default format drops trailing zeros, so 20.0 becomes "20". Expected texts in the
        // rows have to be written that way.
        value = QString::number(got);
    } else if (kind == "symbol" || kind == "string") {
        char got[64] = {};
        status = kind == "symbol" ? TSR_GetEnumFeatureSymbol(handle, name, got, sizeof got)
                                  : TSR_GetStringFeatureValue(handle, name, got, sizeof got);
        value = QString::fromUtf8(got);
    } else if (kind == "enum") {
        unsigned int got = 0;
        status = TSR_GetEnumFeatureValue(handle, name, &got);
        value = QString::number(got);
    } else if (kind == "bool") {
        bool got = false;
        status = TSR_GetBoolFeatureValue(handle, name, &got);
        value = got ? "true" : "false";
    }
    return status;
}

}  // namespace

// The slots share one set of fake cameras and run in the order declared. Enumeration must come
// before the FORCEIP test, since it expects the third camera at its foreign address, and the
// stream tests have to set the frame size they need because earlier ones leave theirs behind.
class TestGigeSdk : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void enumerationDescribesEachCamera_data();
    void enumerationDescribesEachCamera();
    void featuresReachTheCameraWithTheirChecks_data();
    void featuresReachTheCameraWithTheirChecks();
    void boundsComeFromTheCamerasDescription_data();
    void boundsComeFromTheCamerasDescription();
    void listingDescribesTheCamerasFeatures();
    void streamDeliversIntactFramesAtTheSetRate_data();
    void streamDeliversIntactFramesAtTheSetRate();
    void softwareTriggerGivesOneFramePerTrigger();
    void frameCallbackMayCallBack_data();
    void frameCallbackMayCallBack();
    void forceIpWithoutAnAnswerTimesOut();
    void forceIpReaddressesTheCamera();
    void linkLossIsReportedAndTheCameraOpensAgain();

private:
    PeerProcess peer;
};

void TestGigeSdk::initTestCase()
{
    GIGE_REQUIRE_PRIVATE_NETWORK();
    const QList<PeerCameraSpec> cameras{
        {QStringLiteral("127.0.0.1"), kStreamSerial, QStringLiteral("02:54:53:00:00:01"), {}},
        {QStringLiteral("127.0.0.2"), kLinkSerial, QStringLiteral("02:54:53:00:00:02"), {}},
        {QStringLiteral("127.0.0.253"), kMisaddressedSerial, QStringLiteral("02:54:53:00:00:fd"),
         QStringLiteral("claim=10.20.30.40")},
    };
    QVERIFY2(peer.start(cameras, true), qPrintable(peer.errorText()));
}

void TestGigeSdk::cleanupTestCase() { peer.quit(); }

void TestGigeSdk::enumerationDescribesEachCamera_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("validity");

    // clang-format off
    QTest::newRow("camera on 127.0.0.1")
        << kStreamSerial << "02:54:53:00:00:01" << "127.0.0.1" << "Valid";
    QTest::newRow("camera on 127.0.0.2")
        << kLinkSerial << "02:54:53:00:00:02" << "127.0.0.2" << "Valid";
    QTest::newRow("camera announcing a foreign address")
        << kMisaddressedSerial << "02:54:53:00:00:fd" << "10.20.30.40"
        << "Invalid On This Interface";
    // clang-format on
}

void TestGigeSdk::enumerationDescribesEachCamera()
{
    QFETCH(QString, serial);
    QFETCH(QString, mac);
    QFETCH(QString, ip);
    QFETCH(QString, validity);

    _TSR_DeviceList list{};
    QCOMPARE(TSR_EnumDevices(&list, TSR_INTERFACE_ALL), TSR_OK);
    // Exactly three: a camera reachable through several interfaces must still give a single
    // record.
    QCOMPARE(list.count, 3u);
    const _TSR_DeviceInfo* found = nullptr;
    for (uint32_t i = 0; i < list.count; ++i) {
        // Looked up by key, as the test does not rely on the order of the records.
        if (QByteArray(list.devices[i].key) == keyOf(serial)) {
            found = &list.devices[i];
        }
    }
    // Ends the test when there is no match, before found is used below.
    QVERIFY2(found != nullptr, "no record with the camera's key");
    QCOMPARE(found->cameraType, TSR_CAMERA_TYPE_GIGE);
    QCOMPARE(QString(found->vendorName), QStringLiteral("Tarsier"));
    QCOMPARE(QString(found->modelName), QStringLiteral("TS-GV1"));
    QCOMPARE(QString(found->serialNumber), serial);
    QCOMPARE(QString(found->deviceVersion), QStringLiteral("1.0.0"));
    QCOMPARE(QString(found->manufacturerInfo), QStringLiteral("Tarsier Technology Co., Ltd."));
    QCOMPARE(QString(found->gige.mac), mac);
    QCOMPARE(QString(found->gige.ip), ip);
    QCOMPARE(QString(found->gige.subnetMask), QStringLiteral("255.0.0.0"));
    QCOMPARE(QString(found->gige.gateway), QStringLiteral("127.0.0.254"));
    QCOMPARE(QString(found->gige.ipConfigValidity), validity);
    // Every camera answers on 127.0.0.1 first, and its subnet holds them all.
    QCOMPARE(QString(found->gige.interfaceIp), QStringLiteral("127.0.0.1"));
    QCOMPARE(QString(found->gige.interfaceSubnetMask), QStringLiteral("255.0.0.0"));
    QCOMPARE(QString(found->gige.interfaceGateway), QStringLiteral("127.0.0.254"));
}

// The rows build on each other, because the camera keeps its registers after each row closes it. A
// refused write is proved by the value an earlier row left: Width stays 800 after 4096 and 16 are
// turned down. Reordering or removing a row can therefore break the ones after it.
void TestGigeSdk::featuresReachTheCameraWithTheirChecks_data()
{
    QTest::addColumn<QString>("feature");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("readBack");
    QTest::addColumn<int>("address");  // register that holds it, -1 when not checked
    QTest::addColumn<quint32>("registerValue");

    // clang-format off
    QTest::newRow("integer")
        << "Width" << "int" << "800" << TSR_OK << "800" << 0x100 << 800u;
    QTest::newRow("integer above its maximum")
        << "Width" << "int" << "4096" << TSR_E_OUT_OF_RANGE << "800" << 0x100 << 800u;
    QTest::newRow("integer below its minimum")
        << "Width" << "int" << "16" << TSR_E_OUT_OF_RANGE << "800" << 0x100 << 800u;
    // The feature is a rate, but the register holds the period in microseconds: 1000000 / 20 =
    // 50000. The read converts it back to 20.
    QTest::newRow("float over a period register")
        << "AcquisitionFrameRate" << "double" << "20" << TSR_OK << "20" << 0x138 << 50000u;
    QTest::newRow("float above its maximum")
        << "AcquisitionFrameRate" << "double" << "200" << TSR_E_OUT_OF_RANGE << "20" << 0x138
        << 50000u;
    // No row writes a gain before this one, so the 4 is what the camera started with, and the
    // refusal must leave it alone.
    QTest::newRow("gain above its maximum")
        << "GainRaw" << "double" << "33" << TSR_E_OUT_OF_RANGE << "4" << 0x110 << 4u;
    QTest::newRow("enumeration by symbol")
        << "PixelFormat" << "symbol" << "Mono8" << TSR_OK << "Mono8" << 0x128 << 0x01080001u;
    // The name is turned down as out of range and not as unsupported: the feature exists, only the
    // entry does not. The register keeps the Mono8 code of the row above.
    QTest::newRow("symbol that is no entry")
        << "PixelFormat" << "symbol" << "Mono9" << TSR_E_OUT_OF_RANGE << "Mono8" << 0x128
        << 0x01080001u;
    QTest::newRow("enumeration by value")
        << "SharpnessEnabled" << "enum" << "1" << TSR_OK << "1" << 0x100c << 1u;
    QTest::newRow("value that is no entry")
        << "SharpnessEnabled" << "enum" << "5" << TSR_E_OUT_OF_RANGE << "1" << 0x100c << 1u;
    QTest::newRow("boolean")
        << "ReverseX" << "bool" << "true" << TSR_OK << "true" << 0x1000 << 1u;
    QTest::newRow("dotted address into an integer")
        << "GevPersistentIPAddress" << "string" << "127.0.0.200" << TSR_OK << "127.0.0.200"
        << 0x64c << 0x7f0000c8u;
    // Three parts do not make an address. The write is refused as a whole, and the address of the
    // row above stays.
    QTest::newRow("text that is no address")
        << "GevPersistentIPAddress" << "string" << "127.0.0" << TSR_E_INVALID_PARAMETER
        << "127.0.0.200" << 0x64c << 0x7f0000c8u;
    // Text is accepted for address features, not for integers in general, even when it would parse
    // as a number. With readBack empty, the register alone shows that the width is still 800.
    QTest::newRow("text into a plain integer")
        << "Width" << "string" << "640" << TSR_E_INVALID_PARAMETER << "" << 0x100 << 800u;
    QTest::newRow("read-only feature")
        << "GevCurrentIPAddress" << "int" << "1" << TSR_E_ACCESS_DENIED << "2130706433" << 0x24
        << 0x7f000001u;
    // The half rounds up: 640.5 is stored as 641, and that is the width the following row expects
    // to find unchanged.
    QTest::newRow("double into an integer, rounded")
        << "Width" << "double" << "640.5" << TSR_OK << "641" << 0x100 << 641u;
    // The maximum is 2048, so half a unit more is refused and not cut down to the bound.
    QTest::newRow("double into an integer, beyond its maximum")
        << "Width" << "double" << "2048.5" << TSR_E_OUT_OF_RANGE << "641" << 0x100 << 641u;
    // The integer is accepted for a float feature and ends up as 1000000 / 25 = 40000 in the
    // period register.
    QTest::newRow("integer into a float")
        << "AcquisitionFrameRate" << "int" << "25" << TSR_OK << "25" << 0x138 << 40000u;
    // ReverseX is still on from the "boolean" row, so the 1 in the register shows that the
    // mistyped write changed nothing.
    QTest::newRow("wrong type")
        << "ReverseX" << "double" << "1" << TSR_E_INVALID_PARAMETER << "" << 0x1000 << 1u;
    // No register belongs to a feature that does not exist; the -1 skips that check, and the last
    // column is then unused.
    QTest::newRow("missing feature")
        << "NoSuchFeature" << "int" << "1" << TSR_E_NOT_SUPPORTED << "" << -1 << 0u;
    QTest::newRow("command")
        << "UserSetLoad" << "command" << "" << TSR_OK << "" << 0x1024 << 1u;
    QTest::newRow("heartbeat timeout")
        << "GevHeartbeatTimeout" << "int" << "1000" << TSR_OK << "1000" << 0x938 << 1000u;
    // clang-format on
}

void TestGigeSdk::featuresReachTheCameraWithTheirChecks()
{
    QFETCH(QString, feature);
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(int, status);
    QFETCH(QString, readBack);
    QFETCH(int, address);
    QFETCH(quint32, registerValue);

    // Each row opens and closes its own handle, so a value expected from an earlier row must have
    // been kept by the camera and not by the handle.
    OpenedCamera camera(kStreamSerial);
    QVERIFY(camera.isOpen());
    const TSR_HANDLE handle = camera.handle();
    const QByteArray name = feature.toUtf8();
    // The status is compared for refused writes as well. The two checks after it then tell whether
    // a refusal really left the camera untouched.
    QCOMPARE(writeFeature(handle, kind, name.constData(), value), status);
    if (!readBack.isEmpty()) {
        QString got;
        QCOMPARE(readFeature(handle, kind, name.constData(), got), TSR_OK);
        QCOMPARE(got, readBack);
    }
    if (address >= 0) {
        quint32 held = 0;
        // Asks the peer and not the SDK, so a value that was only remembered on this side cannot
        // pass for one that reached the camera.
        QVERIFY2(peer.readRegister(kStreamSerial, quint32(address), held),
                 qPrintable(peer.errorText()));
        QCOMPARE(held, registerValue);
    }
}

void TestGigeSdk::boundsComeFromTheCamerasDescription_data()
{
    QTest::addColumn<QString>("feature");
    QTest::addColumn<bool>("isInteger");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");

    // GainRaw is a float in this description despite its name, while Sharpness further down is an
    // integer. The flag picks the matching pair of calls.
    QTest::newRow("GainRaw") << "GainRaw" << false << 0.0 << 32.0;
    QTest::newRow("Gamma") << "Gamma" << false << 0.0 << 4.0;
    QTest::newRow("AcquisitionFrameRate") << "AcquisitionFrameRate" << false << 1.0 << 100.0;
    QTest::newRow("ExposureTime") << "ExposureTime" << false << 100.0 << 1000000.0;
    QTest::newRow("Sharpness") << "Sharpness" << true << 0.0 << 255.0;
    QTest::newRow("Width") << "Width" << true << 64.0 << 2048.0;
}

void TestGigeSdk::boundsComeFromTheCamerasDescription()
{
    QFETCH(QString, feature);
    QFETCH(bool, isInteger);
    QFETCH(double, minimum);
    QFETCH(double, maximum);

    OpenedCamera camera(kStreamSerial);
    QVERIFY(camera.isOpen());
    const TSR_HANDLE handle = camera.handle();
    const QByteArray name = feature.toUtf8();
    if (isInteger) {
        // No row expects a bound of -1, so a call that reports success without filling in its
        // result is noticed. The doubles below start the same way.
        int64_t low = -1;
        int64_t high = -1;
        QCOMPARE(TSR_GetIntFeatureMin(handle, name.constData(), &low), TSR_OK);
        QCOMPARE(TSR_GetIntFeatureMax(handle, name.constData(), &high), TSR_OK);
        QCOMPARE(double(low), minimum);
        QCOMPARE(double(high), maximum);
    } else {
        double low = -1;
        double high = -1;
        QCOMPARE(TSR_GetDoubleFeatureMin(handle, name.constData(), &low), TSR_OK);
        QCOMPARE(TSR_GetDoubleFeatureMax(handle, name.constData(), &high), TSR_OK);
        QCOMPARE(low, minimum);
        QCOMPARE(high, maximum);
    }
}

void TestGigeSdk::listingDescribesTheCamerasFeatures()
{
    OpenedCamera camera(kStreamSerial);
    QVERIFY(camera.isOpen());
    const TSR_HANDLE handle = camera.handle();
    uint32_t count = 0;
    // The first call has no room for entries and only returns how many there are; the second fills
    // a buffer of exactly that size.
    QCOMPARE(TSR_ListFeatures(handle, nullptr, 0, &count), TSR_OK);
    std::vector<_TSR_FeatureInfo> infos(count);
    QCOMPARE(TSR_ListFeatures(handle, infos.data(), count, &count), TSR_OK);
    QMap<QString, _TSR_FeatureInfo> byName;
    for (const _TSR_FeatureInfo& info : infos) byName.insert(info.name, info);
    // The map keeps one entry per name, so a feature listed twice would make it smaller than
    // count.
    QCOMPARE(uint32_t(byName.size()), count);

    // From the description's categories: registers and converters are not features.
    QVERIFY(!byName.contains("WidthRegister"));
    QVERIFY(!byName.contains("Root"));
    const _TSR_FeatureInfo width = byName.value("Width");
    QCOMPARE(width.type, TSR_FEATURE_INTEGER);
    QCOMPARE(width.access, TSR_FEATURE_READ_WRITE);
    // Compared as a whole, so a flag too many fails just like a missing one.
    QCOMPARE(width.flags, TSR_FEATURE_HAS_RANGE | TSR_FEATURE_HAS_INCREMENT);
    QCOMPARE(width.intMin, int64_t(64));
    QCOMPARE(width.intMax, int64_t(2048));
    QCOMPARE(width.intIncrement, int64_t(1));
    QCOMPARE(byName.value("GevCurrentIPAddress").access, TSR_FEATURE_READ_ONLY);
    const _TSR_FeatureInfo rate = byName.value("AcquisitionFrameRate");
    QCOMPARE(rate.type, TSR_FEATURE_FLOAT);
    // Neither float has an increment in the description, whatever Aravis answers for one.
    QCOMPARE(rate.flags, TSR_FEATURE_HAS_RANGE);
    QCOMPARE(byName.value("Gamma").flags, TSR_FEATURE_HAS_RANGE);
    QCOMPARE(byName.value("AcquisitionStart").type, TSR_FEATURE_COMMAND);
    const _TSR_FeatureInfo format = byName.value("PixelFormat");
    QCOMPARE(format.type, TSR_FEATURE_ENUMERATION);
    // The index used below has to exist. The first entry is expected to be Mono8, the format the
    // streams are tested with.
    QVERIFY(format.symbolCount >= 2);
    char symbol[32];
    QCOMPARE(TSR_GetEnumFeatureSymbolAt(handle, "PixelFormat", 0, symbol, sizeof symbol), TSR_OK);
    QCOMPARE(QString(symbol), QString("Mono8"));
}

void TestGigeSdk::streamDeliversIntactFramesAtTheSetRate_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    QTest::newRow("640x480") << 640 << 480;
    QTest::newRow("1920x1080") << 1920 << 1080;
}

void TestGigeSdk::streamDeliversIntactFramesAtTheSetRate()
{
    QFETCH(int, width);
    QFETCH(int, height);

    OpenedCamera camera(kStreamSerial);
    QVERIFY(camera.isOpen());
    const TSR_HANDLE handle = camera.handle();
    // Both sizes are written every time, because the camera still has the size of an earlier row
    // or test. The collector below is built with the same numbers, and the two must agree.
    QCOMPARE(TSR_SetIntFeatureValue(handle, "Width", width), TSR_OK);
    QCOMPARE(TSR_SetIntFeatureValue(handle, "Height", height), TSR_OK);
    QCOMPARE(TSR_SetEnumFeatureSymbol(handle, "PixelFormat", "Mono8"), TSR_OK);
    QCOMPARE(TSR_SetDoubleFeatureValue(handle, "AcquisitionFrameRate", 20.0), TSR_OK);
    // Confirms at the camera that 20 frames per second arrived as a period of 50000 us, before the
    // stream is judged by it.
    quint32 period = 0;
    QVERIFY(peer.readRegister(kStreamSerial, 0x138, period));
    QCOMPARE(period, 50000u);

    RampCollector frames{uint32_t(width), uint32_t(height)};
    // Attached before the start, so that the first frames cannot arrive without a receiver.
    QCOMPARE(TSR_AttachGrabbing(handle, &RampCollector::callback, &frames), TSR_OK);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(TSR_StartGrabbing(handle), TSR_OK);
    QVERIFY2(frames.waitFor(60, 30000), "fewer than 60 frames in 30 s");
    const double seconds = clock.elapsed() / 1000.0;
    // Grabbing ends before the collector's count and the statistics are read. With the stream
    // still running, a frame could fall between the two readings and the comparison of delivered
    // with count would fail by chance.
    QCOMPARE(TSR_StopGrabbing(handle), TSR_OK);
    const uint64_t count = frames.count();

    _TSR_StreamStatistics statistics{};
    QCOMPARE(TSR_GetStreamStatistics(handle, &statistics), TSR_OK);
    qInfo(
        "%dx%d at 20/s through the C API: 60 frames in %.2f s (%.1f/s), %llu delivered, "
        "%llu failed, %llu underruns",
        width, height, seconds, 60 / seconds, static_cast<unsigned long long>(statistics.delivered),
        static_cast<unsigned long long>(statistics.failed),
        static_cast<unsigned long long>(statistics.underruns));
    QCOMPARE(frames.broken(), 0ull);
    // Intact frames alone would not reveal that some arrived out of turn, so their ids are checked
    // as well.
    QVERIFY(frames.blockIdsInOrder());
    QCOMPARE(statistics.delivered, count);
    QCOMPARE(statistics.failed, 0ull);
    QCOMPARE(TSR_Close(handle), TSR_OK);
}

void TestGigeSdk::softwareTriggerGivesOneFramePerTrigger()
{
    OpenedCamera camera(kStreamSerial);
    QVERIFY(camera.isOpen());
    const TSR_HANDLE handle = camera.handle();
    // The stream test before this one leaves the camera at 1920 x 1080, which would not fit the
    // collector.
    QCOMPARE(TSR_SetIntFeatureValue(handle, "Width", 640), TSR_OK);
    QCOMPARE(TSR_SetIntFeatureValue(handle, "Height", 480), TSR_OK);
    // Trigger mode and source are set before grabbing starts, so the count begins at zero and only
    // triggers can raise it.
    QCOMPARE(TSR_SetEnumFeatureSymbol(handle, "TriggerMode", "On"), TSR_OK);
    QCOMPARE(TSR_SetEnumFeatureSymbol(handle, "TriggerSource", "Software"), TSR_OK);
    RampCollector frames(640, 480);
    QCOMPARE(TSR_AttachGrabbing(handle, &RampCollector::callback, &frames), TSR_OK);
    QCOMPARE(TSR_StartGrabbing(handle), TSR_OK);

    for (uint64_t trigger = 1; trigger <= 3; ++trigger) {
        QCOMPARE(TSR_ExecuteCommandFeature(handle, "TriggerSoftware"), TSR_OK);
        // The wait is for the running total, so the second trigger waits for frame 2. The next
        // trigger is sent only after the frame has come, so no two overlap.
        QVERIFY2(frames.waitFor(trigger, 10000), "no frame for a trigger");
    }
    // A free-running camera would have sent more by now.
    QThread::msleep(500);
    QCOMPARE(frames.count(), 3ull);
    QCOMPARE(frames.broken(), 0ull);

    QCOMPARE(TSR_StopGrabbing(handle), TSR_OK);
    // The camera keeps this setting after it is closed, and the callback test that follows needs
    // it to send frames without triggers.
    QCOMPARE(TSR_SetEnumFeatureSymbol(handle, "TriggerMode", "Off"), TSR_OK);
    QCOMPARE(TSR_Close(handle), TSR_OK);
}

void TestGigeSdk::frameCallbackMayCallBack_data()
{
    QTest::addColumn<QString>("action");
    // Says whether the stream should outlive the action: stopping or destroying from inside the
    // callback must end it, reading a feature must not.
    QTest::addColumn<bool>("framesGoOn");

    QTest::newRow("stop grabbing") << "stop" << false;
    QTest::newRow("destroy the handle") << "destroy" << false;
    QTest::newRow("read a feature") << "read" << true;
}

void TestGigeSdk::frameCallbackMayCallBack()
{
    QFETCH(QString, action);
    QFETCH(bool, framesGoOn);

    OpenedCamera camera(kStreamSerial);
    QVERIFY(camera.isOpen());
    QCOMPARE(TSR_SetIntFeatureValue(camera.handle(), "Width", 640), TSR_OK);
    QCOMPARE(TSR_SetIntFeatureValue(camera.handle(), "Height", 480), TSR_OK);
    CallingBack callingBack;
    callingBack.handle = camera.handle();
    callingBack.action = action;
    QCOMPARE(TSR_AttachGrabbing(camera.handle(), &CallingBack::callback, &callingBack), TSR_OK);
    QCOMPARE(TSR_StartGrabbing(camera.handle()), TSR_OK);
    // The third frame is due within a fraction of a second. The long limit matters when a call
    // from inside the callback waits on the thread it runs in, which shows up here as a timeout.
    QTRY_VERIFY_WITH_TIMEOUT(callingBack.acted, 20000);
    QCOMPARE(callingBack.status.load(), TSR_OK);
    // At 20 frames a second, a running stream sends several meanwhile.
    QThread::msleep(500);
    // Half a second is worth about ten frames at 20 per second. After a stop or destroy the count
    // must still be 3, while after a read it must have passed 3.
    QCOMPARE(callingBack.frames > 3, framesGoOn);
    if (action == "destroy") {
        // The callback has already destroyed the handle, so closing it must be refused as invalid.
        // The steps below need a live handle, hence the return.
        QCOMPARE(TSR_Close(camera.handle()), TSR_E_INVALID_HANDLE);
        return;
    }
    // Only the "read" row is still grabbing at this point; in the "stop" row the callback has
    // already stopped the stream.
    if (framesGoOn) {
        QCOMPARE(TSR_StopGrabbing(camera.handle()), TSR_OK);
    }
    QCOMPARE(TSR_Close(camera.handle()), TSR_OK);
}

void TestGigeSdk::forceIpWithoutAnAnswerTimesOut()
{
    TSR_HANDLE handle = nullptr;
    // The handle is made while the camera still answers. The camera is switched off only
    // afterwards, so the later timeout belongs to the FORCEIP itself.
    QCOMPARE(TSR_CreateHandle(&handle, TSR_CREATE_BY_KEY, keyOf(kMisaddressedSerial).constData()),
             TSR_OK);
    const auto destroy = qScopeGuard([handle] { TSR_DestroyHandle(handle); });
    // A camera that is off the network answers nothing.
    QVERIFY(peer.stopCamera(kMisaddressedSerial));
    const int status = TSR_GIGE_ForceIpAddress(handle, "127.0.0.253", "255.0.0.0", "0.0.0.0");
    // Started again before the status is compared: a failing comparison would end the test and
    // leave the camera off for the next one, which needs it.
    QVERIFY(peer.startCamera(kMisaddressedSerial));
    QCOMPARE(status, TSR_E_TIMEOUT);
}

void TestGigeSdk::forceIpReaddressesTheCamera()
{
    TSR_HANDLE handle = nullptr;
    QCOMPARE(TSR_CreateHandle(&handle, TSR_CREATE_BY_KEY, keyOf(kMisaddressedSerial).constData()),
             TSR_OK);
    const auto destroy = qScopeGuard([handle] { TSR_DestroyHandle(handle); });
    _TSR_DeviceInfo info{};
    QCOMPARE(TSR_GetDeviceInfo(handle, &info), TSR_OK);
    // Checks the starting point, so that the address seen after the FORCEIP is known to be a
    // change.
    QCOMPARE(QString(info.gige.ip), QStringLiteral("10.20.30.40"));

    QCOMPARE(TSR_GIGE_ForceIpAddress(handle, "127.0.0.253", "255.0.0.0", "0.0.0.0"), TSR_OK);
    QCOMPARE(peer.waitForForced(kMisaddressedSerial, 5000),
             QStringLiteral("forced TS000253 127.0.0.253 255.0.0.0 0.0.0.0"));

    // The same handle is asked again: its record must follow the camera to the new address and now
    // count as valid. A handle made earlier does not have to be created anew.
    QCOMPARE(TSR_GetDeviceInfo(handle, &info), TSR_OK);
    QCOMPARE(QString(info.gige.ip), QStringLiteral("127.0.0.253"));
    QCOMPARE(QString(info.gige.subnetMask), QStringLiteral("255.0.0.0"));
    QCOMPARE(QString(info.gige.ipConfigValidity), QStringLiteral("Valid"));
    QCOMPARE(TSR_Open(handle), TSR_OK);
    // A forced address holds for the present only, so the persistent one is written separately:
    // first the switch that makes the camera use it, then the address, which ends up as 0x7f0000fd
    // in register 0x64c.
    QCOMPARE(TSR_SetBoolFeatureValue(handle, "GevCurrentIPConfigurationPersistentIP", true),
             TSR_OK);
    QCOMPARE(TSR_SetStringFeatureValue(handle, "GevPersistentIPAddress", "127.0.0.253"), TSR_OK);
    quint32 persistent = 0;
    QVERIFY(peer.readRegister(kMisaddressedSerial, 0x64c, persistent));
    QCOMPARE(persistent, 0x7f0000fdu);
    QCOMPARE(TSR_Close(handle), TSR_OK);
}

void TestGigeSdk::linkLossIsReportedAndTheCameraOpensAgain()
{
    OpenedCamera camera(kLinkSerial);
    QVERIFY(camera.isOpen());
    const TSR_HANDLE handle = camera.handle();
    // The loss is noticed through missing heartbeats, so a short timeout keeps the test short. It
    // also sets the scale for the pause below.
    QCOMPARE(TSR_SetIntFeatureValue(handle, "GevHeartbeatTimeout", 1000), TSR_OK);
    LinkEvents link;
    // Subscribed before grabbing starts, so that an event raised while the link is healthy would
    // be recorded too.
    QCOMPARE(TSR_SubscribeConnectArg(handle, &LinkEvents::callback, &link), TSR_OK);
    RampCollector frames(640, 480);
    QCOMPARE(TSR_AttachGrabbing(handle, &RampCollector::callback, &frames), TSR_OK);
    QCOMPARE(TSR_StartGrabbing(handle), TSR_OK);
    QVERIFY(frames.waitFor(5, 20000));
    // A healthy link outlives several heartbeat timeouts.
    QThread::msleep(2500);
    QVERIFY2(link.received().isEmpty(), "a healthy link was reported lost");

    QElapsedTimer clock;
    clock.start();
    QVERIFY(peer.stopCamera(kLinkSerial));
    QVERIFY2(link.waitForFirst(15000), "the loss was not reported within 15 s");
    qInfo("link loss reported %.2f s after the camera went away", clock.elapsed() / 1000.0);
    // Comparing the whole list demands exactly one event, so a loss reported twice fails as well.
    QCOMPARE(link.received(), QList<int>{TSR_EVENT_OFFLINE});
    int64_t width = 0;
    // With the camera gone, a read has to fail with the status for a lost connection and not
    // return the last known width.
    QCOMPARE(TSR_GetIntFeatureValue(handle, "Width", &width), TSR_E_NOT_CONNECTED);
    // Stopping and closing must still succeed without the camera, since a host has to get through
    // both before it can open the handle again.
    QCOMPARE(TSR_StopGrabbing(handle), TSR_OK);
    QCOMPARE(TSR_Close(handle), TSR_OK);

    QVERIFY(peer.startCamera(kLinkSerial));
    // Enumerates once the camera is back and then opens the handle created before the loss, so
    // recovery needs no new handle. The width read after it shows that the connection works and is
    // not merely reported as open.
    _TSR_DeviceList list{};
    QCOMPARE(TSR_EnumDevices(&list, TSR_INTERFACE_ALL), TSR_OK);
    QCOMPARE(TSR_Open(handle), TSR_OK);
    QCOMPARE(TSR_GetIntFeatureValue(handle, "Width", &width), TSR_OK);
    QCOMPARE(width, 640);
    QCOMPARE(TSR_Close(handle), TSR_OK);
}

QTEST_GUILESS_MAIN(TestGigeSdk)
#include "tst_gigesdk.moc"
