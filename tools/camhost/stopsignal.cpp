#include "stopsignal.h"

#include <atomic>
#include <csignal>

namespace {

// The handler only stores into a lock-free atomic: nothing else is safe there.
std::atomic<bool> stopFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free,
              "the stop flag must be usable in a signal handler");

extern "C" void onStopSignal(int) { stopFlag.store(true); }

}  // namespace

void installStopHandlers()
{
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Restart interrupted system calls so that Qt's event loop and file I/O carry on.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool stopRequested() { return stopFlag.load(); }
