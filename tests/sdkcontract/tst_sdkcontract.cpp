// The C API's contract, the same on every backend: which calls run in which
// handle state and what they answer elsewhere, what a lost device answers,
// how features of each node type are written, read and converted, and which
// outputs a refused call leaves alone. Built once per backend, each with its
// own device fixture (devicefixture.h); on the GigE backend it runs against
// both of the test peer's descriptions.
#include <QMap>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "TSSDK.h"
#include "devicefixture.h"
#include "handlecalls.h"
#include "linkevents.h"

namespace {

// A handle of the fixture's device, brought into a state; destroyed with it.
class Handle {
public:
    // Each state includes the steps of the ones before it: Grabbing is created, opened, attached
    // and started.
    enum State { Created, Open, Grabbing };

    // Goes as far as the state asks and stops at the first refusal, whose status stays in status_.
    // Nothing is thrown, so a test has to check ready() before it relies on the state. With the
    // device open through another handle, for instance, Grabbing ends at TSR_OpenEx with
    // TSR_E_ACCESS_DENIED, and neither the attach nor the start is tried.
    explicit Handle(State state = Open)
    {
        const QByteArray key = devicefixture::key();
        status_ = TSR_CreateHandle(&handle_, TSR_CREATE_BY_KEY, key.constData());
        if (status_ == TSR_OK && state != Created) {
            status_ = TSR_OpenEx(handle_, TSR_ACCESS_EXCLUSIVE);
        }
        if (status_ == TSR_OK && state == Grabbing) {
            // The sink has to be attached before the start, as TSR_AttachGrabbing answers
            // TSR_E_WRONG_STATE on a grabbing handle.
            status_ = TSR_AttachGrabbing(handle_, frameSink, nullptr);
            if (status_ == TSR_OK) {
                status_ = TSR_StartGrabbing(handle_);
            }
        }
        if (status_ != TSR_OK) {
            qWarning("bringing %s into its state: %s, %s", key.constData(), TSR_StatusName(status_),
                     TSR_LastErrorText());
        }
    }
    // Runs whatever state the handle is in, also when creation was refused or the test has
    // destroyed the handle itself. The state table expects TSR_E_INVALID_HANDLE for both a null
    // and a destroyed handle.
    ~Handle() { TSR_DestroyHandle(handle_); }
    // A copy would destroy the same handle a second time.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool ready() const { return status_ == TSR_OK; }
    // Lets the object be passed straight to the C API. The value is only borrowed and turns stale
    // when the object goes out of scope.
    operator TSR_HANDLE() const { return handle_; }

private:
    static void frameSink(_TSR_Frame*, void*) {}

