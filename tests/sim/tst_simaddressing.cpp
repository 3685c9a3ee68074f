// Addressing: forcing an address, the validity rule, persistent IP and what
// a power cycle brings back.
#include <QtTest>

#include "simtest.h"

using namespace simtest;

namespace {

// "ip/mask/gateway validity" of the device as enumeration lists it.
QString listedAddress(const char* key)
{
    // The list starts zeroed and the call's status is not looked at, so an enumeration that fills
    // nothing leaves count at 0 and the result is "not listed".
    _TSR_DeviceList list{};
    TSR_EnumDevices(&list, TSR_INTERFACE_ALL);
    for (uint32_t i = 0; i < list.count; ++i) {
        const _TSR_DeviceInfo& d = list.devices[i];
        if (qstrcmp(d.key, key) == 0) {
            // The arg() overload with several strings replaces all places in one pass, so a
            // percent sign inside a value could not be taken for a placeholder.
            return QString("%1/%2/%3 %4")
                .arg(d.gige.ip, d.gige.subnetMask, d.gige.gateway, d.gige.ipConfigValidity);
        }
    }
    // A readable text rather than an empty string, so that a failed comparison prints the reason.
    return "not listed";
}

// Builds the same text as listedAddress(), but from the record a handle returns, so a test can
// hold both views against one expected string.
QString infoAddress(TSR_HANDLE h)
{
    _TSR_DeviceInfo d{};
    if (TSR_GetDeviceInfo(h, &d) != TSR_OK) {
        return "no info";
    }
    return QString("%1/%2/%3 %4")
        .arg(d.gige.ip, d.gige.subnetMask, d.gige.gateway, d.gige.ipConfigValidity);
}

// A failed QCOMPARE in here returns from this helper alone: the test is marked as failed, yet its
// remaining lines still run. The tests let their handles go out of scope before they call it.
void powerCycle(const char* key)
{
    QCOMPARE(TSR_Sim_Unplug(key), TSR_OK);
    QCOMPARE(TSR_Sim_Plug(key), TSR_OK);
}

}  // namespace

