// The SDK core through the C API on the simulator: handle validation and the
// call log, enumeration, last-error texts and injected failures. What every
// backend answers alike (states, exclusive open, null arguments, features)
// is the contract suite's, tests/sdkcontract.
#include <QtTest>
#include <functional>
#include <map>
#include <thread>

#include "handlecalls.h"
#include "simtest.h"

using namespace simtest;

namespace {

// Every call that takes a handle, with harmless arguments.
const std::map<QString, handlecalls::Call>& handleCalls()
{
    // Built on first use and kept until the program ends, so the reference a test takes to one
    // entry stays valid.
    static const std::map<QString, handlecalls::Call> calls = handlecalls::everyCall();
    return calls;
}

void addEveryHandleCall()
{
    QTest::addColumn<QString>("function");
    // Only the name goes into the row; the test looks the call up again by it. A call added to the
    // map gets its own row without a change here.
    for (const auto& entry : handleCalls()) {
        QTest::newRow(qPrintable(entry.first)) << entry.first;
    }
}

}  // namespace

class SdkCoreTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row, so scene changes
    // and injected failures from one row do not reach the next.
    void init()
    {
        // Null stands for the built-in scene, the one with kCamera1, kCamera2 and kOther.
        QVERIFY(loadScene(nullptr));
        TSR_Sim_ClearCallLog();
    }

    void statusesHaveNamesAndTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("ok") << TSR_OK << "TSR_OK"
                            << "success";
        QTest::newRow("first") << TSR_E_ERROR << "TSR_E_ERROR"
                               << "unspecified failure";
        QTest::newRow("wrong state") << TSR_E_WRONG_STATE << "TSR_E_WRONG_STATE"
                                     << "call not allowed in the handle's state";
        QTest::newRow("last") << TSR_E_NOT_FOUND << "TSR_E_NOT_FOUND"
                              << "no visible device has the key";
        // -100 lies just between success, 0, and the first error, -101, and belongs to neither.
        QTest::newRow("between") << -100 << "TSR_E_UNKNOWN"
                                 << "unknown status";
        QTest::newRow("positive") << 1 << "TSR_E_UNKNOWN"
                                  << "unknown status";
    }
    void statusesHaveNamesAndTexts()
    {
        QFETCH(int, status);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QCOMPARE(QString(TSR_StatusName(status)), name);
        QCOMPARE(QString(TSR_StatusText(status)), text);
    }

    void invalidHandlesAreRefusedAndLogged_data() { addEveryHandleCall(); }
    void invalidHandlesAreRefusedAndLogged()
    {
        QFETCH(QString, function);
        const handlecalls::Call& call = handleCalls().at(function);

        TSR_HANDLE destroyed = nullptr;
        // This value was valid once, which makes it a different case from one that was never
        // issued.
        QCOMPARE(TSR_CreateHandle(&destroyed, TSR_CREATE_BY_KEY, kCamera1), TSR_OK);
        QCOMPARE(TSR_DestroyHandle(destroyed), TSR_OK);
        // Creating and destroying were logged too; without clearing, the count of three lines
        // below would be off.
        TSR_Sim_ClearCallLog();

        // The address of a local is a non-null value the SDK cannot have issued.
        int neverIssued = 0;
        for (TSR_HANDLE h : {TSR_HANDLE(nullptr), TSR_HANDLE(&neverIssued), destroyed}) {
            QCOMPARE(call(h), TSR_E_INVALID_HANDLE);
        }
        // Logged with the key "-" (feature calls also name their feature).
        const QStringList lines = callLog().split('\n', Qt::SkipEmptyParts);
        // Three bad handles give three lines: a refused call is logged just like one that
        // succeeds.
        QCOMPARE(lines.size(), 3);
        for (const QString& line : lines) {
            // A plain call logs "TSR_Close -", a feature call something like
            // "TSR_GetIntFeatureValue - Width". Comparing with the function name in front also
            // catches a call logged under another name.
            QVERIFY2(line == function + " -" || line.startsWith(function + " - "),
                     qPrintable(line));
        }
    }

    void lastErrorTextExplainsTheLatestCall()
    {
        // The first handle opens the camera exclusively, the second is only created, so the open
        // below meets a device that is taken.
        Handle first(kCamera1);
        Handle second(kCamera1, false);
        QCOMPARE(TSR_OpenEx(second, TSR_ACCESS_EXCLUSIVE), TSR_E_ACCESS_DENIED);
        QCOMPARE(QString(TSR_LastErrorText()),
                 QString("TSR_OpenEx: device %1 is open through another handle").arg(kCamera1));
        QCOMPARE(TSR_StartGrabbing(first), TSR_OK);
        // A call that succeeds empties the text, so the refusal above is no longer reported.
        QCOMPARE(QString(TSR_LastErrorText()), QString());
        QCOMPARE(TSR_SetIntFeatureValue(first, "NoSuchFeature", 1), TSR_E_NOT_SUPPORTED);
        QCOMPARE(QString(TSR_LastErrorText()),
                 QString("TSR_SetIntFeatureValue: no such feature or operation"));
        // The count of 1 is used up by the next call. With -1 the call after the unplug would
        // still report the injected failure.
        QCOMPARE(TSR_Sim_FailCall(kCamera1, "TSR_GetDeviceInfo", TSR_E_TIMEOUT, 1), TSR_OK);
        _TSR_DeviceInfo info{};
        QCOMPARE(TSR_GetDeviceInfo(first, &info), TSR_E_TIMEOUT);
        QCOMPARE(QString(TSR_LastErrorText()),
                 QString("TSR_GetDeviceInfo: failure injected by the simulator"));
        QCOMPARE(TSR_Sim_Unplug(kCamera1), TSR_OK);
        QCOMPARE(TSR_GetDeviceInfo(first, &info), TSR_E_NOT_CONNECTED);
        QCOMPARE(QString(TSR_LastErrorText()),
                 QString("TSR_GetDeviceInfo: device %1 went off the network; close the handle")
                     .arg(kCamera1));
        // Each thread has its own.
        QString elsewhere = "unset";
        // Joining before the comparison makes reading the string race-free. It starts as "unset",
        // so an empty result shows that the thread ran and found no text, although this thread has
        // one at that moment.
        std::thread([&] { elsewhere = TSR_LastErrorText(); }).join();
        QCOMPARE(elsewhere, QString());
    }

    // Set while open, kept through the handle's streams, back to the default at
    // the next open; refused while grabbing and outside what a socket takes.
    void streamSocketBufferLastsUntilClose()
    {
        const uint32_t fourMiB = 4u * 1024u * 1024u;
        Handle handle(kCamera1);
        uint32_t bytes = 0;
        // Read before anything is set, this is the default: 4 * 1024 * 1024 = 4194304 bytes.
        QCOMPARE(TSR_GetStreamSocketBuffer(handle, &bytes), TSR_OK);
        QCOMPARE(bytes, fourMiB);
        QCOMPARE(TSR_SetStreamSocketBuffer(handle, 1u << 20), TSR_OK);
        // Zero is below the range and 1u << 31, 2147483648, is one above its top. 0xffffffff must
        // come last, because the text checked next quotes it as 4294967295.
        for (uint32_t refused : {0u, 1u << 31, 0xffffffffu}) {
            QCOMPARE(TSR_SetStreamSocketBuffer(handle, refused), TSR_E_INVALID_PARAMETER);
        }
        QCOMPARE(QString(TSR_LastErrorText()),
                 QString("TSR_SetStreamSocketBuffer: a socket buffer of 4294967295 bytes; it "
                         "takes 1 to 2147483647"));
        // The largest accepted value differs from both the default and 1u << 20, so the reads
        // below can tell which of the three is in force.
        QCOMPARE(TSR_SetStreamSocketBuffer(handle, 0x7fffffffu), TSR_OK);
        QCOMPARE(TSR_StartGrabbing(handle), TSR_OK);
        QCOMPARE(TSR_SetStreamSocketBuffer(handle, 1u << 20), TSR_E_WRONG_STATE);
        // Reading is allowed while grabbing, and the refused set has left the value as it was.
        QCOMPARE(TSR_GetStreamSocketBuffer(handle, &bytes), TSR_OK);
        QCOMPARE(bytes, 0x7fffffffu);
        QCOMPARE(TSR_StopGrabbing(handle), TSR_OK);
        QCOMPARE(TSR_GetStreamSocketBuffer(handle, nullptr), TSR_E_INVALID_PARAMETER);
        // Closing drops the setting although the handle lives on; after the reopen the default is
        // back.
        QCOMPARE(TSR_Close(handle), TSR_OK);
        QCOMPARE(TSR_Open(handle), TSR_OK);
        QCOMPARE(TSR_GetStreamSocketBuffer(handle, &bytes), TSR_OK);
        QCOMPARE(bytes, fourMiB);
        // 1u << 20 is logged in decimal. The newline in the pattern makes the number end there, so
        // a longer one would not match.
        QVERIFY2(
            callLog().contains(QString("TSR_SetStreamSocketBuffer %1 1048576\n").arg(kCamera1)),
            qPrintable(callLog()));
        // The handle is still open here, so it is the missing device that is reported, and not the
        // handle's state.
        QCOMPARE(TSR_Sim_Unplug(kCamera1), TSR_OK);
        QCOMPARE(TSR_SetStreamSocketBuffer(handle, 1u << 20), TSR_E_NOT_CONNECTED);
        QCOMPARE(TSR_GetStreamSocketBuffer(handle, &bytes), TSR_E_NOT_CONNECTED);
    }

    void createHandleChecksItsArguments_data()
    {
        QTest::addColumn<bool>("withOutput");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("key");  // empty: null identifier
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("logged");
        QTest::newRow("unknown key") << true << 1 << QByteArray("TSR-NOPE") << TSR_E_NOT_FOUND
                                     << "TSR_CreateHandle TSR-NOPE\n";
        // Keys are compared exactly, so the same letters in lower case name no device.
        QTest::newRow("key differs in case")
            << true << 1 << QByteArray("tsr-gc1280m-a0001") << TSR_E_NOT_FOUND
            << "TSR_CreateHandle tsr-gc1280m-a0001\n";
        // The key is logged even though the call is refused for its missing output.
        QTest::newRow("null output")
            << false << 1 << QByteArray(kCamera1) << TSR_E_INVALID_PARAMETER
            << QString("TSR_CreateHandle %1\n").arg(kCamera1);
        // A default-made QByteArray is null, which the test turns into a null pointer.
        QTest::newRow("null identifier")
            << true << 1 << QByteArray() << TSR_E_INVALID_PARAMETER << "TSR_CreateHandle -\n";
        // With an unknown mode the identifier is not taken for a key, so the log shows "-"
        // although kCamera1 was given.
        QTest::newRow("unknown mode")
            << true << 0 << QByteArray(kCamera1) << TSR_E_NOT_SUPPORTED << "TSR_CreateHandle -\n";
        // An overlong key is simply not found rather than invalid. Of its 300 characters the log
        // keeps the first TSR_KEY_SIZE.
        QTest::newRow("key longer than a key field")
            << true << 1 << QByteArray(300, 'K') << TSR_E_NOT_FOUND
            << "TSR_CreateHandle " + QString(TSR_KEY_SIZE, 'K') + "\n";
    }
    void createHandleChecksItsArguments()
    {
        QFETCH(bool, withOutput);
        QFETCH(int, mode);
        QFETCH(QByteArray, key);
        QFETCH(int, status);
        QFETCH(QString, logged);
        int sentinel = 0;
        // Starting from a non-null value shows whether the call wrote to the output at all.
        TSR_HANDLE handle = &sentinel;
        QCOMPARE(TSR_CreateHandle(withOutput ? &handle : nullptr, mode,
                                  key.isNull() ? nullptr : key.constData()),
                 status);
        // A failed call sets the output to null, so a caller cannot go on with an old value.
        // Without an output the local keeps the sentinel's address.
        QCOMPARE(handle, withOutput ? TSR_HANDLE(nullptr) : TSR_HANDLE(&sentinel));
        QCOMPARE(callLog(), logged);
        // A refused create leaves no handle behind. The count is absolute, so a handle leaked
        // earlier would show up here as well.
        QCOMPARE(TSR_Sim_OpenHandleCount(), 0);
    }

    void handlesAreCountedAndNeverReused()
    {
        // Counts are compared with this baseline, so the test does not depend on the number being
        // zero.
        const int before = TSR_Sim_OpenHandleCount();
        TSR_HANDLE a = nullptr, b = nullptr, c = nullptr;
        QCOMPARE(TSR_CreateHandle(&a, TSR_CREATE_BY_KEY, kCamera1), TSR_OK);
        QCOMPARE(TSR_CreateHandle(&b, TSR_CREATE_BY_KEY, kCamera1), TSR_OK);
        QCOMPARE(TSR_Sim_OpenHandleCount(), before + 2);
        QCOMPARE(TSR_DestroyHandle(a), TSR_OK);
        // Destroying twice is refused by value and leaves the second handle untouched, as the
        // count further down confirms.
        QCOMPARE(TSR_DestroyHandle(a), TSR_E_INVALID_HANDLE);
        QCOMPARE(TSR_CreateHandle(&c, TSR_CREATE_BY_KEY, kCamera1), TSR_OK);
        // The third handle is created after the first is gone, when a reused address would be most
        // likely. If values came back, a stale copy of the first would silently reach the new
        // handle.
        QVERIFY(c != a && c != b);
        QCOMPARE(TSR_Sim_OpenHandleCount(), before + 2);
        QCOMPARE(TSR_DestroyHandle(b), TSR_OK);
        QCOMPARE(TSR_DestroyHandle(c), TSR_OK);
        QCOMPARE(TSR_Sim_OpenHandleCount(), before);
    }

    void enumerationListsTheVisibleDevicesInSceneOrder()
    {
        _TSR_DeviceList list{};
        QCOMPARE(TSR_EnumDevices(&list, TSR_INTERFACE_ALL), TSR_OK);
        // The device with the OTH key counts too: enumeration does not filter by key prefix.
        QCOMPARE(list.count, 3u);
        QCOMPARE(QString(list.devices[0].key), QString(kCamera1));
        QCOMPARE(QString(list.devices[1].key), QString(kCamera2));
        QCOMPARE(QString(list.devices[2].key), QString(kOther));
        QCOMPARE(TSR_EnumDevices(&list, TSR_INTERFACE_GIGE), TSR_OK);
        QCOMPARE(list.count, 3u);
        // Enumeration is about no single device, so its key column is "-", and the interface type
        // is not logged.
        QCOMPARE(callLog(), QString("TSR_EnumDevices -\nTSR_EnumDevices -\n"));
    }

    void enumerationRecordsBelongToTheCallingThread()
    {
        _TSR_DeviceList mine{};
        QCOMPARE(TSR_EnumDevices(&mine, TSR_INTERFACE_ALL), TSR_OK);
        // This points into the SDK's own storage and is not a copy, which is why another thread's
        // enumeration could matter.
        const _TSR_DeviceInfo* records = mine.devices;
        int otherStatus = TSR_E_ERROR;
        std::thread other([&] {
            _TSR_DeviceList theirs{};
            // The scene has a single, different camera, so shared records would show its key
            // afterwards. A failing QVERIFY returns from this lambda only; otherStatus then stays
            // TSR_E_ERROR and the comparison after the join fails.
            QVERIFY(loadScene(R"({"cameras": [{"key": "TSR-ONLY-0001"}]})"));
            otherStatus = TSR_EnumDevices(&theirs, TSR_INTERFACE_ALL);
        });
        // The other thread has finished its enumeration before the records are read again.
        other.join();
        QCOMPARE(otherStatus, TSR_OK);
        QCOMPARE(QString(records[0].key), QString(kCamera1));
        QCOMPARE(QString(records[2].key), QString(kOther));
    }

    void failedEnumerationLeavesAnEmptyList_data()
    {
        QTest::addColumn<uint>("interfaceType");
        QTest::addColumn<bool>("injected");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown interface type") << 7u << false << TSR_E_INVALID_PARAMETER;
        QTest::newRow("injected failure") << 0u << true << TSR_E_TIMEOUT;
    }
    void failedEnumerationLeavesAnEmptyList()
    {
        QFETCH(uint, interfaceType);
        QFETCH(bool, injected);
        QFETCH(int, status);
        if (injected) {
            // Enumeration has no device, so "-" is the key that matches it.
            QCOMPARE(TSR_Sim_FailCall("-", "TSR_EnumDevices", TSR_E_TIMEOUT, 1), TSR_OK);
        }
        _TSR_DeviceInfo stale{};
        // Count and pointer start out filled, so the checks below prove that the failing call
        // reset both and did not just leave an empty list alone.
        _TSR_DeviceList list{5, &stale};
        QCOMPARE(TSR_EnumDevices(&list, interfaceType), status);
        QCOMPARE(list.count, 0u);
        QCOMPARE(list.devices, static_cast<_TSR_DeviceInfo*>(nullptr));
        // The injected failure had a count of 1 and is used up, so in both rows this status comes
        // from the null check.
        QCOMPARE(TSR_EnumDevices(nullptr, TSR_INTERFACE_ALL), TSR_E_INVALID_PARAMETER);
    }

    void destroyingAnOpenHandleReleasesTheDevice()
    {
        Handle first(kCamera1);
        QCOMPARE(TSR_StartGrabbing(first), TSR_OK);
        // The handle is still open and grabbing; destroying it without a stop or close must free
        // the exclusive access.
        first.destroy();
        // The constructor opens the camera exclusively, which would be denied if the first handle
        // still held it.
        Handle second(kCamera1);
        QCOMPARE(second.openStatus(), TSR_OK);
    }

    void callLogWritesEachCallInItsFormat_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("line");
        // The first word of a row's call picks the function in the test, the second, if there is
        // one, is the number passed to it.
        const QString k = kCamera1;
        QTest::newRow("double whole")
            << "double 20"
            << "TSR_SetDoubleFeatureValue " + k + " AcquisitionFrameRate 20";
        // 0.1 has no exact binary form; the log shows the short text and not a long tail of
        // digits.
        QTest::newRow("double fraction")
            << "double 0.1"
            << "TSR_SetDoubleFeatureValue " + k + " AcquisitionFrameRate 0.1";
        // Large and tiny values switch to an exponent of at least two digits: 1e6 becomes 1e+06.
        QTest::newRow("double large")
            << "double 1e6"
            << "TSR_SetDoubleFeatureValue " + k + " AcquisitionFrameRate 1e+06";
        QTest::newRow("double tiny")
            << "double 1.5e-7"
            << "TSR_SetDoubleFeatureValue " + k + " AcquisitionFrameRate 1.5e-07";
        QTest::newRow("int negative") << "int -5"
                                      << "TSR_SetIntFeatureValue " + k + " Sharpness -5";
        // This is 2^53 + 1, which a double cannot hold. Had the value passed through one on its
        // way to the log, the last digit would be wrong.
        QTest::newRow("int large") << "int 9007199254740993"
                                   << "TSR_SetIntFeatureValue " + k + " Sharpness 9007199254740993";
        QTest::newRow("bool") << "bool"
                              << "TSR_SetBoolFeatureValue " + k +
                                     " AcquisitionFrameRateEnable true";
        // The enum value is logged as a decimal number, not by its symbol.
        QTest::newRow("enum value") << "enumvalue"
                                    << "TSR_SetEnumFeatureValue " + k + " PixelFormat 17301505";
        QTest::newRow("enum symbol")
            << "symbol"
            << "TSR_SetEnumFeatureSymbol " + k + " UserSetSelector Default";
        QTest::newRow("string") << "string"
                                << "TSR_SetStringFeatureValue " + k +
                                       " GevPersistentIPAddress 192.168.10.77";
        // An empty value adds nothing, not even a space after the feature's name.
        QTest::newRow("empty string")
            << "emptystring"
            << "TSR_SetStringFeatureValue " + k + " GevPersistentIPAddress";
        // A getter logs the feature it asked for but not the value it read.
        QTest::newRow("getter") << "get"
                                << "TSR_GetDoubleFeatureMax " + k + " AcquisitionFrameRate";
        QTest::newRow("command") << "command"
                                 << "TSR_ExecuteCommandFeature " + k + " UserSetLoad";
        QTest::newRow("force ip") << "forceip"
                                  << "TSR_GIGE_ForceIpAddress " + k +
                                         " 192.168.10.99 255.255.255.0 0.0.0.0";
        QTest::newRow("plain") << "start"
                               << "TSR_StartGrabbing " + k;
    }
    void callLogWritesEachCallInItsFormat()
    {
        QFETCH(QString, call);
        QFETCH(QString, line);
        Handle h(kCamera1);
        // Creating and opening the handle were logged as well; clearing here leaves exactly one
        // line to compare.
        TSR_Sim_ClearCallLog();
        const QStringList words = call.split(' ');
        const QString what = words[0];
        // The statuses are ignored throughout these branches, because only the logged line is
        // under test.
        if (what == "double")
            TSR_SetDoubleFeatureValue(h, "AcquisitionFrameRate", words[1].toDouble());
        if (what == "int") TSR_SetIntFeatureValue(h, "Sharpness", words[1].toLongLong());
        if (what == "bool") TSR_SetBoolFeatureValue(h, "AcquisitionFrameRateEnable", true);
        if (what == "enumvalue") TSR_SetEnumFeatureValue(h, "PixelFormat", TSR_PIXEL_MONO8);
        if (what == "symbol") TSR_SetEnumFeatureSymbol(h, "UserSetSelector", "Default");
        if (what == "string")
            TSR_SetStringFeatureValue(h, "GevPersistentIPAddress", "192.168.10.77");
        if (what == "emptystring") TSR_SetStringFeatureValue(h, "GevPersistentIPAddress", "");
        if (what == "get") {
            double v;
            TSR_GetDoubleFeatureMax(h, "AcquisitionFrameRate", &v);
        }
        if (what == "command") TSR_ExecuteCommandFeature(h, "UserSetLoad");
        if (what == "forceip")
            TSR_GIGE_ForceIpAddress(h, "192.168.10.99", "255.255.255.0", "0.0.0.0");
        if (what == "start") TSR_StartGrabbing(h);
        // The whole log is compared, so a second line from the same call would fail too. The
        // handle's destructor runs only after this.
        QCOMPARE(callLog(), line + "\n");
    }

    void injectedFailuresCountDown_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("failingFeature");  // empty: the whole function
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");  // status of each of five calls, 0 = OK
        // A null array is also empty, which makes the test inject for the whole function.
        const QByteArray any;
        QTest::newRow("once") << kCamera1 << any << 1 << "-101 0 0 0 0";
        QTest::newRow("three times") << kCamera1 << any << 3 << "-101 -101 -101 0 0";
        // A count of -1 does not run out, while a positive one goes down by one with each failure.
        QTest::newRow("every call") << kCamera1 << any << -1 << "-101 -101 -101 -101 -101";
        // "*" matches whichever device the handle belongs to.
        QTest::newRow("any device") << "*" << any << 2 << "-101 -101 0 0 0";
        QTest::newRow("another device") << kCamera2 << any << -1 << "0 0 0 0 0";
        // "-" does not work as a wildcard: calls on a handle with a device pass it by.
        QTest::newRow("calls without a device") << "-" << any << -1 << "0 0 0 0 0";
        QTest::newRow("the feature, once")
            << kCamera1 << QByteArray("Gamma") << 1 << "-101 0 0 0 0";
        QTest::newRow("the feature, every call")
            << kCamera1 << QByteArray("Gamma") << -1 << "-101 -101 -101 -101 -101";
        QTest::newRow("the feature, any device")
            << "*" << QByteArray("Gamma") << 2 << "-101 -101 0 0 0";
        QTest::newRow("the feature on another device")
            << kCamera2 << QByteArray("Gamma") << -1 << "0 0 0 0 0";
        // The rule names GainRaw and the test sets Gamma, so it does not match.
        QTest::newRow("another feature") << kCamera1 << QByteArray("GainRaw") << -1 << "0 0 0 0 0";
    }
    void injectedFailuresCountDown()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, failingFeature);
        QFETCH(int, count);
        QFETCH(QString, expected);
        Handle h(kCamera1);
        const QByteArray device = key.toUtf8();
        QCOMPARE(failingFeature.isEmpty()
                     ? TSR_Sim_FailCall(device, "TSR_SetDoubleFeatureValue", TSR_E_ERROR, count)
                     : TSR_Sim_FailFeatureCall(device, "TSR_SetDoubleFeatureValue", failingFeature,
                                               TSR_E_ERROR, count),
                 TSR_OK);
        QStringList seen;
        for (int i = 0; i < 5; ++i) {
            // The five calls send 2, 2.25, 2.5, 2.75 and 3, all different, so the value left at
            // the end tells which call was the last to take effect.
            seen << QString::number(TSR_SetDoubleFeatureValue(h, "Gamma", 2.0 + i * 0.25));
        }
        QCOMPARE(seen.join(' '), expected);
        // Failed calls did nothing, and every call was logged.
        const int succeeded = seen.count("0");
        // Failures come first in these rows, so if one call succeeded the fifth did too and left
        // 2.0 + 4 * 0.25 = 3. If none did, Gamma still has the scene's 1.
        QCOMPARE(feature(kCamera1, "Gamma"),
                 succeeded == 0 ? QString("1") : QString::number(2.0 + 4 * 0.25));
        QCOMPARE(callLog().count("TSR_SetDoubleFeatureValue"), 5);
    }

    void injectedFailureRulesCombine()
    {
        Handle h(kCamera1);
        QCOMPARE(TSR_Sim_FailCall("*", "TSR_GetIntFeatureValue", TSR_E_TIMEOUT, -1), TSR_OK);
        // This rule is added after the catch-all yet overlaps it. The order of the results below
        // comes from how specific a rule is.
        QCOMPARE(TSR_Sim_FailCall(kCamera1, "TSR_GetIntFeatureValue", TSR_E_ACCESS_DENIED, 1),
                 TSR_OK);
        // 7 is not the camera's width, so it shows that failing reads leave the output alone.
        int64_t width = 7;
        // The device's own entry first, then the catch-all.
        QCOMPARE(TSR_GetIntFeatureValue(h, "Width", &width), TSR_E_ACCESS_DENIED);
        QCOMPARE(TSR_GetIntFeatureValue(h, "Width", &width), TSR_E_TIMEOUT);
        QCOMPARE(width, int64_t(7));
        // Status 0 together with count 0 removes the rule for this key and function; otherwise its
        // count of -1 would keep it going.
        QCOMPARE(TSR_Sim_FailCall("*", "TSR_GetIntFeatureValue", 0, 0), TSR_OK);
        QCOMPARE(TSR_GetIntFeatureValue(h, "Width", &width), TSR_OK);
        QCOMPARE(width, int64_t(1280));
        // "-" is for calls without a device, such as those on a null handle.
        QCOMPARE(TSR_Sim_FailCall("-", "TSR_Close", TSR_E_TIMEOUT, -1), TSR_OK);
        // The injected status wins over TSR_E_INVALID_HANDLE, so rules are looked up before the
        // handle is refused.
        QCOMPARE(TSR_Close(nullptr), TSR_E_TIMEOUT);
        QCOMPARE(TSR_Close(h), TSR_OK);
    }

    void featureFailuresComeBeforeFunctionFailures()
    {
        Handle h(kCamera1);
        const char* function = "TSR_GetIntFeatureValue";
        QCOMPARE(TSR_Sim_FailCall(kCamera1, function, TSR_E_TIMEOUT, -1), TSR_OK);
        // Even a feature rule for "*" comes before a function rule that names the device: the
        // feature counts for more than the key.
        QCOMPARE(TSR_Sim_FailFeatureCall("*", function, "Width", TSR_E_ACCESS_DENIED, 1), TSR_OK);
        QCOMPARE(TSR_Sim_FailFeatureCall(kCamera1, function, "Width", TSR_E_NOT_CONNECTED, 1),
                 TSR_OK);
        int64_t value = 7;
        // The device's feature entry, then the catch-all one, then the function's.
        QCOMPARE(TSR_GetIntFeatureValue(h, "Width", &value), TSR_E_NOT_CONNECTED);
        QCOMPARE(TSR_GetIntFeatureValue(h, "Width", &value), TSR_E_ACCESS_DENIED);
        QCOMPARE(TSR_GetIntFeatureValue(h, "Width", &value), TSR_E_TIMEOUT);
        // No rule names Height yet, so the function's own applies at once.
        QCOMPARE(TSR_GetIntFeatureValue(h, "Height", &value), TSR_E_TIMEOUT);
        QCOMPARE(value, int64_t(7));
        // Clearing the function's entry leaves a feature's entry in place.
        QCOMPARE(TSR_Sim_FailFeatureCall(kCamera1, function, "Height", TSR_E_ERROR, -1), TSR_OK);
        // This goes through TSR_Sim_FailCall and so removes only the rule without a feature;
        // Height keeps failing with its own status.
        QCOMPARE(TSR_Sim_FailCall(kCamera1, function, 0, 0), TSR_OK);
        QCOMPARE(TSR_GetIntFeatureValue(h, "Height", &value), TSR_E_ERROR);
        // Both Width rules had a count of 1 and are used up, and the function's rule is gone, so
        // the read gets through.
        QCOMPARE(TSR_GetIntFeatureValue(h, "Width", &value), TSR_OK);
        QCOMPARE(value, int64_t(1280));
        // A feature entry covers one function only.
        double height = 0.0;
        QCOMPARE(TSR_GetDoubleFeatureValue(h, "Height", &height), TSR_OK);
        // A feature's rule is removed the same way, but through the call that names the feature.
        QCOMPARE(TSR_Sim_FailFeatureCall(kCamera1, function, "Height", 0, 0), TSR_OK);
        QCOMPARE(TSR_GetIntFeatureValue(h, "Height", &value), TSR_OK);
        QCOMPARE(value, int64_t(1024));
    }

    void failCallChecksItsArguments_data()
    {
        QTest::addColumn<QByteArray>("function");
        QTest::addColumn<QByteArray>("feature");  // null: TSR_Sim_FailCall
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("error");
        // Being null, this sends a row to TSR_Sim_FailCall.
        const QByteArray none;
        QTest::newRow("not a TSR_ function") << QByteArray("TSR_Frobnicate") << none << -101 << 1
                                             << "\"TSR_Frobnicate\" is not a TSR_ function";
        // The simulator's control functions cannot be made to fail themselves.
        QTest::newRow("control function") << QByteArray("TSR_Sim_Plug") << none << -101 << 1
                                          << "\"TSR_Sim_Plug\" is not a TSR_ function";
        // Status 0 is refused here because the count is 1; only with count 0 does it mean removing
        // a rule.
        QTest::newRow("zero status") << QByteArray("TSR_Open") << none << 0 << 1
                                     << "an injected failure needs a nonzero status";
        QTest::newRow("count below -1")
            << QByteArray("TSR_Open") << none << -101 << -2 << "count must be -1, 0 or positive";
        QTest::newRow("feature of no TSR_ function")
            << QByteArray("TSR_Frobnicate") << QByteArray("Width") << -101 << 1
            << "\"TSR_Frobnicate\" is not a TSR_ function";
        QTest::newRow("feature of a function without one")
            << QByteArray("TSR_Open") << QByteArray("Width") << -101 << 1
            << "\"TSR_Open\" takes no feature";
        // The call takes texts and logs them, but an address is not a feature's name.
        QTest::newRow("feature of the address call")
            << QByteArray("TSR_GIGE_ForceIpAddress") << QByteArray("192.168.10.99") << -101 << 1
            << "\"TSR_GIGE_ForceIpAddress\" takes no feature";
        // An array made from "" is empty but not null, so this row does reach the feature call,
        // with an empty name.
        QTest::newRow("empty feature") << QByteArray("TSR_GetIntFeatureValue") << QByteArray("")
                                       << -101 << 1 << "no feature given";
        QTest::newRow("feature, zero status")
            << QByteArray("TSR_GetIntFeatureValue") << QByteArray("Width") << 0 << 1
            << "an injected failure needs a nonzero status";
        QTest::newRow("feature, count below -1")
            << QByteArray("TSR_GetIntFeatureValue") << QByteArray("Width") << -101 << -2
            << "count must be -1, 0 or positive";
    }
    void failCallChecksItsArguments()
    {
        QFETCH(QByteArray, function);
        QFETCH(QByteArray, feature);
        QFETCH(int, status);
        QFETCH(int, count);
        QFETCH(QString, error);
        // This must ask isNull() and not isEmpty(), or the row with the empty feature would go to
        // the wrong function.
        QCOMPARE(feature.isNull() ? TSR_Sim_FailCall(kCamera1, function.constData(), status, count)
                                  : TSR_Sim_FailFeatureCall(kCamera1, function.constData(),
                                                            feature.constData(), status, count),
                 TSR_E_INVALID_PARAMETER);
        // The simulator's control calls keep their error text apart from TSR_LastErrorText().
        QCOMPARE(QString(TSR_Sim_LastError()), error);
    }

    void failFeatureCallRefusesNullArguments()
    {
        // These cases stand outside the table because a null feature there selects the other
        // function.
        QCOMPARE(TSR_Sim_FailFeatureCall(kCamera1, "TSR_GetIntFeatureValue", nullptr, -101, 1),
                 TSR_E_INVALID_PARAMETER);
        QCOMPARE(QString(TSR_Sim_LastError()), QString("no feature given"));
        // A missing key and a missing function share one text, so it does not tell which was null.
        QCOMPARE(TSR_Sim_FailFeatureCall(nullptr, "TSR_GetIntFeatureValue", "Width", -101, 1),
                 TSR_E_INVALID_PARAMETER);
        QCOMPARE(QString(TSR_Sim_LastError()), QString("no key or no function given"));
        QCOMPARE(TSR_Sim_FailFeatureCall(kCamera1, nullptr, "Width", -101, 1),
                 TSR_E_INVALID_PARAMETER);
        QCOMPARE(QString(TSR_Sim_LastError()), QString("no key or no function given"));
    }

    void sceneFailuresArePreloaded()
    {
        // The statuses are the plain numbers of those expected below: -106 access denied, -108
        // timeout, -110 not connected, -103 invalid parameter. An entry without a count fails on
        // every call.
        QVERIFY(loadScene(R"({"cameras": [{"key": "TSR-FAIL-0001", "failures": [
            {"function": "TSR_OpenEx", "status": -106, "count": 2},
            {"function": "TSR_GetIntFeatureValue", "status": -108},
            {"function": "TSR_GetIntFeatureValue", "feature": "Width", "status": -110,
             "count": 1},
            {"function": "TSR_SetStringFeatureValue", "feature": "GevPersistentSubnetMask",
             "status": -103}]}]})"));
        // The handle is not opened here, since the constructor's attempt would use up one of the
        // two failures meant for TSR_OpenEx.
        Handle h("TSR-FAIL-0001", false);
        QCOMPARE(TSR_OpenEx(h, TSR_ACCESS_EXCLUSIVE), TSR_E_ACCESS_DENIED);
        QCOMPARE(TSR_OpenEx(h, TSR_ACCESS_EXCLUSIVE), TSR_E_ACCESS_DENIED);
        QCOMPARE(TSR_OpenEx(h, TSR_ACCESS_EXCLUSIVE), TSR_OK);
        int64_t v = 0;
        // Three failures in a row show that the entry without a count does not run out.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(TSR_GetIntFeatureValue(h, "Height", &v), TSR_E_TIMEOUT);
        }
        // The Width entry has a count of 1 and comes first; the second read falls through to the
        // function's entry.
        QCOMPARE(TSR_GetIntFeatureValue(h, "Width", &v), TSR_E_NOT_CONNECTED);
        QCOMPARE(TSR_GetIntFeatureValue(h, "Width", &v), TSR_E_TIMEOUT);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(TSR_SetStringFeatureValue(h, "GevPersistentSubnetMask", "255.255.0.0"),
                     TSR_E_INVALID_PARAMETER);
        }
        // The same function with another feature goes through, so the rule is tied to the subnet
        // mask alone.
        QCOMPARE(TSR_SetStringFeatureValue(h, "GevPersistentDefaultGateway", "10.0.0.1"), TSR_OK);
        QCOMPARE(feature("TSR-FAIL-0001", "GevPersistentSubnetMask"), QString("0.0.0.0"));
        // A new scene brings its own failures only.
        QVERIFY(loadScene(nullptr));
        Handle fresh(kCamera1);
        // Height timed out in the scene before; that the same read now succeeds shows the old rule
        // is gone.
        QCOMPARE(TSR_GetIntFeatureValue(fresh, "Height", &v), TSR_OK);
    }
};

// As no window is needed, this main sets up a QCoreApplication and then runs the slots.
QTEST_GUILESS_MAIN(SdkCoreTest)
#include "tst_sdkcore.moc"