    TSR_HANDLE handle_ = nullptr;
    int status_ = TSR_OK;
};

// Names the function that writeFeature calls for the same kind. The two chains must stay in step,
// because writesAreCheckedAndConverted expects a refusal's text to start with this name. A kind
// without a line of its own, such as "command", gives TSR_ExecuteCommandFeature.
const char* setterOf(const QString& kind)
{
    if (kind == "int") return "TSR_SetIntFeatureValue";
    if (kind == "double") return "TSR_SetDoubleFeatureValue";
    if (kind == "bool") return "TSR_SetBoolFeatureValue";
    if (kind == "symbol") return "TSR_SetEnumFeatureSymbol";
    if (kind == "enumvalue") return "TSR_SetEnumFeatureValue";
    if (kind == "string") return "TSR_SetStringFeatureValue";
    return "TSR_ExecuteCommandFeature";
}

// Converts the row's text to the argument type of the kind's setter. Qt's conversions give 0 for
// text that is no number, so a mistyped row writes 0 instead of failing here, and any bool text
// but "true" writes false. A command reaches the last line, where the value is ignored.
int writeFeature(TSR_HANDLE h, const QString& kind, const char* name, const QString& value)
{
    if (kind == "int") return TSR_SetIntFeatureValue(h, name, value.toLongLong());
    if (kind == "double")
        return TSR_SetDoubleFeatureValue(h, name, value == "nan" ? std::nan("") : value.toDouble());
    if (kind == "bool") return TSR_SetBoolFeatureValue(h, name, value == "true");
    if (kind == "symbol") return TSR_SetEnumFeatureSymbol(h, name, value.toUtf8().constData());
    if (kind == "enumvalue") return TSR_SetEnumFeatureValue(h, name, value.toUInt());
    if (kind == "string") return TSR_SetStringFeatureValue(h, name, value.toUtf8().constData());
    return TSR_ExecuteCommandFeature(h, name);
}

// The feature's value through the kind's getter; "<STATUS_NAME>" when refused.
QString readFeature(TSR_HANDLE h, const QString& kind, const char* name)
{
    // Stays in place for a kind that has no getter below, such as "enumvalue", which therefore
    // reads as "<TSR_E_ERROR>" and not as an empty value.
    int status = TSR_E_ERROR;
    QString value;
    if (kind == "int") {
        int64_t got = 0;
        status = TSR_GetIntFeatureValue(h, name, &got);
        value = QString::number(got);
    } else if (kind == "double") {
        double got = 0;
        status = TSR_GetDoubleFeatureValue(h, name, &got);
        // The default format keeps six significant digits: 10000 gives "10000" and 2.25 gives
        // "2.25", but 1000000 would give "1e+06". Expected values in the rows have to be written
        // in this form.
        value = QString::number(got);
    } else if (kind == "bool") {
        bool got = false;
        status = TSR_GetBoolFeatureValue(h, name, &got);
        value = got ? "true" : "false";
    } else if (kind == "symbol" || kind == "string") {
        // Room for 63 bytes and the terminating zero. A longer text would be refused and read as
        // the status name, since the getters do not cut texts.
        char got[64] = {};
        status = kind == "symbol" ? TSR_GetEnumFeatureSymbol(h, name, got, sizeof got)
                                  : TSR_GetStringFeatureValue(h, name, got, sizeof got);
        value = QString::fromUtf8(got);
    }
    return status == TSR_OK ? value : QStringLiteral("<%1>").arg(TSR_StatusName(status));
}

// The node type of a feature on the device under test.
int expectedType(const QByteArray& name)
{
    // Only features whose type is the same on each backend belong here; any other name takes the
    // fixture's answer, even one the fixture has no rule for. ReverseY and TriggerSource are in
    // neither place, so a write row on them must keep onlyOnType at 0, which leaves this function
    // uncalled.
    static const QMap<QByteArray, int> common{
        {"Width", TSR_FEATURE_INTEGER},
        {"GevHeartbeatTimeout", TSR_FEATURE_INTEGER},
        {"ExposureTime", TSR_FEATURE_FLOAT},
        {"Gamma", TSR_FEATURE_FLOAT},
        {"AcquisitionFrameRate", TSR_FEATURE_FLOAT},
        {"ReverseX", TSR_FEATURE_BOOLEAN},
        {"TriggerMode", TSR_FEATURE_ENUMERATION},
        {"UserSetLoad", TSR_FEATURE_COMMAND},
    };
    return common.value(name, devicefixture::nodeType(name));
}

QString typeName(int type)
{
    // Spells out the three types that the fixtures' nodeType returns. Other types come out as
    // their number, which still tells them apart in a comparison.
    switch (type) {
        case TSR_FEATURE_INTEGER:
            return "Integer";
        case TSR_FEATURE_FLOAT:
            return "Float";
        case TSR_FEATURE_STRING:
            return "String";
    }
    return QString::number(type);
}

// The states of a handle that a call can meet, as rows of the state table.
const QStringList kStates{"unknown", "destroyed", "created", "open", "grabbing"};

// What each call answers in the states created, open and grabbing: O for
// TSR_OK, W for TSR_E_WRONG_STATE. Written out here, not taken from the
// core, so that a change of the core's table shows.
const std::map<QString, QByteArray> kAnswers{
    {"TSR_DestroyHandle", "OOO"},
    {"TSR_Open", "OWW"},
    {"TSR_OpenEx", "OWW"},
    {"TSR_Close", "WOO"},
    {"TSR_GetDeviceInfo", "OOO"},
    {"TSR_AttachGrabbing", "WOW"},
    {"TSR_SubscribeConnectArg", "WOO"},
    {"TSR_StartGrabbing", "WOW"},
    {"TSR_StopGrabbing", "WWO"},
    {"TSR_GetStreamStatistics", "WOO"},
    {"TSR_SetStreamSocketBuffer", "WOW"},
    {"TSR_GetStreamSocketBuffer", "WOO"},
    {"TSR_ExecuteCommandFeature", "WOO"},
    {"TSR_SetBoolFeatureValue", "WOO"},
    {"TSR_GetBoolFeatureValue", "WOO"},
    {"TSR_SetEnumFeatureSymbol", "WOO"},
    {"TSR_GetEnumFeatureSymbol", "WOO"},
    {"TSR_SetEnumFeatureValue", "WOO"},
    {"TSR_GetEnumFeatureValue", "WOO"},
    {"TSR_SetIntFeatureValue", "WOO"},
    {"TSR_GetIntFeatureValue", "WOO"},
    {"TSR_GetIntFeatureMin", "WOO"},
    {"TSR_GetIntFeatureMax", "WOO"},
    {"TSR_SetDoubleFeatureValue", "WOO"},
    {"TSR_GetDoubleFeatureValue", "WOO"},
    {"TSR_GetDoubleFeatureMin", "WOO"},
    {"TSR_GetDoubleFeatureMax", "WOO"},
    {"TSR_SetStringFeatureValue", "WOO"},
    {"TSR_GetStringFeatureValue", "WOO"},
    {"TSR_ListFeatures", "WOO"},
    {"TSR_GetEnumFeatureSymbolAt", "WOO"},
    {"TSR_GIGE_ForceIpAddress", "OOO"},
};

}  // namespace

// Qt Test runs initTestCase once, then the test slots in the order declared, with init before each
// slot and each data row; the slots ending in _data only supply rows. All of them share one
// device. Tests keep their handles in local Handle objects, so a failed check, which returns
// early, still releases the device before the next reset.
class SdkContractTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString whyNot;
        bool skip = false;
        if (!devicefixture::setUp(whyNot, skip)) {
            // A backend that cannot run here skips the whole suite instead of failing it, so skip
            // is looked at before the failure is raised.
            if (skip) {
                QSKIP(qPrintable(whyNot));
            }
            QFAIL(qPrintable(whyNot));
        }
        qInfo("the contract on the %s", qPrintable(devicefixture::description()));
        // Forcing the device's own address leaves it where it is.
        Handle handle(Handle::Created);
        // A handle that is merely created is enough to read the info, and it is gone again before
        // the first reset, which allows no open handle.
        _TSR_DeviceInfo info{};
        QCOMPARE(TSR_GetDeviceInfo(handle, &info), TSR_OK);
        forced = {info.gige.ip, info.gige.subnetMask, info.gige.gateway};
    }
    void cleanupTestCase() { devicefixture::tearDown(); }
    void init()
    {
        // The state table's calls write only harmless values; every other
        // test starts from the factory values.
        if (QTest::currentTestFunction() != QLatin1String("callsAreAnsweredByState")) {
            // Also runs before each data row, so a row can expect factory values whatever the row
            // before it wrote.
            QVERIFY(devicefixture::reset());
        }
    }

    void callsAreAnsweredByState_data();
    void callsAreAnsweredByState();
    void stateWalkAnswersEachStep();
    void lostDeviceAnswersEachCall();
    void openingIsExclusive();
    void nullArgumentsAreRefused_data();
    void nullArgumentsAreRefused();
    void featuresHaveTheirNodeTypes_data();
    void featuresHaveTheirNodeTypes();
    void numbersReadTheSameThroughBothGetters_data();
    void numbersReadTheSameThroughBothGetters();
    void writesAreCheckedAndConverted_data();
    void writesAreCheckedAndConverted();
    void floatsReadAsIntegersRoundToTheNearest_data();
    void floatsReadAsIntegersRoundToTheNearest();
    void refusedReadsLeaveTheOutputs();
    void enumerationSymbolsAreListedByIndex();

