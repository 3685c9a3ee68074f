// SIGINT and SIGTERM as requests to stop a stream. They are blocked from the
// moment a StopSignals exists, in the threads the SDK starts later too (a
// thread inherits the mask), and taken by the main thread while it waits:
// no handler runs anywhere.
#ifndef TSSDK_TOOL_STOPSIGNALS_H
#define TSSDK_TOOL_STOPSIGNALS_H

#include <signal.h>

#include <chrono>

namespace tool {

class StopSignals {
public:
    // Create before the first SDK call, so that no SDK thread takes them.
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Waits until the time; true when a stop signal came first.
    bool waitUntil(std::chrono::steady_clock::time_point time);
    // From now on a stop signal ends the process as it would without us: a
    // second Ctrl-C while a camera that went away holds up the close.
    void release();

private:
    sigset_t stopSet_;
    sigset_t previous_;
    bool released_ = false;
};

}  // namespace tool

#endif  // TSSDK_TOOL_STOPSIGNALS_H
