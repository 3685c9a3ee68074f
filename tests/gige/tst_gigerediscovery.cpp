// Discovery through the GigE backend on a network it has already settled:
// the test peer's FORCEIP log shows that a camera is forced once, by the
// first discovery, and never by a camhost command that names it by key.
#include <QTemporaryDir>
#include <QtTest>

#include "camhostprocess.h"
#include "peerprocess.h"
#include "tarsiercamera.h"

namespace {

const QString kValidSerial = QStringLiteral("TS200002");
const QString kMisaddressedSerial = QStringLiteral("TS200253");  // announces 10.20.30.40
const QString kForced = QStringLiteral("forced TS200253 127.0.0.253 255.0.0.0 127.0.0.254");
// Long enough for a FORCEIP that a command sent to show in the peer's log.
constexpr int kQuietMs = 2000;

QString keyOf(const QString& serial) { return QStringLiteral("Tarsier-TS-GV1-") + serial; }

}  // namespace

class TestGigeRediscovery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void secondFindCamerasSendsNoForceIp();
    void camhostByKeyRunsNoDiscovery();

private:
    // Both cameras as they came from the factory, the misaddressed one with
    // its announced address back.
    bool restartCameras();

    PeerProcess peer;
    QTemporaryDir folder;
};

void TestGigeRediscovery::initTestCase()
{
    GIGE_REQUIRE_PRIVATE_NETWORK();
    QVERIFY(folder.isValid());
    const QList<PeerCameraSpec> cameras{
        {QStringLiteral("127.0.0.2"), kValidSerial, QStringLiteral("02:54:53:00:02:02"), {}},
        {QStringLiteral("127.0.0.253"), kMisaddressedSerial, QStringLiteral("02:54:53:00:02:fd"),
         QStringLiteral("claim=10.20.30.40")},
    };
    QVERIFY2(peer.start(cameras, true), qPrintable(peer.errorText()));
}

void TestGigeRediscovery::cleanupTestCase() { peer.quit(); }

bool TestGigeRediscovery::restartCameras()
{
    for (const QString& serial : {kValidSerial, kMisaddressedSerial}) {
        if (!peer.stopCamera(serial) || !peer.startCamera(serial)) {
            return false;
        }
    }
    peer.forgetReports();
    return true;
}

void TestGigeRediscovery::secondFindCamerasSendsNoForceIp()
{
    QVERIFY2(restartCameras(), qPrintable(peer.errorText()));
    TarsierCamera factory;
    QCOMPARE(factory.FindCameras().size(), 2);
    QCOMPARE(peer.waitForForced(kMisaddressedSerial, 5000), kForced);
    peer.forgetReports();

    QCOMPARE(factory.FindCameras().size(), 2);

    QCOMPARE(peer.waitForForced(kMisaddressedSerial, kQuietMs), QString());
    QCOMPARE(peer.waitForForced(kValidSerial, 0), QString());
}

void TestGigeRediscovery::camhostByKeyRunsNoDiscovery()
{
    QVERIFY2(restartCameras(), qPrintable(peer.errorText()));

    const CamhostRun byKey = runCamhost({QStringLiteral("set"), QStringLiteral("-c"),
                                         keyOf(kValidSerial), QStringLiteral("gain=1")},
                                        folder.path());
    QCOMPARE(byKey.exitCode, 0);
    QVERIFY2(byKey.out.startsWith(keyOf(kValidSerial) + QStringLiteral(": gain=1\n")),
             qPrintable(byKey.out));
    QCOMPARE(byKey.err, QString());
    QCOMPARE(peer.waitForForced(kMisaddressedSerial, kQuietMs), QString());

    // Discovery, by contrast, forces the misaddressed camera and says so.
    const CamhostRun listed = runCamhost({QStringLiteral("list")}, folder.path());
    QCOMPARE(listed.exitCode, 0);
    QCOMPARE(peer.waitForForced(kMisaddressedSerial, 5000), kForced);
    QCOMPARE(listed.err, QStringLiteral("camhost: re-addressed camera %1 from 10.20.30.40 to "
                                        "127.0.0.253\n")
                             .arg(keyOf(kMisaddressedSerial)));
}

QTEST_GUILESS_MAIN(TestGigeRediscovery)
#include "tst_gigerediscovery.moc"