private:
    // The device's own address, mask and gateway, read once in initTestCase. The
    // TSR_GIGE_ForceIpAddress calls use them, so that the device stays reachable for the tests
    // that follow.
    handlecalls::Address forced;
};

// Crosses each call of kAnswers with each state of kStates, giving one row per pair.
void SdkContractTest::callsAreAnsweredByState_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("status");
    for (const auto& entry : kAnswers) {
        for (const QString& state : kStates) {
            int status = TSR_E_INVALID_HANDLE;
            // The position in kStates less the two states that have no letter: unknown gives -2
            // and destroyed -1, so both keep TSR_E_INVALID_HANDLE, while created, open and
            // grabbing give 0, 1 and 2. TSR_StopGrabbing, "WWO", when open takes column 1, a W,
            // hence TSR_E_WRONG_STATE. Reordering kStates would shift the letters.
            const int column = kStates.indexOf(state) - 2;
            if (column >= 0) {
                status = entry.second[column] == 'O' ? TSR_OK : TSR_E_WRONG_STATE;
            }
            QTest::addRow("%s when %s", qPrintable(entry.first), qPrintable(state))
                << entry.first << state << status;
        }
    }
}

// Makes one call on a handle freshly brought into the row's state, then checks the status and the
// error text. There is no reset between these rows, so a call added to everyCall has to leave the
// device fit for the next row.
void SdkContractTest::callsAreAnsweredByState()
{
    QFETCH(QString, function);
    QFETCH(QString, state);
    QFETCH(int, status);
    const auto calls = handlecalls::everyCall(forced);
    // A name in kAnswers that everyCall lacks fails here, before at() would throw. The reverse is
    // not noticed: a call known to everyCall alone simply gets no row.
    QVERIFY(calls.count(function) == 1);
    if (state == "unknown" || state == "destroyed") {
        // The address of a local is a pointer that is not null and that TSR_CreateHandle never
        // returned.
        int neverIssued = 0;
        TSR_HANDLE stale = &neverIssued;
        if (state == "destroyed") {
            Handle destroyed(Handle::Created);
            // Copies the raw handle value; the object is destroyed at the closing brace, so stale
            // then names a handle that did exist and is gone.
            stale = destroyed;
        }
        // Statuses are compared by name, so a failure prints the two names rather than two
        // numbers.
        QCOMPARE(TSR_StatusName(calls.at(function)(stale)), TSR_StatusName(status));
        // Null has to be answered just like a handle that is unknown or destroyed.
        QCOMPARE(TSR_StatusName(calls.at(function)(nullptr)), TSR_StatusName(status));
        return;
    }
    const Handle::State handleState =
        state == "created" ? Handle::Created : (state == "open" ? Handle::Open : Handle::Grabbing);
    Handle handle(handleState);
    QVERIFY(handle.ready());
    // In the TSR_DestroyHandle rows this call destroys the handle, and the destructor's second
    // attempt then meets a destroyed one.
    QCOMPARE(TSR_StatusName(calls.at(function)(handle)), TSR_StatusName(status));
    // The core answers before any backend, and its reason says why.
    const QString reason = QString(TSR_LastErrorText());
    // Success must leave the text empty, also after an earlier refusal in the same run.
    if (status == TSR_OK) {
        QCOMPARE(reason, QString());
    } else {
        // For TSR_StopGrabbing on an open simulated device this is "TSR_StopGrabbing: handle of
        // TSR-CONTRACT-0001 is open, the call needs it "; what follows is not compared. The names
        // in kStates therefore have to be the words that the error text uses.
        const QString expected = QStringLiteral("%1: handle of %2 is %3, the call needs it ")
                                     .arg(function, QString(devicefixture::key()), state);
        QVERIFY2(reason.startsWith(expected), qPrintable(reason));
    }
}

void SdkContractTest::stateWalkAnswersEachStep()
{
    // One handle takes the whole walk, so each answer depends on the steps before it and the order
    // matters. The walk also shows that a refused call leaves the state alone: after the second
    // start is refused, the stop still succeeds.
    Handle handle(Handle::Created);
    // Captures nothing, which is what lets it convert to the plain function pointer that the C API
    // takes.
    const auto sink = [](_TSR_Frame*, void*) {};
    QCOMPARE(TSR_StatusName(TSR_OpenEx(handle, TSR_ACCESS_EXCLUSIVE)), "TSR_OK");
    QCOMPARE(TSR_StatusName(TSR_Open(handle)), "TSR_E_WRONG_STATE");
    QCOMPARE(TSR_StatusName(TSR_StopGrabbing(handle)), "TSR_E_WRONG_STATE");
    QCOMPARE(TSR_StatusName(TSR_AttachGrabbing(handle, sink, nullptr)), "TSR_OK");
    QCOMPARE(TSR_StatusName(TSR_StartGrabbing(handle)), "TSR_OK");
    QCOMPARE(TSR_StatusName(TSR_StartGrabbing(handle)), "TSR_E_WRONG_STATE");
    QCOMPARE(TSR_StatusName(TSR_AttachGrabbing(handle, sink, nullptr)), "TSR_E_WRONG_STATE");
    QCOMPARE(TSR_StatusName(TSR_StopGrabbing(handle)), "TSR_OK");
    QCOMPARE(TSR_StatusName(TSR_StopGrabbing(handle)), "TSR_E_WRONG_STATE");
    // Starts again without a new attach, so the sink has to survive a stop.
    QCOMPARE(TSR_StatusName(TSR_StartGrabbing(handle)), "TSR_OK");
    QCOMPARE(TSR_StatusName(TSR_Close(handle)), "TSR_OK");  // stops first
    QCOMPARE(TSR_StatusName(TSR_Close(handle)), "TSR_E_WRONG_STATE");
    QCOMPARE(TSR_StatusName(TSR_StartGrabbing(handle)), "TSR_E_WRONG_STATE");
    QCOMPARE(TSR_StatusName(TSR_Open(handle)), "TSR_OK");  // a closed handle opens again
}

