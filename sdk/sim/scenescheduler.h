// Runs a scene's scheduled link events ("events") on a thread of its own,
// at their times counted from the scene's load.
#ifndef TSSDK_SIM_SCENESCHEDULER_H
#define TSSDK_SIM_SCENESCHEDULER_H

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "scene.h"

namespace tssdk::sim {

class SceneScheduler {
public:
    using Action = std::function<void(const SceneEvent& event)>;

    ~SceneScheduler();

    // Cancels the previous schedule, waiting for it to end, and starts this one.
    void start(std::vector<SceneEvent> events, std::chrono::steady_clock::time_point origin,
               Action action);
    void cancel();

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool cancelled_ = false;
    std::thread thread_;
};

}  // namespace tssdk::sim

#endif  // TSSDK_SIM_SCENESCHEDULER_H