// Forces addresses on simulated cameras and compares them as one line of text, taken from the
// enumeration, from a handle, or from both. Tests about lasting state then unplug and plug the
// camera and look at the address it comes back with.
class SimAddressingTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() before each test function and each data row, so an address forced by one
    // row cannot reach the next. If the scene fails to load, the test body is skipped.
    void init() { QVERIFY(loadScene(nullptr)); }

    void forcedAddressesTakeEffectAtOnce_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("gateway");
        QTest::addColumn<QString>("listed");
        QTest::newRow("into the interface's subnet")
            << kCamera2 << "192.168.10.253"
            << "255.255.255.0"
            << "0.0.0.0"
            << "192.168.10.253/255.255.255.0/0.0.0.0 Valid";
        // An address outside the interface's subnet is still accepted with TSR_OK; just the
        // validity text tells the difference.
        QTest::newRow("out of it") << kCamera1 << "10.9.8.7"
                                   << "255.0.0.0"
                                   << "10.0.0.1"
                                   << "10.9.8.7/255.0.0.0/10.0.0.1 Invalid On This Interface";
    }
    void forcedAddressesTakeEffectAtOnce()
    {
        QFETCH(QString, key);
        QFETCH(QString, ip);
        QFETCH(QString, mask);
        QFETCH(QString, gateway);
        QFETCH(QString, listed);
        const QByteArray k = key.toUtf8();
        Handle h(k, false);  // forcing works before opening
        QCOMPARE(TSR_GIGE_ForceIpAddress(h, ip.toUtf8(), mask.toUtf8(), gateway.toUtf8()), TSR_OK);
        // No power cycle or reopening lies between the force and these two reads, which is what
        // "at once" means here.
        QCOMPARE(listedAddress(k), listed);
        QCOMPARE(infoAddress(h), listed);
    }

    void badAddressesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("ip");  // null: a null pointer
        QTest::newRow("three parts") << QByteArray("192.168.10");
        QTest::newRow("five parts") << QByteArray("192.168.10.5.1");
        QTest::newRow("octet too large") << QByteArray("192.168.10.256");
        // C library parsers traditionally read 010 as octal 8, so this text could name two
        // different addresses.
        QTest::newRow("leading zero") << QByteArray("192.168.010.5");
        QTest::newRow("blank") << QByteArray(" 192.168.10.5");
        QTest::newRow("name") << QByteArray("camera.local");
        // QByteArray("") is empty but not null, so this row passes a pointer to an empty string,
        // while the next one passes no string at all.
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("null") << QByteArray();
    }
    void badAddressesAreRefused()
    {
        QFETCH(QByteArray, ip);
        // Taken before the first call, so that the last line can show that three refusals changed
        // nothing.
        const QString before = listedAddress(kCamera2);
        Handle h(kCamera2, false);
        // constData() of a null QByteArray still points to an empty string, so the null pointer
        // has to be chosen explicitly.
        const char* text = ip.isNull() ? nullptr : ip.constData();
        // The bad text stands in for the address, the mask and the gateway in turn while the other
        // two are good, so a refusal can be put down to that one argument.
        QCOMPARE(TSR_GIGE_ForceIpAddress(h, text, "255.255.255.0", "0.0.0.0"),
                 TSR_E_INVALID_PARAMETER);
        QCOMPARE(TSR_GIGE_ForceIpAddress(h, "192.168.10.9", text, "0.0.0.0"),
                 TSR_E_INVALID_PARAMETER);
        QCOMPARE(TSR_GIGE_ForceIpAddress(h, "192.168.10.9", "255.255.255.0", text),
                 TSR_E_INVALID_PARAMETER);
        QCOMPARE(listedAddress(kCamera2), before);
    }

    void aForcedAddressIsLostAtPowerCycle()
    {
        {
            Handle h(kCamera2, false);
            QCOMPARE(TSR_GIGE_ForceIpAddress(h, "192.168.10.200", "255.255.255.0", "0.0.0.0"),
                     TSR_OK);
        }
        powerCycle(kCamera2);
        QCOMPARE(listedAddress(kCamera2),
                 QString("169.254.7.9/255.255.0.0/0.0.0.0 Invalid On This Interface"));
    }

    void aGivenValidityReturnsAtPowerCycle()
    {
        QVERIFY(loadScene(R"({"cameras": [{"key": "TSR-ADDR-0001", "ip": "192.168.10.5",
            "ipConfigValidity": "Valid Since Boot"}]})"));
        {
            Handle h("TSR-ADDR-0001", false);
            QCOMPARE(TSR_GIGE_ForceIpAddress(h, "192.168.10.6", "255.255.255.0", "0.0.0.0"),
                     TSR_OK);
            // Forcing replaces the validity text given by the scene with "Valid"; the power cycle
            // below brings back "Valid Since Boot" along with the old address.
            QCOMPARE(infoAddress(h), QString("192.168.10.6/255.255.255.0/0.0.0.0 Valid"));
        }
        powerCycle("TSR-ADDR-0001");
        QCOMPARE(listedAddress("TSR-ADDR-0001"),
                 QString("192.168.10.5/255.255.255.0/0.0.0.0 Valid Since Boot"));
    }

    void persistentAddressSurvivesUserSetsAndPowerCycles_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("after");
        // Both rows write the same persistent address, so the switch alone decides what the camera
        // comes up with.
        QTest::newRow("persistent IP on") << true << "192.168.10.250/255.255.255.0/0.0.0.0 Valid";
        QTest::newRow("persistent IP off")
            << false << "169.254.7.9/255.255.0.0/0.0.0.0 Invalid On This Interface";
    }
    void persistentAddressSurvivesUserSetsAndPowerCycles()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, after);
        {
            // The discovery's sequence: force, then write the persistent set.
            Handle h(kCamera2, false);
            QCOMPARE(TSR_GIGE_ForceIpAddress(h, "192.168.10.250", "255.255.255.0", "0.0.0.0"),
                     TSR_OK);
            // The handle was made unopened, so the camera is opened here, after the force and
            // before the feature writes.
            QCOMPARE(TSR_Open(h), TSR_OK);
            QCOMPARE(TSR_SetBoolFeatureValue(h, "GevCurrentIPConfigurationPersistentIP", enabled),
                     TSR_OK);
            QCOMPARE(TSR_SetStringFeatureValue(h, "GevPersistentIPAddress", "192.168.10.250"),
                     TSR_OK);
            QCOMPARE(TSR_SetStringFeatureValue(h, "GevPersistentSubnetMask", "255.255.255.0"),
                     TSR_OK);
            QCOMPARE(TSR_SetStringFeatureValue(h, "GevPersistentDefaultGateway", "0.0.0.0"),
                     TSR_OK);
        }
        {
            // Opening for acquisition loads the factory user set.
            Handle h(kCamera2);
            // Loads the user set explicitly as well, to show that this leaves the persistent
            // address and its switch alone.
            QCOMPARE(TSR_ExecuteCommandFeature(h, "UserSetLoad"), TSR_OK);
        }
        // The second cycle shows that the address is kept, not used up by the first start.
        for (int cycle = 0; cycle < 2; ++cycle) {
            powerCycle(kCamera2);
            QCOMPARE(listedAddress(kCamera2), after);
        }
        // The stored address stays readable in both rows, even where the switch is off and the
        // camera did not use it.
        QCOMPARE(feature(kCamera2, "GevPersistentIPAddress"), QString("192.168.10.250"));
    }

    void forcingNeedsNoExclusiveAccess()
    {
        // The owner keeps the camera open while a second, unopened handle forces the address; the
        // owner's handle then reports the new one.
        Handle owner(kCamera1);
        Handle other(kCamera1, false);
        QCOMPARE(TSR_GIGE_ForceIpAddress(other, "192.168.10.22", "255.255.255.0", "0.0.0.0"),
                 TSR_OK);
        QCOMPARE(infoAddress(owner), QString("192.168.10.22/255.255.255.0/0.0.0.0 Valid"));
    }
};

QTEST_GUILESS_MAIN(SimAddressingTest)
#include "tst_simaddressing.moc"