void SdkContractTest::lostDeviceAnswersEachCall()
{
    // Starts out grabbing, so that there is still something to stop once the device is lost.
    Handle handle(Handle::Grabbing);
    QVERIFY(handle.ready());
    // A camera is found silent after twice its heartbeat timeout.
    QCOMPARE(TSR_SetIntFeatureValue(handle, "GevHeartbeatTimeout", 1000), TSR_OK);
    LinkEvents link;
    // Subscribed before the device is unplugged, so that the event cannot be missed.
    QCOMPARE(TSR_SubscribeConnectArg(handle, &LinkEvents::callback, &link), TSR_OK);
    QVERIFY(devicefixture::unplug());
    // With the timeout lowered from 3000 to 1000 ms, the loss is due after about 2 s instead of 6.
    // The result is kept and checked only after plug(), because a failing QVERIFY returns at once
    // and would leave the device unplugged.
    const bool lost = link.waitFor(TSR_EVENT_OFFLINE, 15000);
    QVERIFY(devicefixture::plug());
    QVERIFY2(lost, "the loss was not reported within 15 s");

    // Until it is closed, the handle stays lost, even with the device back.
    const QStringList tearDown{"TSR_StopGrabbing", "TSR_Close", "TSR_DestroyHandle"};
    QStringList answers;
    // Goes through everyCall itself, so a call added there is covered without a change here. The
    // three left out are expected to work on a lost handle, and they would end the state being
    // tested. TSR_Open and TSR_OpenEx are included and have to report the loss too.
    for (const auto& entry : handlecalls::everyCall(forced)) {
        if (!tearDown.contains(entry.first)) {
            answers << entry.first + " " + TSR_StatusName(entry.second(handle));
        }
    }
    // The sizes agree only if no call answered otherwise. The leading space ties the match to the
    // status, which follows the call's name in each entry.
    QCOMPARE(answers.filter(" TSR_E_NOT_CONNECTED").size(), answers.size());
    // The first stop ends the grabbing although the device is lost. The second has nothing left to
    // stop and reports the loss, where a connected handle would answer TSR_E_WRONG_STATE.
    QCOMPARE(TSR_StatusName(TSR_StopGrabbing(handle)), "TSR_OK");
    QCOMPARE(TSR_StatusName(TSR_StopGrabbing(handle)), "TSR_E_NOT_CONNECTED");
    QCOMPARE(QString(TSR_LastErrorText()),
             QStringLiteral("TSR_StopGrabbing: device %1 went off the network")
                 .arg(QString(devicefixture::key())));
    {
        // The lost handle holds the device that came back no longer.
        Handle fresh(Handle::Open);
        // The block ends this handle's hold on the device; were it still open, the TSR_Open
        // further down would answer TSR_E_ACCESS_DENIED.
        QVERIFY(fresh.ready());
    }
    QCOMPARE(TSR_StatusName(TSR_Close(handle)), "TSR_OK");
    // Closed, it opens the device again.
    QCOMPARE(TSR_StatusName(TSR_Open(handle)), "TSR_OK");
    // Reading a feature shows that the reopened handle reaches the device, and 640 is the factory
    // width it came back with.
    int64_t width = 0;
    QCOMPARE(TSR_StatusName(TSR_GetIntFeatureValue(handle, "Width", &width)), "TSR_OK");
    QCOMPARE(width, int64_t(640));
}

void SdkContractTest::openingIsExclusive()
{
    Handle first(Handle::Open);
    QVERIFY(first.ready());
    // Creating a second handle is allowed while the first is open; exclusivity begins with
    // opening.
    Handle second(Handle::Created);
    QCOMPARE(TSR_StatusName(TSR_OpenEx(second, TSR_ACCESS_EXCLUSIVE)), "TSR_E_ACCESS_DENIED");
    QCOMPARE(QString(TSR_LastErrorText()),
             QStringLiteral("TSR_OpenEx: device %1 is open through another handle")
                 .arg(QString(devicefixture::key())));
    QCOMPARE(TSR_StatusName(TSR_Open(second)), "TSR_E_ACCESS_DENIED");
    // The access mode is judged before the device's availability: 0 and 3 are invalid while the
    // first handle holds the device, and 3 is still invalid once it has been closed.
    QCOMPARE(TSR_StatusName(TSR_OpenEx(second, 0)), "TSR_E_INVALID_PARAMETER");
    QCOMPARE(TSR_StatusName(TSR_OpenEx(second, 3)), "TSR_E_INVALID_PARAMETER");
    QCOMPARE(TSR_StatusName(TSR_Close(first)), "TSR_OK");
    QCOMPARE(TSR_StatusName(TSR_OpenEx(second, 3)), "TSR_E_INVALID_PARAMETER");
    // Succeeds only if the refusals above left the second handle unopened, as an open one would
    // answer TSR_E_WRONG_STATE.
    QCOMPARE(TSR_StatusName(TSR_Open(second)), "TSR_OK");
}

void SdkContractTest::nullArgumentsAreRefused_data()
{
    QTest::addColumn<QString>("argument");
    for (const char* argument : {"info", "feature name", "getter output", "symbol", "string value",
                                 "statistics", "listing count", "listing records", "address"}) {
        // Each name has to match a comparison in nullArgumentsAreRefused exactly.
        QTest::newRow(argument) << argument;
    }
}

