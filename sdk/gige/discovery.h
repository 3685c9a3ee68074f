// Finding GigE Vision devices by a discovery broadcast of our own: each
// device's record comes from its answer alone, and only from whole answers
// that agree with every other answer for the same device. Nothing here takes
// control of a device.
#ifndef TSSDK_GIGE_DISCOVERY_H
#define TSSDK_GIGE_DISCOVERY_H

#include <cstdint>
#include <string>
#include <vector>

#include "TSSDK.h"
#include "gvcp.h"
#include "hostinterfaces.h"

namespace tssdk {
namespace gige {

struct DiscoveredDevice {
    std::string key;  // vendor-model-serial
    std::string vendor;
    std::string model;
    std::string serial;
    std::string version;
    std::string manufacturerInfo;
    MacAddress mac{};
    uint32_t ip = 0;  // host byte order
    uint32_t mask = 0;
    uint32_t gateway = 0;
    HostInterface host;  // the interface that reaches the device; address 0 when unknown
};

// The records that the answers of one discovery give, in the order the
// devices first answered. A device heard on several interfaces is reached on
// the first, in the host's order, whose subnet holds its address, failing
// that on the first that heard it. Where answers contradict each other (one
// MAC described two ways, one key under two MACs), none of them gives a
// record, and that is logged: a record made from either could lead to
// re-addressing the wrong camera.
std::vector<DiscoveredDevice> recordsFromAnswers(const std::vector<DiscoveryAnswer>& answers,
                                                 const std::vector<HostInterface>& interfaces);

// The GigE Vision devices visible now.
std::vector<DiscoveredDevice> discoverDevices();

// Asks again on the interface that reached the device, for its current
// addresses; false, leaving device as it was, when no consistent answer for
// its MAC and key came.
bool refreshAddresses(DiscoveredDevice& device);

// "Valid" when the device's address lies in its interface's subnet.
bool addressFitsInterface(const DiscoveredDevice& device);

void fillDeviceInfo(const DiscoveredDevice& device, _TSR_DeviceInfo& out);

}  // namespace gige
}  // namespace tssdk

#endif  // TSSDK_GIGE_DISCOVERY_H
