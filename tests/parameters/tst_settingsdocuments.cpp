// Settings documents: applied key by key with the host's conversions, and the
// camera's defaults restored and read back onto the host's scales.
#include <QJsonDocument>
#include <QtTest>

#include "TSSDK_Sim.h"
#include "outputcapture.h"
#include "paramcamera.h"
#include "simhost.h"

namespace {

QJsonObject document(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(json, &error).object();
    // A text that fails to parse would otherwise give an empty object, and tests that expect no
    // writes would pass for the wrong reason.
    if (error.error != QJsonParseError::NoError)
        qFatal("test document does not parse: %s", json.constData());
    return object;
}

// Compact JSON text, so that a mismatch shows the entries.
QByteArray text(const QJsonObject& object)
{
    // QJsonObject keeps its keys sorted, so objects with equal entries give equal text in whatever
    // order they were filled.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The features written (any Set call), in order, repeats of one feature merged.
QStringList featuresWritten()
{
    QStringList features;
    for (const QString& line : simhost::calls()) {
        const QStringList words = line.split(QLatin1Char(' '));
        // A line needs a function, a key and a feature to count, so Set calls without a feature
        // are passed over.
        if (!words.first().startsWith(QLatin1String("TSR_Set")) || words.size() < 3) continue;
        // Only neighbouring repeats are merged. A feature that is written again after another one
        // appears twice, so a return to it stays visible.
        if (features.isEmpty() || features.last() != words.at(2)) features << words.at(2);
    }
    return features;
}

// Whether the lines appear in the call log in this order, others in between.
bool calledInOrder(const QStringList& lines)
{
    int next = 0;
    for (const QString& line : simhost::calls()) {
        // Each log line can satisfy one expected line at most, so a line listed twice must have
        // been called twice.
        if (next < lines.size() && line == lines.at(next)) ++next;
    }
    // Names the first expected line that was not found after its predecessors, which is where the
    // order broke.
    if (next < lines.size()) qWarning("not called in order: %s", qPrintable(lines.at(next)));
    return next == lines.size();
}

// Builds a line as the call log shows it for the opened camera: function, key, then the feature
// and value if given. Calls made without a handle carry "-" in place of the key and never match.
QString call(const char* function, const char* feature = nullptr, const char* value = nullptr)
{
    QString line = QString::fromLatin1(function) + ' ' + QString::fromUtf8(paramcamera::key);
    if (feature) line += ' ' + QString::fromLatin1(feature);
    if (value) line += ' ' + QString::fromLatin1(value);
    return line;
}

// Factory values with non-zero minima: the host levels 20 (gain), 49.80...
// (sharpness) and 62.49... (gamma).
const QByteArray nonZeroMinima = R"({
    "ExposureTime": {"value": 5000},
    "GainRaw": {"min": 1, "max": 33, "value": 11},
    "Sharpness": {"min": 10, "max": 265, "value": 137},
    "Gamma": {"min": 1, "max": 5, "value": 2}
})";

}  // namespace

// InitSetting and RestoreDefaultSettings read different keys. The first takes gain, gammma,
// exposetime, HMirror and VMirror; the second stores adjustPlus, gamma and exposeTime and takes
// isHMirror and isVMirror. They share sharp, speed and sysUsage. The two also judge mirror values
// differently: the first wants a bool, the second the number 1.
class SettingsDocuments : public QObject {
    Q_OBJECT

private slots:
    void emptyDocumentMakesNoCall();
    void keysApplyInOrder();
    void conversions_data();
    void conversions();
    void triggerKeyIsABool();
    void restoreReadsDefaultsBack();
    void restoreCallOrder();
    void restoreMirrorKeys_data();
    void restoreMirrorKeys();
    void restoreZeroWidthRangeKeepsKeys();
    void restoreWithoutReappliedKeys();
    void restoreFailedReadKeepsItsKey_data();
    void restoreFailedReadKeepsItsKey();
    void restoreOnClosedCamera();
};

