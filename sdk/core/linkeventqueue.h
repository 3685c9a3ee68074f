// The SDK's event thread: link events that backends report (from any thread,
// without blocking) are queued here and handed, one at a time and in order,
// to the deliver function on this thread.
#ifndef TSSDK_CORE_LINKEVENTQUEUE_H
#define TSSDK_CORE_LINKEVENTQUEUE_H

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tssdk {

class LinkEventQueue {
public:
    using Deliver = std::function<void(uint64_t handleId, int event)>;

    explicit LinkEventQueue(Deliver deliver);
    ~LinkEventQueue();
    LinkEventQueue(const LinkEventQueue&) = delete;
    LinkEventQueue& operator=(const LinkEventQueue&) = delete;

    void post(uint64_t handleId, int event);

    // Returns once no event for the handle is being delivered. Called after
    // the handle's subscription was cleared, so none will be delivered
    // later either. From the event thread itself it returns at once.
    void waitUntilIdle(uint64_t handleId);

private:
    void run();
    void deliverGuarded(uint64_t handleId, int event);
    static void reportFailure(uint64_t handleId, int event, const char* why);

    const Deliver deliver_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::pair<uint64_t, int>> events_;
    uint64_t delivering_ = 0;  // handle whose event is being delivered, 0 none
    bool quit_ = false;
    std::thread thread_;  // started at the first event
};

}  // namespace tssdk

#endif  // TSSDK_CORE_LINKEVENTQUEUE_H
