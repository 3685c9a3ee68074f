// Which handle holds each device open. A device opens through one handle at
// a time, whatever the backend: the simulator and a GigE Vision camera alike
// refuse a second handle of the same process while the first holds it. A
// handle whose device went off line holds it no longer: the device that
// comes back opens through a new handle.
#ifndef TSSDK_CORE_OPENDEVICES_H
#define TSSDK_CORE_OPENDEVICES_H

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace tssdk {

class OpenDevices {
public:
    // Records the handle as the device's holder; false while another holds
    // it and is not lost.
    bool claim(const std::string& key, uint64_t handleId,
               const std::function<bool(uint64_t holderId)>& lost);
    // Lets the device go, if this handle holds it.
    void release(const std::string& key, uint64_t handleId);

private:
    std::mutex mutex_;
    std::map<std::string, uint64_t> holders_;
};

}  // namespace tssdk

#endif  // TSSDK_CORE_OPENDEVICES_H
