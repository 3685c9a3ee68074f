#include "stopsignals.h"

#include <pthread.h>

#include <ctime>

namespace tool {

StopSignals::StopSignals()
{
    sigemptyset(&stopSet_);
    sigaddset(&stopSet_, SIGINT);
    sigaddset(&stopSet_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSet_, &previous_);
}

StopSignals::~StopSignals() { release(); }

bool StopSignals::waitUntil(std::chrono::steady_clock::time_point time)
{
    for (;;) {
        const auto left = time - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            return false;
        }
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left);
        timespec timeout{};
        timeout.tv_sec = static_cast<time_t>(nanoseconds.count() / 1000000000);
        timeout.tv_nsec = static_cast<long>(nanoseconds.count() % 1000000000);
        if (sigtimedwait(&stopSet_, nullptr, &timeout) > 0) {
            return true;
        }
        // EAGAIN (the time is up) or EINTR (another signal): the loop checks the time.
    }
}

void StopSignals::release()
{
    if (released_) {
        return;
    }
    released_ = true;
    // One that came since the last wait asked for the stop that is under way.
    const timespec now{};
    while (sigtimedwait(&stopSet_, nullptr, &now) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace tool
