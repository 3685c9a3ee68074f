// Keeps a GigE Vision camera's heartbeat alive, and notices when it stops.
//
// A camera drops its controller when it hears nothing from it for
// GevHeartbeatTimeout. Aravis reads the control register about once a
// second, which is too slow for short timeouts (1000 ms drops healthy
// links), so one thread of ours reads it at no more than a third of the
// timeout. The timeout changes only when this controller writes it, so it is
// read again only then (refresh), not every round. A second thread watches
// the answers: the link is lost when the camera stops granting control, or
// when it has not answered for twice the timeout. The watch sleeps until that
// moment could come (the last answer plus twice the timeout) and no more
// often. It cannot be done by the reading thread: a read of a camera that
// went away blocks in Aravis for seconds, longer still while Aravis's own
// heartbeat holds the channel.
#ifndef TSSDK_GIGE_HEARTBEAT_H
#define TSSDK_GIGE_HEARTBEAT_H

#include <arv.h>

#include <atomic>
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
    // on one of the heartbeat's threads; it must not block.
    Heartbeat(ArvDevice* device, std::function<void()> onLost);
    // Returns once both threads have ended; a register read in progress may
    // keep it for the protocol's timeout when the camera is gone.
    ~Heartbeat();
    Heartbeat(const Heartbeat&) = delete;
    Heartbeat& operator=(const Heartbeat&) = delete;

    // Beats now and re-reads the timeout: called after the timeout was
    // written, which may have shortened it below the current period and the
    // watch's wait.
    void refresh();

private:
    using Clock = std::chrono::steady_clock;

    void beat();
    void watch();
    // Waits for period or a refresh; false when asked to stop meanwhile.
    bool pauseBeat(std::chrono::milliseconds period);
    // The last answer plus twice the timeout: the link is lost after it.
    Clock::time_point silenceEnds() const;
    // Waits until silenceEnds() or a new timeout; false when asked to stop
    // meanwhile.
    bool pauseWatch();
    // False when the camera did not answer.
    bool readTimeout();
    void lose();

    ArvDevice* const device_;
    const std::function<void()> onLost_;
    std::atomic<bool> lost_{false};
    std::atomic<int64_t> timeoutMs_;
    std::atomic<Clock::rep> lastAnswer_;  // Clock ticks of the last answer

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool refresh_ = false;
    uint64_t timeoutChanges_ = 0;  // the watch's wait ends at each
    std::thread beater_;
    std::thread watcher_;
};

}  // namespace gige
}  // namespace tssdk

#endif  // TSSDK_GIGE_HEARTBEAT_H