void SdkContractTest::nullArgumentsAreRefused()
{
    QFETCH(QString, argument);
    Handle h(Handle::Open);
    QVERIFY(h.ready());
    // A row whose name matches none of the lines below keeps TSR_OK and fails the comparison at
    // the end, so a forgotten branch shows.
    int status = TSR_OK;
    if (argument == "info") status = TSR_GetDeviceInfo(h, nullptr);
    if (argument == "feature name") status = TSR_SetIntFeatureValue(h, nullptr, 1);
    if (argument == "getter output") status = TSR_GetIntFeatureValue(h, "Width", nullptr);
    if (argument == "symbol") status = TSR_SetEnumFeatureSymbol(h, "TriggerMode", nullptr);
    if (argument == "string value")
        status = TSR_SetStringFeatureValue(h, "GevPersistentIPAddress", nullptr);
    if (argument == "statistics") status = TSR_GetStreamStatistics(h, nullptr);
    if (argument == "listing count") {
        // Real room for two records, so that the null count is the only thing to refuse.
        _TSR_FeatureInfo first[2];
        status = TSR_ListFeatures(h, first, 2, nullptr);
    }
    if (argument == "listing records") {
        uint32_t count = 0;
        // Null records are refused here because the call claims room for 2. With room for 0 the
        // same null is the way to ask for the count alone, as featuresHaveTheirNodeTypes does.
        status = TSR_ListFeatures(h, nullptr, 2, &count);
    }
    // Mask and gateway are the device's own, which leaves the null address as the only reason to
    // refuse.
    if (argument == "address")
        status = TSR_GIGE_ForceIpAddress(h, nullptr, forced.subnetMask.constData(),
                                         forced.gateway.constData());
    QCOMPARE(TSR_StatusName(status), "TSR_E_INVALID_PARAMETER");
}

void SdkContractTest::featuresHaveTheirNodeTypes_data()
{
    QTest::addColumn<QByteArray>("name");
    for (const char* name : {"Width", "GainRaw", "Sharpness", "Gamma", "ExposureTime",
                             "AcquisitionFrameRate", "GevHeartbeatTimeout", "ReverseX",
                             "TriggerMode", "UserSetLoad", "GevPersistentIPAddress"}) {
        QTest::newRow(name) << QByteArray(name);
    }
}

void SdkContractTest::featuresHaveTheirNodeTypes()
{
    QFETCH(QByteArray, name);
    Handle h(Handle::Open);
    QVERIFY(h.ready());
    uint32_t count = 0;
    // The first call only asks how many features there are. In the second, count goes in as the
    // room available and comes out as the number listed.
    QCOMPARE(TSR_ListFeatures(h, nullptr, 0, &count), TSR_OK);
    std::vector<_TSR_FeatureInfo> infos(count);
    QCOMPARE(TSR_ListFeatures(h, infos.data(), count, &count), TSR_OK);
    const auto found = std::find_if(infos.begin(), infos.end(), [&](const _TSR_FeatureInfo& info) {
        return name == info.name;
    });
    QVERIFY2(found != infos.end(), "not listed");
    const _TSR_FeatureInfo& info = *found;
    QCOMPARE(typeName(info.type), typeName(expectedType(name)));
    // UserSetLoad is the one command among the rows; it can be executed but has no value to read.
    QCOMPARE(info.access, name == "UserSetLoad" ? TSR_FEATURE_WRITE_ONLY : TSR_FEATURE_READ_WRITE);
    // The listed bounds are those the getters of the node's own type read.
    if (info.type == TSR_FEATURE_INTEGER && name != "GevPersistentIPAddress") {
        // GevPersistentIPAddress is left out although it is an Integer node on the GigE backend:
        // it holds an address, so no range is asked of it.
        QVERIFY(info.flags & TSR_FEATURE_HAS_RANGE);
        int64_t bounds[2] = {};
        QCOMPARE(TSR_GetIntFeatureMin(h, name, &bounds[0]), TSR_OK);
        QCOMPARE(TSR_GetIntFeatureMax(h, name, &bounds[1]), TSR_OK);
        QCOMPARE(info.intMin, bounds[0]);
        QCOMPARE(info.intMax, bounds[1]);
    }
    if (info.type == TSR_FEATURE_FLOAT) {
        QVERIFY(info.flags & TSR_FEATURE_HAS_RANGE);
        double bounds[2] = {};
        QCOMPARE(TSR_GetDoubleFeatureMin(h, name, &bounds[0]), TSR_OK);
        QCOMPARE(TSR_GetDoubleFeatureMax(h, name, &bounds[1]), TSR_OK);
        // Compared without rounding, as the listing and the getter have to report the same number.
        QCOMPARE(info.floatMin, bounds[0]);
        QCOMPARE(info.floatMax, bounds[1]);
    }
}

void SdkContractTest::numbersReadTheSameThroughBothGetters_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("read");  // the value, the minimum, the maximum
    // The order value, minimum, maximum has to match the order in which the test fills its two
    // arrays.
    QTest::newRow("Width") << QByteArray("Width") << "640 64 2048";
    QTest::newRow("GainRaw") << QByteArray("GainRaw") << "4 0 32";
    QTest::newRow("Sharpness") << QByteArray("Sharpness") << "128 0 255";
    QTest::newRow("Gamma") << QByteArray("Gamma") << "1 0 4";
    QTest::newRow("ExposureTime") << QByteArray("ExposureTime") << "10000 100 1000000";
    QTest::newRow("AcquisitionFrameRate") << QByteArray("AcquisitionFrameRate") << "25 1 100";
    QTest::newRow("GevHeartbeatTimeout") << QByteArray("GevHeartbeatTimeout") << "3000 500 60000";
}

