/*
 * Polls about once a millisecond and tests the condition before the clock, so a condition that
 * already holds succeeds even with a timeout of zero.
 */
#include "waitfor.h"

#include <QCoreApplication>
#include <QThread>
#include <thread>

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    const QCoreApplication* application = QCoreApplication::instance();
    // Processing events serves the calling thread, so other threads, or a test without an
    // application object, just sleep between polls.
    const bool onApplicationThread =
        application != nullptr && QThread::currentThread() == application->thread();
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        if (onApplicationThread) {
            QCoreApplication::processEvents();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
