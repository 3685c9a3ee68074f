// Link events: unplugging and plugging a simulated camera, the event
// thread's deliveries, stale handles, scheduled scene events.
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "framecollector.h"
#include "simtest.h"

using namespace simtest;

namespace {

// kCam is the camera these tests unplug, while kPeer stays plugged in as the control. Both keys
// must match the ones spelled out in kScene.
constexpr const char* kCam = "TSR-LINK-0001";
constexpr const char* kPeer = "TSR-LINK-0002";

// The first camera's limit of 200 frames per second and the tiny 64x16 frames keep the waits for
// frames short. Tests read the width of 64 back, so it has to change together with them.
const char* kScene = R"({"cameras": [
    {"key": "TSR-LINK-0001", "width": 64, "height": 16, "maxFrameRate": 200},
    {"key": "TSR-LINK-0002", "width": 64, "height": 16}]})";

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A link callback's user object: the events in order and the threads they
// came on.
class LinkRecorder {
public:
    // Runs on whichever thread delivers the event. The recorder travels through the user pointer,
    // so it must outlive the subscription. The event is stored and announced under the lock, and
    // the hook runs after the lock is released.
    static void callback(const _TSR_SConnectArg* arg, void* user)
    {
        auto* self = static_cast<LinkRecorder*>(user);
        {
            std::lock_guard<std::mutex> lock(self->mutex_);
            self->events_.push_back(arg->event);
            self->threads_.push_back(std::this_thread::get_id());
            self->arrived_.notify_all();
        }
        // Being outside the lock lets a hook sleep or tear the handle down while the test thread
        // reads the recorder. It also means waitFor(1) can return while the hook is still running,
        // which closingWaitsForARunningLinkCallback depends on.
        if (self->onEvent) {
            self->onEvent(arg->event);
        }
    }

    // Set it before subscribing: callback() reads it without the lock.
    std::function<void(int)> onEvent;

    // Returns false on timeout. The predicate is tested before sleeping, so events that came
    // earlier count too, and spurious wakeups do no harm.
    bool waitFor(size_t count, int timeoutMs = 10000)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return events_.size() >= count; });
    }
    // Hands out a copy, so the caller can compare it while further events arrive.
    std::vector<int> events() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    std::vector<std::thread::id> threads() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return threads_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<int> events_;
    std::vector<std::thread::id> threads_;
};

