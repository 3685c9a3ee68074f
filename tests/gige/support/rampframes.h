// Frames of the peer's cameras as a frame callback receives them, checked
// against the cameras' pattern (framepattern.h).
#ifndef TARSIER_GIGE_RAMPFRAMES_H
#define TARSIER_GIGE_RAMPFRAMES_H

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "TSSDK.h"

// A frame callback's user object: counts the frames, and those that are not
// one whole frame of the expected size.
class RampCollector {
public:
    RampCollector(uint32_t width, uint32_t height) : width_(width), height_(height) {}

    static void callback(_TSR_Frame* frame, void* user);

    // True when at least count frames arrived within timeoutMs.
    bool waitFor(uint64_t count, int timeoutMs);
    uint64_t count() const;
    uint64_t broken() const;
    // Whether block ids rose by one from 1 without a gap.
    bool blockIdsInOrder() const;

private:
    const uint32_t width_;
    const uint32_t height_;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    uint64_t count_ = 0;
    uint64_t broken_ = 0;
    uint64_t lastBlockId_ = 0;
    bool blockIdsInOrder_ = true;
};

#endif  // TARSIER_GIGE_RAMPFRAMES_H
