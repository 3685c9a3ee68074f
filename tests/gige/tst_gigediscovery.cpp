// Discovery answers that do not hold up, from a device that lies or a
// network that mangles: one fake camera of the peer answers truthfully, and a
// crafted responder sends the datagrams of each case alongside. Records come
// only from whole answers that agree with each other; what is dropped is said
// on standard error under TSSDK_LOG=gige; no camera is re-addressed over a
// conflict.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTemporaryFile>
#include <QtTest>

#include "TSSDK.h"
#include "craftedresponder.h"
#include "peerprocess.h"
#include "tarsiercamera.h"

namespace {

const QString kCameraAddress = QStringLiteral("127.0.0.2");
const QString kCameraSerial = QStringLiteral("TS000021");
// The expected diagnostics further down spell this MAC out as text, so a change here has to be
// made in those rows as well.
const QString kCameraMac = QStringLiteral("02:54:53:00:04:02");
// Where the crafted answers come from, and what they claim.
const QString kRogueSource = QStringLiteral("127.0.0.4");
const quint32 kRogueIp = 0x7f000003;  // 127.0.0.3
const QByteArray kRogueMac = QByteArray::fromHex("02545300ee01");
const QByteArray kRogueSerial = QByteArrayLiteral("TS000666");

// Offsets in a DISCOVERY_ACK datagram: the 8-byte header, then the body.
constexpr int kStatus = 0;
// The four header fields are 16 bits each, high byte first, which is why with16 is enough to alter
// any of them.
constexpr int kAnswerCode = 2;
constexpr int kLength = 4;
constexpr int kRequestId = 6;
// The 8 stands for the header, so the second number is the place in the body: the six MAC bytes
// start at 8 + 10 = 18 in the datagram.
constexpr int kMac = 8 + 0x0a;
constexpr int kIp = 8 + 0x24;
constexpr int kSerial = 8 + 0xd8;
constexpr int kUserName = 8 + 0xe8;

QByteArray keyOf(const QByteArray& serial) { return QByteArrayLiteral("Tarsier-TS-GV1-") + serial; }

// Takes the datagram by value and returns the changed copy, as withIp and withBytes do, so calls
// can be nested and cameraAnswer stays as received. A value of 0x8001 at kStatus puts 0x80 in byte
// 0 and 0x01 in byte 1.
QByteArray with16(QByteArray datagram, int at, quint16 value)
{
    datagram[at] = char(value >> 8);
    datagram[at + 1] = char(value);
    return datagram;
}

QByteArray withIp(QByteArray datagram, quint32 ip)
{
    // The shifts run 24, 16, 8, 0, so 0x7f000003 is stored as 7f 00 00 03 in bytes 44 to 47, the
    // network order of an address.
    for (int i = 0; i < 4; ++i) {
        datagram[kIp + i] = char(ip >> (24 - 8 * i));
    }
    return datagram;
}

QByteArray withBytes(QByteArray datagram, int at, int size, const QByteArray& bytes)
{
    // Padding with zeros and cutting to size keeps the datagram's length and leaves the later
    // fields in place. "TS000666" in a 16-byte field becomes 8 characters and 8 zeros, which also
    // wipes whatever the camera had there.
    datagram.replace(at, size, bytes.leftJustified(size, '\0', true));
    return datagram;
}

// The camera's own answer, asked for directly, as the model of the crafted ones.
QByteArray discoveryAnswerOf(const QString& address)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in camera{};
    camera.sin_family = AF_INET;
    camera.sin_port = htons(3956);
    inet_pton(AF_INET, address.toLatin1().constData(), &camera.sin_addr);
    // A DISCOVERY_CMD header with no body: key 0x42, answer wanted, command 0x0002, length 0,
    // request id 0x1234. The answer carries the same id back.
    const unsigned char command[8] = {0x42, 0x01, 0x00, 0x02, 0x00, 0x00, 0x12, 0x34};
    QByteArray answer(512, '\0');
    pollfd polled{fd, POLLIN, 0};
    ssize_t size = -1;
    // The poll is reached only when the whole command went out, and recv only when something
    // arrived within 5 s. Otherwise size keeps its -1.
    if (sendto(fd, command, sizeof command, 0, reinterpret_cast<const sockaddr*>(&camera),
               sizeof camera) == sizeof command &&
        poll(&polled, 1, 5000) == 1) {
        size = recv(fd, answer.data(), size_t(answer.size()), 0);
    }
    ::close(fd);
    // A failed send, a timeout or a receive error gives an empty array, not 512 zeros that could
    // pass for an answer.
    answer.truncate(size > 0 ? int(size) : 0);
    return answer;
}

