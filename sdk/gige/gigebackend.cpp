/*
 * Serves enumeration and device creation from one remembered discovery result. Each discovery
 * replaces known_ as a whole, and createDevice looks there first, discovering again only when the
 * key is missing.
 */
#include "gigebackend.h"

#include "gigedevice.h"

namespace tssdk {

std::unique_ptr<Backend> makeGigeBackend() { return std::make_unique<gige::GigeBackend>(); }

namespace gige {

const char* GigeBackend::name() const { return "gige"; }

std::vector<DiscoveredDevice> GigeBackend::rediscover()
{
    // Discovery runs before the lock is taken, so lookups in known_ are not held up while it waits
    // for answers.
    std::vector<DiscoveredDevice> devices = discoverDevices();
    std::lock_guard<std::mutex> lock(mutex_);
    known_ = devices;
    return devices;
}

// Copies the record out under the lock, since another thread's rediscover may replace known_ right
// after.
bool GigeBackend::findKnown(const std::string& key, DiscoveredDevice& out)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const DiscoveredDevice& device : known_) {
        if (device.key == key) {
            out = device;
            return true;
        }
    }
    return false;
}

int GigeBackend::enumerate(std::vector<_TSR_DeviceInfo>& out)
{
    out.clear();
    for (const DiscoveredDevice& device : rediscover()) {
        _TSR_DeviceInfo info;
        fillDeviceInfo(device, info);
        out.push_back(info);
    }
    return TSR_OK;
}

int GigeBackend::createDevice(const std::string& key, std::unique_ptr<Device>& out)
{
    DiscoveredDevice device;
    if (!findKnown(key, device)) {
        rediscover();
        if (!findKnown(key, device)) {
            return TSR_E_NOT_FOUND;
        }
    }
    out = std::make_unique<GigeDevice>(device);
    return TSR_OK;
}

}  // namespace gige
}  // namespace tssdk