bool listed(const char* key)
{
    // The list starts zeroed, so if the enumeration fills nothing in, the loop does not run and
    // the key counts as not listed.
    _TSR_DeviceList list{};
    TSR_EnumDevices(&list, TSR_INTERFACE_ALL);
    for (uint32_t i = 0; i < list.count; ++i) {
        if (qstrcmp(list.devices[i].key, key) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

class SimLinkTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() before each test function and each data row, so a camera left unplugged
    // or reconfigured by one test is back in its starting state for the next.
    void init() { QVERIFY(loadScene(kScene)); }

    void unplugTellsSubscribersAndStopsFrames()
    {
        // Declared before the handle on purpose: locals are destroyed in reverse order, so the
        // handle goes first and the two objects its callbacks point to go last.
        LinkRecorder link;
        FrameCollector frames;
        Handle h(kCam);
        QCOMPARE(TSR_SubscribeConnectArg(h, LinkRecorder::callback, &link), TSR_OK);
        QCOMPARE(TSR_AttachGrabbing(h, FrameCollector::callback, &frames), TSR_OK);
        QCOMPARE(TSR_StartGrabbing(h), TSR_OK);
        QVERIFY(frames.waitFor(3));
        QCOMPARE(TSR_Sim_Unplug(kCam), TSR_OK);
        // Taken after the unplug has returned. Comparing with it later demands that no frame
        // arrives once TSR_Sim_Unplug is back, so reading the count before the unplug would make
        // the test flaky.
        const uint64_t delivered = frames.count();
        QVERIFY(link.waitFor(1));
        QCOMPARE(link.events(), std::vector<int>{TSR_EVENT_OFFLINE});
        // The event must come from a thread other than the one that called TSR_Sim_Unplug.
        QVERIFY(link.threads()[0] != std::this_thread::get_id());
        QVERIFY(!listed(kCam));
        QVERIFY(listed(kPeer));
        // At up to 200 frames per second, a stream that was still alive could deliver as many as
        // 20 frames in this time.
        sleepMs(100);
        QCOMPARE(frames.count(), delivered);
    }

    // Each row names one call made on a handle whose camera has gone. Calls that need the device
    // are refused, while the three that release something must still succeed, or a client could
    // not clean up after a lost link.
    void staleHandlesRefuseButTearDown_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("status");
        QTest::newRow("feature read") << "read" << TSR_E_NOT_CONNECTED;
        QTest::newRow("feature write") << "write" << TSR_E_NOT_CONNECTED;
        QTest::newRow("command") << "command" << TSR_E_NOT_CONNECTED;
        QTest::newRow("device info") << "info" << TSR_E_NOT_CONNECTED;
        QTest::newRow("start") << "start" << TSR_E_NOT_CONNECTED;
        QTest::newRow("subscribe") << "subscribe" << TSR_E_NOT_CONNECTED;
        QTest::newRow("statistics") << "statistics" << TSR_E_NOT_CONNECTED;
        QTest::newRow("force ip") << "forceip" << TSR_E_NOT_CONNECTED;
        QTest::newRow("stop a lost stream") << "stop" << TSR_OK;
        QTest::newRow("close") << "close" << TSR_OK;
        QTest::newRow("destroy") << "destroy" << TSR_OK;
    }
    void staleHandlesRefuseButTearDown()
    {
        QFETCH(QString, call);
        QFETCH(int, status);
        Handle h(kCam);
        // The stream has to start while the camera is still plugged in, since the "start" row
        // shows that it is refused afterwards.
        if (call == "stop") {
            QCOMPARE(TSR_StartGrabbing(h), TSR_OK);
        }
        QCOMPARE(TSR_Sim_Unplug(kCam), TSR_OK);
        // No row expects this status, so a row whose name matches none of the branches below fails
        // instead of passing unnoticed.
        int got = TSR_E_ERROR;
        int64_t v = 0;
        _TSR_DeviceInfo info;
        _TSR_StreamStatistics stats;
        if (call == "read") got = TSR_GetIntFeatureValue(h, "Width", &v);
        if (call == "write") got = TSR_SetDoubleFeatureValue(h, "GainRaw", 1.0);
        if (call == "command") got = TSR_ExecuteCommandFeature(h, "TriggerSoftware");
        if (call == "info") got = TSR_GetDeviceInfo(h, &info);
        if (call == "start") got = TSR_StartGrabbing(h);
        // The null recorder is not touched as long as the subscription is refused, which is what
        // this row expects.
        if (call == "subscribe") got = TSR_SubscribeConnectArg(h, LinkRecorder::callback, nullptr);
        if (call == "statistics") got = TSR_GetStreamStatistics(h, &stats);
        if (call == "forceip")
            got = TSR_GIGE_ForceIpAddress(h, "192.168.10.9", "255.255.255.0", "0.0.0.0");
        if (call == "stop") got = TSR_StopGrabbing(h);
        if (call == "close") got = TSR_Close(h);
        if (call == "destroy") {
            got = TSR_DestroyHandle(h);
            h.destroy();
        }
        QCOMPARE(got, status);
    }

    // Separates the ways a key can fail: an unplugged camera is not found when creating a handle,
    // repeating an unplug or plug is a wrong state, an unknown key is not found, and a null key is
    // an invalid parameter.
    void unpluggedDevicesCannotBeReached()
    {
        QCOMPARE(TSR_Sim_Unplug(kCam), TSR_OK);
        TSR_HANDLE h = nullptr;
        QCOMPARE(TSR_CreateHandle(&h, TSR_CREATE_BY_KEY, kCam), TSR_E_NOT_FOUND);
        QCOMPARE(TSR_Sim_Unplug(kCam), TSR_E_WRONG_STATE);
        QCOMPARE(TSR_Sim_Unplug("TSR-NOPE"), TSR_E_NOT_FOUND);
        // Read directly after the failing call it belongs to, before another simulator call is
        // made.
        QCOMPARE(QString(TSR_Sim_LastError()),
                 QString("no simulated camera has the key \"TSR-NOPE\""));
        QCOMPARE(TSR_Sim_Plug(kCam), TSR_OK);
        QCOMPARE(TSR_Sim_Plug(kCam), TSR_E_WRONG_STATE);
        QCOMPARE(TSR_Sim_Plug(nullptr), TSR_E_INVALID_PARAMETER);
    }

    void plugIsAPowerCycle()
    {
        LinkRecorder link;
        Handle h(kCam);
        QCOMPARE(TSR_SubscribeConnectArg(h, LinkRecorder::callback, &link), TSR_OK);
        // The gain of 12 and UserSet1 both differ from the values expected after replugging, 0 and
        // Default, so a camera that kept its settings would be noticed.
        QCOMPARE(TSR_SetDoubleFeatureValue(h, "GainRaw", 12.0), TSR_OK);
        QCOMPARE(TSR_SetEnumFeatureSymbol(h, "UserSetSelector", "UserSet1"), TSR_OK);
        QCOMPARE(TSR_Sim_Unplug(kCam), TSR_OK);
        QCOMPARE(TSR_Sim_Plug(kCam), TSR_OK);
        // The subscription made before the unplug also reports the return of the camera, although
        // its handle stays stale.
        QVERIFY(link.waitFor(2));
        QCOMPARE(link.events(), (std::vector<int>{TSR_EVENT_OFFLINE, TSR_EVENT_ONLINE}));
        QVERIFY(listed(kCam));
        // These reads go by key rather than through h, which can no longer read features.
        QCOMPARE(feature(kCam, "GainRaw"), QString("0"));
        QCOMPARE(feature(kCam, "UserSetSelector"), QString("Default"));
        // The old handle stays stale until it is closed and opened again.
        int64_t width = 0;
        QCOMPARE(TSR_GetIntFeatureValue(h, "Width", &width), TSR_E_NOT_CONNECTED);
        QCOMPARE(TSR_Close(h), TSR_OK);
        QCOMPARE(TSR_OpenEx(h, TSR_ACCESS_EXCLUSIVE), TSR_OK);
        QCOMPARE(TSR_GetIntFeatureValue(h, "Width", &width), TSR_OK);
        QCOMPARE(width, int64_t(64));
    }

    void streamingResumesOnANewHandle()
    {
        // Left open and streaming through the unplug, so the new handle has to get the camera
        // while this one still exists.
        Handle old(kCam);
        QCOMPARE(TSR_StartGrabbing(old), TSR_OK);
        QCOMPARE(TSR_Sim_Unplug(kCam), TSR_OK);
        QCOMPARE(TSR_Sim_Plug(kCam), TSR_OK);
        // The stale handle no longer holds the camera.
        FrameCollector frames(2);
        Handle fresh(kCam);
        QCOMPARE(fresh.openStatus(), TSR_OK);
        QCOMPARE(TSR_AttachGrabbing(fresh, FrameCollector::callback, &frames), TSR_OK);
        QCOMPARE(TSR_StartGrabbing(fresh), TSR_OK);
        QVERIFY(frames.waitFor(2));
        QCOMPARE(TSR_StopGrabbing(fresh), TSR_OK);
        // Block ids start again at 1 for the new stream instead of continuing from the old one.
        QCOMPARE(frames.kept()[0].blockId, uint64_t(1));
        // The lost stream can still be stopped after the camera is back and has served another
        // handle.
        QCOMPARE(TSR_StopGrabbing(old), TSR_OK);
    }

    void onlyTheUnpluggedDevicesHandlesAreTold()
    {
        LinkRecorder mineLink, peerLink;
        Handle mine(kCam), peer(kPeer);
        QCOMPARE(TSR_SubscribeConnectArg(mine, LinkRecorder::callback, &mineLink), TSR_OK);
        QCOMPARE(TSR_SubscribeConnectArg(peer, LinkRecorder::callback, &peerLink), TSR_OK);
        QCOMPARE(TSR_Sim_Unplug(kCam), TSR_OK);
        // Once this event has arrived, the unplug has been delivered, so the check on the peer
        // does not merely run too early. The sleep below leaves time for a stray late event.
        QVERIFY(mineLink.waitFor(1));
        int64_t v = 0;
        QCOMPARE(TSR_GetIntFeatureValue(peer, "Width", &v), TSR_OK);
        sleepMs(100);
        QCOMPARE(peerLink.events().size(), size_t(0));
    }

    void closingWaitsForARunningLinkCallback_data()
    {
        QTest::addColumn<QString>("teardown");
        QTest::newRow("close") << "close";
        QTest::newRow("destroy") << "destroy";
    }
    // The hook sleeps for 200 ms and then sets the flag. The recorder announces the event before
    // calling the hook, so the teardown starts while the callback is asleep and may return only
    // after it has finished.
    void closingWaitsForARunningLinkCallback()
    {
        QFETCH(QString, teardown);
        LinkRecorder link;
        // Atomic because the event thread writes it and the test thread reads it. It is declared
        // before the handle because the hook refers to it.
        std::atomic<bool> finished{false};
        Handle h(kCam);
        link.onEvent = [&](int) {
            sleepMs(200);
            finished = true;
        };
        QCOMPARE(TSR_SubscribeConnectArg(h, LinkRecorder::callback, &link), TSR_OK);
        QCOMPARE(TSR_Sim_Unplug(kCam), TSR_OK);
        QVERIFY(link.waitFor(1));
        int status = TSR_E_ERROR;
        if (teardown == "close") status = TSR_Close(h);
        if (teardown == "destroy") status = TSR_DestroyHandle(h);
        QCOMPARE(status, TSR_OK);
        // Checked straight after the teardown: had it returned early, the flag would still be
        // false.
        QCOMPARE(finished.load(), true);
        if (teardown == "destroy") {
            h.destroy();
        }
    }

    // The counterpart to the test above: here the teardown runs inside the callback itself, so
    // waiting for the running callback to end would deadlock.
    void linkCallbacksMayCloseTheirOwnHandle()
    {
        // A raw handle, because the callback destroys it. The test thread must not use it after
        // the unplug.
        TSR_HANDLE h = nullptr;
        QCOMPARE(TSR_CreateHandle(&h, TSR_CREATE_BY_KEY, kCam), TSR_OK);
        QCOMPARE(TSR_OpenEx(h, TSR_ACCESS_EXCLUSIVE), TSR_OK);
        // Both start as errors, so the polling below goes on until the callback has stored its
        // results. The close result is stored first and is therefore final once the destroy result
        // reads TSR_OK.
        std::atomic<int> closed{TSR_E_ERROR};
        std::atomic<int> destroyed{TSR_E_ERROR};
        LinkRecorder link;
        link.onEvent = [&](int event) {
            if (event == TSR_EVENT_OFFLINE) {
                TSR_StopGrabbing(h);
                closed = TSR_Close(h);
                destroyed = TSR_DestroyHandle(h);
            }
        };
        QCOMPARE(TSR_SubscribeConnectArg(h, LinkRecorder::callback, &link), TSR_OK);
        QCOMPARE(TSR_StartGrabbing(h), TSR_OK);
        QCOMPARE(TSR_Sim_Unplug(kCam), TSR_OK);
        QTRY_COMPARE(destroyed.load(), TSR_OK);
        QCOMPARE(closed.load(), TSR_OK);
        // Compares with zero, not with an earlier count, so a handle leaked by a preceding test
        // would show up here too.
        QCOMPARE(TSR_Sim_OpenHandleCount(), 0);
    }

    void sceneEventsRunOnSchedule()
    {
        // The plug at 0.6 s is listed before the unplug at 0.2 s, so the expected order of
        // offline, then online shows that events run by time and not by position. The subscription
        // below has to be in place before 0.2 s have passed.
        QVERIFY(loadScene(R"({"cameras": [{"key": "TSR-LINK-0001"}],
            "events": [{"after": 0.6, "plug": "TSR-LINK-0001"},
                       {"after": 0.2, "unplug": "TSR-LINK-0001"}]})"));
        LinkRecorder link;
        Handle h(kCam);
        QCOMPARE(TSR_SubscribeConnectArg(h, LinkRecorder::callback, &link), TSR_OK);
        QVERIFY(link.waitFor(2));
        QCOMPARE(link.events(), (std::vector<int>{TSR_EVENT_OFFLINE, TSR_EVENT_ONLINE}));
        QVERIFY(listed(kCam));
    }

    void replacingTheSceneTellsSubscribers()
    {
        LinkRecorder link;
        Handle h(kCam);
        QCOMPARE(TSR_SubscribeConnectArg(h, LinkRecorder::callback, &link), TSR_OK);
        // Replaces the whole scene without an explicit unplug. Subscribers of the cameras that go
        // away must still hear that they are offline.
        QVERIFY(loadScene(nullptr));
        QVERIFY(link.waitFor(1));
        QCOMPARE(link.events(), std::vector<int>{TSR_EVENT_OFFLINE});
    }

    void linkChangesRacingTeardownStaySound()
    {
        // One thread unplugs and plugs while another opens, streams and tears
        // down: every call answers one of the statuses the states allow.
        const int before = TSR_Sim_OpenHandleCount();
        std::atomic<bool> done{false};
        // Each pass ends with a plug, so the camera is back when the loop stops. The statuses are
        // ignored here, as the loop only has to keep the link changing.
        std::thread cable([&] {
            while (!done) {
                TSR_Sim_Unplug(kCam);
                std::this_thread::yield();
                TSR_Sim_Plug(kCam);
            }
        });
        QStringList unexpected;
        // Collects surprises instead of failing at once: a failed QCOMPARE returns from the test
        // function, and destroying the still joinable thread would then terminate the program.
        // TSR_OK is accepted for each call, and the codes list what else may come back.
        auto allowed = [&](const char* call, int status, std::initializer_list<int> codes) {
            if (status != TSR_OK && std::find(codes.begin(), codes.end(), status) == codes.end()) {
                unexpected << QString("%1: %2").arg(call).arg(status);
            }
        };
        for (int i = 0; i < 200; ++i) {
            LinkRecorder link;
            FrameCollector frames(0);
            TSR_HANDLE h = nullptr;
            const int created = TSR_CreateHandle(&h, TSR_CREATE_BY_KEY, kCam);
            allowed("create", created, {TSR_E_NOT_FOUND});
            // The create fell into a moment when the camera was unplugged, so there is no handle
            // to use or destroy in this round.
            if (created != TSR_OK) {
                continue;
            }
            // If the open loses the race, the handle was never opened and later calls may answer
            // with a wrong state. If the unplug comes after the open, they answer with not
            // connected.
            allowed("open", TSR_OpenEx(h, TSR_ACCESS_EXCLUSIVE), {TSR_E_NOT_CONNECTED});
            allowed("subscribe", TSR_SubscribeConnectArg(h, LinkRecorder::callback, &link),
                    {TSR_E_NOT_CONNECTED, TSR_E_WRONG_STATE});
            allowed("attach", TSR_AttachGrabbing(h, FrameCollector::callback, &frames),
                    {TSR_E_NOT_CONNECTED, TSR_E_WRONG_STATE});
            allowed("start", TSR_StartGrabbing(h), {TSR_E_NOT_CONNECTED, TSR_E_WRONG_STATE});
            int64_t width = 0;
            allowed("read", TSR_GetIntFeatureValue(h, "Width", &width),
                    {TSR_E_NOT_CONNECTED, TSR_E_WRONG_STATE});
            allowed("stop", TSR_StopGrabbing(h), {TSR_E_NOT_CONNECTED, TSR_E_WRONG_STATE});
            // Not connected is no valid answer here, because a stale handle can still be closed. A
            // wrong state remains possible when the open failed.
            allowed("close", TSR_Close(h), {TSR_E_WRONG_STATE});
            // The empty list means that destroying must succeed in whatever state the race left
            // the handle. The recorder and collector of this round die right after it, so no
            // callback may follow.
            allowed("destroy", TSR_DestroyHandle(h), {});
        }
        // The thread must be stopped and joined before the checks, which may leave the function.
        done = true;
        cable.join();
        QCOMPARE(unexpected.join("; "), QString());
        QCOMPARE(TSR_Sim_OpenHandleCount(), before);
    }

    void manyCyclesLeakNoHandle()
    {
        const int before = TSR_Sim_OpenHandleCount();
        for (int cycle = 0; cycle < 50; ++cycle) {
            TSR_HANDLE h = nullptr;
            QCOMPARE(TSR_CreateHandle(&h, TSR_CREATE_BY_KEY, kCam), TSR_OK);
            QCOMPARE(TSR_OpenEx(h, TSR_ACCESS_EXCLUSIVE), TSR_OK);
            LinkRecorder link;
            FrameCollector frames(0);
            QCOMPARE(TSR_SubscribeConnectArg(h, LinkRecorder::callback, &link), TSR_OK);
            QCOMPARE(TSR_AttachGrabbing(h, FrameCollector::callback, &frames), TSR_OK);
            QCOMPARE(TSR_StartGrabbing(h), TSR_OK);
            // Makes sure that the unplug hits a stream which is really delivering.
            QVERIFY(frames.waitFor(1));
            QCOMPARE(TSR_Sim_Unplug(kCam), TSR_OK);
            QVERIFY(link.waitFor(1));
            QCOMPARE(TSR_StopGrabbing(h), TSR_OK);
            QCOMPARE(TSR_Close(h), TSR_OK);
            QCOMPARE(TSR_DestroyHandle(h), TSR_OK);
            // Without this the next cycle could not create its handle, as an unplugged camera is
            // not found by key.
            QCOMPARE(TSR_Sim_Plug(kCam), TSR_OK);
        }
        QCOMPARE(TSR_Sim_OpenHandleCount(), before);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(SimLinkTest)
#include "tst_simlink.moc"
