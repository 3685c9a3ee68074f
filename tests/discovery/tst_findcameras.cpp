// Discovery through the simulated SDK: which devices are described, how, and
// how their addresses are settled on the way.
#include <QtTest>

#include "TSSDK_Sim.h"
#include "discoveryaddresses.h"
#include "discoveryrecords.h"
#include "outputcapture.h"
#include "scenebuilder.h"
#include "simhost.h"
#include "tarsiercamera.h"

using namespace discoveryrecords;

namespace {

// A camera on the default interface 192.168.10.1/24; extra fields appended.
QByteArray camera(const QByteArray& key, const QByteArray& extra = {})
{
    return simscene::camera(key, 64, 48, 30.0, extra);
}

// The key is padded with zero bytes to the full TSR_KEY_SIZE, so that comparing it with a record's
// array also checks the bytes after the text. The key must fit in that size, or replace() would
// make the field longer.
QByteArray keyField(const QByteArray& key)
{
    QByteArray field(TSR_KEY_SIZE, '\0');
    field.replace(0, key.size(), key);
    return field;
}

QByteArray ipOf(const QByteArray& key) { return QByteArray(enumerated(key).gige.ip); }

// Every device's key and current address, as the SDK enumerates them now.
QStringList deviceAddresses()
{
    // The list starts zeroed and the status is not looked at: a call that leaves the list
    // untouched gives an empty result.
    _TSR_DeviceList list{};
    TSR_EnumDevices(&list, TSR_INTERFACE_ALL);
    QStringList addresses;
    for (uint32_t i = 0; list.devices && i < list.count; ++i)
        addresses << QStringLiteral("%1 %2").arg(list.devices[i].key, list.devices[i].gige.ip);
    return addresses;
}

const QByteArray twoAtOneAddress =
    simscene::of({camera("TSR-SAME-0001", "\"ip\": \"192.168.10.50\""),
                  camera("TSR-SAME-0002", "\"ip\": \"192.168.10.50\"")});

}  // namespace

// The tests load a scene into the simulator, run discovery on a TarsierCamera and compare the
// returned records, the recorded SDK calls, the global gTSIPList and the addresses the devices
// report afterwards. Qt Test finds the private slots by name: a slot ending in _data supplies the
// rows for the slot it is named after, so the two names have to change together.
class FindCameras : public QObject {
    Q_OBJECT

private slots:
    void init();

    void vendorTest_data();
    void vendorTest();
    void recordsFollowTheSdkOrder();
    void noDevice();
    void builtInScene();
    void sameAddressInOneDiscovery();
    void repeatedDiscoveryTouchesNoSettledCamera_data();
    void repeatedDiscoveryTouchesNoSettledCamera();
    void duplicateMetLaterReaddressedOnce();
    void narrowSubnet_data();
    void narrowSubnet();
    void addressOfAnotherDeviceSkipped_data();
    void addressOfAnotherDeviceSkipped();
    void noFreeAddressForcesNothing();
    void failedChangeStillDescribed();
    void countIsFixed();
    void listedKeysOpenTheirCameras_data();
    void listedKeysOpenTheirCameras();
};

void FindCameras::init()
{
    // The list lives for the process; every case starts from an empty one.
    gTSIPList.clear();
    gTSIPOwners.clear();
    gTSEnumeratedIPs.clear();
}

// The rows pin the vendor test as case-sensitive and satisfied by either phrase, "Tarsier
// Technology" or "Machine Vision", anywhere in the text; a shortened phrase is not enough.
void FindCameras::vendorTest_data()
{
    QTest::addColumn<QByteArray>("manufacturer");
    QTest::addColumn<bool>("retained");

    QTest::newRow("Tarsier Technology") << QByteArray("Tarsier Technology") << true;
    QTest::newRow("Machine Vision within")
        << QByteArray("Industrial Machine Vision Camera") << true;
    QTest::newRow("Tarsier Technology after other words")
        << QByteArray("Made by Tarsier Technology") << true;
    QTest::newRow("lower case") << QByteArray("machine vision") << false;
    QTest::newRow("upper case") << QByteArray("TARSIER TECHNOLOGY") << false;
    QTest::newRow("part of a phrase") << QByteArray("Tarsier Tech") << false;
    QTest::newRow("another maker") << QByteArray("Other Optics") << false;
    QTest::newRow("empty") << QByteArray("") << false;
}

