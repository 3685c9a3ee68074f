// Injected failures: the next calls of a TSR_ function for a device, or
// only those naming one feature, answer a given status without doing
// anything.
#ifndef TSSDK_SIM_FAULTINJECTOR_H
#define TSSDK_SIM_FAULTINJECTOR_H

#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace tssdk::sim {

class FaultInjector {
public:
    // count -1: every call; 0: clears. key "*": every device; "-": calls
    // without a device. feature empty: every call of the function, else only
    // the calls naming that feature.
    void set(const std::string& key, const std::string& function, const std::string& feature,
             int status, int count);
    void clearAll();

    // The injected status for this call (consuming one count), or 0. An
    // entry for the call's feature wins over one for the whole function; in
    // each, the device's own entry wins over "*".
    int take(const std::string& key, const std::string& function, const std::string& feature);

private:
    struct Fault {
        int status = 0;
        int remaining = -1;
    };
    using Target = std::tuple<std::string, std::string, std::string>;  // key, function, feature
    std::map<Target, Fault>::iterator find(const std::string& key, const std::string& function,
                                           const std::string& feature);

    std::mutex mutex_;
    std::map<Target, Fault> faults_;
};

}  // namespace tssdk::sim

#endif  // TSSDK_SIM_FAULTINJECTOR_H
