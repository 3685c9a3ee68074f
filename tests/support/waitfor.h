// Waiting for a condition that threads of the SDK or the plugin bring
// about: polled, never timed.
#ifndef TARSIER_TESTS_WAITFOR_H
#define TARSIER_TESTS_WAITFOR_H

#include <chrono>
#include <functional>

// Polls the condition until it holds or the generous timeout passes; whether
// it held. On the application's thread, queued events are delivered between
// polls (as a host's event loop would).
bool waitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::seconds(10));

#endif  // TARSIER_TESTS_WAITFOR_H
