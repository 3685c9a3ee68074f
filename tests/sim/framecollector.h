// A frame callback's user object for tests: counts frames and keeps copies
// of the first few, with a wait for a number of frames.
#ifndef FRAMECOLLECTOR_H
#define FRAMECOLLECTOR_H

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "TSSDK.h"

struct CollectedFrame {
    std::vector<unsigned char> data;
    bool nullData = false;
    uint32_t size = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t pixelFormat = 0;
    uint64_t blockId = 0;
    uint64_t timestamp = 0;
};

class FrameCollector {
public:
    explicit FrameCollector(size_t keep = 8) : keep_(keep) {}

    static void callback(_TSR_Frame* frame, void* user);

    // Runs on the acquisition thread for every frame, after it is recorded.
    std::function<void(const _TSR_Frame&)> onFrame;

    // True when at least count frames arrived within timeoutMs.
    bool waitFor(uint64_t count, int timeoutMs = 10000);
    uint64_t count() const;
    std::vector<CollectedFrame> kept() const;

private:
    const size_t keep_;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    uint64_t count_ = 0;
    std::vector<CollectedFrame> kept_;
};

#endif  // FRAMECOLLECTOR_H