void FindCameras::vendorTest()
{
    QFETCH(QByteArray, manufacturer);
    QFETCH(bool, retained);
    // The manufacturer text is spliced into the JSON without escaping, so a row must not contain a
    // quote or a backslash.
    QVERIFY(simscene::load(
        simscene::of({camera("TSR-VEND-0001", "\"manufacturerInfo\": \"" + manufacturer + "\"")})));
    TarsierCamera factory;

    const QVector<_cameraInfo> cameras = factory.FindCameras();

    QCOMPARE(cameras.size(), retained ? 1 : 0);
    // A retained camera with a valid address brings its interface's address into the list first
    // and then its own; a skipped device brings neither. The extra parentheses keep the commas
    // inside the braces from splitting the macro's arguments.
    QCOMPARE(gTSIPList, (retained ? QStringList{"192.168.10.1", "192.168.10.100"} : QStringList()));
    QCOMPARE(simhost::calls(), QStringList{"TSR_EnumDevices -"});
}

// Skipped devices leave no gaps: the kept cameras stand at positions 1, 3 and 4 of the
// enumeration, counted from 0, but get cameraIndex 0, 1 and 2.
void FindCameras::recordsFollowTheSdkOrder()
{
    const QByteArray other = "\"manufacturerInfo\": \"Other Optics\"";
    QVERIFY(simscene::load(simscene::of({
        camera("OTH-SKIP-0001", other),
        camera("TSR-KEEP-0001"),
        camera("OTH-SKIP-0002", other),
        camera("TSR-KEEP-0002", "\"manufacturerInfo\": \"Machine Vision\""),
        camera("TSR-KEEP-0003"),
    })));
    TarsierCamera factory;

    const QVector<_cameraInfo> cameras = factory.FindCameras();

    const QList<QByteArray> keys{"TSR-KEEP-0001", "TSR-KEEP-0002", "TSR-KEEP-0003"};
    // QCOMPARE leaves the function when it fails, so a wrong count ends the test here and
    // cameras.at(i) below stays in range.
    QCOMPARE(cameras.size(), keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        const _cameraInfo& info = cameras.at(i);
        QCOMPARE(info.cameraIndex, i);
        QCOMPARE(info.pluginIID,
                 QStringLiteral("com.qor.northwindcell.camerainterface.CameraTarsier"));
        QCOMPARE(QByteArray(info.cameraKey, sizeof info.cameraKey), keyField(keys.at(i)));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(info.reserved), sizeof info.reserved),
                 QByteArray(sizeof info.reserved, '\0'));
        QCOMPARE(info.setting, QJsonObject());
    }
}

void FindCameras::noDevice()
{
    QVERIFY(simscene::load(R"({"cameras": []})"));
    TarsierCamera factory;

    QCOMPARE(factory.FindCameras().size(), 0);
    QCOMPARE(gTSIPList, QStringList());
    QCOMPARE(simhost::calls(), QStringList{"TSR_EnumDevices -"});
}

// A null scene selects the simulator's built-in one, which mixes a valid camera, one with an
// invalid address and one of another maker.
void FindCameras::builtInScene()
{
    QCOMPARE(TSR_Sim_LoadScene(nullptr), TSR_OK);
    const QByteArray invalid = "TSR-GC640M-A0002";
    TarsierCamera factory;
    LogCapture log;

    const QVector<_cameraInfo> cameras = factory.FindCameras();

    // The other maker's camera is skipped; the invalid one is re-addressed
    // and still described by the key it was enumerated with.
    QCOMPARE(cameras.size(), 2);
    QCOMPARE(QByteArray(cameras.at(0).cameraKey), QByteArray("TSR-GC1280M-A0001"));
    QCOMPARE(QByteArray(cameras.at(1).cameraKey), invalid);
    QCOMPARE(cameras.at(1).cameraIndex, 1);
    QCOMPARE(gTSIPList, (QStringList{"192.168.10.1", "192.168.10.21", "192.168.10.253"}));
    QCOMPARE(ipOf("TSR-GC1280M-A0001"), QByteArray("192.168.10.21"));
    QCOMPARE(ipOf("OTH-CAM100-9001"), QByteArray("192.168.10.30"));
    const _TSR_DeviceInfo readdressed = enumerated(invalid);
    QCOMPARE(QByteArray(readdressed.gige.ip), QByteArray("192.168.10.253"));
    QCOMPARE(QByteArray(readdressed.gige.subnetMask), QByteArray("255.255.255.0"));
    QCOMPARE(QByteArray(readdressed.gige.ipConfigValidity), QByteArray("Valid"));

    // Persistent: the address survives a power cycle.
    QCOMPARE(TSR_Sim_Unplug(invalid), TSR_OK);
    QCOMPARE(TSR_Sim_Plug(invalid), TSR_OK);
    QCOMPARE(ipOf(invalid), QByteArray("192.168.10.253"));
}

