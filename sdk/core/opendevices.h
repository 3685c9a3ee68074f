// Which handle holds each device open. A device opens through one handle at
// a time, whatever the backend: the simulator and a GigE Vision camera alike
// refuse a second handle of the same process while the first holds it.
#ifndef TSSDK_CORE_OPENDEVICES_H
#define TSSDK_CORE_OPENDEVICES_H

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace tssdk {

class OpenDevices {
public:
    // Records the handle as the device's holder; false while another holds it.
    bool claim(const std::string& key, uint64_t handleId);
    // Lets the device go, if this handle holds it.
    void release(const std::string& key, uint64_t handleId);

private:
    std::mutex mutex_;
    std::map<std::string, uint64_t> holders_;
};

}  // namespace tssdk

#endif  // TSSDK_CORE_OPENDEVICES_H
