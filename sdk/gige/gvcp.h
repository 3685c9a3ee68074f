// The GigE Vision Control Protocol messages that the backend sends itself,
// on plain UDP sockets: discovery, for what Aravis's device list leaves out
// (subnet mask, gateway, the host interface an answer came in on), and
// FORCEIP, which Aravis does not offer. Neither takes control of a device.
#ifndef TSSDK_GIGE_GVCP_H
#define TSSDK_GIGE_GVCP_H

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tssdk {
namespace gige {

constexpr uint16_t kGvcpPort = 3956;

using MacAddress = std::array<uint8_t, 6>;

// "02:54:53:00:00:01", lower-case hexadecimal, as Aravis writes MACs.
std::string formatMac(const MacAddress& mac);
bool parseMac(const std::string& text, MacAddress& out);

// One device's answer to discovery. Addresses in host byte order.
struct DiscoveryAnswer {
    uint32_t interfaceAddress = 0;  // the host address the answer came to
    MacAddress mac{};
    uint32_t ip = 0;
    uint32_t mask = 0;
    uint32_t gateway = 0;
    std::string version;  // the device version text
};

// A discovery broadcast from each of the given host addresses, sent when the
// probe is made; the answers queue up in its sockets until collect().
class DiscoveryProbe {
public:
    explicit DiscoveryProbe(const std::vector<uint32_t>& interfaceAddresses);
    ~DiscoveryProbe();
    DiscoveryProbe(const DiscoveryProbe&) = delete;
    DiscoveryProbe& operator=(const DiscoveryProbe&) = delete;

    // Every answer that arrives before wait has passed, in arrival order per
    // socket. With wanted set it returns as soon as that device has answered.
    std::vector<DiscoveryAnswer> collect(std::chrono::milliseconds wait,
                                         const MacAddress* wanted = nullptr);

private:
    struct Channel {
        int socket;
        uint32_t interfaceAddress;
    };
    std::vector<Channel> channels_;
    uint16_t requestId_;
};

// Sends FORCEIP_CMD for the device with mac from the host address
// interfaceAddress (0: any) and waits for its acknowledgement. TSR_OK when
// acknowledged, TSR_E_TIMEOUT when no acknowledgement came, TSR_E_ERROR when
// the device refused or the message could not be sent.
int forceIp(uint32_t interfaceAddress, const MacAddress& mac, uint32_t ip, uint32_t mask,
            uint32_t gateway);

}  // namespace gige
}  // namespace tssdk

#endif  // TSSDK_GIGE_GVCP_H
