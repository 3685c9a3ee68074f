// The GigE Vision Control Protocol messages that the backend sends itself,
// on plain UDP sockets: discovery, whose answers are the only source of the
// backend's device records, and FORCEIP. Neither takes control of a device.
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

// "02:54:53:00:00:01", lower-case hexadecimal.
std::string formatMac(const MacAddress& mac);

// One device's answer to discovery. Addresses in host byte order.
struct DiscoveryAnswer {
    uint32_t interfaceAddress = 0;  // the host address the answer came to
    uint32_t sender = 0;            // the datagram's source address
    MacAddress mac{};
    uint32_t ip = 0;
    uint32_t mask = 0;
    uint32_t gateway = 0;
    std::string vendor;
    std::string model;
    std::string version;
    std::string manufacturerInfo;
    std::string serial;
    std::string userName;
};

// Whether two answers describe a device alike: every field but where they
// came from and to.
bool describeAlike(const DiscoveryAnswer& a, const DiscoveryAnswer& b);

// Reads a datagram that should be a whole, successful DISCOVERY_ACK to the
// request requestId. Fills the answer's fields from the datagram alone; false
// with the reason in why when the datagram is anything else.
bool parseDiscoveryAnswer(const uint8_t* packet, size_t size, uint16_t requestId,
                          DiscoveryAnswer& out, std::string& why);

// A discovery broadcast from each of the given host addresses, sent when the
// probe is made; the answers queue up in its sockets until collect().
class DiscoveryProbe {
public:
    explicit DiscoveryProbe(const std::vector<uint32_t>& interfaceAddresses);
    ~DiscoveryProbe();
    DiscoveryProbe(const DiscoveryProbe&) = delete;
    DiscoveryProbe& operator=(const DiscoveryProbe&) = delete;

    // Every answer that arrives before wait has passed, in arrival order per
    // socket. Datagrams that are no whole answer to this probe are dropped,
    // and logged.
    std::vector<DiscoveryAnswer> collect(std::chrono::milliseconds wait);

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