void SdkContractTest::numbersReadTheSameThroughBothGetters()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, read);
    Handle h(Handle::Open);
    QVERIFY(h.ready());
    // No row expects -1, so an output that a getter left unwritten shows up in the joined text.
    double d[3] = {-1, -1, -1};
    const int doubleStatuses[3] = {TSR_GetDoubleFeatureValue(h, name, &d[0]),
                                   TSR_GetDoubleFeatureMin(h, name, &d[1]),
                                   TSR_GetDoubleFeatureMax(h, name, &d[2])};
    int64_t i[3] = {-1, -1, -1};
    const int intStatuses[3] = {TSR_GetIntFeatureValue(h, name, &i[0]),
                                TSR_GetIntFeatureMin(h, name, &i[1]),
                                TSR_GetIntFeatureMax(h, name, &i[2])};
    QStringList doubles;
    QStringList ints;
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(TSR_StatusName(doubleStatuses[k]), "TSR_OK");
        QCOMPARE(TSR_StatusName(intStatuses[k]), "TSR_OK");
        // Fixed notation without decimals writes the longest exposure as "1000000", as the integer
        // side does; the default format would write "1e+06" and the texts would differ.
        doubles << QString::number(d[k], 'f', 0);
        ints << QString::number(i[k]);
    }
    QCOMPARE(doubles.join(' '), read);
    QCOMPARE(ints.join(' '), read);
}

