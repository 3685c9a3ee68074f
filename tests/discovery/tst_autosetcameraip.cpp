// Automatic IP assignment on crafted records and on the built-in scene's
// camera with an invalid address ("TSR-GC640M-A0002", 169.254.7.9, found on
// the interface 192.168.10.1/24).
#include <QtTest>

#include "TSSDK_Sim.h"
#include "discoveryrecords.h"
#include "outputcapture.h"
#include "simcamera.h"
#include "tarsiercamera.h"

using namespace discoveryrecords;

namespace {

const QByteArray invalidCamera = "TSR-GC640M-A0002";
// No simulated device has this key, so re-addressing stops at the handle.
const QByteArray unknownKey = "TSR-NONE-0000";
const QString unknownKeyMessage = QStringLiteral("Create handle failed! ErrorCode[-111]\n");

QString newAddressMessage(const QString& address)
{
    return QStringLiteral("New device ip address:[%1]\n").arg(address);
}

}  // namespace

class AutoSetCameraIP : public QObject {
    Q_OBJECT

private slots:
    void init();

    void validConfigurationStays_data();
    void validConfigurationStays();
    void invalidConfigurationReaddressed_data();
    void invalidConfigurationReaddressed();
    void listedAddressReaddressed();
    void interfaceListedOnce();
    void candidateSearch_data();
    void candidateSearch();
    void addressRecordedIsTheOneGiven();
    void fewerThanFourParts_data();
    void fewerThanFourParts();
    void everyCandidateTaken_data();
    void everyCandidateTaken();
    void unterminatedAddressesReadWithinTheirFields();
    void success();
    void sdkFailure_data();
    void sdkFailure();
};

void AutoSetCameraIP::init()
{
    // The list lives for the process; every case starts from an empty one.
    gTSIPList.clear();
    // A fresh scene also drops the failures a case injected.
    QCOMPARE(TSR_Sim_LoadScene(nullptr), TSR_OK);
    simcamera::clearCalls();
}

void AutoSetCameraIP::validConfigurationStays_data()
{
    QTest::addColumn<QByteArray>("validity");

    QTest::newRow("Valid") << QByteArray("Valid");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("V") << QByteArray("V");
    QTest::newRow("Vali") << QByteArray("Vali");
    QTest::newRow("Valid, then bytes after a NUL") << QByteArray("Valid\0Invalid", 13);
}

void AutoSetCameraIP::validConfigurationStays()
{
    QFETCH(QByteArray, validity);
    LogCapture log;
    StdoutCapture out;

    const int result =
        autoSetCameraIP(record(unknownKey, validity, "192.168.10.50", "192.168.10.1"));

    QCOMPARE(result, 0);
    QCOMPARE(gTSIPList, (QStringList{"192.168.10.1", "192.168.10.50"}));
    QCOMPARE(simcamera::calls(), QStringList());
    QVERIFY(log.messages().isEmpty());
    QCOMPARE(out.text(), QString());
}

void AutoSetCameraIP::invalidConfigurationReaddressed_data()
{
    QTest::addColumn<QByteArray>("validity");

    QTest::newRow("lower case") << QByteArray("valid");
    QTest::newRow("upper case") << QByteArray("VALID");
    QTest::newRow("Valid and a blank") << QByteArray("Valid ");
    QTest::newRow("Validity") << QByteArray("Validity");
    QTest::newRow("Invalid On This Interface") << QByteArray("Invalid On This Interface");
    QTest::newRow("whole field, no NUL") << QByteArray(TSR_ADDRESS_SIZE, 'V');
}

void AutoSetCameraIP::invalidConfigurationReaddressed()
{
    QFETCH(QByteArray, validity);
    LogCapture log;
    StdoutCapture out;

    const int result =
        autoSetCameraIP(record(unknownKey, validity, "192.168.10.50", "192.168.10.1"));

    // Neither old address is listed; only the chosen one is.
    QCOMPARE(result, TSR_E_NOT_FOUND);
    QCOMPARE(log.texts(QtDebugMsg), (QStringList{newAddressMessage("192.168.10.253"), "\n"}));
    QCOMPARE(gTSIPList, QStringList{"192.168.10.253"});
    QCOMPARE(out.text(), unknownKeyMessage);
}