// A key that is absent is skipped rather than applied with a default, so an empty document leaves
// the camera as it is.
void SettingsDocuments::emptyDocumentMakesNoCall()
{
    auto camera = paramcamera::open();
    QVERIFY(camera);

    camera->InitSetting(QJsonObject());

    QCOMPARE(simhost::calls(), QStringList());
}

void SettingsDocuments::keysApplyInOrder()
{
    auto camera = paramcamera::open();
    QVERIFY(camera);

    // The keys are given in a jumbled order on purpose. A QJsonObject sorts them anyway, so the
    // order of the writes can come only from InitSetting.
    camera->InitSetting(document(R"({
        "VMirror": true, "HMirror": true, "speed": 2, "WDR": true, "gammma": 125,
        "sharp": 50, "contrast": 100, "exposetime": 5, "gain": 32, "sysUsage": true
    })"));

    // Trigger first, gain before exposure, mirrors last; contrast and WDR
    // write nothing.
    QCOMPARE(featuresWritten(),
             (QStringList{"TriggerMode", "TriggerSource", "GainRaw", "ExposureTime", "Sharpness",
                          "Gamma", "AcquisitionFrameRate", "ReverseX", "ReverseY"}));
    // Gain 32 is worth 32 * 0.5 = 16, sharp 50 gives 127.5 and so 127, and gammma 125 gives 125 *
    // 0.016 = 2.
    QCOMPARE(simhost::feature(paramcamera::key, "GainRaw"), "16");
    QCOMPARE(simhost::feature(paramcamera::key, "ExposureTime"), "5000");
    QCOMPARE(simhost::feature(paramcamera::key, "Sharpness"), "127");
    QCOMPARE(simhost::feature(paramcamera::key, "Gamma"), "2");
    QCOMPARE(simhost::feature(paramcamera::key, "AcquisitionFrameRate"), "60.000003814697266");
    QCOMPARE(simhost::feature(paramcamera::key, "ReverseX"), "true");
    QCOMPARE(simhost::feature(paramcamera::key, "ReverseY"), "true");
}

