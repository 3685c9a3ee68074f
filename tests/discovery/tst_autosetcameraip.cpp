// Automatic IP assignment on crafted records and on the built-in scene's
// camera with an invalid address ("TSR-GC640M-A0002", 169.254.7.9, found on
// the interface 192.168.10.1/24).
#include <QtTest>

#include "TSSDK_Sim.h"
#include "discoveryaddresses.h"
#include "discoveryrecords.h"
#include "outputcapture.h"
#include "simhost.h"
#include "tarsiercamera.h"

using namespace discoveryrecords;

namespace {

const QByteArray invalidCamera = "TSR-GC640M-A0002";
// No simulated device has this key, so re-addressing stops at the handle.
const QByteArray unknownKey = "TSR-NONE-0000";
// The cases that expect this text also expect TSR_E_NOT_FOUND as the result, so the code printed
// is the code returned.
const QString unknownKeyMessage = QStringLiteral("Create handle failed! ErrorCode[-111]\n");
// Another key no simulated device has.
const QByteArray otherUnknownKey = "TSR-NONE-0001";

// The newline belongs to the message itself; the tests expect a further message holding just "\n"
// after it.
QString newAddressMessage(const QString& address)
{
    return QStringLiteral("New device ip address:[%1]\n").arg(address);
}

// Takes the record by value, so the caller's copy keeps its own mask. It exists because record()
// always sets 255.255.255.0.
_TSR_DeviceInfo onInterface(_TSR_DeviceInfo info, const QByteArray& mask)
{
    setField(info.gige.interfaceSubnetMask, mask);
    return info;
}

}  // namespace

// Lets QtTest store the records in a data column; listedAddress() fetches a whole QList of them.
Q_DECLARE_METATYPE(_TSR_DeviceInfo)

class AutoSetCameraIP : public QObject {
    Q_OBJECT

private slots:
    void init();

