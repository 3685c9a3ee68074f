/*
 * Collects link events under one mutex: callback() appends them, while test threads wait on the
 * condition variable or copy the list. Events are never removed, so one that came before a wait
 * began still satisfies it.
 */
#include "linkevents.h"

#include <chrono>

void LinkEvents::callback(const _TSR_SConnectArg* arg, void* user)
{
    auto* self = static_cast<LinkEvents*>(user);
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        self->events_ << arg->event;
    }
    // Notified after the lock is released, so a woken thread need not block on it; all are woken
    // because waiters may want different events.
    self->arrived_.notify_all();
}

bool LinkEvents::waitForFirst(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [this] { return !events_.isEmpty(); });
}

bool LinkEvents::waitFor(int event, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return events_.contains(event); });
}

QList<int> LinkEvents::received()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}
