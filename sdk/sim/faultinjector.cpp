#include "faultinjector.h"

namespace tssdk::sim {

void FaultInjector::set(const std::string& key, const std::string& function, int status, int count)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (count == 0) {
        faults_.erase({key, function});
        return;
    }
    faults_[{key, function}] = Fault{status, count};
}

void FaultInjector::clearAll()
{
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
}

int FaultInjector::take(const std::string& key, const std::string& function)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = faults_.find({key, function});
    if (it == faults_.end() && key != "-") {
        it = faults_.find({"*", function});
    }
    if (it == faults_.end()) {
        return 0;
    }
    const int status = it->second.status;
    if (it->second.remaining > 0 && --it->second.remaining == 0) {
        faults_.erase(it);
    }
    return status;
}

}  // namespace tssdk::sim
