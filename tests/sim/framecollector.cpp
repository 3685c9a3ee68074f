/*
 * Counts the frames handed to a C-style callback and keeps deep copies of the first few. The
 * callback records under the mutex and wakes waiters, then runs the test's hook with the lock
 * released; readers take the same mutex and get a copy.
 */
#include "framecollector.h"

#include <chrono>

void FrameCollector::callback(_TSR_Frame* frame, void* user)
{
    auto* self = static_cast<FrameCollector*>(user);
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        ++self->count_;
        if (self->kept_.size() < self->keep_) {
            CollectedFrame copy;
            copy.nullData = frame->data == nullptr;
            if (frame->data != nullptr) {
                copy.data.assign(frame->data, frame->data + frame->size);
            }
            copy.size = frame->size;
            copy.width = frame->width;
            copy.height = frame->height;
            copy.pixelFormat = frame->pixelFormat;
            copy.blockId = frame->blockId;
            copy.timestamp = frame->timestamp;
            self->kept_.push_back(std::move(copy));
        }
        self->arrived_.notify_all();
    }
    // The lock is released by now, so onFrame may call count() or kept() without deadlocking on
    // the non-recursive mutex. onFrame itself is not guarded: set it before frames arrive.
    if (self->onFrame) {
        self->onFrame(*frame);
    }
}

bool FrameCollector::waitFor(uint64_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return count_ >= count; });
}

uint64_t FrameCollector::count() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
}

std::vector<CollectedFrame> FrameCollector::kept() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return kept_;
}
