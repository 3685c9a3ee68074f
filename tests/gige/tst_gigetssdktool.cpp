// tssdk-tool on the GigE backend against the test peer's fake camera: the
// camera's own features, and a stream with the packet size written to the
// camera and the socket buffer handed to the stream.
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include "peerprocess.h"

namespace {

const QString kSerial = QStringLiteral("TS300002");
const QString kKey = QStringLiteral("Tarsier-TS-GV1-TS300002");
// GevSCPSPacketSize: the low 16 bits of the stream channel's packet size register.
constexpr quint32 kPacketSizeRegister = 0xd04;

struct ToolRun {
    int exitCode = -1;  // -1 when it did not end normally within a minute
    QString out;
    QString err;
};

// With the test's own environment (TSSDK_BACKEND=gige) and the GigE diagnostics on.
ToolRun runTool(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TSSDK_LOG"), QStringLiteral("gige"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TSSDK_TOOL_PATH), arguments);
    ToolRun run;
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

}  // namespace

class TestGigeTssdkTool : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void listsTheCamerasFeatures();
    void streamsWithThePacketSizeAndSocketBufferAsked();

private:
    PeerProcess peer;
};

void TestGigeTssdkTool::initTestCase()
{
    GIGE_REQUIRE_PRIVATE_NETWORK();
    QVERIFY2(peer.start(
                 {{QStringLiteral("127.0.0.2"), kSerial, QStringLiteral("02:54:53:00:03:02"), {}}}),
             qPrintable(peer.errorText()));
}

void TestGigeTssdkTool::cleanupTestCase() { peer.quit(); }

void TestGigeTssdkTool::listsTheCamerasFeatures()
{
    const ToolRun run = runTool({QStringLiteral("features"), QStringLiteral("-c"), kKey});
    QCOMPARE(run.exitCode, 0);
    QStringList lines;
    for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        lines << line.simplified();
    }
    // The camera's GenICam description, not the simulator's.
    QVERIFY2(lines.contains(QStringLiteral("Width integer RW 64..2048 step 1 640")),
             qPrintable(run.out));
    QVERIFY(lines.contains(QStringLiteral("PixelFormat enumeration RW Mono8|Mono16 Mono16")));
    QVERIFY(lines.contains(QStringLiteral("GevSCPSPacketSize integer RW 576..9000 step 4 1400")));
    QVERIFY(lines.contains(QStringLiteral("DeviceSerialNumber string RO ") + kSerial));
}

void TestGigeTssdkTool::streamsWithThePacketSizeAndSocketBufferAsked()
{
    const ToolRun run =
        runTool({QStringLiteral("stream"), QStringLiteral("-c"), kKey, QStringLiteral("-s"),
                 QStringLiteral("2"), QStringLiteral("--packet-size"), QStringLiteral("4000"),
                 QStringLiteral("--socket-buffer"), QStringLiteral("1048576")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.section(QLatin1Char('\n'), 0, 0),
             kKey + QStringLiteral(": packet size 4000 bytes, socket buffer 1048576 bytes"));
    QVERIFY2(run.err.contains(
                 QStringLiteral("tssdk gige: stream socket buffer: 1048576 bytes asked of the "
                                "kernel\n")),
             qPrintable(run.err));
    const QRegularExpressionMatch end =
        QRegularExpression(QStringLiteral("\nstopped after [0-9.]+ s: delivered ([0-9]+), failed "
                                          "[0-9]+, underruns [0-9]+, [0-9.]+ MiB/s on average\n$"))
            .match(run.out);
    QVERIFY2(end.hasMatch(), qPrintable(run.out));
    QVERIFY2(end.captured(1).toULongLong() > 0, qPrintable(run.out));
    // The camera got the size, not only the tool's read-back.
    quint32 packetSize = 0;
    QVERIFY(peer.readRegister(kSerial, kPacketSizeRegister, packetSize));
    QCOMPARE(packetSize & 0xffffu, 4000u);
}

QTEST_GUILESS_MAIN(TestGigeTssdkTool)
#include "tst_gigetssdktool.moc"