// What the process writes to standard error meanwhile.
class StderrCapture {
public:
    // Redirects descriptor 2 itself into a temporary file, so text written by the library is
    // caught as well as text of the test. There is no destructor that undoes this: finish has to
    // be called, and once only, since it closes saved_.
    StderrCapture()
    {
        file_.open();
        // Text still buffered belongs to the time before the capture and has to reach the real
        // standard error first.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        dup2(file_.handle(), STDERR_FILENO);
    }
    QString finish()
    {
        // Pushes buffered text into the file while descriptor 2 still points there; after the next
        // line it would go to the real standard error and be missing from the result.
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        // The redirected descriptor shares its file position with file_, so the writes left it at
        // the end, where readAll would find nothing.
        file_.seek(0);
        return QString::fromUtf8(file_.readAll());
    }

private:
    QTemporaryFile file_;
    int saved_ = -1;
};

// Runs one discovery with standard error captured around that call alone. A failed enumeration
// gives an empty list, the same as a network without cameras, so a test that expects no record
// does not tell the two apart.
QList<_TSR_DeviceInfo> enumerate(QString* diagnostics = nullptr)
{
    StderrCapture capture;
    _TSR_DeviceList list{};
    const int status = TSR_EnumDevices(&list, TSR_INTERFACE_ALL);
    const QString written = capture.finish();
    if (diagnostics != nullptr) {
        *diagnostics = written;
    }
    QList<_TSR_DeviceInfo> records;
    for (uint32_t i = 0; status == TSR_OK && i < list.count; ++i) {
        records << list.devices[i];
    }
    return records;
}

// Sorted, since the order of the records is not what these tests check. Expected lists must be
// sorted too: TS000021 comes before TS000666.
QStringList keysOf(const QList<_TSR_DeviceInfo>& records)
{
    QStringList keys;
    for (const _TSR_DeviceInfo& record : records) {
        keys << QString::fromUtf8(record.key);
    }
    keys.sort();
    return keys;
}

// Every field of a record, to compare records whole.
QString describe(const _TSR_DeviceInfo& info)
{
    // One joined text lets a single QCOMPARE cover all these fields and print both records when
    // they differ. The separators keep an empty field in its place, so neighbouring values cannot
    // run together unnoticed.
    return QStringList{QString::fromUtf8(info.key),
                       QString::fromUtf8(info.vendorName),
                       QString::fromUtf8(info.modelName),
                       QString::fromUtf8(info.serialNumber),
                       QString::fromUtf8(info.deviceVersion),
                       QString::fromUtf8(info.manufacturerInfo),
                       QString::fromUtf8(info.gige.mac),
                       QString::fromUtf8(info.gige.ip),
                       QString::fromUtf8(info.gige.subnetMask),
                       QString::fromUtf8(info.gige.gateway),
                       QString::fromUtf8(info.gige.ipConfigValidity),
                       QString::fromUtf8(info.gige.interfaceIp),
                       QString::fromUtf8(info.gige.interfaceSubnetMask),
                       QString::fromUtf8(info.gige.interfaceGateway)}
        .join(QStringLiteral(" | "));
}

}  // namespace

class TestGigeDiscovery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void answersThatDoNotHoldUpGiveNoRecord_data();
    void answersThatDoNotHoldUpGiveNoRecord();
    void deviceInfoKeepsTheAddressesOverAnswersThatDoNotHoldUp_data();
    void deviceInfoKeepsTheAddressesOverAnswersThatDoNotHoldUp();
    void noCameraIsReaddressedOverAConflict();

private:
    PeerProcess peer;
    CraftedResponder responder;
    QByteArray cameraAnswer;  // the camera's own DISCOVERY_ACK, request id 0
    QByteArray otherCamera;   // a whole answer of a camera that does not exist
    _TSR_DeviceInfo cameraRecord{};
};

void TestGigeDiscovery::initTestCase()
{
    GIGE_REQUIRE_PRIVATE_NETWORK();
    // Set before the first SDK call of the process; the rows that expect a diagnostic depend on
    // it.
    qputenv("TSSDK_LOG", "gige");
    QVERIFY2(peer.start({{kCameraAddress, kCameraSerial, kCameraMac, {}}}, true),
             qPrintable(peer.errorText()));
    QString error;
    QVERIFY2(responder.start(kRogueSource, error), qPrintable(error));

    // The direct question used id 0x1234. It is reset to 0 so that the datagrams derived from this
    // one do not carry the id of that exchange.
    cameraAnswer = with16(discoveryAnswerOf(kCameraAddress), kRequestId, 0);
    // 8 bytes of header and 248 of body make 256, the size the diagnostics quote. The crafted rows
    // rely on it: cutting or patching at fixed offsets makes sense only in a whole answer.
    QCOMPARE(cameraAnswer.size(), 8 + 0xf8);
    // MAC, address and serial are all replaced, so this answer shares no identity with the camera
    // and contradicts nothing. Vendor and model stay, which gives it a key with the same prefix.
    otherCamera = withBytes(withIp(withBytes(cameraAnswer, kMac, 6, kRogueMac), kRogueIp), kSerial,
                            16, kRogueSerial);

    // Taken before the responder has been given an answer, so this record shows the camera
    // undisturbed. Later tests compare against it field by field.
    const QList<_TSR_DeviceInfo> records = enumerate();
    QCOMPARE(keysOf(records), QStringList{QString(keyOf(kCameraSerial.toUtf8()))});
    cameraRecord = records.first();
    QCOMPARE(QString(cameraRecord.gige.ip), kCameraAddress);
    QCOMPARE(QString(cameraRecord.gige.subnetMask), QStringLiteral("255.0.0.0"));
}

