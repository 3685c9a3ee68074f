// camhost, the reference host, run unchanged on the GigE backend against the
// test peer's fake camera: it lists the camera, shows what the host contract
// tells of it, grabs frames and triggers.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "camhostprocess.h"
#include "framepattern.h"
#include "peerprocess.h"

namespace {

// The serial is given to the peer, and the key is what camhost must print and accept for that
// camera: vendor, model and serial joined by hyphens.
const QString kSerial = QStringLiteral("TS300002");
const QString kKey = QStringLiteral("Tarsier-TS-GV1-TS300002");

// The pixels of a binary PGM ("P5 width height 255" and the bytes).
bool readPgm(const QString& path, int& width, int& height, QByteArray& pixels)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray content = file.readAll();
    // Any whitespace may separate the header fields. "P5\n640 480\n255\n" gives P5, 640 and 480 as
    // the first three parts; the pixel bytes are split too, but those parts are not used.
    const QList<QByteArray> header = content.simplified().split(' ');
    if (header.size() < 4 || header[0] != "P5") {
        return false;
    }
    width = header[1].toInt();
    height = header[2].toInt();
    // Takes the pixels from the end, 307200 bytes for 640 x 480, so the length of the header does
    // not matter. A file with fewer bytes than that yields a shorter array and fails the size
    // check.
    pixels = content.right(width * height);
    return pixels.size() == width * height;
}

}  // namespace

class TestGigeCamhost : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void listsTheCamera();
    void showsTheCamera();
    void savesIntactFrames_data();
    void savesIntactFrames();

private:
    // One peer and one folder serve all the tests; the peer runs from initTestCase to
    // cleanupTestCase.
    PeerProcess peer;
    QTemporaryDir folder;
};

void TestGigeCamhost::initTestCase()
{
    // A skip here skips every test of the class, before any fake camera is started.
    GIGE_REQUIRE_PRIVATE_NETWORK();
    QVERIFY(folder.isValid());
    // Only address, serial and MAC are given. The size is left to the peer's default, the 640 x
    // 480 that the tests below expect.
    QVERIFY2(peer.start(
                 {{QStringLiteral("127.0.0.2"), kSerial, QStringLiteral("02:54:53:00:03:02"), {}}}),
             qPrintable(peer.errorText()));
}

void TestGigeCamhost::cleanupTestCase() { peer.quit(); }

void TestGigeCamhost::listsTheCamera()
{
    const CamhostRun run = runCamhost({QStringLiteral("list")}, folder.path());
    QCOMPARE(run.exitCode, 0);
    // The whole output is compared, so a second camera in the list would fail the test as well.
    QCOMPARE(run.out, QStringLiteral("0 ") + kKey + QLatin1Char('\n'));
    // A camera at a valid address is not re-addressed, so nothing is reported.
    QCOMPARE(run.err, QString());
}

void TestGigeCamhost::showsTheCamera()
{
    const CamhostRun run =
        runCamhost({QStringLiteral("info"), QStringLiteral("-c"), kKey}, folder.path());
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // value() gives an empty string for a missing line, so a short output fails the comparison
    // instead of indexing out of range. The spaces that align the columns are part of the expected
    // text.
    QCOMPARE(lines.value(0), QStringLiteral("camera       ") + kKey);
    QCOMPARE(lines.value(2), QStringLiteral("resolution   640 x 480"));
    QCOMPARE(lines.value(4), QStringLiteral("link         up"));
    QCOMPARE(lines.value(5), QStringLiteral("exposure     1..100 ms"));
    QCOMPARE(lines.size(), 10);
}

void TestGigeCamhost::savesIntactFrames_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");

    // Each row names the arguments and the one file to check afterwards. The names differ because
    // both rows write to the same folder, so neither can pass on the other's file.
    QTest::newRow("grab") << QStringList{"grab", "-n", "5", "-o", "grabbed.pgm"} << "grabbed.pgm";
    // Two shots are taken and the second is checked; its number stands in the file name where the
    // argument has "#".
    QTest::newRow("software trigger")
        << QStringList{"trigger", "-n", "2", "-o", "shot-#.pgm"} << "shot-2.pgm";
}

void TestGigeCamhost::savesIntactFrames()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);

    const CamhostRun run = runCamhost(arguments, folder.path());
    // A camhost that crashed or ran out of time has the exit code -1 and fails here, before any
    // file is read.
    QCOMPARE(run.exitCode, 0);
    int width = 0;
    int height = 0;
    QByteArray pixels;
    // If the file is missing or malformed, the failure message shows what camhost printed.
    QVERIFY2(readPgm(folder.filePath(file), width, height, pixels), qPrintable(run.out));
    QCOMPARE(width, 640);
    QCOMPARE(height, 480);
    // The size is already confirmed, so this checks the content against the pattern of the peer's
    // cameras.
    QVERIFY(framepattern::isFrame(pixels, width, height));
}

QTEST_GUILESS_MAIN(TestGigeCamhost)
#include "tst_gigecamhost.moc"