void FindCameras::sameAddressInOneDiscovery()
{
    QVERIFY(simscene::load(twoAtOneAddress));
    TarsierCamera factory;
    LogCapture log;

    const QVector<_cameraInfo> cameras = factory.FindCameras();

    QCOMPARE(cameras.size(), 2);
    // count() looks for messages equal to the whole text, so this expects exactly one conflict to
    // be reported for the pair.
    QCOMPARE(log.texts(QtDebugMsg).count(QStringLiteral("have same IP")), 1);
    QCOMPARE(gTSIPList, (QStringList{"192.168.10.1", "192.168.10.50", "192.168.10.253"}));
    QCOMPARE(ipOf("TSR-SAME-0001"), QByteArray("192.168.10.50"));
    QCOMPARE(ipOf("TSR-SAME-0002"), QByteArray("192.168.10.253"));
}

void FindCameras::repeatedDiscoveryTouchesNoSettledCamera_data()
{
    QTest::addColumn<QByteArray>("scene");
    QTest::addColumn<int>("readdressed");

    // A valid camera, an invalid one re-addressed by the first discovery and
    // another maker's camera.
    QTest::newRow("built-in scene") << QByteArray() << 1;
    QTest::newRow("two cameras at one address") << twoAtOneAddress << 1;
    QTest::newRow("one valid camera") << simscene::of({camera("TSR-ONCE-0001")}) << 0;
}

void FindCameras::repeatedDiscoveryTouchesNoSettledCamera()
{
    QFETCH(QByteArray, scene);
    QFETCH(int, readdressed);
    // A row without scene text passes nullptr to get the built-in scene. The call list is cleared
    // next so that the counts below start with the first discovery.
    QCOMPARE(TSR_Sim_LoadScene(scene.isEmpty() ? nullptr : scene.constData()), TSR_OK);
    simhost::clearCalls();
    TarsierCamera factory;
    LogCapture log;

    const QVector<_cameraInfo> first = factory.FindCameras();
    QCOMPARE(simhost::calls().count(QStringLiteral("TSR_EnumDevices -")), 1);
    QCOMPARE(functionsCalled().count(QStringLiteral("TSR_GIGE_ForceIpAddress")), readdressed);
    const QStringList listed = gTSIPList;
    const QStringList settled = deviceAddresses();

    for (int again = 1; again <= 2; ++again) {
        simhost::clearCalls();
        const QVector<_cameraInfo> cameras = factory.FindCameras();

        // The calls are compared before deviceAddresses() runs, since that enumerates through the
        // SDK too.
        QCOMPARE(simhost::calls(), QStringList{"TSR_EnumDevices -"});
        QCOMPARE(cameras.size(), first.size());
        QCOMPARE(gTSIPList, listed);
        QCOMPARE(deviceAddresses(), settled);
    }
}

void FindCameras::duplicateMetLaterReaddressedOnce()
{
    QVERIFY(simscene::load(simscene::of({camera("TSR-SAME-0001", "\"ip\": \"192.168.10.50\"")})));
    TarsierCamera factory;
    LogCapture log;
    QCOMPARE(factory.FindCameras().size(), 1);

    // A second camera at the same address joins the network.
    QVERIFY(simscene::load(twoAtOneAddress));
    QCOMPARE(factory.FindCameras().size(), 2);
    QCOMPARE(functionsCalled().count(QStringLiteral("TSR_GIGE_ForceIpAddress")), 1);
    QVERIFY(simhost::calls().contains(
        "TSR_GIGE_ForceIpAddress TSR-SAME-0002 192.168.10.253 255.255.255.0 0.0.0.0"));
    QCOMPARE(ipOf("TSR-SAME-0001"), QByteArray("192.168.10.50"));
    QCOMPARE(ipOf("TSR-SAME-0002"), QByteArray("192.168.10.253"));

    simhost::clearCalls();
    QCOMPARE(factory.FindCameras().size(), 2);
    QCOMPARE(simhost::calls(), QStringList{"TSR_EnumDevices -"});
    QCOMPARE(gTSIPList, (QStringList{"192.168.10.1", "192.168.10.50", "192.168.10.253"}));
}