void SdkContractTest::writesAreCheckedAndConverted_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("readKind");  // the getter that reads it back
    QTest::addColumn<QString>("after");     // the feature's value afterwards
    QTest::addColumn<int>("onlyOnType");    // 0, or the node type the row needs

    // A row marked any has to hold whichever type the node has. Rows whose result depends on
    // rounding to an Integer node are marked onInteger and skipped elsewhere.
    const int any = 0;
    const int onInteger = TSR_FEATURE_INTEGER;
    // clang-format off
    QTest::newRow("float in range")
        << "double" << QByteArray("ExposureTime") << "5000" << TSR_OK << "double" << "5000" << any;
    // The bounds belong to the range: 100 is taken, while 99.5 in the next row is refused and
    // leaves the factory value 10000.
    QTest::newRow("float at its minimum")
        << "double" << QByteArray("ExposureTime") << "100" << TSR_OK << "double" << "100" << any;
    QTest::newRow("float below its minimum")
        << "double" << QByteArray("ExposureTime") << "99.5" << TSR_E_OUT_OF_RANGE << "double"
        << "10000" << any;
    QTest::newRow("float above its maximum")
        << "double" << QByteArray("AcquisitionFrameRate") << "101" << TSR_E_OUT_OF_RANGE
        << "double" << "25" << any;
    // NaN compares false with both bounds, so a check for "below the minimum or above the maximum"
    // would let it through; it needs a test of its own.
    QTest::newRow("float not a number")
        << "double" << QByteArray("Gamma") << "nan" << TSR_E_OUT_OF_RANGE << "double" << "1" << any;
    // 2.25 has an exact binary form, so it reads back as the same text.
    QTest::newRow("float fraction")
        << "double" << QByteArray("Gamma") << "2.25" << TSR_OK << "double" << "2.25" << any;
    QTest::newRow("gain in range")
        << "double" << QByteArray("GainRaw") << "16" << TSR_OK << "double" << "16" << any;
    // Refused on both node types: a Float node finds 32.5 above 32, and an Integer node rounds it
    // to 33 first, which is above 32 as well.
    QTest::newRow("gain above its maximum, also once rounded")
        << "double" << QByteArray("GainRaw") << "32.5" << TSR_E_OUT_OF_RANGE << "double" << "4"
        << any;
    // A fractional double written to an Integer node goes to the nearest
    // integer, halves away from zero, and is then checked against the bounds.
    QTest::newRow("gain fraction, half up")
        << "double" << QByteArray("GainRaw") << "2.5" << TSR_OK << "int" << "3" << onInteger;
    QTest::newRow("gain fraction below a half")
        << "double" << QByteArray("GainRaw") << "2.49" << TSR_OK << "int" << "2" << onInteger;
    // Rounding comes before the check, so 32.4 becomes 32 and is accepted. A Float node would
    // refuse 32.4, which is why the row needs an Integer.
    QTest::newRow("gain fraction within a half of its maximum")
        << "double" << QByteArray("GainRaw") << "32.4" << TSR_OK << "int" << "32" << onInteger;
    QTest::newRow("sharpness fraction, half up")
        << "double" << QByteArray("Sharpness") << "3.5" << TSR_OK << "int" << "4" << onInteger;
    // 255.5 rounds to 256, beyond 255, and is out of range unrounded too, so the row holds on
    // either node type.
    QTest::newRow("sharpness beyond its maximum")
        << "double" << QByteArray("Sharpness") << "255.5" << TSR_E_OUT_OF_RANGE << "int" << "128"
        << any;
    QTest::newRow("sharpness not a number")
        << "double" << QByteArray("Sharpness") << "nan" << TSR_E_OUT_OF_RANGE << "int" << "128"
        << any;
    // Width is an Integer node on each backend, so this rounding row needs no type.
    QTest::newRow("width fraction, half up")
        << "double" << QByteArray("Width") << "320.5" << TSR_OK << "int" << "321" << any;
    QTest::newRow("sharpness in range")
        << "int" << QByteArray("Sharpness") << "255" << TSR_OK << "int" << "255" << any;
    QTest::newRow("sharpness above its maximum")
        << "int" << QByteArray("Sharpness") << "256" << TSR_E_OUT_OF_RANGE << "int" << "128" << any;
    // Read back as a double, because both an Integer 3 and a Float 3 then print as "3".
    QTest::newRow("integer gain")
        << "int" << QByteArray("GainRaw") << "3" << TSR_OK << "double" << "3" << any;
    QTest::newRow("integer gain above its maximum")
        << "int" << QByteArray("GainRaw") << "33" << TSR_E_OUT_OF_RANGE << "double" << "4" << any;
    QTest::newRow("integer to a float")
        << "int" << QByteArray("Gamma") << "3" << TSR_OK << "double" << "3" << any;
    QTest::newRow("integer exposure")
        << "int" << QByteArray("ExposureTime") << "5000" << TSR_OK << "double" << "5000" << any;
    QTest::newRow("integer below its minimum")
        << "int" << QByteArray("GevHeartbeatTimeout") << "499" << TSR_E_OUT_OF_RANGE << "int"
        << "3000" << any;
    QTest::newRow("width smaller")
        << "int" << QByteArray("Width") << "320" << TSR_OK << "int" << "320" << any;
    QTest::newRow("width below its minimum")
        << "int" << QByteArray("Width") << "63" << TSR_E_OUT_OF_RANGE << "int" << "640" << any;
    QTest::newRow("boolean")
        << "bool" << QByteArray("ReverseY") << "true" << TSR_OK << "bool" << "true" << any;
    // A boolean is not converted to the entries Off and On.
    QTest::newRow("boolean to an enumeration")
        << "bool" << QByteArray("TriggerMode") << "true" << TSR_E_INVALID_PARAMETER << "symbol"
        << "Off" << any;
    QTest::newRow("double to a boolean")
        << "double" << QByteArray("ReverseX") << "1" << TSR_E_INVALID_PARAMETER << "bool"
        << "false" << any;
    // The factory symbol is Line1, so a write without effect would show in the value read back.
    QTest::newRow("symbol")
        << "symbol" << QByteArray("TriggerSource") << "Software" << TSR_OK << "symbol"
        << "Software" << any;
    QTest::newRow("unknown symbol")
        << "symbol" << QByteArray("TriggerSource") << "Line2" << TSR_E_OUT_OF_RANGE << "symbol"
        << "Line1" << any;
    // Symbols are matched with their case: the entry is "On", and "on" counts as unknown.
    QTest::newRow("symbol in another case")
        << "symbol" << QByteArray("TriggerMode") << "on" << TSR_E_OUT_OF_RANGE << "symbol" << "Off"
        << any;
    // The node is a String on the simulator and an Integer on the GigE backend; both have to
    // refuse a symbol, and both read as dotted text.
    QTest::newRow("symbol to an address")
        << "symbol" << QByteArray("GevPersistentIPAddress") << "On" << TSR_E_INVALID_PARAMETER
        << "string" << "0.0.0.0" << any;
    // Written by number and read by symbol, which checks that the two name the same entry.
    QTest::newRow("enumeration by value")
        << "enumvalue" << QByteArray("SharpnessEnabled") << "1" << TSR_OK << "symbol" << "On"
        << any;
    QTest::newRow("value that is no entry")
        << "enumvalue" << QByteArray("SharpnessEnabled") << "2" << TSR_E_OUT_OF_RANGE << "symbol"
        << "Off" << any;
    // Differs from the factory format, Mono16, so the change is visible.
    QTest::newRow("pixel format by value")
        << "enumvalue" << QByteArray("PixelFormat") << "17301505" << TSR_OK << "symbol" << "Mono8"
        << any;
    QTest::newRow("enumeration value to an integer")
        << "enumvalue" << QByteArray("Width") << "1" << TSR_E_INVALID_PARAMETER << "int" << "640"
        << any;
    QTest::newRow("address")
        << "string" << QByteArray("GevPersistentIPAddress") << "192.168.10.5" << TSR_OK
        << "string" << "192.168.10.5" << any;
    QTest::newRow("address with a fifth part")
        << "string" << QByteArray("GevPersistentSubnetMask") << "255.255.255.0.0"
        << TSR_E_INVALID_PARAMETER << "string" << "0.0.0.0" << any;
    QTest::newRow("address with a name")
        << "string" << QByteArray("GevPersistentDefaultGateway") << "router"
        << TSR_E_INVALID_PARAMETER << "string" << "0.0.0.0" << any;
    // The text is a valid number within the bounds and is refused all the same: a string write
    // converts addresses, not plain integers.
    QTest::newRow("text to a plain integer")
        << "string" << QByteArray("Width") << "640" << TSR_E_INVALID_PARAMETER << "int" << "640"
        << any;
    // The read afterwards is refused too, so the expected value is the status text that
    // readFeature makes of it.
    QTest::newRow("unknown feature")
        << "double" << QByteArray("Brightness") << "1" << TSR_E_NOT_SUPPORTED << "double"
        << "<TSR_E_NOT_SUPPORTED>" << any;
    // A command has no value to read, so the empty readKind leaves out the reading back.
    QTest::newRow("command")
        << "command" << QByteArray("TriggerSoftware") << "" << TSR_OK << "" << "" << any;
    QTest::newRow("command on a value")
        << "command" << QByteArray("GainRaw") << "" << TSR_E_INVALID_PARAMETER << "double" << "4"
        << any;
    QTest::newRow("unknown command")
        << "command" << QByteArray("Reboot") << "" << TSR_E_NOT_SUPPORTED << "" << "" << any;
    // clang-format on
}

