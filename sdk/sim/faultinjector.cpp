/*
 * Keeps statuses to be answered in place of real calls in a map under one mutex, where set adds,
 * replaces or erases an entry and take finds the best match and uses up one of its counts.
 */
#include "faultinjector.h"

namespace tssdk::sim {

void FaultInjector::set(const std::string& key, const std::string& function,
                        const std::string& feature, int status, int count)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (count == 0) {
        faults_.erase({key, function, feature});
        return;
    }
    faults_[{key, function, feature}] = Fault{status, count};
}

void FaultInjector::clearAll()
{
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
}

// The caller must hold mutex_, which is not recursive and so is not locked again here. Key "-"
// never falls back to "*".
std::map<FaultInjector::Target, FaultInjector::Fault>::iterator FaultInjector::find(
    const std::string& key, const std::string& function, const std::string& feature)
{
    auto it = faults_.find({key, function, feature});
    if (it == faults_.end() && key != "-") {
        it = faults_.find({"*", function, feature});
    }
    return it;
}

int FaultInjector::take(const std::string& key, const std::string& function,
                        const std::string& feature)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = faults_.end();
    if (!feature.empty()) {
        it = find(key, function, feature);
    }
    if (it == faults_.end()) {
        it = find(key, function, std::string());
    }
    if (it == faults_.end()) {
        return 0;
    }
    const int status = it->second.status;
    // A count of 2 goes to 1, then to 0 and is erased, so two calls get the status; -1 is never
    // counted down. The status is copied first because erasing invalidates the iterator.
    if (it->second.remaining > 0 && --it->second.remaining == 0) {
        faults_.erase(it);
    }
    return status;
}

}  // namespace tssdk::sim
