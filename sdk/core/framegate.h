// Lets a stream's frame callbacks through until it is closed. Closing waits
// for the calls still running, so that stopping, closing and destroying a
// handle return only when no callback of it runs or will run, whatever the
// backend's threads are still doing (a device that vanished mid-frame, a
// stale stream that the backend no longer waits for).
#ifndef TSSDK_CORE_FRAMEGATE_H
#define TSSDK_CORE_FRAMEGATE_H

#include <condition_variable>
#include <mutex>

namespace tssdk {

class FrameGate {
public:
    FrameGate() = default;
    FrameGate(const FrameGate&) = delete;
    FrameGate& operator=(const FrameGate&) = delete;

    // Runs call unless the gate is closed.
    template <typename Call>
    void pass(Call&& call)
    {
        if (!enter()) {
            return;
        }
        Passage passage(*this);
        call();
    }

    // No call passes once this starts. Waits until every running call has
    // returned, except one running on this thread: a callback that closes
    // its own gate returns to the backend right after.
    void close();

private:
    // Marks this thread as inside the gate for the call's duration.
    class Passage {
    public:
        explicit Passage(FrameGate& gate);
        ~Passage();
        Passage(const Passage&) = delete;
        Passage& operator=(const Passage&) = delete;

    private:
        FrameGate& gate_;
        const FrameGate* previous_;
    };

    bool enter();
    void leave();

    std::mutex mutex_;
    std::condition_variable idle_;
    bool closed_ = false;
    int running_ = 0;
};

}  // namespace tssdk

#endif  // TSSDK_CORE_FRAMEGATE_H
