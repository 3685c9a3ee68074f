// Marks the thread as running a user callback for one handle, so that a
// callback calling back into the SDK for its own handle is not made to wait
// for itself.
#ifndef TSSDK_CORE_CALLBACKSCOPE_H
#define TSSDK_CORE_CALLBACKSCOPE_H

#include <cstdint>

namespace tssdk {

class CallbackScope {
public:
    explicit CallbackScope(uint64_t handleId);
    ~CallbackScope();
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

    // Whether this thread is inside a callback for the handle.
    static bool inside(uint64_t handleId);

private:
    uint64_t previous_;
};

}  // namespace tssdk

#endif  // TSSDK_CORE_CALLBACKSCOPE_H
