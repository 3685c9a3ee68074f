/*
 * Keeps one holder per device key under a mutex, so that a claim, including the takeover from a
 * lost holder, is one atomic step.
 */
#include "opendevices.h"

namespace tssdk {

bool OpenDevices::claim(const std::string& key, uint64_t handleId,
                        const std::function<bool(uint64_t holderId)>& lost)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto held = holders_.emplace(key, handleId);
    if (held.second || held.first->second == handleId) {
        return true;
    }
    if (!lost(held.first->second)) {
        return false;
    }
    held.first->second = handleId;
    return true;
}

void OpenDevices::release(const std::string& key, uint64_t handleId)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto held = holders_.find(key);
    // A former holder whose claim was taken over must not free the new holder's.
    if (held != holders_.end() && held->second == handleId) {
        holders_.erase(held);
    }
}

}  // namespace tssdk