void TestGigeDiscovery::cleanup()
{
    // Runs after every test function and data row, failed ones included. Without it one row's
    // datagrams would spoil the next, and a camera stopped by a deviceInfo row would stay away.
    responder.setAnswers({});
    peer.startCamera(kCameraSerial);
}

void TestGigeDiscovery::cleanupTestCase() { peer.quit(); }

void TestGigeDiscovery::answersThatDoNotHoldUpGiveNoRecord_data()
{
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<QStringList>("keys");  // every record expected, sorted
    QTest::addColumn<QString>("diagnostic");

    const QString camera = keyOf(kCameraSerial.toUtf8());
    const QString other = keyOf(kRogueSerial);
    // Only the address differs from the camera's own answer; MAC and serial are still the real
    // ones. Rows below alter this copy further to choose which part contradicts the camera.
    const QByteArray sameMac = withIp(cameraAnswer, kRogueIp);

    // clang-format off
    QTest::newRow("a whole answer of another camera")
        << QList<QByteArray>{otherCamera} << QStringList{camera, other} << QString();
    // A byte-for-byte duplicate agrees with the first answer, so it must neither add a second
    // record nor cause a diagnostic.
    QTest::newRow("the camera's own answer again")
        << QList<QByteArray>{cameraAnswer} << QStringList{camera} << QString();

    // Malformed: each would add the other camera's record if believed.
    QTest::newRow("cut short after 60 bytes")
        << QList<QByteArray>{otherCamera.left(60)} << QStringList{camera}
        << "answer from 127.0.0.4 dropped: 60 bytes, a discovery answer has 256";
    QTest::newRow("one byte short")
        << QList<QByteArray>{otherCamera.chopped(1)} << QStringList{camera}
        << "answer from 127.0.0.4 dropped: 255 bytes, a discovery answer has 256";
    // The length field still says 248 here; it is the datagram's size, 256 + 4 = 260, that gives
    // it away.
    QTest::newRow("bytes after the body")
        << QList<QByteArray>{otherCamera + QByteArray(4, '\0')} << QStringList{camera}
        << "answer from 127.0.0.4 dropped: 260 bytes, a discovery answer has 256";
    // The reverse case: all 256 bytes arrive, but the header announces 0x40 = 64 of body.
    QTest::newRow("length field short of the body")
        << QList<QByteArray>{with16(otherCamera, kLength, 0x40)} << QStringList{camera}
        << "answer from 127.0.0.4 dropped: length field 64, a discovery answer has 248";
    QTest::newRow("status of a failure")
        << QList<QByteArray>{with16(otherCamera, kStatus, 0x8001)} << QStringList{camera}
        << "answer from 127.0.0.4 dropped: status 0x8001";
    QTest::newRow("acknowledges another command")
        << QList<QByteArray>{with16(otherCamera, kAnswerCode, 0x0005)} << QStringList{camera}
        << "answer from 127.0.0.4 dropped: acknowledges 0x0005, not discovery";
    // 0x7777 is 30583, the decimal number the diagnostic shows.
    QTest::newRow("answers another request")
        << QList<QByteArray>{with16(otherCamera, kRequestId, 0x7777)} << QStringList{camera}
        << "answer from 127.0.0.4 dropped: request id 30583";

    // Whole answers that contradict the camera's: no record for either.
    QTest::newRow("another identity under the camera's MAC")
        << QList<QByteArray>{withBytes(sameMac, kSerial, 16, kRogueSerial)} << QStringList{}
        << "answers for MAC 02:54:53:00:04:02 disagree";
    // Key, MAC and address all match here and only the user name differs, so agreement has to be
    // judged on more than the identity.
    QTest::newRow("another user name under the camera's MAC")
        << QList<QByteArray>{withBytes(cameraAnswer, kUserName, 16, "cam-b")} << QStringList{}
        << "answers for MAC 02:54:53:00:04:02 disagree";
    QTest::newRow("the camera's MAC and identity at another address")
        << QList<QByteArray>{sameMac} << QStringList{}
        << "answers for MAC 02:54:53:00:04:02 disagree";
    // Each MAC has just one answer, so the check by MAC finds nothing. The clash shows only when
    // two MACs lead to the same key, and then both records are dropped.
    QTest::newRow("the camera's identity under another MAC")
        << QList<QByteArray>{withBytes(sameMac, kMac, 6, kRogueMac)} << QStringList{}
        << "key " + camera + " is claimed by 02:54:53:00:04:02 and 02:54:53:00:ee:01";
    // clang-format on
}

