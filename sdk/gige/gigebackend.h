// The GigE Vision backend on Aravis: devices found by discovery, opened by
// the addresses that discovery found them at.
#ifndef TSSDK_GIGE_GIGEBACKEND_H
#define TSSDK_GIGE_GIGEBACKEND_H

#include <mutex>
#include <vector>

#include "backend.h"
#include "discovery.h"

namespace tssdk {
namespace gige {

class GigeBackend : public Backend {
public:
    const char* name() const override;
    int enumerate(std::vector<_TSR_DeviceInfo>& out) override;
    int createDevice(const std::string& key, std::unique_ptr<Device>& out) override;

private:
    // Discovers afresh and remembers what was found.
    std::vector<DiscoveredDevice> rediscover();
    bool findKnown(const std::string& key, DiscoveredDevice& out);

    std::mutex mutex_;
    // The last discovery's devices: a handle is usually created right after
    // a discovery, and discovering again would cost a second each time.
    std::vector<DiscoveredDevice> known_;
};

}  // namespace gige
}  // namespace tssdk

#endif  // TSSDK_GIGE_GIGEBACKEND_H