void AutoSetCameraIP::listedAddressReaddressed()
{
    const _TSR_DeviceInfo device = record(unknownKey, "Valid", "192.168.10.50", "192.168.10.1");
    QCOMPARE(autoSetCameraIP(device), 0);

    LogCapture log;
    StdoutCapture out;
    const int result = autoSetCameraIP(device);

    QCOMPARE(result, TSR_E_NOT_FOUND);
    QCOMPARE(log.texts(QtDebugMsg),
             (QStringList{"have same IP", newAddressMessage("192.168.10.253"), "\n"}));
    QCOMPARE(gTSIPList, (QStringList{"192.168.10.1", "192.168.10.50", "192.168.10.253"}));
    QCOMPARE(out.text(), unknownKeyMessage);
}

void AutoSetCameraIP::interfaceListedOnce()
{
    QCOMPARE(autoSetCameraIP(record(unknownKey, "Valid", "192.168.10.50", "192.168.10.1")), 0);
    QCOMPARE(autoSetCameraIP(record(unknownKey, "Valid", "192.168.10.51", "192.168.10.1")), 0);

    QCOMPARE(gTSIPList, (QStringList{"192.168.10.1", "192.168.10.50", "192.168.10.51"}));
}

void AutoSetCameraIP::candidateSearch_data()
{
    QTest::addColumn<QByteArray>("interfaceIp");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("address");

    QTest::newRow("highest first") << QByteArray("192.168.10.1") << QStringList()
                                   << "192.168.10.253";
    QTest::newRow("own octet skipped") << QByteArray("192.168.10.253") << QStringList()
                                       << "192.168.10.252";
    QTest::newRow("254 never tried") << QByteArray("192.168.10.1")
                                     << QStringList{"192.168.10.253"} << "192.168.10.252";
    QTest::newRow("highest free") << QByteArray("192.168.10.1")
                                  << addresses("192.168.10.", 200, 253) << "192.168.10.199";
    QTest::newRow("another network") << QByteArray("10.0.5.1") << QStringList() << "10.0.5.253";
    QTest::newRow("another network, its address taken")
        << QByteArray("10.0.5.1") << QStringList{"10.0.5.253"} << "10.0.5.252";
    QTest::newRow("another network, a 192.168 address does not block it")
        << QByteArray("10.0.5.1") << QStringList{"192.168.5.253"} << "10.0.5.253";
    QTest::newRow("runs of dots") << QByteArray("10..0...5.1") << QStringList() << "10.0.5.253";
    QTest::newRow("leading dot") << QByteArray(".10.0.5.1") << QStringList() << "10.0.5.253";
    QTest::newRow("more than four parts") << QByteArray("10.0.5.1.9") << QStringList()
                                          << "10.0.5.253";
    QTest::newRow("own octet of a digit and letters")
        << QByteArray("10.0.5.7abc") << addresses("10.0.5.", 8, 253) << "10.0.5.6";
    QTest::newRow("own octet after a blank and a sign")
        << QByteArray("10.0.5. +7") << addresses("10.0.5.", 8, 253) << "10.0.5.6";
}

void AutoSetCameraIP::candidateSearch()
{
    QFETCH(QByteArray, interfaceIp);
    QFETCH(QStringList, taken);
    QFETCH(QString, address);
    gTSIPList = taken;
    LogCapture log;
    StdoutCapture out;

    const int result = autoSetCameraIP(record(unknownKey, "valid", "10.9.9.9", interfaceIp));

    QCOMPARE(result, TSR_E_NOT_FOUND);
    QCOMPARE(log.texts(QtDebugMsg), (QStringList{newAddressMessage(address), "\n"}));
    QCOMPARE(gTSIPList, taken + QStringList{address});
    QCOMPARE(out.text(), unknownKeyMessage);
}

