/*
 * Finds GigE Vision cameras and assigns them addresses with GVCP messages over UDP, built and
 * decoded byte by byte. A DiscoveryProbe broadcasts its command from one socket per host address
 * when constructed; collect() then gathers the answers carrying the same request id, and
 * parseDiscoveryAnswer() checks each before decoding it. forceIp() works alone: it broadcasts a
 * command naming the device by MAC address and waits for the matching acknowledgement. Addresses
 * are host-order integers in the code and big-endian on the wire.
 */
#include "gvcp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "TSSDK.h"
#include "diagnostics.h"
#include "ipv4.h"

namespace tssdk {
namespace gige {

namespace {

// Message layout: an 8-byte header, then the command's body.
constexpr uint8_t kCommandKey = 0x42;
// Asks the receiver to reply; forceIp() relies on that to tell success from silence.
constexpr uint8_t kFlagAcknowledge = 0x01;
constexpr uint16_t kDiscoveryCommand = 0x0002;
constexpr uint16_t kDiscoveryAck = 0x0003;
constexpr uint16_t kForceIpCommand = 0x0004;
constexpr uint16_t kForceIpAck = 0x0005;
constexpr size_t kHeaderSize = 8;

// The discovery answer's body mirrors the bootstrap registers 0x0000..0x00f7.
constexpr size_t kDiscoveryBodySize = 0xf8;
// Offsets count from the body, after the header, so the six MAC bytes are bytes 18 to 23 of the
// datagram.
constexpr size_t kAnswerMac = 0x0a;
constexpr size_t kAnswerIp = 0x24;
constexpr size_t kAnswerMask = 0x34;
constexpr size_t kAnswerGateway = 0x44;
constexpr size_t kAnswerVendor = 0x48;
constexpr size_t kAnswerModel = 0x68;
constexpr size_t kAnswerVersion = 0x88;
constexpr size_t kAnswerManufacturerInfo = 0xa8;
constexpr size_t kAnswerSerial = 0xd8;
// The last field: 0xe8 plus its 16 bytes ends exactly at kDiscoveryBodySize.
constexpr size_t kAnswerUserName = 0xe8;
constexpr size_t kNameSize = 32;  // vendor, model, version
constexpr size_t kManufacturerInfoSize = 48;
constexpr size_t kSerialSize = 16;  // serial, user name

// FORCEIP body offsets.
constexpr size_t kForceIpBodySize = 56;
constexpr size_t kForceIpMac = 0x02;
constexpr size_t kForceIpAddress = 0x14;
constexpr size_t kForceIpMask = 0x24;
constexpr size_t kForceIpGateway = 0x34;

// Without any acknowledgement forceIp() gives up after about 3 x 500 ms = 1.5 s.
constexpr int kForceIpAttempts = 3;
constexpr std::chrono::milliseconds kForceIpAckWait(500);

uint16_t nextRequestId()
{
    // GVCP request ids are 16 bits and never 0.
    static std::atomic<uint16_t> counter{0};
    // The result of the increment is used, not a second read of counter, so threads calling at the
    // same time get different ids.
    uint16_t id = ++counter;
    // After 65535 the counter wraps to 0, which is skipped, and the next id is 1.
    while (id == 0) {
        id = ++counter;
    }
    return id;
}

// Writes the high byte first whatever the host's byte order, and needs no alignment: 0x0102
// becomes 01 02.
void put16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

void put32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

uint16_t get16(const uint8_t* at) { return static_cast<uint16_t>((at[0] << 8) | at[1]); }

uint32_t get32(const uint8_t* at)
{
    // Each byte is widened before the shift: promoted to int, a first byte of 0x80 or more, as in
    // 192.x.x.x, would be shifted into the sign bit.
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3];
}

// bodySize leaves out the header itself, so a discovery command, which has no body, passes 0.
void putHeader(uint8_t* at, uint16_t command, uint16_t bodySize, uint16_t requestId)
{
    at[0] = kCommandKey;
    at[1] = kFlagAcknowledge;
    put16(at + 2, command);
    put16(at + 4, bodySize);
    put16(at + 6, requestId);
}

// An acknowledgement header: status, answer, body length, request id.
bool isAck(const uint8_t* packet, size_t size, uint16_t answer, uint16_t requestId)
{
    // The size test comes first because the others read up to byte 7. The status is left to the
    // caller, so a refusal counts as an acknowledgement too.
    return size >= kHeaderSize && get16(packet + 2) == answer && get16(packet + 6) == requestId;
}

std::string hex16(uint16_t value)
{
    char text[7];
    std::snprintf(text, sizeof text, "0x%04x", value);
    return text;
}

std::string fixedText(const uint8_t* at, size_t size)
{
    // A text that fills its field has no terminator: a 16-character serial takes all 16 bytes, and
    // the search never runs into the next field.
    const void* end = std::memchr(at, '\0', size);
    const size_t length = end != nullptr ? static_cast<const uint8_t*>(end) - at : size;
    return std::string(reinterpret_cast<const char*>(at), length);
}

// A UDP socket bound to the host address (0: any) that may broadcast.
int openBroadcastSocket(uint32_t interfaceAddress)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    const int on = 1;
    // The port stays 0, so the kernel picks a free one, and devices answer to that port.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(interfaceAddress);
    // Without SO_BROADCAST the kernel refuses to send to the broadcast address.
    if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendBroadcast(int fd, const uint8_t* packet, size_t size)
{
    sockaddr_in all{};
    all.sin_family = AF_INET;
    all.sin_port = htons(kGvcpPort);
    all.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    return sendto(fd, packet, size, 0, reinterpret_cast<const sockaddr*>(&all), sizeof all) ==
           static_cast<ssize_t>(size);
}

int millisecondsUntil(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Never negative, because poll() takes a negative timeout as no limit. The cast above drops
    // fractions, so with 0.9 ms left poll() only checks and returns.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

std::string formatMac(const MacAddress& mac)
{
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}

bool describeAlike(const DiscoveryAnswer& a, const DiscoveryAnswer& b)
{
    // interfaceAddress and sender are left out, so one device heard through two host interfaces
    // still compares equal.
    return a.mac == b.mac && a.ip == b.ip && a.mask == b.mask && a.gateway == b.gateway &&
           a.vendor == b.vendor && a.model == b.model && a.version == b.version &&
           a.manufacturerInfo == b.manufacturerInfo && a.serial == b.serial &&
           a.userName == b.userName;
}

// Returns true with out filled, or false with why set and out untouched. The first check that
// fails supplies the reason.
bool parseDiscoveryAnswer(const uint8_t* packet, size_t size, uint16_t requestId,
                          DiscoveryAnswer& out, std::string& why)
{
    const size_t wholeSize = kHeaderSize + kDiscoveryBodySize;
    // Shorter datagrams lack the header fields read next.
    if (size < kHeaderSize) {
        why = std::to_string(size) + " bytes, a discovery answer has " + std::to_string(wholeSize);
        return false;
    }
    const uint16_t status = get16(packet);
    const uint16_t answer = get16(packet + 2);
    const uint16_t length = get16(packet + 4);
    const uint16_t id = get16(packet + 6);
    if (answer != kDiscoveryAck) {
        why = "acknowledges " + hex16(answer) + ", not discovery";
    } else if (id != requestId) {
        why = "request id " + std::to_string(id) + ", not " + std::to_string(requestId);
    } else if (status != 0) {
        why = "status " + hex16(status);
    } else if (length != kDiscoveryBodySize) {
        why = "length field " + std::to_string(length) + ", a discovery answer has " +
              std::to_string(kDiscoveryBodySize);
    } else if (size != wholeSize) {
        // Both the length field (248) and the datagram itself (256 with the header) must fit; the
        // fixed offsets below rely on it.
        why = std::to_string(size) + " bytes, a discovery answer has " + std::to_string(wholeSize);
    } else {
        const uint8_t* body = packet + kHeaderSize;
        std::memcpy(out.mac.data(), body + kAnswerMac, out.mac.size());
        out.ip = get32(body + kAnswerIp);
        out.mask = get32(body + kAnswerMask);
        out.gateway = get32(body + kAnswerGateway);
        out.vendor = fixedText(body + kAnswerVendor, kNameSize);
        out.model = fixedText(body + kAnswerModel, kNameSize);
        out.version = fixedText(body + kAnswerVersion, kNameSize);
        out.manufacturerInfo = fixedText(body + kAnswerManufacturerInfo, kManufacturerInfoSize);
        out.serial = fixedText(body + kAnswerSerial, kSerialSize);
        out.userName = fixedText(body + kAnswerUserName, kSerialSize);
        return true;
    }
    return false;
}

DiscoveryProbe::DiscoveryProbe(const std::vector<uint32_t>& interfaceAddresses)
    : requestId_(nextRequestId())
{
    uint8_t command[kHeaderSize];
    putHeader(command, kDiscoveryCommand, 0, requestId_);
    // An address whose socket cannot be opened or sent from is skipped, so one bad interface does
    // not stop the others. If all fail, channels_ stays empty and collect() returns at once with
    // no answers.
    for (const uint32_t address : interfaceAddresses) {
        const int fd = openBroadcastSocket(address);
        if (fd < 0) {
            continue;
        }
        if (!sendBroadcast(fd, command, sizeof command)) {
            ::close(fd);
            continue;
        }
        // From here the destructor closes the socket; those that failed were closed on the spot.
        channels_.push_back(Channel{fd, address});
    }
}

DiscoveryProbe::~DiscoveryProbe()
{
    for (const Channel& channel : channels_) {
        ::close(channel.socket);
    }
}

std::vector<DiscoveryAnswer> DiscoveryProbe::collect(std::chrono::milliseconds wait)
{
    std::vector<DiscoveryAnswer> answers;
    // A datagram broadcast back reaches every socket: each reason once.
    std::vector<std::string> logged;
    std::vector<pollfd> polled;
    for (const Channel& channel : channels_) {
        // Same order as channels_, and nothing is removed later, so index i names the same socket
        // in both.
        polled.push_back(pollfd{channel.socket, POLLIN, 0});
    }
    // One deadline for the whole collection, not per answer. The number of devices is unknown, so
    // answers do not end the wait early.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!polled.empty()) {
        const int ready = poll(polled.data(), polled.size(), millisecondsUntil(deadline));
        if (ready <= 0) {
            break;
        }
        for (size_t i = 0; i < polled.size(); ++i) {
            if ((polled[i].revents & POLLIN) == 0) {
                continue;
            }
            // Room for more than a whole answer, so that a longer datagram shows.
            uint8_t packet[kHeaderSize + kDiscoveryBodySize + 64];
            sockaddr_in sender{};
            socklen_t senderSize = sizeof sender;
            // poll() can report a datagram that the kernel then discards; a blocking read could
            // hang past the deadline. One datagram is taken per socket and round, and the next
            // poll() reports any that remain.
            const ssize_t size = recvfrom(polled[i].fd, packet, sizeof packet, MSG_DONTWAIT,
                                          reinterpret_cast<sockaddr*>(&sender), &senderSize);
            if (size < 0) {
                continue;
            }
            DiscoveryAnswer answer;
            answer.interfaceAddress = channels_[i].interfaceAddress;
            answer.sender = ntohl(sender.sin_addr.s_addr);
            std::string why;
            if (!parseDiscoveryAnswer(packet, static_cast<size_t>(size), requestId_, answer, why)) {
                const std::string line =
                    "answer from " + formatIpv4(answer.sender) + " dropped: " + why;
                if (std::find(logged.begin(), logged.end(), line) == logged.end()) {
                    diagnose("gige", line);
                    logged.push_back(line);
                }
                continue;
            }
            // Answers are not merged: a device that answers on two sockets is listed twice.
            answers.push_back(answer);
        }
    }
    return answers;
}

// Returns TSR_OK when the device acknowledges with status 0, TSR_E_ERROR when the socket or
// sending fails or the device reports another status, and TSR_E_TIMEOUT when no matching
// acknowledgement arrives.
int forceIp(uint32_t interfaceAddress, const MacAddress& mac, uint32_t ip, uint32_t mask,
            uint32_t gateway)
{
    const int fd = openBroadcastSocket(interfaceAddress);
    if (fd < 0) {
        return TSR_E_ERROR;
    }
    // All attempts share one id, so a late acknowledgement of the first still counts during the
    // second.
    const uint16_t requestId = nextRequestId();
    // Zeroed because the fields written below leave gaps between them.
    uint8_t command[kHeaderSize + kForceIpBodySize] = {};
    putHeader(command, kForceIpCommand, kForceIpBodySize, requestId);
    uint8_t* body = command + kHeaderSize;
    // Every device on the link receives the broadcast; the MAC address singles out the one meant.
    std::memcpy(body + kForceIpMac, mac.data(), mac.size());
    put32(body + kForceIpAddress, ip);
    put32(body + kForceIpMask, mask);
    put32(body + kForceIpGateway, gateway);

    // The device may be on a subnet the host cannot route to, so the command
    // is broadcast; repeating it is harmless, the device applies it again.
    int status = TSR_E_TIMEOUT;
    for (int attempt = 0; attempt < kForceIpAttempts && status == TSR_E_TIMEOUT; ++attempt) {
        if (!sendBroadcast(fd, command, sizeof command)) {
            status = TSR_E_ERROR;
            break;
        }
        const auto deadline = std::chrono::steady_clock::now() + kForceIpAckWait;
        pollfd polled{fd, POLLIN, 0};
        // Datagrams that do not match leave status at TSR_E_TIMEOUT, so the wait goes on for what
        // is left of this attempt's 500 ms.
        while (status == TSR_E_TIMEOUT && poll(&polled, 1, millisecondsUntil(deadline)) > 0) {
            uint8_t answer[64];
            const ssize_t size = recv(fd, answer, sizeof answer, MSG_DONTWAIT);
            if (size > 0 && isAck(answer, static_cast<size_t>(size), kForceIpAck, requestId)) {
                // A refusal also ends the attempts: only silence is worth repeating the command
                // for.
                status = get16(answer) == 0 ? TSR_OK : TSR_E_ERROR;
            }
        }
    }
    ::close(fd);
    return status;
}

}  // namespace gige
}  // namespace tssdk
