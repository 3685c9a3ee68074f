#include "scenescheduler.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "threadname.h"

namespace tssdk::sim {

namespace {

void reportFailure(const SceneEvent& event, const char* why)
{
    std::fprintf(stderr, "libTSSDK: scene event %s \"%s\" at %g s failed: %s\n",
                 event.unplug ? "unplug" : "plug", event.key.c_str(), event.after, why);
}

// No exception leaves the scheduler's thread; a failed event is reported and
// the schedule goes on.
void runGuarded(const SceneScheduler::Action& action, const SceneEvent& event)
{
    try {
        action(event);
    } catch (const std::exception& e) {
        reportFailure(event, e.what());
    } catch (...) {
        reportFailure(event, "unknown error");
    }
}

}  // namespace

SceneScheduler::~SceneScheduler() { cancel(); }

void SceneScheduler::cancel()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cancelled_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void SceneScheduler::start(std::vector<SceneEvent> events,
                           std::chrono::steady_clock::time_point origin, Action action)
{
    cancel();
    if (events.empty()) {
        return;
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const SceneEvent& a, const SceneEvent& b) { return a.after < b.after; });
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cancelled_ = false;
    }
    thread_ = std::thread([this, events = std::move(events), origin, action = std::move(action)] {
        nameThisThread("tsr-sim-scene");
        for (const SceneEvent& event : events) {
            const auto at =
                origin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(event.after));
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (wake_.wait_until(lock, at, [this] { return cancelled_; })) {
                    return;
                }
            }
            runGuarded(action, event);
        }
        // Ends only when cancelled, to be joined: the simulator is never destroyed, and a
        // thread that ended on its own would stay unjoined until the process exits.
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return cancelled_; });
    });
}

}  // namespace tssdk::sim