void AutoSetCameraIP::addressRecordedIsTheOneGiven()
{
    LogCapture log;
    StdoutCapture out;

    autoSetCameraIP(record(unknownKey, "valid", "10.9.9.9", "10.0.5.1"));
    autoSetCameraIP(record(unknownKey, "valid", "10.9.9.9", "192.168.5.1"));
    autoSetCameraIP(record(unknownKey, "valid", "10.9.9.9", "10.0.5.1"));

    // Each network's own addresses decide; 10.0.5.253 does not block 192.168.5.253.
    QCOMPARE(gTSIPList, (QStringList{"10.0.5.253", "192.168.5.253", "10.0.5.252"}));
    QCOMPARE(out.text(), unknownKeyMessage + unknownKeyMessage + unknownKeyMessage);
}

void AutoSetCameraIP::fewerThanFourParts_data()
{
    QTest::addColumn<QByteArray>("interfaceIp");

    QTest::newRow("three parts") << QByteArray("192.168.10");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("dots only") << QByteArray("....");
    QTest::newRow("three parts among runs of dots") << QByteArray("192..168..10.");
    // Read past its end, the field would run into the mask "255.255.255.0".
    QTest::newRow("whole field, no NUL") << QByteArray("192.168.10").append(22, '.');
}

void AutoSetCameraIP::fewerThanFourParts()
{
    QFETCH(QByteArray, interfaceIp);
    LogCapture log;
    StdoutCapture out;

    const int result = autoSetCameraIP(record(invalidCamera, "valid", "10.9.9.9", interfaceIp));

    QCOMPARE(result, TSR_E_INVALID_PARAMETER);
    QCOMPARE(log.texts(QtDebugMsg),
             QStringList{QStringLiteral("Interface ip address [%1] has fewer than four parts; "
                                        "address left as it is")
                             .arg(QString::fromLatin1(interfaceIp))});
    QCOMPARE(gTSIPList, QStringList());
    QCOMPARE(simcamera::calls(), QStringList());
    QCOMPARE(out.text(), QString());
}

void AutoSetCameraIP::everyCandidateTaken_data()
{
    QTest::addColumn<QByteArray>("interfaceIp");
    QTest::addColumn<QStringList>("taken");

    QTest::newRow("all but the own octet taken")
        << QByteArray("192.168.10.1") << addresses("192.168.10.", 2, 253);
    QTest::newRow("only the own octet free")
        << QByteArray("192.168.10.9")
        << addresses("192.168.10.", 1, 8) + addresses("192.168.10.", 10, 253);
}

void AutoSetCameraIP::everyCandidateTaken()
{
    QFETCH(QByteArray, interfaceIp);
    QFETCH(QStringList, taken);
    gTSIPList = taken;
    LogCapture log;
    StdoutCapture out;

    const int result = autoSetCameraIP(record(invalidCamera, "valid", "10.9.9.9", interfaceIp));

    QCOMPARE(result, TSR_E_NO_DATA);
    QCOMPARE(log.texts(QtDebugMsg),
             QStringList{QStringLiteral("No free address left in the subnet of [%1]; address "
                                        "left as it is")
                             .arg(QString::fromLatin1(interfaceIp))});
    QCOMPARE(gTSIPList, taken);
    QCOMPARE(simcamera::calls(), QStringList());
    QCOMPARE(out.text(), QString());
}

