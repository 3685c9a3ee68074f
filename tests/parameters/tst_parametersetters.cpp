// The setters spread the host's scales over the bounds the camera reports;
// the written values are read back from the simulator's call log.
#include <QtTest>
#include <limits>

#include "TSSDK_Sim.h"
#include "outputcapture.h"
#include "paramcamera.h"
#include "simhost.h"

using Setter = void (CameraInterface::*)(int);
// Lets a test data column carry a pointer to a setter, since the columns hold their values by
// registered metatype.
Q_DECLARE_METATYPE(Setter)

namespace {

constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();

// Keeps the texts of info level only. The tests also compare the total message count, so a warning
// or debug line cannot slip through unseen.
QStringList infoMessages(const LogCapture& log) { return log.texts(QtInfoMsg); }

}  // namespace

// Each setter has a data function with the bounds or maximum to simulate and the value expected in
// the call log. The bounds belong to the scene, so each row opens a camera of its own.
// Out-of-range results are still written, and it is the simulated camera that refuses them.
class ParameterSetters : public QObject {
    Q_OBJECT

private slots:
    void gain_data();
    void gain();
    void sharpness_data();
    void sharpness();
    void gamma_data();
    void gamma();
    void exposure_data();
    void exposure();
    void speed_data();
    void speed();
    void mirrors_data();
    void mirrors();
    void closedCameraTouchesNothing_data();
    void closedCameraTouchesNothing();
    void speedAndMirrorsPassTheNullHandle();
    void unsupportedOperationsDoNothing();
};

// The host's gain scale has 64 levels over the camera's range: a level is multiplied by (max -
// min) / 64, the minimum is added and the fraction is dropped. With bounds 0..32 one level is
// worth 0.5, so level 63 gives 31.5 and 31 is written.
void ParameterSetters::gain_data()
{
    QTest::addColumn<QByteArray>("bounds");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("messages");

    const QByteArray zeroTo32 = R"({"min": 0, "max": 32})";
    // The number in the message is the computed gain, not the host's level: level 66 is reported
    // as 33.
    const QString refused = QStringLiteral("set GainRaw value = %1 fail, ErrorCode[-105]");
    QTest::newRow("level 1 truncates 0.5") << zeroTo32 << 1 << "0" << QStringList();
    QTest::newRow("level 2") << zeroTo32 << 2 << "1" << QStringList();
    QTest::newRow("level 63") << zeroTo32 << 63 << "31" << QStringList();
    QTest::newRow("level 64") << zeroTo32 << 64 << "32" << QStringList();
    QTest::newRow("level -1 truncates toward zero") << zeroTo32 << -1 << "0" << QStringList();
    QTest::newRow("level 66 beyond the maximum")
        << zeroTo32 << 66 << "33" << QStringList{refused.arg(33)};
    // One level is worth 31 / 64, so level 32 gives 15.5, and with the minimum 16.5, written as
    // 16. Without the minimum it would be 15.
    QTest::newRow("minimum 1 added")
        << QByteArray(R"({"min": 1, "max": 32})") << 32 << "16" << QStringList();
    // One level is worth 0.25, so level -1 lands on -8.25. Dropping the fraction gives -8, which
    // is in bounds; rounding down would give -9.
    QTest::newRow("negative minimum, toward zero")
        << QByteArray(R"({"min": -8, "max": 8})") << -1 << "-8" << QStringList();
    // A wide range makes one level worth 15625, so an extreme level goes far beyond what an int
    // can hold before the result is converted.
    const QByteArray wide = R"({"min": 0, "max": 1000000})";
    QTest::newRow("above the int range clamps")
        << wide << intMax << "2147483647" << QStringList{refused.arg(intMax)};
    QTest::newRow("below the int range clamps")
        << wide << intMin << "-2147483648" << QStringList{refused.arg(intMin)};
}