void TestGigeDiscovery::answersThatDoNotHoldUpGiveNoRecord()
{
    QFETCH(QList<QByteArray>, answers);
    QFETCH(QStringList, keys);
    QFETCH(QString, diagnostic);

    responder.setAnswers(answers);
    QString written;
    const QList<_TSR_DeviceInfo> records = enumerate(&written);
    QCOMPARE(keysOf(records), keys);
    for (const _TSR_DeviceInfo& record : records) {
        // When the camera stays listed beside a crafted answer, its record must be unchanged in
        // every described field, not just present under its key.
        if (QString(record.key) == QString(cameraRecord.key)) {
            QCOMPARE(describe(record), describe(cameraRecord));
        }
    }
    if (diagnostic.isEmpty()) {
        // Rows without a diagnostic demand that the backend says nothing. Other output on standard
        // error is let through, as only the "gige:" prefix counts.
        QVERIFY2(!written.contains(QStringLiteral("gige:")), qPrintable(written));
    } else {
        QVERIFY2(written.contains(QStringLiteral("gige: ") + diagnostic), qPrintable(written));
    }
}

void TestGigeDiscovery::deviceInfoKeepsTheAddressesOverAnswersThatDoNotHoldUp_data()
{
    QTest::addColumn<QList<QByteArray>>("answers");
    // False makes the test stop the camera, which leaves the crafted answer as the only one to
    // come for that MAC.
    QTest::addColumn<bool>("cameraAnswers");

    const QByteArray sameMac = withIp(cameraAnswer, kRogueIp);
    QTest::newRow("the camera's MAC and identity at another address, beside the camera")
        << QList<QByteArray>{sameMac} << true;
    QTest::newRow("another identity under the camera's MAC, the camera silent")
        << QList<QByteArray>{withBytes(sameMac, kSerial, 16, kRogueSerial)} << false;
    QTest::newRow("the camera's MAC cut short after 60 bytes, the camera silent")
        << QList<QByteArray>{sameMac.left(60)} << false;
}

void TestGigeDiscovery::deviceInfoKeepsTheAddressesOverAnswersThatDoNotHoldUp()
{
    QFETCH(QList<QByteArray>, answers);
    QFETCH(bool, cameraAnswers);

    TSR_HANDLE handle = nullptr;
    // The handle is made while the network is still in order; the misleading answers are set, and
    // the camera stopped, only afterwards. The query below must then return the addresses known
    // before.
    QCOMPARE(TSR_CreateHandle(&handle, TSR_CREATE_BY_KEY, cameraRecord.key), TSR_OK);
    // A failing QCOMPARE or QVERIFY returns from the function at once, so the guard is what
    // destroys the handle on those paths.
    const auto destroy = qScopeGuard([handle] { TSR_DestroyHandle(handle); });
    responder.setAnswers(answers);
    if (!cameraAnswers) {
        QVERIFY(peer.stopCamera(kCameraSerial));
    }
    _TSR_DeviceInfo info{};
    QCOMPARE(TSR_GetDeviceInfo(handle, &info), TSR_OK);
    QCOMPARE(describe(info), describe(cameraRecord));
}

void TestGigeDiscovery::noCameraIsReaddressedOverAConflict()
{
    // The camera's MAC with another address and another serial: two answers that disagree, which
    // leaves no record for FindCameras to return or re-address.
    responder.setAnswers({withBytes(withIp(cameraAnswer, kRogueIp), kSerial, 16, kRogueSerial)});
    TarsierCamera factory;
    QCOMPARE(factory.FindCameras().size(), 0);
    // An empty string means that no FORCEIP was reported within the second. The register read
    // after it covers the other trace a re-addressing would leave, a persistent address in 0x64c.
    QCOMPARE(peer.waitForForced(kCameraSerial, 1000), QString());
    quint32 persistent = 0;
    QVERIFY(peer.readRegister(kCameraSerial, 0x64c, persistent));
    QCOMPARE(persistent, 0u);
}

QTEST_GUILESS_MAIN(TestGigeDiscovery)
#include "tst_gigediscovery.moc"