void FindCameras::narrowSubnet_data()
{
    QTest::addColumn<QByteArray>("interfaceIp");
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<QByteArray>("address");

    QTest::newRow("/25") << QByteArray("10.0.5.1") << QByteArray("255.255.255.128")
                         << QByteArray("10.0.5.126");
    QTest::newRow("/26") << QByteArray("10.0.5.70") << QByteArray("255.255.255.192")
                         << QByteArray("10.0.5.126");
}

void FindCameras::narrowSubnet()
{
    QFETCH(QByteArray, interfaceIp);
    QFETCH(QByteArray, mask);
    QFETCH(QByteArray, address);
    const QByteArray key = "TSR-NARROW-001";
    QVERIFY(simscene::load(simscene::of(
        {camera(key, R"("ip": "169.254.3.3", "subnetMask": "255.255.0.0", "interface": {"ip": ")" +
                         interfaceIp + R"(", "subnetMask": ")" + mask + R"("})")})));
    TarsierCamera factory;
    LogCapture log;

    QCOMPARE(factory.FindCameras().size(), 1);

    const _TSR_DeviceInfo now = enumerated(key);
    QCOMPARE(QByteArray(now.gige.ip), address);
    QCOMPARE(QByteArray(now.gige.subnetMask), mask);
    QCOMPARE(QByteArray(now.gige.ipConfigValidity), QByteArray("Valid"));
    // Reachable where it is, so never forced again.
    simhost::clearCalls();
    QCOMPARE(factory.FindCameras().size(), 1);
    QCOMPARE(simhost::calls(), QStringList{"TSR_EnumDevices -"});
}

void FindCameras::addressOfAnotherDeviceSkipped_data()
{
    QTest::addColumn<QByteArray>("holder");

    const QByteArray at253 = R"("ip": "192.168.10.253", )";
    QTest::newRow("another maker's camera")
        << camera("OTH-HOLD-0001", at253 + R"("manufacturerInfo": "Other Optics")");
    QTest::newRow("another maker's camera, configuration invalid")
        << camera("OTH-HOLD-0002", at253 + R"("manufacturerInfo": "Other Optics",
                                              "ipConfigValidity": "Invalid On This Interface")");
    QTest::newRow("a vendor's camera on another interface")
        << camera("TSR-HOLD-0003", at253 + R"("interface": {"ip": "192.168.20.1"})");
}

void FindCameras::addressOfAnotherDeviceSkipped()
{
    QFETCH(QByteArray, holder);
    const QByteArray key = "TSR-MOVE-0001";
    // The camera to re-address comes first: the others' addresses are noted
    // before any camera is handled.
    QVERIFY(simscene::load(simscene::of(
        {camera(key, R"("ip": "169.254.3.3", "subnetMask": "255.255.0.0")"), holder})));
    TarsierCamera factory;
    LogCapture log;

    factory.FindCameras();

    // With .253 held, the choice falls on .252. Avoiding an address does not put it in gTSIPList,
    // as the next check shows.
    QCOMPARE(ipOf(key), QByteArray("192.168.10.252"));
    QVERIFY(!gTSIPList.contains(QStringLiteral("192.168.10.253")));
}

void FindCameras::noFreeAddressForcesNothing()
{
    // A /30 has two hosts: the interface and a valid camera hold them.
    const QByteArray slash30 =
        R"("interface": {"ip": "10.0.5.1", "subnetMask": "255.255.255.252"})";
    QVERIFY(simscene::load(
        simscene::of({camera("TSR-FULL-0001", R"("ip": "10.0.5.2", )" + slash30),
                      camera("TSR-FULL-0002",
                             R"("ip": "169.254.3.3", "subnetMask": "255.255.0.0", )" + slash30)})));
    TarsierCamera factory;
    LogCapture log;
    StdoutCapture out;

    const QVector<_cameraInfo> cameras = factory.FindCameras();

    QCOMPARE(cameras.size(), 2);
    QCOMPARE(simhost::calls(), QStringList{"TSR_EnumDevices -"});
    QCOMPARE(
        log.texts(QtDebugMsg),
        QStringList{"No free address left in the subnet of [10.0.5.1]; address left as it is"});
    QCOMPARE(gTSIPList, (QStringList{"10.0.5.1", "10.0.5.2"}));
    QCOMPARE(ipOf("TSR-FULL-0002"), QByteArray("169.254.3.3"));
    QCOMPARE(out.text(), QString());
}

// The scene makes TSR_GIGE_ForceIpAddress return -101, so the camera keeps its old address.
// Discovery prints the status and still returns the camera.
void FindCameras::failedChangeStillDescribed()
{
    QVERIFY(simscene::load(
        simscene::of({camera("TSR-FAIL-0001", R"("ip": "169.254.3.3", "subnetMask": "255.255.0.0",
                            "failures": [{"function": "TSR_GIGE_ForceIpAddress", "status": -101}])")})));
    TarsierCamera factory;
    LogCapture log;
    StdoutCapture out;

    const QVector<_cameraInfo> cameras = factory.FindCameras();

    QCOMPARE(out.text(), QStringLiteral("Set device ip failed! ErrorCode[-101]\n"));
    QCOMPARE(log.texts(QtDebugMsg).first(),
             QStringLiteral("New device ip address:[192.168.10.253]\n"));
    QCOMPARE(cameras.size(), 1);
    QCOMPARE(QByteArray(cameras.at(0).cameraKey), QByteArray("TSR-FAIL-0001"));
    // The chosen address stays in the list although the device never took it.
    QCOMPARE(gTSIPList, QStringList{"192.168.10.253"});
    QCOMPARE(ipOf("TSR-FAIL-0001"), QByteArray("169.254.3.3"));
}

void FindCameras::listedKeysOpenTheirCameras_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("ASCII") << QByteArray("TSR-KEY-0001");
    // The key contains UTF-8 sequences of two, three and four bytes. A hex escape runs on over
    // every following hex digit, so a letter from a to f placed straight after one would change
    // the byte.
    QTest::newRow("beyond ASCII, every length of character")
        << QByteArray("TSR-M\xc3\xbcller-\xe2\x82\xac-\xf0\x9f\x93\xb7");
    // The length is 4 + 125 * 2 + 1 = 255 bytes, which is only 130 characters.
    QTest::newRow("longest key") << QByteArray("TSR-") + QByteArray("\xc3\xbc").repeated(125) + "k";
}

// What discovery hands the host is what opens the camera: the key goes
// through the host's text and back unchanged.
void FindCameras::listedKeysOpenTheirCameras()
{
    QFETCH(QByteArray, key);
    QVERIFY2(simscene::load(simscene::of({camera(key, "\"vendorName\": \"M\xc3\xbcller\"")})),
             TSR_Sim_LastError());
    TarsierCamera factory;
    const QVector<_cameraInfo> cameras = factory.FindCameras();
    QCOMPARE(cameras.size(), 1);
    // The test owns the camera that the factory creates. From here on the name hides the camera()
    // helper, so scenes have to be built before this line.
    std::unique_ptr<CameraInterface> camera(factory.CreateNewCamera(cameras[0]));
    QCOMPARE(camera->GetSN().toUtf8(), key);
    QVERIFY(camera->CameraOpen());
    camera->CameraClose();
    QCOMPARE(TSR_Sim_OpenHandleCount(), 0);
}

// The scene holds one camera, yet the count is 12 with either argument and the SDK is never
// called, so the number says nothing about which cameras are present.
void FindCameras::countIsFixed()
{
    QVERIFY(simscene::load(simscene::of({camera("TSR-CNT-00001")})));
    TarsierCamera factory;

    QCOMPARE(factory.FindCamerasCount(true), 12);
    QCOMPARE(factory.FindCamerasCount(false), 12);
    QCOMPARE(simhost::calls(), QStringList());
}

QTEST_GUILESS_MAIN(FindCameras)
#include "tst_findcameras.moc"
