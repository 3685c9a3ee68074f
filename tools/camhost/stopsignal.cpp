#include "stopsignal.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace {

// The handler only uses lock-free atomics and async-signal-safe calls.
std::atomic<int> firstSignal{0};
std::atomic<bool> stopAsked{false};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free atomic");
static_assert(std::atomic<bool>::is_always_lock_free, "the handler needs a lock-free atomic");

pthread_t mainThread;

extern "C" void onStopSignal(int signal)
{
    // Any thread may take a signal; only on the main thread does it end camhost's own wait.
    if (!pthread_equal(pthread_self(), mainThread)) {
        pthread_kill(mainThread, signal);
        return;
    }
    int none = 0;
    if (!firstSignal.compare_exchange_strong(none, signal)) _exit(128 + signal);
}

}  // namespace

void installStopHandlers()
{
    mainThread = pthread_self();
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

void requestStop() { stopAsked.store(true); }

bool stopRequested() { return stopSignalled() || stopAsked.load(); }

bool stopSignalled() { return firstSignal.load() != 0; }
