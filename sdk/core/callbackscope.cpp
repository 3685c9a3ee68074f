/*
 * Keeps the running callback's handle per thread; each scope restores the previous one, so after a
 * nested scope the outer handle counts again.
 */
#include "callbackscope.h"

namespace tssdk {

namespace {
thread_local uint64_t currentHandle = 0;  // 0: no callback running
}

CallbackScope::CallbackScope(uint64_t handleId) : previous_(currentHandle)
{
    currentHandle = handleId;
}

CallbackScope::~CallbackScope() { currentHandle = previous_; }

bool CallbackScope::inside(uint64_t handleId) { return currentHandle == handleId; }

}  // namespace tssdk