void ParameterSetters::gain()
{
    QFETCH(QByteArray, bounds);
    QFETCH(int, level);
    QFETCH(QString, written);
    QFETCH(QStringList, messages);
    // The row's bounds become the GainRaw entry of the features object, so they must be a complete
    // JSON object themselves.
    auto camera = paramcamera::open(R"({"GainRaw": )" + bounds + "}");
    QVERIFY(camera);

    // Capturing starts after the open, so messages logged while opening do not count against the
    // setter.
    LogCapture log;
    camera->SetAdjustPlus(level);

    // Comparing with a list of one also proves that the setter writes exactly once.
    QCOMPARE(paramcamera::written("TSR_SetDoubleFeatureValue", "GainRaw"), QStringList{written});
    QCOMPARE(infoMessages(log), messages);
    QCOMPARE(log.messages().size(), messages.size());
}

// Sharpness has 100 levels over the range, so bounds 0..255 make one level worth 2.55: level 50
// gives 127.5 and 127 is written. The feature is an integer one, hence the different write
// function in the test.
void ParameterSetters::sharpness_data()
{
    QTest::addColumn<QByteArray>("bounds");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("written");

    const QByteArray zeroTo255 = R"({"min": 0, "max": 255})";
    QTest::newRow("level 1") << zeroTo255 << 1 << "2";
    QTest::newRow("level 50") << zeroTo255 << 50 << "127";
    // The step 2.55 has no exact binary form, and the product falls just short of 255, so the top
    // level writes 254.
    QTest::newRow("level 100 just below 255") << zeroTo255 << 100 << "254";
    // Level 101 gives 257.55. The write is attempted as with gain, but no message follows its
    // refusal.
    QTest::newRow("beyond the bounds, unreported") << zeroTo255 << 101 << "257";
    QTest::newRow("bounds -100..100") << QByteArray(R"({"min": -100, "max": 100})") << 50 << "0";
    // These bounds span the whole 64-bit range, whose width does not fit a signed 64-bit integer.
    // The results near either end are then clamped to the int range before the write.
    const QByteArray whole64 = R"({"min": -9223372036854775808, "max": 9223372036854775807})";
    QTest::newRow("64-bit bounds, top clamps") << whole64 << 100 << "2147483647";
    QTest::newRow("64-bit bounds, bottom clamps") << whole64 << 0 << "-2147483648";
}

void ParameterSetters::sharpness()
{
    QFETCH(QByteArray, bounds);
    QFETCH(int, level);
    QFETCH(QString, written);
    auto camera = paramcamera::open(R"({"Sharpness": )" + bounds + "}");
    QVERIFY(camera);

    LogCapture log;
    camera->SetSharp(level);

    QCOMPARE(paramcamera::written("TSR_SetIntFeatureValue", "Sharpness"), QStringList{written});
    QVERIFY(log.messages().isEmpty());
}

// Gamma has 250 levels over the range, so bounds 0..4 make one level worth 0.016.
void ParameterSetters::gamma_data()
{
    QTest::addColumn<QByteArray>("bounds");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("written");

    const QByteArray zeroTo4 = R"({"min": 0, "max": 4})";
    // The pairs sit on both sides of each switch to the next whole gamma: 62 * 0.016 = 0.992 still
    // gives 0, while 63 * 0.016 = 1.008 gives 1.
    const QList<QPair<int, int>> levels{{0, 0},   {62, 0},  {63, 1},  {124, 1}, {125, 2},
                                        {187, 2}, {188, 3}, {249, 3}, {250, 4}};
    for (const auto& [level, gamma] : levels) {
        QTest::addRow("level %d", level) << zeroTo4 << level << QString::number(gamma);
    }
    QTest::newRow("level -1 truncates toward zero") << zeroTo4 << -1 << "0";
    // The top level adds the whole width of 4 to the minimum 1 and so reaches the maximum 5.
    QTest::newRow("minimum 1 added") << QByteArray(R"({"min": 1, "max": 5})") << 250 << "5";
}

void ParameterSetters::gamma()
{
    QFETCH(QByteArray, bounds);
    QFETCH(int, level);
    QFETCH(QString, written);
    auto camera = paramcamera::open(R"({"Gamma": )" + bounds + "}");
    QVERIFY(camera);

    LogCapture log;
    camera->SetGamma(level);

    QCOMPARE(paramcamera::written("TSR_SetDoubleFeatureValue", "Gamma"), QStringList{written});
    QVERIFY(log.messages().isEmpty());
}