void AutoSetCameraIP::unterminatedAddressesReadWithinTheirFields()
{
    // Each field full to its end; the next one would lengthen a text read past it.
    const QByteArray ip = QByteArray("192.168.10.5").append(20, '0');
    const QByteArray interfaceIp = QByteArray("192.168.10.1").append(20, 'x');
    QCOMPARE(ip.size(), TSR_ADDRESS_SIZE);
    QCOMPARE(interfaceIp.size(), TSR_ADDRESS_SIZE);

    QCOMPARE(autoSetCameraIP(record(unknownKey, "Valid", ip, interfaceIp)), 0);

    QCOMPARE(gTSIPList, (QStringList{QString::fromLatin1(interfaceIp), QString::fromLatin1(ip)}));
}

void AutoSetCameraIP::success()
{
    gTSIPList = QStringList{"192.168.10.1", "192.168.10.21"};
    const QString key = QString::fromLatin1(invalidCamera);
    const _TSR_DeviceInfo device = enumerated(invalidCamera);
    simcamera::clearCalls();
    LogCapture log;
    StdoutCapture out;

    const int result = autoSetCameraIP(device);

    QCOMPARE(result, 1);
    QCOMPARE(log.texts(QtDebugMsg),
             (QStringList{newAddressMessage("192.168.10.253"), "\n",
                          "Device ip address (after):[192.168.10.253]",
                          R"(("192.168.10.1", "192.168.10.21", "192.168.10.253"))"}));
    QCOMPARE(out.text(), QString());
    QCOMPARE(simcamera::calls(),
             (QStringList{
                 "TSR_CreateHandle " + key,
                 "TSR_GIGE_ForceIpAddress " + key + " 192.168.10.253 255.255.255.0 0.0.0.0",
                 "TSR_GetDeviceInfo " + key,
                 "TSR_Open " + key,
                 "TSR_SetBoolFeatureValue " + key + " GevCurrentIPConfigurationPersistentIP true",
                 "TSR_SetStringFeatureValue " + key + " GevPersistentIPAddress 192.168.10.253",
                 "TSR_SetStringFeatureValue " + key + " GevPersistentSubnetMask 255.255.255.0",
                 "TSR_SetStringFeatureValue " + key + " GevPersistentDefaultGateway 0.0.0.0",
                 "TSR_Close " + key,
                 "TSR_DestroyHandle " + key,
             }));
    QCOMPARE(TSR_Sim_OpenHandleCount(), 0);

    const _TSR_DeviceInfo now = enumerated(invalidCamera);
    QCOMPARE(QByteArray(now.gige.ip), QByteArray("192.168.10.253"));
    QCOMPARE(QByteArray(now.gige.subnetMask), QByteArray("255.255.255.0"));
    QCOMPARE(QByteArray(now.gige.ipConfigValidity), QByteArray("Valid"));
    QCOMPARE(simcamera::feature(invalidCamera, "GevCurrentIPConfigurationPersistentIP"), "true");
    QCOMPARE(simcamera::feature(invalidCamera, "GevPersistentIPAddress"), "192.168.10.253");
}