// The rows show what happens to values of an unexpected JSON type. A number key holding text, a
// bool or null counts as 0 and is still written, and a mirror key holding anything but a bool
// counts as false. Only an absent key means no write.
void SettingsDocuments::conversions_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QByteArray>("feature");
    QTest::addColumn<QStringList>("written");

    const QByteArray setDouble = "TSR_SetDoubleFeatureValue";
    const QByteArray setBool = "TSR_SetBoolFeatureValue";
    const QByteArray setInt = "TSR_SetIntFeatureValue";
    QTest::newRow("gain as a number")
        << QByteArray(R"({"gain": 12})") << setDouble << QByteArray("GainRaw") << QStringList{"6"};
    QTest::newRow("gain as text") << QByteArray(R"({"gain": "12"})") << setDouble
                                  << QByteArray("GainRaw") << QStringList{"0"};
    // The level becomes 31 first, which is worth 15.5, and the second truncation gives 15.
    QTest::newRow("gain not whole: truncated") << QByteArray(R"({"gain": 31.5})") << setDouble
                                               << QByteArray("GainRaw") << QStringList{"15"};
    QTest::newRow("gain negative, not whole") << QByteArray(R"({"gain": -0.9})") << setDouble
                                              << QByteArray("GainRaw") << QStringList{"0"};
    // The number is too large for an int even before it is turned into microseconds, and ends at
    // the int maximum instead of wrapping round.
    QTest::newRow("exposetime beyond int")
        << QByteArray(R"({"exposetime": 1e12})") << setDouble << QByteArray("ExposureTime")
        << QStringList{"2147483647"};
    QTest::newRow("gain as a bool") << QByteArray(R"({"gain": true})") << setDouble
                                    << QByteArray("GainRaw") << QStringList{"0"};
    QTest::newRow("gain null") << QByteArray(R"({"gain": null})") << setDouble
                               << QByteArray("GainRaw") << QStringList{"0"};
    QTest::newRow("exposetime") << QByteArray(R"({"exposetime": 5})") << setDouble
                                << QByteArray("ExposureTime") << QStringList{"5000"};
    // Keys are case sensitive: this spelling is the one RestoreDefaultSettings stores, and
    // InitSetting ignores it.
    QTest::newRow("exposeTime is another key") << QByteArray(R"({"exposeTime": 5})") << setDouble
                                               << QByteArray("ExposureTime") << QStringList();
    QTest::newRow("gammma") << QByteArray(R"({"gammma": 250})") << setDouble << QByteArray("Gamma")
                            << QStringList{"4"};
    QTest::newRow("gamma is another key")
        << QByteArray(R"({"gamma": 250})") << setDouble << QByteArray("Gamma") << QStringList();
    // The fraction is dropped from the level before it is scaled: 49 * 2.55 = 124.95, so 124 is
    // written. Scaling the level with its fraction would give about 127.
    QTest::newRow("sharp read back: its level")
        << QByteArray(R"({"sharp": 49.80392074584961})") << setInt << QByteArray("Sharpness")
        << QStringList{"124"};
    // The step becomes 4, the full maximum of 100. Rounding to 5 would give the same result, as
    // steps above 4 count as 4.
    QTest::newRow("speed not whole") << QByteArray(R"({"speed": 4.99})") << setDouble
                                     << QByteArray("AcquisitionFrameRate") << QStringList{"100"};
    // Text counts as step 0, which is a fifth of the maximum and not a standstill.
    QTest::newRow("speed as text") << QByteArray(R"({"speed": "4"})") << setDouble
                                   << QByteArray("AcquisitionFrameRate") << QStringList{"20"};
    QTest::newRow("HMirror as a bool") << QByteArray(R"({"HMirror": true})") << setBool
                                       << QByteArray("ReverseX") << QStringList{"true"};
    QTest::newRow("HMirror as the number 1") << QByteArray(R"({"HMirror": 1})") << setBool
                                             << QByteArray("ReverseX") << QStringList{"false"};
    QTest::newRow("VMirror as text") << QByteArray(R"({"VMirror": "true"})") << setBool
                                     << QByteArray("ReverseY") << QStringList{"false"};
    QTest::newRow("isHMirror is not read")
        << QByteArray(R"({"isHMirror": 1})") << setBool << QByteArray("ReverseX") << QStringList();
}

void SettingsDocuments::conversions()
{
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, function);
    QFETCH(QByteArray, feature);
    QFETCH(QStringList, written);
    auto camera = paramcamera::open();
    QVERIFY(camera);

    camera->InitSetting(document(json));

    // An empty list means that nothing was written, while a list holding "0" or "false" means that
    // the key was found and its value fell back.
    QCOMPARE(paramcamera::written(function, feature), written);
}

void SettingsDocuments::triggerKeyIsABool()
{
    auto camera = paramcamera::open();
    QVERIFY(camera);

    camera->InitSetting(document(R"({"sysUsage": true})"));
    QCOMPARE(simhost::feature(paramcamera::key, "TriggerMode"), "On");
    // The number 1 is no bool and counts as false. Because the trigger was just switched on,
    // reading Off proves that the key was applied and not skipped.
    camera->InitSetting(document(R"({"sysUsage": 1})"));
    QCOMPARE(simhost::feature(paramcamera::key, "TriggerMode"), "Off");
}

