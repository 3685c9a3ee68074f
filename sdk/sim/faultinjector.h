// Injected failures: the next calls of a TSR_ function for a device answer
// a given status without doing anything.
#ifndef TSSDK_SIM_FAULTINJECTOR_H
#define TSSDK_SIM_FAULTINJECTOR_H

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace tssdk::sim {

class FaultInjector {
public:
    // count -1: every call; 0: clears. key "*": every device; "-": calls
    // without a device.
    void set(const std::string& key, const std::string& function, int status, int count);
    void clearAll();

    // The injected status for this call (consuming one count), or 0.
    int take(const std::string& key, const std::string& function);

private:
    struct Fault {
        int status = 0;
        int remaining = -1;
    };
    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Fault> faults_;
};

}  // namespace tssdk::sim

#endif  // TSSDK_SIM_FAULTINJECTOR_H
