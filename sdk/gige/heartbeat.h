// Keeps a GigE Vision camera's heartbeat alive from a thread of its own.
//
// A camera drops its controller when it hears nothing from it for
// GevHeartbeatTimeout. Aravis reads the control register about once a
// second, which is too slow for short timeouts (1000 ms drops healthy
// links), so this thread reads it at no more than a third of the timeout,
// re-reading the timeout each round. It reports the link lost when the
// camera no longer grants control, or when it stays silent for longer than
// the timeout.
#ifndef TSSDK_GIGE_HEARTBEAT_H
#define TSSDK_GIGE_HEARTBEAT_H

#include <arv.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tssdk {
namespace gige {

class Heartbeat {
public:
    // Holds a reference on device until destroyed. onLost runs at most once,
    // on the heartbeat thread; it must not block.
    Heartbeat(ArvDevice* device, std::function<void()> onLost);
    // Returns once the thread has ended; a register read in progress may keep
    // it for the protocol's timeout when the camera is gone.
    ~Heartbeat();
    Heartbeat(const Heartbeat&) = delete;
    Heartbeat& operator=(const Heartbeat&) = delete;

    // Beats now and re-reads the timeout: called after the timeout was
    // written, which may have shortened it below the current period.
    void refresh();

private:
    void run();
    // Waits for period or a refresh; false when asked to stop meanwhile.
    bool pause(std::chrono::milliseconds period);
    // Reads the camera's heartbeat timeout into timeout when it answers.
    void readTimeout(std::chrono::milliseconds& timeout);

    ArvDevice* const device_;
    const std::function<void()> onLost_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool refresh_ = false;
    std::thread thread_;
};

}  // namespace gige
}  // namespace tssdk

#endif  // TSSDK_GIGE_HEARTBEAT_H
