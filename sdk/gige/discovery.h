// Finding GigE Vision devices: Aravis's device list gives the identity of
// each device (its key is the Aravis device id), a discovery broadcast of our
// own the addresses Aravis leaves out and the host interface that reaches
// the device. Nothing here takes control of a device.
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
    std::string key;  // the Aravis device id, vendor-model-serial
    std::string vendor;
    std::string model;
    std::string serial;
    std::string version;
    std::string manufacturerInfo;
    std::string macText;  // as Aravis reports it
    MacAddress mac{};
    bool macKnown = false;
    uint32_t ip = 0;  // host byte order
    uint32_t mask = 0;
    uint32_t gateway = 0;
    HostInterface host;  // the interface that reaches the device; address 0 when unknown
};

// The GigE Vision devices visible now, in Aravis's order.
std::vector<DiscoveredDevice> discoverDevices();

// Asks the device alone for its current addresses, on the interface that
// reached it; false when it did not answer, leaving device as it was.
bool refreshAddresses(DiscoveredDevice& device);

// "Valid" when the device's address lies in its interface's subnet.
bool addressFitsInterface(const DiscoveredDevice& device);

void fillDeviceInfo(const DiscoveredDevice& device, _TSR_DeviceInfo& out);

}  // namespace gige
}  // namespace tssdk

#endif  // TSSDK_GIGE_DISCOVERY_H
