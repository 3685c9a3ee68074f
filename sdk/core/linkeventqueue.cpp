#include "linkeventqueue.h"

#include <cstdio>
#include <exception>

#include "threadname.h"

namespace tssdk {

LinkEventQueue::LinkEventQueue(Deliver deliver) : deliver_(std::move(deliver)) {}

LinkEventQueue::~LinkEventQueue()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void LinkEventQueue::post(uint64_t handleId, int event)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.emplace_back(handleId, event);
        if (!thread_.joinable()) {
            thread_ = std::thread([this] {
                nameThisThread("tsr-events");
                run();
            });
        }
    }
    wake_.notify_one();
}

void LinkEventQueue::waitUntilIdle(uint64_t handleId)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (thread_.joinable() && std::this_thread::get_id() == thread_.get_id()) {
        return;
    }
    idle_.wait(lock, [&] { return delivering_ != handleId; });
}

void LinkEventQueue::deliverGuarded(uint64_t handleId, int event)
{
    // The thread serves every handle: one failed delivery (a subscriber that
    // throws, no memory) is reported and the queue goes on.
    try {
        deliver_(handleId, event);
    } catch (const std::exception& e) {
        reportFailure(handleId, event, e.what());
    } catch (...) {
        reportFailure(handleId, event, "unknown error");
    }
}

void LinkEventQueue::reportFailure(uint64_t handleId, int event, const char* why)
{
    std::fprintf(stderr, "libTSSDK: link event %d for handle %llu was not delivered: %s\n", event,
                 static_cast<unsigned long long>(handleId), why);
}

void LinkEventQueue::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return quit_ || !events_.empty(); });
        if (quit_) {
            return;
        }
        const auto [handleId, event] = events_.front();
        events_.pop_front();
        // Marked before the subscription is read, so that a close that
        // clears the subscription either sees this delivery or prevents it.
        delivering_ = handleId;
        lock.unlock();
        deliverGuarded(handleId, event);
        lock.lock();
        delivering_ = 0;
        idle_.notify_all();
    }
}

}  // namespace tssdk
