// The host's IPv4 network interfaces, as the GigE backend needs them to say
// which interface reaches a camera and whether the camera's address fits it.
#ifndef TSSDK_GIGE_HOSTINTERFACES_H
#define TSSDK_GIGE_HOSTINTERFACES_H

#include <cstdint>
#include <string>
#include <vector>

namespace tssdk {
namespace gige {

// Addresses in host byte order, as tssdk::parseIpv4 makes them.
struct HostInterface {
    std::string name;  // "eth0"; one entry per address, so names may repeat
    uint32_t address = 0;
    uint32_t mask = 0;
    uint32_t gateway = 0;  // of the interface's default route, 0 when none
};

// Every IPv4 address of an interface that is up, in the kernel's order.
std::vector<HostInterface> hostInterfaces();

}  // namespace gige
}  // namespace tssdk

#endif  // TSSDK_GIGE_HOSTINTERFACES_H