    void validConfigurationStays_data();
    void validConfigurationStays();
    void invalidConfigurationReaddressed_data();
    void invalidConfigurationReaddressed();
    void listedAddress_data();
    void listedAddress();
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

// QtTest runs this before every data row, not just once for each test function, so rows do not
// depend on their order.
void AutoSetCameraIP::init()
{
    // The list lives for the process; every case starts from an empty one.
    gTSIPList.clear();
    // Cleared together with the list, because both feed the choice of address: what one row leaves
    // here would change the outcome of the next.
    gTSIPOwners.clear();
    gTSEnumeratedIPs.clear();
    // A fresh scene also drops the failures a case injected.
    QCOMPARE(TSR_Sim_LoadScene(nullptr), TSR_OK);
    // Comes last, so that nothing the scene load may have logged appears among the calls a test
    // expects.
    simhost::clearCalls();
}

// Texts that must count as a valid configuration. Besides the full word these are shortened forms
// of it, down to the empty text.
void AutoSetCameraIP::validConfigurationStays_data()
{
    QTest::addColumn<QByteArray>("validity");

    QTest::newRow("Valid") << QByteArray("Valid");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("V") << QByteArray("V");
    QTest::newRow("Vali") << QByteArray("Vali");
    // The length 13 is 5 + 1 + 7 bytes; without it the QByteArray would end at the NUL and the row
    // would repeat the first one. The bytes behind the NUL must not be read.
    QTest::newRow("Valid, then bytes after a NUL") << QByteArray("Valid\0Invalid", 13);
}

// The key is unknown to the simulator, so any attempt to re-address would show up as a failed
// handle, a logged call and printed text. Result 0 with none of these means that the record was
// left alone.
void AutoSetCameraIP::validConfigurationStays()
{
    QFETCH(QByteArray, validity);
    LogCapture log;
    StdoutCapture out;

    const int result =
        autoSetCameraIP(record(unknownKey, validity, "192.168.10.50", "192.168.10.1"));

    QCOMPARE(result, 0);
    // The interface's address is listed ahead of the camera's own; the order is part of what is
    // checked.
    QCOMPARE(gTSIPList, (QStringList{"192.168.10.1", "192.168.10.50"}));
    QCOMPARE(simhost::calls(), QStringList());
    QVERIFY(log.messages().isEmpty());
    QCOMPARE(out.text(), QString());
}

// Texts that must count as invalid: the comparison minds the case, and anything longer than
// "Valid" fails it, even by a single blank.
void AutoSetCameraIP::invalidConfigurationReaddressed_data()
{
    QTest::addColumn<QByteArray>("validity");

    QTest::newRow("lower case") << QByteArray("valid");
    QTest::newRow("upper case") << QByteArray("VALID");
    QTest::newRow("Valid and a blank") << QByteArray("Valid ");
    QTest::newRow("Validity") << QByteArray("Validity");
    QTest::newRow("Invalid On This Interface") << QByteArray("Invalid On This Interface");
    // A lone "V" passes as valid in the test above, but a field full of them does not, so looking
    // at the first character is not enough.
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

// Each row first runs the "earlier" records, then presents a valid record with address "ip". An
// empty "newAddress" means that the camera keeps its address; otherwise it is the one the camera
// must be given.
void AutoSetCameraIP::listedAddress_data()
{
    QTest::addColumn<QList<_TSR_DeviceInfo>>("earlier");
    QTest::addColumn<QByteArray>("ip");
    QTest::addColumn<QString>("newAddress");

    const QByteArray iface = "192.168.10.1";
    const _TSR_DeviceInfo sameAt50 = record(unknownKey, "Valid", "192.168.10.50", iface);
    const _TSR_DeviceInfo otherAt50 = record(otherUnknownKey, "Valid", "192.168.10.50", iface);
    QTest::newRow("met before as this camera")
        << QList<_TSR_DeviceInfo>{sameAt50} << QByteArray("192.168.10.50") << QString();
    // Same address but a different key: this is a real conflict, so the camera moves, whereas
    // meeting the same key again is no conflict.
    QTest::newRow("met before as another camera")
        << QList<_TSR_DeviceInfo>{otherAt50} << QByteArray("192.168.10.50") << "192.168.10.253";
    QTest::newRow("the interface's own address")
        << QList<_TSR_DeviceInfo>{} << iface << "192.168.10.253";
    // The address is first recorded for this camera and then turns up as the interface of another
    // record. The later use counts, so the camera no longer keeps 192.168.10.50.
    QTest::newRow("this camera's, then an interface's")
        << QList<_TSR_DeviceInfo>{sameAt50, record(otherUnknownKey, "Valid", "192.168.10.60",
                                                   "192.168.10.50")}
        << QByteArray("192.168.10.50") << "192.168.10.253";
    // The earlier record is invalid ("valid" in lower case) and is given 192.168.10.253. When the
    // same key then reports that address as valid, it must be recognised as its own and not moved
    // again.
    QTest::newRow("handed to this camera")
        << QList<_TSR_DeviceInfo>{record(unknownKey, "valid", "10.9.9.9", iface)}
        << QByteArray("192.168.10.253") << QString();
    QTest::newRow("handed to another camera")
        << QList<_TSR_DeviceInfo>{record(otherUnknownKey, "valid", "10.9.9.9", iface)}
        << QByteArray("192.168.10.253") << "192.168.10.252";
}

// Replays the earlier records, takes the list as it then stands, and checks what one more call
// adds to it.
void AutoSetCameraIP::listedAddress()
{
    QFETCH(QList<_TSR_DeviceInfo>, earlier);
    QFETCH(QByteArray, ip);
    QFETCH(QString, newAddress);
    {
        // Earlier records that get re-addressed print a handle failure; it is captured here so
        // that it does not mix with the output checked below.
        StdoutCapture quiet;
        for (const _TSR_DeviceInfo& device : earlier) autoSetCameraIP(device);
    }
    const QStringList listed = gTSIPList;
    // The earlier records may have reached the SDK as well, and only the calls of the last record
    // are compared.
    simhost::clearCalls();
    LogCapture log;
    StdoutCapture out;

    // The record is marked "Valid", so a new address can come only from the conflict over the
    // listed one, not from the validity text.
    const int result = autoSetCameraIP(record(unknownKey, "Valid", ip, "192.168.10.1"));

    // The interface's address is listed as ever.
    QStringList expected = listed;
    if (!expected.contains(QStringLiteral("192.168.10.1")))
        expected << QStringLiteral("192.168.10.1");
    if (newAddress.isEmpty()) {
        // Left alone: no pause, no SDK call, its address not appended again.
        QCOMPARE(result, 0);
        QVERIFY(log.messages().isEmpty());
        QCOMPARE(simhost::calls(), QStringList());
        QCOMPARE(gTSIPList, expected);
        QCOMPARE(out.text(), QString());
    } else {
        QCOMPARE(result, TSR_E_NOT_FOUND);
        // The conflict is logged ahead of the new address; a record with an invalid configuration
        // logs no such line.
        QCOMPARE(log.texts(QtDebugMsg),
                 (QStringList{"have same IP", newAddressMessage(newAddress), "\n"}));
        QCOMPARE(gTSIPList, expected << newAddress);
        QCOMPARE(out.text(), unknownKeyMessage);
    }
}

// Two cameras on one interface add its address once, with the first of them; the second adds just
// its own.
void AutoSetCameraIP::interfaceListedOnce()
{
    QCOMPARE(autoSetCameraIP(record(unknownKey, "Valid", "192.168.10.50", "192.168.10.1")), 0);
    QCOMPARE(autoSetCameraIP(record(unknownKey, "Valid", "192.168.10.51", "192.168.10.1")), 0);

    QCOMPARE(gTSIPList, (QStringList{"192.168.10.1", "192.168.10.50", "192.168.10.51"}));
}

// Each row gives an interface address, its mask and the addresses already taken, and names the one
// address the search must pick.
void AutoSetCameraIP::candidateSearch_data()
{
    QTest::addColumn<QByteArray>("interfaceIp");
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("address");

    const QByteArray slash24 = "255.255.255.0";
    QTest::newRow("highest first")
        << QByteArray("192.168.10.1") << slash24 << QStringList() << "192.168.10.253";
    // The interface sits on 253 itself, so the search has to step over it although the list is
    // empty.
    QTest::newRow("own octet skipped")
        << QByteArray("192.168.10.253") << slash24 << QStringList() << "192.168.10.252";
    // With 253 taken the search goes down to 252; 254 is free as well but is not chosen.
    QTest::newRow("254 never tried") << QByteArray("192.168.10.1") << slash24
                                     << QStringList{"192.168.10.253"} << "192.168.10.252";
    // Octets 200 to 253 are taken, so the first free one on the way down is 199.
    QTest::newRow("highest free") << QByteArray("192.168.10.1") << slash24
                                  << addresses("192.168.10.", 200, 253) << "192.168.10.199";
    QTest::newRow("another network")
        << QByteArray("10.0.5.1") << slash24 << QStringList() << "10.0.5.253";
    QTest::newRow("another network, its address taken")
        << QByteArray("10.0.5.1") << slash24 << QStringList{"10.0.5.253"} << "10.0.5.252";
    QTest::newRow("another network, a 192.168 address does not block it")
        << QByteArray("10.0.5.1") << slash24 << QStringList{"192.168.5.253"} << "10.0.5.253";
    // Empty parts between dots are dropped, so this reads as 10, 0, 5 and 1.
    QTest::newRow("runs of dots") << QByteArray("10..0...5.1") << slash24 << QStringList()
                                  << "10.0.5.253";
    QTest::newRow("leading dot") << QByteArray(".10.0.5.1") << slash24 << QStringList()
                                 << "10.0.5.253";
    QTest::newRow("more than four parts")
        << QByteArray("10.0.5.1.9") << slash24 << QStringList() << "10.0.5.253";
    // The leading digits give the own octet 7. Octets 8 to 253 are taken and 7 is skipped as the
    // interface's own, so 6 is chosen; if the text were not read as 7, the answer would be
    // 10.0.5.7.
    QTest::newRow("own octet of a digit and letters")
        << QByteArray("10.0.5.7abc") << slash24 << addresses("10.0.5.", 8, 253) << "10.0.5.6";
    // The same trap as the row above: the blank and the sign must not hide the own octet 7.
    QTest::newRow("own octet after a blank and a sign")
        << QByteArray("10.0.5. +7") << slash24 << addresses("10.0.5.", 8, 253) << "10.0.5.6";
    // Narrower than /24: only the hosts of the interface's own subnet, from
    // the top of its range down; never its network or broadcast address.
    QTest::newRow("/25, lower half")
        << QByteArray("10.0.5.1") << QByteArray("255.255.255.128") << QStringList() << "10.0.5.126";
    // Octet 200 lies in the half from 128 to 255, whose top host is 254. The limit of 253 still
    // applies, so the answer is the same as for a /24.
    QTest::newRow("/25, upper half") << QByteArray("10.0.5.200") << QByteArray("255.255.255.128")
                                     << QStringList() << "10.0.5.253";
    // 70 lies in the block from 64 to 127. 127 is the broadcast address and 126 is taken, which
    // leaves 125.
    QTest::newRow("/26, its top host taken")
        << QByteArray("10.0.5.70") << QByteArray("255.255.255.192") << QStringList{"10.0.5.126"}
        << "10.0.5.125";
    // 62 lies in the block from 32 to 63. 63 is the broadcast address and 62 the interface itself,
    // so 61 is the first candidate.
    QTest::newRow("/27, the own octet at the top")
        << QByteArray("10.0.5.62") << QByteArray("255.255.255.224") << QStringList() << "10.0.5.61";
    // The block from 0 to 3 has the hosts 1 and 2, and 1 is the interface's own.
    QTest::newRow("/30") << QByteArray("10.0.5.1") << QByteArray("255.255.255.252") << QStringList()
                         << "10.0.5.2";
    // A wider mask does not widen the search: only the last octet varies, and the third stays 5.
    QTest::newRow("/16, as /24") << QByteArray("10.0.5.1") << QByteArray("255.255.0.0")
                                 << QStringList() << "10.0.5.253";
    // Without a readable mask the search is the one of a /24.
    QTest::newRow("mask of three parts")
        << QByteArray("10.0.5.1") << QByteArray("255.255.255") << QStringList() << "10.0.5.253";
    // The set bits are not contiguous, so the mask is ignored as a whole. Using its last octet,
    // 128, would limit the search to the lower half and give 10.0.5.126.
    QTest::newRow("mask with a gap")
        << QByteArray("10.0.5.1") << QByteArray("255.0.255.128") << QStringList() << "10.0.5.253";
    QTest::newRow("empty mask") << QByteArray("10.0.5.1") << QByteArray() << QStringList()
                                << "10.0.5.253";
}

// The record is invalid, so the search always runs; the unknown key then ends each row at the
// handle, after the address is chosen.
void AutoSetCameraIP::candidateSearch()
{
    QFETCH(QByteArray, interfaceIp);
    QFETCH(QByteArray, mask);
    QFETCH(QStringList, taken);
    QFETCH(QString, address);
    // Set directly, so these addresses belong to no known camera and simply count as taken.
    gTSIPList = taken;
    LogCapture log;
    StdoutCapture out;

    const int result =
        autoSetCameraIP(onInterface(record(unknownKey, "valid", "10.9.9.9", interfaceIp), mask));

    QCOMPARE(result, TSR_E_NOT_FOUND);
    QCOMPARE(log.texts(QtDebugMsg), (QStringList{newAddressMessage(address), "\n"}));
    // The chosen address goes to the end, and the interface's own address is not added on this
    // path.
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

// Interface texts with too few parts to derive a network from. Only parts with something in them
// count, so dots do not make up the number.
void AutoSetCameraIP::fewerThanFourParts_data()
{
    QTest::addColumn<QByteArray>("interfaceIp");

    QTest::newRow("three parts") << QByteArray("192.168.10");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("dots only") << QByteArray("....");
    // Six pieces if split at every dot, but only 192, 168 and 10 are not empty.
    QTest::newRow("three parts among runs of dots") << QByteArray("192..168..10.");
    // Read past its end, the field would run into the mask "255.255.255.0".
    QTest::newRow("whole field, no NUL") << QByteArray("192.168.10").append(22, '.');
}

// Such an interface address must stop the call before anything changes: no address is listed and
// no SDK function is called.
void AutoSetCameraIP::fewerThanFourParts()
{
    QFETCH(QByteArray, interfaceIp);
    LogCapture log;
    StdoutCapture out;

    // Uses a key the simulator knows, so the empty call log shows an early return and not a handle
    // that could not be created.
    const int result = autoSetCameraIP(record(invalidCamera, "valid", "10.9.9.9", interfaceIp));

    QCOMPARE(result, TSR_E_INVALID_PARAMETER);
    QCOMPARE(log.texts(QtDebugMsg),
             QStringList{QStringLiteral("Interface ip address [%1] has fewer than four parts; "
                                        "address left as it is")
                             .arg(QString::fromLatin1(interfaceIp))});
    QCOMPARE(gTSIPList, QStringList());
    QCOMPARE(simhost::calls(), QStringList());
    QCOMPARE(out.text(), QString());
}

// Rows that leave no candidate. "taken" goes into the list, "held" into the set of enumerated
// addresses, and either is enough to rule an address out.
void AutoSetCameraIP::everyCandidateTaken_data()
{
    QTest::addColumn<QByteArray>("interfaceIp");
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QStringList>("held");

    const QByteArray slash24 = "255.255.255.0";
    // Octets 2 to 253 are taken and 1 is the interface's own. 254 is not tried, so nothing is
    // left.
    QTest::newRow("all but the own octet taken")
        << QByteArray("192.168.10.1") << slash24 << addresses("192.168.10.", 2, 253)
        << QStringList();
    // The one free octet, 9, is the interface's own and must not be given to a camera.
    QTest::newRow("only the own octet free")
        << QByteArray("192.168.10.9") << slash24
        << addresses("192.168.10.", 1, 8) + addresses("192.168.10.", 10, 253) << QStringList();
    // Neither source covers the range alone: the list rules out 2 to 127 and the enumerated set
    // 128 to 253, so a search that consulted just one would still find an address.
    QTest::newRow("half taken, half held by other devices")
        << QByteArray("192.168.10.1") << slash24 << addresses("192.168.10.", 2, 127)
        << addresses("192.168.10.", 128, 253);
    QTest::newRow("/30, the other host taken")
        << QByteArray("10.0.5.1") << QByteArray("255.255.255.252") << QStringList{"10.0.5.2"}
        << QStringList();
    QTest::newRow("/30, the other host held by another device")
        << QByteArray("10.0.5.1") << QByteArray("255.255.255.252") << QStringList()
        << QStringList{"10.0.5.2"};
    // A /31 has two addresses, 0 and 1 here, and no host between network and broadcast address, so
    // the search ends without a candidate even though nothing is taken.
    QTest::newRow("/31") << QByteArray("10.0.5.1") << QByteArray("255.255.255.254") << QStringList()
                         << QStringList();
    QTest::newRow("/32") << QByteArray("10.0.5.1") << QByteArray("255.255.255.255") << QStringList()
                         << QStringList();
}

// Running out of addresses must leave the camera untouched: the call returns TSR_E_NO_DATA without
// reaching the SDK, although the key is a known one.
void AutoSetCameraIP::everyCandidateTaken()
{
    QFETCH(QByteArray, interfaceIp);
    QFETCH(QByteArray, mask);
    QFETCH(QStringList, taken);
    QFETCH(QStringList, held);
    gTSIPList = taken;
    gTSEnumeratedIPs = QSet<QString>(held.begin(), held.end());
    LogCapture log;
    StdoutCapture out;

    const int result =
        autoSetCameraIP(onInterface(record(invalidCamera, "valid", "10.9.9.9", interfaceIp), mask));

    QCOMPARE(result, TSR_E_NO_DATA);
    QCOMPARE(log.texts(QtDebugMsg),
             QStringList{QStringLiteral("No free address left in the subnet of [%1]; address "
                                        "left as it is")
                             .arg(QString::fromLatin1(interfaceIp))});
    // The list is unchanged; in particular, the held addresses are not copied into it.
    QCOMPARE(gTSIPList, taken);
    QCOMPARE(simhost::calls(), QStringList());
    QCOMPARE(out.text(), QString());
}

void AutoSetCameraIP::unterminatedAddressesReadWithinTheirFields()
{
    // Each field full to its end; the next one would lengthen a text read past it.
    const QByteArray ip = QByteArray("192.168.10.5").append(20, '0');
    const QByteArray interfaceIp = QByteArray("192.168.10.1").append(20, 'x');
    // Both texts are 12 + 20 = 32 bytes. The check guards the test's premise: were the field
    // larger, a NUL would follow the text and nothing would be tested.
    QCOMPARE(ip.size(), TSR_ADDRESS_SIZE);
    QCOMPARE(interfaceIp.size(), TSR_ADDRESS_SIZE);

    QCOMPARE(autoSetCameraIP(record(unknownKey, "Valid", ip, interfaceIp)), 0);

    // Both texts are listed exactly as they stand in the fields, with the padding, and not as
    // parsed addresses.
    QCOMPARE(gTSIPList, (QStringList{QString::fromLatin1(interfaceIp), QString::fromLatin1(ip)}));
}

// The full path on a simulated device: choose an address, force it, read the device back, then
// open it and store the address persistently.
void AutoSetCameraIP::success()
{
    // Two entries on the interface's network that leave 253 free; they also show that the new
    // address is appended at the end of the logged list.
    gTSIPList = QStringList{"192.168.10.1", "192.168.10.21"};
    const QString key = QString::fromLatin1(invalidCamera);
    const _TSR_DeviceInfo device = enumerated(invalidCamera);
    // Follows enumerated(), whose own SDK use must not count among the calls compared below.
    simhost::clearCalls();
    LogCapture log;
    StdoutCapture out;

    const int result = autoSetCameraIP(device);

    // 1 stands for a camera that was re-addressed, as against 0 for one left alone and an SDK
    // status for a failure.
    QCOMPARE(result, 1);
    QCOMPARE(log.texts(QtDebugMsg),
             (QStringList{newAddressMessage("192.168.10.253"), "\n",
                          "Device ip address (after):[192.168.10.253]",
                          "Device [" + key +
                              "] ip address changed from [169.254.7.9] to "
                              "[192.168.10.253]",
                          R"(("192.168.10.1", "192.168.10.21", "192.168.10.253"))"}));
    QCOMPARE(out.text(), QString());
    // The order matters: the address is forced on a handle not yet opened, and the persistent
    // settings are written between open and close. The same address, mask and gateway go into both
    // steps.
    QCOMPARE(simhost::calls(),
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

    // Enumerated afresh, because device is a copy from before the call and still holds the old
    // address.
    const _TSR_DeviceInfo now = enumerated(invalidCamera);
    QCOMPARE(QByteArray(now.gige.ip), QByteArray("192.168.10.253"));
    QCOMPARE(QByteArray(now.gige.subnetMask), QByteArray("255.255.255.0"));
    QCOMPARE(QByteArray(now.gige.ipConfigValidity), QByteArray("Valid"));
    QCOMPARE(simhost::feature(invalidCamera, "GevCurrentIPConfigurationPersistentIP"), "true");
    QCOMPARE(simhost::feature(invalidCamera, "GevPersistentIPAddress"), "192.168.10.253");
}

// Each row makes one step fail. "printed" tells whether the message goes to standard output or to
// the debug log, "calls" lists the functions reached, and "forced" tells whether the camera has
// its new address by then.
void AutoSetCameraIP::sdkFailure_data()
{
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QByteArray>("feature");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("printed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("forced");

    // The calls made up to and including TSR_Open, shared by the rows that fail at that point or
    // later.
    const QStringList opened{"TSR_CreateHandle", "TSR_GIGE_ForceIpAddress", "TSR_GetDeviceInfo",
                             "TSR_Open"};
    const QStringList closed{"TSR_Close", "TSR_DestroyHandle"};
    const QByteArray none;
    // No handle came into being, so no TSR_DestroyHandle may follow.
    QTest::newRow("create handle") << QByteArray("TSR_CreateHandle") << none << -101 << true
                                   << "Create handle failed! ErrorCode[-101]\n"
                                   << QStringList{"TSR_CreateHandle"} << false;
    QTest::newRow("force address")
        << QByteArray("TSR_GIGE_ForceIpAddress") << none << -101 << true
        << "Set device ip failed! ErrorCode[-101]\n"
        << QStringList{"TSR_CreateHandle", "TSR_GIGE_ForceIpAddress", "TSR_DestroyHandle"} << false;
    // The address was forced before this step failed, so the camera has already moved although the
    // call reports an error.
    QTest::newRow("device info") << QByteArray("TSR_GetDeviceInfo") << none << -101 << true
                                 << "Get device info failed! ErrorCode[-101]\n"
                                 << QStringList{"TSR_CreateHandle", "TSR_GIGE_ForceIpAddress",
                                                "TSR_GetDeviceInfo", "TSR_DestroyHandle"}
                                 << true;
    // A failed open is followed by destroying the handle but not by closing it, as nothing was
    // opened.
    QTest::newRow("open") << QByteArray("TSR_Open") << none << -106 << true
                          << "Open camera failed! ErrorCode[-106]\n"
                          << opened + QStringList{"TSR_DestroyHandle"} << true;
    // From here on the device is open, so every failure has to close it and destroy the handle.
    // These messages go to the debug log.
    QTest::newRow("persistent IP switch")
        << QByteArray("TSR_SetBoolFeatureValue") << none << -101 << false
        << "Set GevCurrentIPConfigurationPersistentIP failed! ErrorCode[-101]\n"
        << opened + QStringList{"TSR_SetBoolFeatureValue"} + closed << true;
    // Without a feature name the failure hits the first string write, which is the address, and
    // the mask and gateway are not attempted.
    QTest::newRow("persistent address")
        << QByteArray("TSR_SetStringFeatureValue") << none << -101 << false
        << "Set GevPersistentIPAddress failed! ErrorCode[-101]\n"
        << opened + QStringList{"TSR_SetBoolFeatureValue", "TSR_SetStringFeatureValue"} + closed
        << true;
    // The persistent-address steps are three writes of one function; only
    // the write of the named feature fails.
    QTest::newRow("persistent mask")
        << QByteArray("TSR_SetStringFeatureValue") << QByteArray("GevPersistentSubnetMask") << -103
        << false << "Set GevPersistentSubnetMask failed! ErrorCode[-103]\n"
        << opened +
               QStringList{"TSR_SetBoolFeatureValue", "TSR_SetStringFeatureValue",
                           "TSR_SetStringFeatureValue"} +
               closed
        << true;
    // The last of the three writes fails, so all three appear in the calls; the status returned is
    // still the failure.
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
    // Read before the failure is set up, so that the enumeration cannot use it up or be hit by it.
    const _TSR_DeviceInfo device = enumerated(invalidCamera);
    if (feature.isEmpty())
        QCOMPARE(TSR_Sim_FailCall(invalidCamera, function, status, 1), TSR_OK);
    else
        QCOMPARE(TSR_Sim_FailFeatureCall(invalidCamera, function, feature, status, 1), TSR_OK);
    simhost::clearCalls();
    LogCapture log;
    StdoutCapture out;

    const int result = autoSetCameraIP(device);

    QCOMPARE(result, status);
    // Compares names only and in order; the arguments are covered by success().
    QCOMPARE(functionsCalled(), calls);
    const QStringList debug = log.texts(QtDebugMsg);
    // Choosing the address precedes the first SDK call, so these two messages come first whichever
    // step fails.
    QCOMPARE(debug.mid(0, 2), (QStringList{newAddressMessage("192.168.10.253"), "\n"}));
    if (printed) {
        QCOMPARE(out.text(), message);
    } else {
        // The failure must be the last thing logged, so nothing may be reported after it.
        QCOMPARE(debug.last(), message);
        QCOMPARE(out.text(), QString());
    }
    // The list is logged only on success; the chosen address stays listed
    // and a forced camera keeps its new address.
    QVERIFY(!debug.last().startsWith(QLatin1Char('(')));
    QCOMPARE(gTSIPList, QStringList{"192.168.10.253"});
    // Holds for every row: whichever step fails, the handle must have been released.
    QCOMPARE(TSR_Sim_OpenHandleCount(), 0);
    // Asks the simulator for the address the device has now, which separates failures before the
    // forced change from those after it.
    QCOMPARE(QByteArray(enumerated(invalidCamera).gige.ip),
             QByteArray(forced ? "192.168.10.253" : "169.254.7.9"));
}

QTEST_GUILESS_MAIN(AutoSetCameraIP)
#include "tst_autosetcameraip.moc"
