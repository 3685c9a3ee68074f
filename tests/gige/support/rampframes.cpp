/*
 * Checks each delivered frame and keeps running totals, which a test reads or waits for from
 * another thread. The mutex guards the totals; the expected width and height are constant and need
 * no lock.
 */
#include "rampframes.h"

#include <chrono>

#include "framepattern.h"

void RampCollector::callback(_TSR_Frame* frame, void* user)
{
    auto* self = static_cast<RampCollector*>(user);
    const size_t expected = size_t(self->width_) * self->height_;
    // Large frames are checked on every 8th row, to spare sanitizer builds.
    const int rowStep = expected > 1000000 ? 8 : 1;
    // The sizes are compared first, so the pattern check does not run over data of the wrong size.
    // All this happens before the lock is taken.
    const bool intact =
        frame->width == self->width_ && frame->height == self->height_ && frame->size == expected &&
        framepattern::isWhole(frame->data, int(frame->width), int(frame->height), rowStep);
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        ++self->count_;
        if (!intact) {
            ++self->broken_;
        }
        // lastBlockId_ starts at 0, so the first id must be 1. Ids 1, 2, 4 clear the flag for
        // good.
        if (frame->blockId != self->lastBlockId_ + 1) {
            self->blockIdsInOrder_ = false;
        }
        self->lastBlockId_ = frame->blockId;
    }
    self->arrived_.notify_all();
}

bool RampCollector::waitFor(uint64_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Counts from construction, not from this call: frames that came earlier satisfy it at once.
    return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return count_ >= count; });
}

uint64_t RampCollector::count() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
}

uint64_t RampCollector::broken() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return broken_;
}

bool RampCollector::blockIdsInOrder() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return blockIdsInOrder_;
}
