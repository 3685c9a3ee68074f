// A host thread that takes turns with the benchmark's thread, as a polling
// host takes turns with the SDK's acquisition thread: the acquisition side
// does its step, then the host thread does its own, and only then the next
// round begins. Both sides spin while the other works, so a round costs the
// two steps and two cache-line hand-overs, the same for every step measured.
#ifndef HOSTALTERNATION_H
#define HOSTALTERNATION_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

class HostAlternation {
public:
    explicit HostAlternation(std::function<void()> hostStep);
    ~HostAlternation();
    HostAlternation(const HostAlternation&) = delete;
    HostAlternation& operator=(const HostAlternation&) = delete;

    // acquisitionStep on this thread, then the host's step on its own.
    void round(const std::function<void()>& acquisitionStep);

private:
    std::function<void()> hostStep;
    std::atomic<int64_t> delivered{0};
    std::atomic<int64_t> fetched{0};
    std::atomic<bool> stop{false};
    std::thread host;
};

#endif  // HOSTALTERNATION_H
