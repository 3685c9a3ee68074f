// Scoped lock of a camera's frame lock.
//
// Debian's Qt is not built with ThreadSanitizer, so a QMutex taken on its slow
// path is invisible to it and the data it guards looks raced. Under
// ThreadSanitizer the guard tells it about the acquire and the release itself.
#ifndef FRAMELOCKGUARD_H
#define FRAMELOCKGUARD_H

#include <QMutex>

#if defined(__SANITIZE_THREAD__)
#define TARSIER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TARSIER_TSAN 1
#endif
#endif

#ifdef TARSIER_TSAN
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

class FrameLockGuard {
public:
    explicit FrameLockGuard(QMutex& mutex) : mutex(mutex)
    {
        mutex.lock();
#ifdef TARSIER_TSAN
        __tsan_acquire(&mutex);
#endif
    }

    ~FrameLockGuard()
    {
#ifdef TARSIER_TSAN
        __tsan_release(&mutex);
#endif
        mutex.unlock();
    }

    FrameLockGuard(const FrameLockGuard&) = delete;
    FrameLockGuard& operator=(const FrameLockGuard&) = delete;

private:
    QMutex& mutex;
};

#endif  // FRAMELOCKGUARD_H