// Exposure has no level scale: milliseconds are multiplied by 1000 and written as microseconds,
// whatever the camera's bounds are.
void ParameterSetters::exposure_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("messages");

    // The camera takes 20..1000000 microseconds.
    const QString refused = QStringLiteral("set ExposureTime value = %1 fail, ErrorCode[-105]");
    QTest::newRow("5 ms") << 5 << "5000" << QStringList();
    QTest::newRow("1 ms") << 1 << "1000" << QStringList();
    // 2000 ms is two million microseconds, twice the upper bound. The log prints that number as
    // 2e+06, while the message names the host's milliseconds.
    QTest::newRow("refused above") << 2000 << "2e+06" << QStringList{refused.arg(2000)};
    QTest::newRow("refused below") << 0 << "0" << QStringList{refused.arg(0)};
    // Multiplying this by 1000 would overflow an int, so the product is clamped.
    QTest::newRow("above the int range clamps")
        << intMax << "2147483647" << QStringList{refused.arg(intMax)};
    QTest::newRow("below the int range clamps")
        << intMin << "-2147483648" << QStringList{refused.arg(intMin)};
}

void ParameterSetters::exposure()
{
    QFETCH(int, ms);
    QFETCH(QString, written);
    QFETCH(QStringList, messages);
    // The default features are used here, so the exposure bounds are the simulator's own.
    auto camera = paramcamera::open();
    QVERIFY(camera);

    LogCapture log;
    camera->SetExposeTime(ms);

    QCOMPARE(paramcamera::written("TSR_SetDoubleFeatureValue", "ExposureTime"),
             QStringList{written});
    QCOMPARE(infoMessages(log), messages);
    QCOMPARE(log.messages().size(), messages.size());
}

// The speed is one of five steps, each a fifth of the maximum frame rate: step n asks for (n + 1)
// * 20 percent. Steps below 0 count as 0 and steps above 4 as 4.
void ParameterSetters::speed_data()
{
    QTest::addColumn<double>("maxFrameRate");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("written");

    QTest::newRow("max 100, step -3") << 100.0 << -3 << "20";
    QTest::newRow("max 100, step 0") << 100.0 << 0 << "20";
    QTest::newRow("max 100, step 1") << 100.0 << 1 << "40";
    // The value is the next single precision number above 60, because 0.6 is not exact in that
    // format. The test pins this digit for digit as it appears in the log.
    QTest::newRow("max 100, step 2 in single precision") << 100.0 << 2 << "60.000003814697266";
    QTest::newRow("max 100, step 3") << 100.0 << 3 << "80";
    QTest::newRow("max 100, step 4") << 100.0 << 4 << "100";
    QTest::newRow("max 100, step 9") << 100.0 << 9 << "100";
    // A fifth of 20 would be 4, which is raised to the lower bound of 5.
    QTest::newRow("max 20, step 0 at the lower bound") << 20.0 << 0 << "5";
    QTest::newRow("max 20, step 1") << 20.0 << 1 << "8";
    // A fifth of 3 is 0.6. The lower bound would raise it to 5, but the camera's maximum has the
    // last word, so 3 is written.
    QTest::newRow("max 3, step 0") << 3.0 << 0 << "3";
    QTest::newRow("max 3, step 4") << 3.0 << 4 << "3";
}

void ParameterSetters::speed()
{
    QFETCH(double, maxFrameRate);
    QFETCH(int, step);
    QFETCH(QString, written);
    auto camera = paramcamera::open("{}", maxFrameRate);
    QVERIFY(camera);

    camera->CameraSetSpeed(step);

    QCOMPARE(paramcamera::written("TSR_SetDoubleFeatureValue", "AcquisitionFrameRate"),
             QStringList{written});
}

void ParameterSetters::mirrors_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("on");

    QTest::newRow("horizontal on") << true << true;
    QTest::newRow("horizontal off") << true << false;
    QTest::newRow("vertical on") << false << true;
    QTest::newRow("vertical off") << false << false;
}

