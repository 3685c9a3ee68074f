// Arbitrary datagrams as answers to one discovery, through the GigE
// backend's reading of them (parseDiscoveryAnswer) and the records it makes
// of what it accepted (recordsFromAnswers).
//
// Input: datagrams one after the other, each as one byte naming the host
// interface it came to (modulo two), two bytes of length (big-endian) and
// that many bytes, the last one cut where the input ends. Answers must carry
// request id 1, the probe's.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "discovery.h"
#include "gvcp.h"

namespace {

using namespace tssdk::gige;

constexpr uint16_t kRequestId = 1;
constexpr size_t kMaxDatagrams = 64;

[[noreturn]] void failRun(const char* what)
{
    std::fprintf(stderr, "fuzz_gvcp: %s\n", what);
    std::abort();
}

std::vector<HostInterface> hostInterfacesOfHarness()
{
    return {{"eth0", 0xc0a80a01, 0xffffff00, 0},            // 192.168.10.1/24
            {"eth1", 0x0a000501, 0xffffff00, 0x0a0005fe}};  // 10.0.5.1/24, via 10.0.5.254
}

std::vector<DiscoveryAnswer> accepted(const uint8_t* data, size_t size,
                                      const std::vector<HostInterface>& interfaces)
{
    std::vector<DiscoveryAnswer> answers;
    size_t at = 0;
    for (size_t count = 0; count < kMaxDatagrams && at + 3 <= size; ++count) {
        const HostInterface& host = interfaces[data[at] % interfaces.size()];
        size_t length = (size_t(data[at + 1]) << 8) | data[at + 2];
        at += 3;
        length = std::min(length, size - at);
        // A copy of its own size, so that reading past the datagram shows.
        const std::vector<uint8_t> datagram(data + at, data + at + length);
        at += length;
        DiscoveryAnswer answer;
        answer.interfaceAddress = host.address;
        std::string why;
        if (parseDiscoveryAnswer(datagram.data(), datagram.size(), kRequestId, answer, why)) {
            if (datagram.size() != 256) {
                failRun("an answer that is not 256 bytes was accepted");
            }
            answers.push_back(answer);
        } else if (why.empty()) {
            failRun("a datagram was refused without a reason");
        }
    }
    return answers;
}

// Every record stands for a MAC whose answers all agree, under its own key,
// on an interface that heard it.
void checkRecords(const std::vector<DiscoveredDevice>& records,
                  const std::vector<DiscoveryAnswer>& answers)
{
    std::set<MacAddress> macs;
    std::set<std::string> keys;
    for (const DiscoveredDevice& record : records) {
        if (!macs.insert(record.mac).second || !keys.insert(record.key).second) {
            failRun("two records share a MAC or a key");
        }
        const DiscoveryAnswer* first = nullptr;
        bool heard = false;
        for (const DiscoveryAnswer& answer : answers) {
            if (answer.mac != record.mac) {
                continue;
            }
            first = first != nullptr ? first : &answer;
            if (!describeAlike(answer, *first) || answer.ip != record.ip ||
                answer.vendor + "-" + answer.model + "-" + answer.serial != record.key) {
                failRun("a record stands for answers that disagree");
            }
            heard = heard || answer.interfaceAddress == record.host.address;
        }
        if (!heard) {
            failRun("a record's interface heard no answer for its MAC");
        }
        _TSR_DeviceInfo info;
        fillDeviceInfo(record, info);
        if (std::memchr(info.key, '\0', sizeof info.key) == nullptr) {
            failRun("a record's key is not terminated");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<HostInterface> interfaces = hostInterfacesOfHarness();
    const std::vector<DiscoveryAnswer> answers = accepted(data, size, interfaces);
    checkRecords(recordsFromAnswers(answers, interfaces), answers);
    return 0;
}