void SdkContractTest::writesAreCheckedAndConverted()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, name);
    QFETCH(QString, value);
    QFETCH(int, status);
    QFETCH(QString, readKind);
    QFETCH(QString, after);
    QFETCH(int, onlyOnType);
    // Skips this row alone. On the simulator, for example, the onInteger rows of GainRaw are
    // skipped, since it is a Float node there, while those of Sharpness run.
    if (onlyOnType != 0 && expectedType(name) != onlyOnType) {
        QSKIP(qPrintable(QStringLiteral("%1 is a %2 node here")
                             .arg(QString(name), typeName(expectedType(name)))));
    }
    Handle h(Handle::Open);
    QVERIFY(h.ready());
    QCOMPARE(TSR_StatusName(writeFeature(h, kind, name, value)), TSR_StatusName(status));
    // A refusal says which call refused, in the core's or the device's words.
    const QString reason = QString(TSR_LastErrorText());
    // The text was copied before readFeature runs, because a successful getter call would empty
    // it.
    if (status == TSR_OK) {
        QCOMPARE(reason, QString());
    } else {
        // A refused integer write has to start with "TSR_SetIntFeatureValue: " and go on for at
        // least one character. The rest is not compared, as its wording may differ between
        // backends.
        QVERIFY2(reason.startsWith(setterOf(kind) + QStringLiteral(": ")) &&
                     reason.size() > int(qstrlen(setterOf(kind))) + 2,
                 qPrintable(reason));
    }
    if (!readKind.isEmpty()) {
        // Checked after refusals as well, where the expected value is the factory one: a refused
        // write must change nothing.
        QCOMPARE(readFeature(h, readKind, name), after);
    }
}

void SdkContractTest::floatsReadAsIntegersRoundToTheNearest_data()
{
    QTest::addColumn<double>("written");
    QTest::addColumn<qint64>("read");
    // The tie settles the rule: rounding halves to the even neighbour would give 2 here. The
    // written values also have to stay within Gamma's range of 0 to 4, or the write itself is
    // refused.
    QTest::newRow("a half, up") << 2.5 << qint64(3);
    QTest::newRow("below a half, down") << 2.49 << qint64(2);
    // Cutting off the fraction would give 0 here.
    QTest::newRow("above a half, up") << 0.75 << qint64(1);
    QTest::newRow("whole") << 4.0 << qint64(4);
}

void SdkContractTest::floatsReadAsIntegersRoundToTheNearest()
{
    QFETCH(double, written);
    QFETCH(qint64, read);
    Handle h(Handle::Open);
    QVERIFY(h.ready());
    // Gamma is a Float node, so the device keeps the fraction and the rounding happens only when
    // the value is read as an integer.
    QCOMPARE(TSR_SetDoubleFeatureValue(h, "Gamma", written), TSR_OK);
    int64_t got = -1;
    QCOMPARE(TSR_GetIntFeatureValue(h, "Gamma", &got), TSR_OK);
    QCOMPARE(qint64(got), read);
}

void SdkContractTest::refusedReadsLeaveTheOutputs()
{
    Handle h(Handle::Open);
    QVERIFY(h.ready());
    // Any value the calls would not produce themselves serves here; it is checked once, after both
    // refusals.
    int64_t presetInt = 42;
    QCOMPARE(TSR_StatusName(TSR_GetIntFeatureValue(h, "ReverseX", &presetInt)),
             "TSR_E_INVALID_PARAMETER");
    QCOMPARE(TSR_StatusName(TSR_GetIntFeatureMax(h, "NoSuchFeature", &presetInt)),
             "TSR_E_NOT_SUPPORTED");
    QCOMPARE(presetInt, int64_t(42));
    double presetDouble = 4.5;
    QCOMPARE(TSR_StatusName(TSR_GetDoubleFeatureMax(h, "TriggerMode", &presetDouble)),
             "TSR_E_INVALID_PARAMETER");
    QCOMPARE(presetDouble, 4.5);
    // Texts that do not fit, with their terminating zero, are not cut.
    char small[8];
    // Filled with a letter, so that a partial copy or a lone terminating zero would show.
    memset(small, 'x', sizeof small);
    QCOMPARE(TSR_StatusName(TSR_GetEnumFeatureSymbol(h, "TriggerSource", small, 5)),
             "TSR_E_INVALID_PARAMETER");
    QCOMPARE(TSR_StatusName(TSR_GetStringFeatureValue(h, "GevPersistentIPAddress", small, 7)),
             "TSR_E_INVALID_PARAMETER");
    // The explicit length compares all eight bytes, also past a zero that a getter might have
    // written.
    QCOMPARE(QByteArray(small, sizeof small), QByteArray(8, 'x'));
    QCOMPARE(TSR_StatusName(TSR_GetEnumFeatureSymbol(h, "TriggerSource", small, 6)), "TSR_OK");
    QCOMPARE(QString(small), QString("Line1"));
    QCOMPARE(TSR_StatusName(TSR_GetStringFeatureValue(h, "GevPersistentIPAddress", small, 8)),
             "TSR_OK");
    QCOMPARE(QString(small), QString("0.0.0.0"));
}

void SdkContractTest::enumerationSymbolsAreListedByIndex()
{
    Handle h(Handle::Open);
    QVERIFY(h.ready());
    QStringList symbols;
    char symbol[32];
    // The order is part of the check: index 0 has to give Off and index 1 On.
    for (uint32_t i = 0; i < 2; ++i) {
        QCOMPARE(TSR_GetEnumFeatureSymbolAt(h, "TriggerMode", i, symbol, sizeof symbol), TSR_OK);
        symbols << symbol;
    }
    QCOMPARE(symbols, (QStringList{"Off", "On"}));
    // The index just past the last entry answers TSR_E_OUT_OF_RANGE, which tells the end of the
    // list apart from a node that is no enumeration, as Width below.
    QCOMPARE(TSR_StatusName(TSR_GetEnumFeatureSymbolAt(h, "TriggerMode", 2, symbol, sizeof symbol)),
             "TSR_E_OUT_OF_RANGE");
    QCOMPARE(TSR_StatusName(TSR_GetEnumFeatureSymbolAt(h, "Width", 0, symbol, sizeof symbol)),
             "TSR_E_INVALID_PARAMETER");
}

// Provides a main() with a QCoreApplication, so no display is needed. The .moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(SdkContractTest)
#include "tst_sdkcontract.moc"