void AutoSetCameraIP::sdkFailure_data()
{
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QByteArray>("feature");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("printed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("forced");

    const QStringList opened{"TSR_CreateHandle", "TSR_GIGE_ForceIpAddress", "TSR_GetDeviceInfo",
                             "TSR_Open"};
    const QStringList closed{"TSR_Close", "TSR_DestroyHandle"};
    const QByteArray none;
    QTest::newRow("create handle")
        << QByteArray("TSR_CreateHandle") << none << -101 << true
        << "Create handle failed! ErrorCode[-101]\n" << QStringList{"TSR_CreateHandle"} << false;
    QTest::newRow("force address")
        << QByteArray("TSR_GIGE_ForceIpAddress") << none << -101 << true
        << "Set device ip failed! ErrorCode[-101]\n"
        << QStringList{"TSR_CreateHandle", "TSR_GIGE_ForceIpAddress", "TSR_DestroyHandle"}
        << false;
    QTest::newRow("device info")
        << QByteArray("TSR_GetDeviceInfo") << none << -101 << true
        << "Get device info failed! ErrorCode[-101]\n"
        << QStringList{"TSR_CreateHandle", "TSR_GIGE_ForceIpAddress", "TSR_GetDeviceInfo",
                       "TSR_DestroyHandle"}
        << true;
    QTest::newRow("open") << QByteArray("TSR_Open") << none << -106 << true
                          << "Open camera failed! ErrorCode[-106]\n"
                          << opened + QStringList{"TSR_DestroyHandle"} << true;
    QTest::newRow("persistent IP switch")
        << QByteArray("TSR_SetBoolFeatureValue") << none << -101 << false
        << "Set GevCurrentIPConfigurationPersistentIP failed! ErrorCode[-101]\n"
        << opened + QStringList{"TSR_SetBoolFeatureValue"} + closed << true;
    QTest::newRow("persistent address")
        << QByteArray("TSR_SetStringFeatureValue") << none << -101 << false
        << "Set GevPersistentIPAddress failed! ErrorCode[-101]\n"
        << opened + QStringList{"TSR_SetBoolFeatureValue", "TSR_SetStringFeatureValue"} + closed
        << true;
    // The persistent-address steps are three writes of one function; only
    // the write of the named feature fails.
    QTest::newRow("persistent mask")
        << QByteArray("TSR_SetStringFeatureValue") << QByteArray("GevPersistentSubnetMask")
        << -103 << false << "Set GevPersistentSubnetMask failed! ErrorCode[-103]\n"
        << opened +
               QStringList{"TSR_SetBoolFeatureValue", "TSR_SetStringFeatureValue",
                           "TSR_SetStringFeatureValue"} +
               closed
        << true;
    QTest::newRow("persistent gateway")
        << QByteArray("TSR_SetStringFeatureValue") << QByteArray("GevPersistentDefaultGateway")
        << -103 << false << "Set GevPersistentDefaultGateway failed! ErrorCode[-103]\n"
        << opened +
               QStringList{"TSR_SetBoolFeatureValue", "TSR_SetStringFeatureValue",
                           "TSR_SetStringFeatureValue", "TSR_SetStringFeatureValue"} +
               closed
        << true;
}

void AutoSetCameraIP::sdkFailure()
{
    QFETCH(QByteArray, function);
    QFETCH(QByteArray, feature);
    QFETCH(int, status);
    QFETCH(bool, printed);
    QFETCH(QString, message);
    QFETCH(QStringList, calls);
    QFETCH(bool, forced);
    const _TSR_DeviceInfo device = enumerated(invalidCamera);
    if (feature.isEmpty())
        QCOMPARE(TSR_Sim_FailCall(invalidCamera, function, status, 1), TSR_OK);
    else
        QCOMPARE(TSR_Sim_FailFeatureCall(invalidCamera, function, feature, status, 1), TSR_OK);
    simcamera::clearCalls();
    LogCapture log;
    StdoutCapture out;

    const int result = autoSetCameraIP(device);

    QCOMPARE(result, status);
    QCOMPARE(functionsCalled(), calls);
    const QStringList debug = log.texts(QtDebugMsg);
    QCOMPARE(debug.mid(0, 2), (QStringList{newAddressMessage("192.168.10.253"), "\n"}));
    if (printed) {
        QCOMPARE(out.text(), message);
    } else {
        QCOMPARE(debug.last(), message);
        QCOMPARE(out.text(), QString());
    }
    // The list is logged only on success; the chosen address stays listed
    // and a forced camera keeps its new address.
    QVERIFY(!debug.last().startsWith(QLatin1Char('(')));
    QCOMPARE(gTSIPList, QStringList{"192.168.10.253"});
    QCOMPARE(TSR_Sim_OpenHandleCount(), 0);
    QCOMPARE(QByteArray(enumerated(invalidCamera).gige.ip),
             QByteArray(forced ? "192.168.10.253" : "169.254.7.9"));
}

QTEST_GUILESS_MAIN(AutoSetCameraIP)
#include "tst_autosetcameraip.moc"
