#include "discovery.h"

#include <arv.h>

#include <chrono>
#include <cstring>
#include <mutex>

#include "ipv4.h"

namespace tssdk {
namespace gige {

namespace {

// Answers are already queued when Aravis's own discovery (about a second)
// is over; this is only the last look.
constexpr std::chrono::milliseconds kAnswerGrace(100);
// A device asked alone answers within milliseconds on a working link.
constexpr std::chrono::milliseconds kSingleAnswerWait(500);

// Aravis's device list is process-wide.
std::mutex& aravisListMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string textOf(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

void copyText(char* field, size_t size, const std::string& text)
{
    const size_t length = text.size() < size ? text.size() : size - 1;
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

std::vector<uint32_t> addressesOf(const std::vector<HostInterface>& interfaces)
{
    std::vector<uint32_t> addresses;
    for (const HostInterface& host : interfaces) {
        addresses.push_back(host.address);
    }
    return addresses;
}

const HostInterface* interfaceWithAddress(const std::vector<HostInterface>& interfaces,
                                          uint32_t address)
{
    for (const HostInterface& host : interfaces) {
        if (host.address == address) {
            return &host;
        }
    }
    return nullptr;
}

const HostInterface* interfaceFor(const std::vector<HostInterface>& interfaces, uint32_t ip)
{
    for (const HostInterface& host : interfaces) {
        if (inSubnet(ip, host.address, host.mask)) {
            return &host;
        }
    }
    return nullptr;
}

const DiscoveryAnswer* answerOn(const std::vector<DiscoveryAnswer>& answers,
                                const HostInterface& host, const MacAddress& mac)
{
    for (const DiscoveryAnswer& answer : answers) {
        if (answer.mac == mac && answer.interfaceAddress == host.address) {
            return &answer;
        }
    }
    return nullptr;
}

// A device may answer on several interfaces: the first, in the host's order,
// whose subnet holds the device's address is the one it is meant to be
// reached on; failing that, the first that heard it.
const DiscoveryAnswer* bestAnswer(const std::vector<DiscoveryAnswer>& answers,
                                  const std::vector<HostInterface>& interfaces,
                                  const MacAddress& mac)
{
    const DiscoveryAnswer* first = nullptr;
    for (const HostInterface& host : interfaces) {
        const DiscoveryAnswer* answer = answerOn(answers, host, mac);
        if (answer == nullptr) {
            continue;
        }
        if (inSubnet(answer->ip, host.address, host.mask)) {
            return answer;
        }
        if (first == nullptr) {
            first = answer;
        }
    }
    return first;
}

void applyAnswer(const DiscoveryAnswer& answer, const std::vector<HostInterface>& interfaces,
                 DiscoveredDevice& device)
{
    device.ip = answer.ip;
    device.mask = answer.mask;
    device.gateway = answer.gateway;
    device.version = answer.version;
    const HostInterface* host = interfaceWithAddress(interfaces, answer.interfaceAddress);
    if (host != nullptr) {
        device.host = *host;
    }
}

}  // namespace

std::vector<DiscoveredDevice> discoverDevices()
{
    const std::vector<HostInterface> interfaces = hostInterfaces();
    DiscoveryProbe probe(addressesOf(interfaces));

    std::vector<DiscoveredDevice> devices;
    {
        std::lock_guard<std::mutex> lock(aravisListMutex());
        ArvInterface* gigeVision = arv_gv_interface_get_instance();
        arv_interface_update_device_list(gigeVision);
        const unsigned int count = arv_interface_get_n_devices(gigeVision);
        for (unsigned int i = 0; i < count; ++i) {
            DiscoveredDevice device;
            device.key = textOf(arv_interface_get_device_id(gigeVision, i));
            device.vendor = textOf(arv_interface_get_device_vendor(gigeVision, i));
            device.model = textOf(arv_interface_get_device_model(gigeVision, i));
            device.serial = textOf(arv_interface_get_device_serial_nbr(gigeVision, i));
            device.manufacturerInfo =
                textOf(arv_interface_get_device_manufacturer_info(gigeVision, i));
            device.macText = textOf(arv_interface_get_device_physical_id(gigeVision, i));
            device.macKnown = parseMac(device.macText, device.mac);
            parseIpv4(textOf(arv_interface_get_device_address(gigeVision, i)), device.ip);
            if (!device.key.empty()) {
                devices.push_back(device);
            }
        }
    }

    const std::vector<DiscoveryAnswer> answers = probe.collect(kAnswerGrace);
    for (DiscoveredDevice& device : devices) {
        const DiscoveryAnswer* answer =
            device.macKnown ? bestAnswer(answers, interfaces, device.mac) : nullptr;
        if (answer != nullptr) {
            applyAnswer(*answer, interfaces, device);
            continue;
        }
        // Not heard by our probe: the interface is the one whose subnet holds
        // the address, and the mask and gateway stay unknown.
        const HostInterface* host = interfaceFor(interfaces, device.ip);
        if (host != nullptr) {
            device.host = *host;
        }
    }
    return devices;
}

bool refreshAddresses(DiscoveredDevice& device)
{
    if (!device.macKnown) {
        return false;
    }
    const std::vector<HostInterface> interfaces = hostInterfaces();
    std::vector<uint32_t> addresses;
    if (device.host.address != 0) {
        addresses.push_back(device.host.address);
    } else {
        addresses = addressesOf(interfaces);
    }
    DiscoveryProbe probe(addresses);
    const std::vector<DiscoveryAnswer> answers = probe.collect(kSingleAnswerWait, &device.mac);
    const DiscoveryAnswer* answer = bestAnswer(answers, interfaces, device.mac);
    if (answer == nullptr) {
        return false;
    }
    applyAnswer(*answer, interfaces, device);
    return true;
}

bool addressFitsInterface(const DiscoveredDevice& device)
{
    return device.host.address != 0 && inSubnet(device.ip, device.host.address, device.host.mask);
}

void fillDeviceInfo(const DiscoveredDevice& device, _TSR_DeviceInfo& out)
{
    out = _TSR_DeviceInfo{};
    out.cameraType = TSR_CAMERA_TYPE_GIGE;
    copyText(out.key, sizeof out.key, device.key);
    copyText(out.vendorName, sizeof out.vendorName, device.vendor);
    copyText(out.modelName, sizeof out.modelName, device.model);
    copyText(out.serialNumber, sizeof out.serialNumber, device.serial);
    copyText(out.deviceVersion, sizeof out.deviceVersion, device.version);
    copyText(out.manufacturerInfo, sizeof out.manufacturerInfo, device.manufacturerInfo);

    _TSR_GigEInfo& gige = out.gige;
    copyText(gige.mac, sizeof gige.mac, device.macText);
    copyText(gige.ip, sizeof gige.ip, formatIpv4(device.ip));
    copyText(gige.subnetMask, sizeof gige.subnetMask, formatIpv4(device.mask));
    copyText(gige.gateway, sizeof gige.gateway, formatIpv4(device.gateway));
    copyText(gige.ipConfigValidity, sizeof gige.ipConfigValidity,
             addressFitsInterface(device) ? "Valid" : "Invalid On This Interface");
    if (device.host.address != 0) {
        copyText(gige.interfaceIp, sizeof gige.interfaceIp, formatIpv4(device.host.address));
        copyText(gige.interfaceSubnetMask, sizeof gige.interfaceSubnetMask,
                 formatIpv4(device.host.mask));
        copyText(gige.interfaceGateway, sizeof gige.interfaceGateway,
                 formatIpv4(device.host.gateway));
    }
}

}  // namespace gige
}  // namespace tssdk