// Follows a restore on a running camera from changed values, through the reload, to the settings
// object that now holds the defaults on the host's scales. The host's own entries must survive,
// and its speed and mirror choices must be applied again.
void SettingsDocuments::restoreReadsDefaultsBack()
{
    auto camera = paramcamera::open(nonZeroMinima);
    QVERIFY(camera);
    QVERIFY(camera->CameraStart());
    // Away from the defaults, so that only the reload brings them back.
    camera->SetAdjustPlus(64);
    camera->SetSharp(0);
    camera->SetGamma(0);
    camera->SetExposeTime(9);
    // The adjustPlus of 99 is there to be overwritten. The key "host" means nothing to the camera
    // and must come back untouched.
    QJsonObject settings = document(R"({"adjustPlus": 99, "speed": 2, "isHMirror": 1,
                                        "isVMirror": true, "sysUsage": false, "isWDR": true,
                                        "host": "kept"})");

    camera->RestoreDefaultSettings(settings, 7);

    QJsonObject expected = document(R"({"speed": 2, "isHMirror": 1, "isVMirror": true,
                                        "sysUsage": false, "isWDR": true, "host": "kept"})");
    // 5000 microseconds are stored as 5 milliseconds. The scale needs no bounds, unlike the three
    // below.
    expected["exposeTime"] = 5.0;
    // The 0.5 is the range 33 - 1 over 64 levels.
    expected["adjustPlus"] = 20.0;           // (11 - 1) / 0.5
    // The 2.55 is the range 265 - 10 over 100 levels; the long fraction comes from dividing in
    // single precision.
    expected["sharp"] = 49.80392074584961;   // float(137 - 10) / 2.55f
    // The 0.016 is the range 5 - 1 over 250 levels. In single precision it is slightly too large,
    // so the level falls just short of 62.5.
    expected["gamma"] = 62.499997031409436;  // (2 - 1) / 0.016f
    QCOMPARE(text(settings), text(expected));
    QCOMPARE(simhost::feature(paramcamera::key, "GainRaw"), "11");
    QCOMPARE(simhost::feature(paramcamera::key, "ExposureTime"), "5000");
    QCOMPARE(simhost::feature(paramcamera::key, "AcquisitionFrameRate"), "60.000003814697266");
    // The number 1 switches the horizontal mirror on, while the bool true leaves the vertical one
    // off.
    QCOMPARE(simhost::feature(paramcamera::key, "ReverseX"), "true");
    QCOMPARE(simhost::feature(paramcamera::key, "ReverseY"), "false");
    QCOMPARE(simhost::calls().last(), call("TSR_StartGrabbing"));

    // The gain read back is the host's level: applying it writes the default again.
    simhost::clearCalls();
    // The level has to change its key from adjustPlus to gain on the way. Level 20 then gives 20 *
    // 0.5 + 1 = 11, which only works out because 20 is whole.
    camera->InitSetting(QJsonObject{{"gain", settings.value("adjustPlus")}});
    QCOMPARE(paramcamera::written("TSR_SetDoubleFeatureValue", "GainRaw"), QStringList{"11"});
    camera->CameraStop();
}

// The order is stop, reload, basic setup, reading the defaults, the host's choices and start.
// Settings made before UserSetLoad would be replaced by it, so the setup has to come after.
void SettingsDocuments::restoreCallOrder()
{
    auto camera = paramcamera::open(nonZeroMinima);
    QVERIFY(camera);
    QJsonObject settings = document(R"({"isWDR": false, "sysUsage": true, "isVMirror": 1,
                                        "isHMirror": 1, "speed": 4})");

    camera->RestoreDefaultSettings(settings, 0);

    // Other calls may lie between these, so the list fixes the sequence and not the whole log. The
    // frame rate appears twice: 20 from the setup, then 100 from speed 4. Width and height are the
    // 64 and 48 that paramcamera passes to the scene.
    QVERIFY(calledInOrder({
        call("TSR_StopGrabbing"),
        call("TSR_ExecuteCommandFeature", "UserSetLoad"),
        call("TSR_SetIntFeatureValue", "Width", "64"),
        call("TSR_SetIntFeatureValue", "Height", "48"),
        call("TSR_SetBoolFeatureValue", "AcquisitionFrameRateEnable", "true"),
        call("TSR_SetDoubleFeatureValue", "AcquisitionFrameRate", "20"),
        call("TSR_SetEnumFeatureValue", "SharpnessEnabled", "1"),
        call("TSR_SetIntFeatureValue", "GevHeartbeatTimeout", "1000"),
        call("TSR_SetEnumFeatureSymbol", "PixelFormat", "Mono8"),
        call("TSR_GetDoubleFeatureValue", "ExposureTime"),
        call("TSR_GetDoubleFeatureValue", "GainRaw"),
        call("TSR_GetDoubleFeatureMin", "GainRaw"),
        call("TSR_GetDoubleFeatureMax", "GainRaw"),
        call("TSR_GetIntFeatureValue", "Sharpness"),
        call("TSR_GetIntFeatureMin", "Sharpness"),
        call("TSR_GetIntFeatureMax", "Sharpness"),
        call("TSR_GetDoubleFeatureValue", "Gamma"),
        call("TSR_GetDoubleFeatureMin", "Gamma"),
        call("TSR_GetDoubleFeatureMax", "Gamma"),
        call("TSR_SetDoubleFeatureValue", "AcquisitionFrameRate", "100"),
        call("TSR_SetBoolFeatureValue", "ReverseX", "true"),
        call("TSR_SetBoolFeatureValue", "ReverseY", "true"),
        call("TSR_SetEnumFeatureSymbol", "TriggerMode", "On"),
        call("TSR_StartGrabbing"),
    }));
    // The restore starts grabbing even though this test never called CameraStart, so the camera
    // has to be stopped here.
    camera->CameraStop();
}

