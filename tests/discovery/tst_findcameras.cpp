// Discovery through the simulated SDK: which devices are described, how, and
// how their addresses are settled on the way.
#include <QtTest>

#include "TSSDK_Sim.h"
#include "discoveryrecords.h"
#include "outputcapture.h"
#include "simcamera.h"
#include "tarsiercamera.h"

using namespace discoveryrecords;

namespace {

// A camera on the default interface 192.168.10.1/24; extra fields appended.
QByteArray camera(const QByteArray& key, const QByteArray& extra = {})
{
    return simcamera::device(key, 64, 48, 30.0, extra);
}

QByteArray keyField(const QByteArray& key)
{
    QByteArray field(TSR_KEY_SIZE, '\0');
    field.replace(0, key.size(), key);
    return field;
}

QByteArray ipOf(const QByteArray& key) { return QByteArray(enumerated(key).gige.ip); }

}  // namespace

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
    void addressMetInAnEarlierDiscovery();
    void failedChangeStillDescribed();
    void countIsFixed();
    void listedKeysOpenTheirCameras_data();
    void listedKeysOpenTheirCameras();
};

void FindCameras::init()
{
    // The list lives for the process; every case starts from an empty one.
    gTSIPList.clear();
}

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
    QVERIFY(simcamera::load(simcamera::scene(
        {camera("TSR-VEND-0001", "\"manufacturerInfo\": \"" + manufacturer + "\"")})));
    TarsierCamera factory;

    const QVector<_cameraInfo> cameras = factory.FindCameras();

    QCOMPARE(cameras.size(), retained ? 1 : 0);
    QCOMPARE(gTSIPList, (retained ? QStringList{"192.168.10.1", "192.168.10.100"} : QStringList()));
    QCOMPARE(simcamera::calls(), QStringList{"TSR_EnumDevices -"});
}

void FindCameras::recordsFollowTheSdkOrder()
{
    const QByteArray other = "\"manufacturerInfo\": \"Other Optics\"";
    QVERIFY(simcamera::load(simcamera::scene({
        camera("OTH-SKIP-0001", other),
        camera("TSR-KEEP-0001"),
        camera("OTH-SKIP-0002", other),
        camera("TSR-KEEP-0002", "\"manufacturerInfo\": \"Machine Vision\""),
        camera("TSR-KEEP-0003"),
    })));
    TarsierCamera factory;

    const QVector<_cameraInfo> cameras = factory.FindCameras();

    const QList<QByteArray> keys{"TSR-KEEP-0001", "TSR-KEEP-0002", "TSR-KEEP-0003"};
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
    QVERIFY(simcamera::load(R"({"cameras": []})"));
    TarsierCamera factory;

    QCOMPARE(factory.FindCameras().size(), 0);
    QCOMPARE(gTSIPList, QStringList());
    QCOMPARE(simcamera::calls(), QStringList{"TSR_EnumDevices -"});
}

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
    const QByteArray sameIp = "\"ip\": \"192.168.10.50\"";
    QVERIFY(simcamera::load(
        simcamera::scene({camera("TSR-SAME-0001", sameIp), camera("TSR-SAME-0002", sameIp)})));
    TarsierCamera factory;
    LogCapture log;

    const QVector<_cameraInfo> cameras = factory.FindCameras();

    QCOMPARE(cameras.size(), 2);
    QCOMPARE(log.texts(QtDebugMsg).count(QStringLiteral("have same IP")), 1);
    QCOMPARE(gTSIPList, (QStringList{"192.168.10.1", "192.168.10.50", "192.168.10.253"}));
    QCOMPARE(ipOf("TSR-SAME-0001"), QByteArray("192.168.10.50"));
    QCOMPARE(ipOf("TSR-SAME-0002"), QByteArray("192.168.10.253"));
}

void FindCameras::addressMetInAnEarlierDiscovery()
{
    QVERIFY(simcamera::load(simcamera::scene({camera("TSR-ONCE-0001")})));
    TarsierCamera factory;

    QCOMPARE(factory.FindCameras().size(), 1);
    QCOMPARE(gTSIPList, (QStringList{"192.168.10.1", "192.168.10.100"}));
    QCOMPARE(ipOf("TSR-ONCE-0001"), QByteArray("192.168.10.100"));

    // The list is never cleared: the camera's own address now counts as taken.
    LogCapture log;
    const QVector<_cameraInfo> again = factory.FindCameras();

    QCOMPARE(again.size(), 1);
    QCOMPARE(QByteArray(again.at(0).cameraKey), QByteArray("TSR-ONCE-0001"));
    QCOMPARE(log.texts(QtDebugMsg).first(), QStringLiteral("have same IP"));
    QCOMPARE(gTSIPList, (QStringList{"192.168.10.1", "192.168.10.100", "192.168.10.253"}));
    QCOMPARE(ipOf("TSR-ONCE-0001"), QByteArray("192.168.10.253"));
}

void FindCameras::failedChangeStillDescribed()
{
    QVERIFY(simcamera::load(simcamera::scene(
        {camera("TSR-FAIL-0001", R"("ip": "169.254.3.3", "subnetMask": "255.255.0.0",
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
    QCOMPARE(gTSIPList, QStringList{"192.168.10.253"});
    QCOMPARE(ipOf("TSR-FAIL-0001"), QByteArray("169.254.3.3"));
}

void FindCameras::listedKeysOpenTheirCameras_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("ASCII") << QByteArray("TSR-KEY-0001");
    QTest::newRow("beyond ASCII, every length of character")
        << QByteArray("TSR-M\xc3\xbcller-\xe2\x82\xac-\xf0\x9f\x93\xb7");
    QTest::newRow("longest key") << QByteArray("TSR-") + QByteArray("\xc3\xbc").repeated(125) + "k";
}

// What discovery hands the host is what opens the camera: the key goes
// through the host's text and back unchanged.
void FindCameras::listedKeysOpenTheirCameras()
{
    QFETCH(QByteArray, key);
    QVERIFY2(simcamera::load(simcamera::scene({camera(key, "\"vendorName\": \"M\xc3\xbcller\"")})),
             TSR_Sim_LastError());
    TarsierCamera factory;
    const QVector<_cameraInfo> cameras = factory.FindCameras();
    QCOMPARE(cameras.size(), 1);
    std::unique_ptr<CameraInterface> camera(factory.CreateNewCamera(cameras[0]));
    QCOMPARE(camera->GetSN().toUtf8(), key);
    QVERIFY(camera->CameraOpen());
    camera->CameraClose();
    QCOMPARE(TSR_Sim_OpenHandleCount(), 0);
}

void FindCameras::countIsFixed()
{
    QVERIFY(simcamera::load(simcamera::scene({camera("TSR-CNT-00001")})));
    TarsierCamera factory;

    QCOMPARE(factory.FindCamerasCount(true), 12);
    QCOMPARE(factory.FindCamerasCount(false), 12);
    QCOMPARE(simcamera::calls(), QStringList());
}

QTEST_GUILESS_MAIN(FindCameras)
#include "tst_findcameras.moc"
