/*
 * Counts the running calls under a mutex so that close() can wait for them, and marks the calling
 * thread so that close() can recognise its own call.
 */
#include "framegate.h"

namespace tssdk {

namespace {

// The gate whose call runs on this thread, if any.
thread_local const FrameGate* passingThrough = nullptr;

}  // namespace

FrameGate::Passage::Passage(FrameGate& gate) : gate_(gate), previous_(passingThrough)
{
    passingThrough = &gate_;
}

FrameGate::Passage::~Passage()
{
    // Puts back the outer gate's mark, for a call nested inside another gate's.
    passingThrough = previous_;
    gate_.leave();
}

bool FrameGate::enter()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) {
        return false;
    }
    ++running_;
    return true;
}

void FrameGate::leave()
{
    std::lock_guard<std::mutex> lock(mutex_);
    --running_;
    idle_.notify_all();
}

void FrameGate::close()
{
    std::unique_lock<std::mutex> lock(mutex_);
    closed_ = true;
    // A callback that closes its own gate is itself counted in running_, so waiting for zero would
    // never end.
    const int own = passingThrough == this ? 1 : 0;
    idle_.wait(lock, [this, own] { return running_ <= own; });
}

}  // namespace tssdk