void ParameterSetters::mirrors()
{
    QFETCH(bool, horizontal);
    QFETCH(bool, on);
    // Start from the opposite, so that a missing write shows.
    const QByteArray start = on ? "false" : "true";
    const char* feature = horizontal ? "ReverseX" : "ReverseY";
    auto camera =
        paramcamera::open(QByteArray("{\"") + feature + "\": {\"value\": " + start + "}}");
    QVERIFY(camera);

    const int status = horizontal ? camera->SetHMirror(on) : camera->SetVMirror(on);

    QCOMPARE(status, TSR_OK);
    // The state is read from the simulated feature itself, so a write to the other axis would
    // leave the opposite start value and fail here.
    QCOMPARE(simhost::feature(paramcamera::key, feature), on ? "true" : "false");
}

void ParameterSetters::closedCameraTouchesNothing_data()
{
    QTest::addColumn<Setter>("setter");

    QTest::newRow("SetExposeTime") << &CameraInterface::SetExposeTime;
    QTest::newRow("SetAdjustPlus") << &CameraInterface::SetAdjustPlus;
    QTest::newRow("SetSharp") << &CameraInterface::SetSharp;
    QTest::newRow("SetGamma") << &CameraInterface::SetGamma;
}

// These four setters make no call at all without an open camera, unlike the speed and mirror
// setters, which pass the null handle on.
void ParameterSetters::closedCameraTouchesNothing()
{
    QFETCH(Setter, setter);
    auto camera = paramcamera::open();
    QVERIFY(camera);
    camera->CameraClose();
    // Closing leaves calls of its own in the log, so it is emptied again before the setter runs.
    simhost::clearCalls();

    LogCapture log;
    StdoutCapture out;
    // 5000 is beyond every camera bound, so a write would also be reported.
    (camera.get()->*setter)(5000);

    QCOMPARE(simhost::calls(), QStringList());
    QVERIFY(log.messages().isEmpty());
    QCOMPARE(out.text(), QString());
}

void ParameterSetters::speedAndMirrorsPassTheNullHandle()
{
    auto camera = paramcamera::closed();
    QVERIFY(camera);
    simhost::clearCalls();

    // The maximum cannot be read without a handle, so its preset 1.0 stands.
    camera->CameraSetSpeed(4);
    QCOMPARE(camera->SetHMirror(true), TSR_E_INVALID_HANDLE);
    QCOMPARE(camera->SetVMirror(false), TSR_E_INVALID_HANDLE);

    // The whole log is compared, so an additional call, or the same calls in another order, would
    // fail too.
    QCOMPARE(simhost::calls(), (QStringList{
                                   "TSR_GetDoubleFeatureMax - AcquisitionFrameRate",
                                   "TSR_SetDoubleFeatureValue - AcquisitionFrameRate 1",
                                   "TSR_SetBoolFeatureValue - ReverseX true",
                                   "TSR_SetBoolFeatureValue - ReverseY false",
                               }));
}

void ParameterSetters::unsupportedOperationsDoNothing()
{
    auto camera = paramcamera::open();
    QVERIFY(camera);

    LogCapture log;
    camera->SetContrast(150);
    camera->SetWDR(true);
    camera->SetWB(true);
    camera->SetOnceWB();
    camera->SetAutoExposeTime(true);
    camera->SetParams(QVariant(5), INTERFACE_SET_PARAMS_NONE);
    // A recognisable value shows that GetParams leaves its output argument as it was, rather than
    // resetting it.
    QVariant value(QStringLiteral("kept"));
    camera->GetParams(QVariant(1), value, INTERFACE_GET_PARAMS_NONE);
    const QJsonObject once = camera->setOnceExposeTime(true);
    const QJsonObject notOnce = camera->setOnceExposeTime(false);

    QCOMPARE(value, QVariant(QStringLiteral("kept")));
    QCOMPARE(once, QJsonObject());
    QCOMPARE(notOnce, QJsonObject());
    // The log was emptied at the end of the open, so an empty list covers all the calls above.
    QCOMPARE(simhost::calls(), QStringList());
    QVERIFY(log.messages().isEmpty());
}

// Runs the tests with a core application only, without a display. The moc output is included below
// it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ParameterSetters)
#include "tst_parametersetters.moc"