// Only a number equal to 1 switches the mirror on; JSON makes no difference between 1 and 1.0. A
// bool does not count as 1, and the key name that InitSetting uses has no effect here.
void SettingsDocuments::restoreMirrorKeys_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("reverseX");

    QTest::newRow("true is off") << QByteArray(R"({"isHMirror": true})") << "false";
    QTest::newRow("1 is on") << QByteArray(R"({"isHMirror": 1})") << "true";
    QTest::newRow("1.0 is on") << QByteArray(R"({"isHMirror": 1.0})") << "true";
    QTest::newRow("2 is off") << QByteArray(R"({"isHMirror": 2})") << "false";
    QTest::newRow("HMirror is not read") << QByteArray(R"({"HMirror": true})") << "false";
}

void SettingsDocuments::restoreMirrorKeys()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, reverseX);
    auto camera = paramcamera::open();
    QVERIFY(camera);
    QJsonObject settings = document(json);

    camera->RestoreDefaultSettings(settings, 0);

    QCOMPARE(simhost::feature(paramcamera::key, "ReverseX"), reverseX);
    camera->CameraStop();
}

// With equal bounds the width of a level is zero, and dividing by it would give an infinity or
// NaN, neither of which JSON can hold.
void SettingsDocuments::restoreZeroWidthRangeKeepsKeys()
{
    auto camera = paramcamera::open(R"({
        "GainRaw": {"min": 5, "max": 5},
        "Sharpness": {"min": 7, "max": 7},
        "Gamma": {"min": 2, "max": 2}
    })");
    QVERIFY(camera);
    QJsonObject settings{{"adjustPlus", 12}, {"gamma", 34}};

    camera->RestoreDefaultSettings(settings, 0);

    // The steps are zero: no level can be told, so the host's entries stay.
    QCOMPARE(text(settings), text({{"adjustPlus", 12}, {"gamma", 34}, {"exposeTime", 10.0}}));
    camera->CameraStop();
}

// An empty settings object gains the four values read back, and none of the optional keys is
// invented or applied.
void SettingsDocuments::restoreWithoutReappliedKeys()
{
    auto camera = paramcamera::open();
    QVERIFY(camera);
    QJsonObject settings;

    camera->RestoreDefaultSettings(settings, -1);

    QCOMPARE(settings.keys(), (QStringList{"adjustPlus", "exposeTime", "gamma", "sharp"}));
    QCOMPARE(paramcamera::written("TSR_SetBoolFeatureValue", "ReverseX"), QStringList());
    QCOMPARE(paramcamera::written("TSR_SetBoolFeatureValue", "ReverseY"), QStringList());
    QCOMPARE(paramcamera::written("TSR_SetEnumFeatureSymbol", "TriggerMode"), QStringList());
    // The setup writes a frame rate by itself, so a write would not show whether a speed was
    // applied. Reading the maximum belongs to applying a speed, which makes its absence the proof.
    QVERIFY(!simhost::calls().contains(call("TSR_GetDoubleFeatureMax", "AcquisitionFrameRate")));
    QCOMPARE(simhost::calls().last(), call("TSR_StartGrabbing"));
    camera->CameraStop();
}

