#include "hostalternation.h"

#include <utility>

namespace {

// Spins this many times before it lets another thread run: a spinning side
// that shares its CPU with the other must give way, or the round waits for
// the scheduler's time slice.
constexpr int spinsBeforeYield = 1000;

template <typename Ready>
void waitUntil(const Ready& ready)
{
    for (int spins = 0; !ready(); ++spins) {
        if (spins >= spinsBeforeYield) std::this_thread::yield();
    }
}

}  // namespace

HostAlternation::HostAlternation(std::function<void()> step) : hostStep(std::move(step))
{
    host = std::thread([this] {
        int64_t done = 0;
        while (true) {
            waitUntil([&] {
                return stop.load(std::memory_order_acquire) ||
                       delivered.load(std::memory_order_acquire) != done;
            });
            if (stop.load(std::memory_order_acquire)) return;
            hostStep();
            fetched.store(++done, std::memory_order_release);
        }
    });
}

HostAlternation::~HostAlternation()
{
    stop.store(true, std::memory_order_release);
    host.join();
}

void HostAlternation::round(const std::function<void()>& acquisitionStep)
{
    acquisitionStep();
    const int64_t turn = delivered.load(std::memory_order_relaxed) + 1;
    delivered.store(turn, std::memory_order_release);
    waitUntil([&] { return fetched.load(std::memory_order_acquire) == turn; });
}
