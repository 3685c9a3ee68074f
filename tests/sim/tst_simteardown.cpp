// Teardown while the device goes away: TSR_StopGrabbing, TSR_Close and
// TSR_DestroyHandle return only when no frame callback runs or will run, even
// when the device is unplugged or its scene replaced while a callback runs.
#include <QtTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "simtest.h"

using namespace simtest;

namespace {

constexpr const char* kCam = "TSR-DOWN-0001";
const char* kScene = R"({"cameras": [
    {"key": "TSR-DOWN-0001", "width": 64, "height": 16, "maxFrameRate": 200}]})";

// A frame callback that holds its first frame until released, and tells
// whether a call was running when teardown returned.
class LatchedCallback {
public:
    static void callback(_TSR_Frame*, void* user)
    {
        auto* self = static_cast<LatchedCallback*>(user);
        // Counted up before the lock and down as the last step, so running_ covers the whole call,
        // the held wait included.
        ++self->running_;
        {
            std::unique_lock<std::mutex> lock(self->mutex_);
            if (!self->entered_) {
                self->entered_ = true;
                self->changed_.notify_all();
                // The wait gives up the mutex, so release() can take it. Later calls find entered_
                // set and pass straight through.
                self->changed_.wait(lock, [self] { return self->released_; });
            }
        }
        // Checked after the hold, so a held call that outlives teardown counts here as well as a
        // call that starts later.
        if (self->tornDown_) {
            ++self->callsAfterTeardown_;
        }
        --self->running_;
    }

    bool waitEntered()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return entered_; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // Called as teardown returns: a callback still running is counted.
    void markTornDown()
    {
        runningAtTeardown_ = running_.load();
        tornDown_ = true;
    }

    int runningAtTeardown() const { return runningAtTeardown_; }
    int callsAfterTeardown() const { return callsAfterTeardown_; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool released_ = false;
    std::atomic<int> running_{0};
    std::atomic<bool> tornDown_{false};
    // Stays -1 until markTornDown() runs, so the test's comparison with 0 also proves that the
    // count was taken.
    std::atomic<int> runningAtTeardown_{-1};
    std::atomic<int> callsAfterTeardown_{0};
};

// Polls up to 1000 times, 10 ms apart, so it gives up after about 10 seconds. Any status other
// than TSR_E_NOT_CONNECTED counts as not lost yet.
bool waitLost(TSR_HANDLE handle)
{
    _TSR_DeviceInfo info{};
    for (int i = 0; i < 1000; ++i) {
        if (TSR_GetDeviceInfo(handle, &info) == TSR_E_NOT_CONNECTED) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Returns the action instead of running it, so that the test can run it on a thread of its own.
// Any name but "unplug" and "replug", here "scene", loads the same scene again.
std::function<void()> goingAway(const QString& how)
{
    if (how == "unplug") {
        return [] { TSR_Sim_Unplug(kCam); };
    }
    if (how == "replug") {
        return [] {
            TSR_Sim_Unplug(kCam);
            TSR_Sim_Plug(kCam);
        };
    }
    return [] { TSR_Sim_LoadScene(kScene); };
}

int tearDown(const QString& call, TSR_HANDLE handle)
{
    if (call == "stop") {
        return TSR_StopGrabbing(handle);
    }
    if (call == "close") {
        return TSR_Close(handle);
    }
    return TSR_DestroyHandle(handle);
}

}  // namespace

class SimTeardownTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each data row, so a camera unplugged by one row is back for the next.
    void init() { QVERIFY(loadScene(kScene)); }

    void teardownWaitsForTheRunningCallback_data()
    {
        QTest::addColumn<QString>("away");
        QTest::addColumn<QString>("call");
        for (const char* away : {"unplug", "replug", "scene"}) {
            for (const char* call : {"stop", "close", "destroy"}) {
                QTest::addRow("%s, %s", away, call) << away << call;
            }
        }
    }
    void teardownWaitsForTheRunningCallback()
    {
        QFETCH(QString, away);
        QFETCH(QString, call);
        LatchedCallback latch;
        Handle h(kCam);
        QCOMPARE(TSR_AttachGrabbing(h, LatchedCallback::callback, &latch), TSR_OK);
        QCOMPARE(TSR_StartGrabbing(h), TSR_OK);
        QVERIFY(latch.waitEntered());

        // On its own thread and joined only after release(), so the call may block on the held
        // callback without stalling the test.
        std::thread device(goingAway(away));
        // Teardown must meet a handle whose device is already gone, so wait for the loss first.
        QVERIFY(waitLost(h));
        std::atomic<bool> returned{false};
        // A plain int is enough, because it is read only after teardown.join().
        int status = TSR_E_ERROR;
        std::thread teardown([&] {
            status = tearDown(call, h);
            latch.markTornDown();
            returned = true;
        });
        // Only a wrong early return can be seen here; a slow machine cannot
        // make this fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Sampled before release(), because afterwards teardown is free to return and the flag no
        // longer tells anything.
        const bool returnedEarly = returned;
        latch.release();
        teardown.join();
        device.join();

        QVERIFY2(!returnedEarly, "teardown returned while the callback ran");
        QCOMPARE(status, TSR_OK);
        QCOMPARE(latch.runningAtTeardown(), 0);
        QCOMPARE(latch.callsAfterTeardown(), 0);
        if (call == "destroy") {
            h.destroy();
        }
    }
};

QTEST_GUILESS_MAIN(SimTeardownTest)
#include "tst_simteardown.moc"