// A level needs the value and both bounds, so the rows let one of these reads fail at a time, for
// different features. Exposure depends on its value alone.
void SettingsDocuments::restoreFailedReadKeepsItsKey_data()
{
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QByteArray>("feature");
    QTest::addColumn<QString>("kept");

    QTest::newRow("exposure") << QByteArray("TSR_GetDoubleFeatureValue")
                              << QByteArray("ExposureTime") << "exposeTime";
    QTest::newRow("gain value") << QByteArray("TSR_GetDoubleFeatureValue") << QByteArray("GainRaw")
                                << "adjustPlus";
    QTest::newRow("gain minimum") << QByteArray("TSR_GetDoubleFeatureMin") << QByteArray("GainRaw")
                                  << "adjustPlus";
    QTest::newRow("sharpness maximum")
        << QByteArray("TSR_GetIntFeatureMax") << QByteArray("Sharpness") << "sharp";
    QTest::newRow("sharpness value")
        << QByteArray("TSR_GetIntFeatureValue") << QByteArray("Sharpness") << "sharp";
    QTest::newRow("gamma maximum")
        << QByteArray("TSR_GetDoubleFeatureMax") << QByteArray("Gamma") << "gamma";
}

void SettingsDocuments::restoreFailedReadKeepsItsKey()
{
    QFETCH(QByteArray, function);
    QFETCH(QByteArray, feature);
    QFETCH(QString, kept);
    auto camera = paramcamera::open(nonZeroMinima);
    QVERIFY(camera);
    // Text entries can never be mistaken for a level read back, so a kept entry stands out from an
    // overwritten one.
    QJsonObject settings{
        {"exposeTime", "host"}, {"adjustPlus", "host"}, {"sharp", "host"}, {"gamma", "host"}};
    // The failure is set up after the open, so that it strikes the reads of the restore and not
    // those of opening.
    TSR_Sim_FailFeatureCall(paramcamera::key.constData(), function.constData(), feature.constData(),
                            TSR_E_TIMEOUT, -1);

    camera->RestoreDefaultSettings(settings, 0);

    // The failure is lifted before the comparisons, because a failing QCOMPARE returns from the
    // function at once and would skip it.
    TSR_Sim_FailFeatureCall(paramcamera::key.constData(), function.constData(), feature.constData(),
                            TSR_OK, 0);
    QJsonObject expected{{"exposeTime", 5.0},
                         {"adjustPlus", 20.0},
                         {"sharp", 49.80392074584961},
                         {"gamma", 62.499997031409436}};
    // The other three keys must still hold their defaults: one failed read does not stop the rest.
    expected[kept] = "host";
    QCOMPARE(text(settings), text(expected));
    camera->CameraStop();
}

// Without a handle the restore still goes through its calls, but it stores nothing, prints nothing
// and does not start grabbing.
void SettingsDocuments::restoreOnClosedCamera()
{
    auto camera = paramcamera::closed();
    QVERIFY(camera);
    simhost::clearCalls();
    QJsonObject settings{{"adjustPlus", 3}};

    StdoutCapture out;
    camera->RestoreDefaultSettings(settings, 0);

    // Every read fails: nothing is stored.
    QCOMPARE(out.text(), QString());
    QCOMPARE(text(settings), text({{"adjustPlus", 3}}));
    for (const QString& line : simhost::calls())
        QVERIFY2(line.split(QLatin1Char(' ')).value(1) == QLatin1String("-"), qPrintable(line));
    QVERIFY(!simhost::calls().contains(QStringLiteral("TSR_StartGrabbing -")));
}

QTEST_GUILESS_MAIN(SettingsDocuments)
#include "tst_settingsdocuments.moc"
