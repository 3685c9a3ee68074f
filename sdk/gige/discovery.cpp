/*
 * Turns one round of discovery answers into device records, and a record into the SDK's device
 * info. Answers are grouped by MAC, a group that contradicts itself is dropped, each remaining
 * group becomes one record with the interface that reaches it, and records sharing a key are
 * dropped last. discoverDevices asks on all host interfaces; refreshAddresses runs the same steps
 * to update one known device. The groups hold pointers into the answer vector, which must stay
 * alive and unchanged until the records, which own their data, are built.
 */
#include "discovery.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "diagnostics.h"
#include "ipv4.h"

namespace tssdk {
namespace gige {

namespace {

// Devices answer within milliseconds; a second leaves room for slow ones on
// busy links, as long as hosts commonly wait.
constexpr std::chrono::milliseconds kDiscoveryWait(1000);
// A device asked again on the interface that reached it.
constexpr std::chrono::milliseconds kRefreshWait(500);

// Cuts text to fit and terminates it in every case. With size 4, "abcd" gives length 3 and is
// stored as "abc" plus the terminator. size must be at least 1, or size - 1 wraps around.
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

// The key is built from what the device says of itself, so two devices can produce the same one;
// withUniqueKeys deals with that.
std::string keyOf(const DiscoveryAnswer& answer)
{
    return answer.vendor + "-" + answer.model + "-" + answer.serial;
}

std::string described(const DiscoveryAnswer& answer)
{
    return keyOf(answer) + " at " + formatIpv4(answer.ip) + " from " + formatIpv4(answer.sender);
}

// Every answer for one MAC, in arrival order.
using Claims = std::vector<const DiscoveryAnswer*>;

// Groups keep the order in which their MACs first appeared, and that order carries through to the
// records. A group is created with its first answer in it, so claims[0] exists for every caller.
std::vector<Claims> claimsByMac(const std::vector<DiscoveryAnswer>& answers)
{
    std::vector<Claims> byMac;
    for (const DiscoveryAnswer& answer : answers) {
        // A linear search, since the order of first arrival has to survive; a map sorted by MAC
        // would lose it.
        auto same = std::find_if(byMac.begin(), byMac.end(), [&](const Claims& claims) {
            return claims[0]->mac == answer.mac;
        });
        if (same != byMac.end()) {
            same->push_back(&answer);
        } else {
            byMac.push_back(Claims{&answer});
        }
    }
    return byMac;
}

// The first answer that contradicts the first, or null when all agree.
const DiscoveryAnswer* contradiction(const Claims& claims)
{
    for (const DiscoveryAnswer* answer : claims) {
        if (!describeAlike(*answer, *claims[0])) {
            return answer;
        }
    }
    return nullptr;
}

// An answer is tied to a host interface by that interface's address alone.
bool heardOn(const Claims& claims, const HostInterface& host)
{
    return std::any_of(claims.begin(), claims.end(), [&](const DiscoveryAnswer* answer) {
        return answer->interfaceAddress == host.address;
    });
}

const HostInterface* reachingInterface(const Claims& claims,
                                       const std::vector<HostInterface>& interfaces)
{
    const HostInterface* first = nullptr;
    for (const HostInterface& host : interfaces) {
        if (!heardOn(claims, host)) {
            continue;
        }
        if (inSubnet(claims[0]->ip, host.address, host.mask)) {
            return &host;
        }
        if (first == nullptr) {
            first = &host;
        }
    }
    return first;
}

// Expects a group that contradiction has passed, which is why the first answer can speak for all
// of them. Without a reaching interface device.host keeps its default, whose address 0 means
// unknown.
DiscoveredDevice recordOf(const Claims& claims, const std::vector<HostInterface>& interfaces)
{
    const DiscoveryAnswer& answer = *claims[0];
    DiscoveredDevice device;
    device.key = keyOf(answer);
    device.vendor = answer.vendor;
    device.model = answer.model;
    device.serial = answer.serial;
    device.version = answer.version;
    device.manufacturerInfo = answer.manufacturerInfo;
    device.mac = answer.mac;
    device.ip = answer.ip;
    device.mask = answer.mask;
    device.gateway = answer.gateway;
    const HostInterface* host = reachingInterface(claims, interfaces);
    if (host != nullptr) {
        device.host = *host;
    }
    return device;
}

// The MACs of the records with the key, in text order.
std::vector<std::string> macsWithKey(const std::vector<DiscoveredDevice>& devices,
                                     const std::string& key)
{
    std::vector<std::string> macs;
    for (const DiscoveredDevice& device : devices) {
        if (device.key == key) {
            macs.push_back(formatMac(device.mac));
        }
    }
    // Text order makes the log message the same whichever device answered first.
    std::sort(macs.begin(), macs.end());
    return macs;
}

// Drops every record whose key another record has as well: a key opens one
// camera, and which of them is the camera cannot be told.
std::vector<DiscoveredDevice> withUniqueKeys(const std::vector<DiscoveredDevice>& devices)
{
    std::vector<DiscoveredDevice> unique;
    std::vector<std::string> reported;
    for (const DiscoveredDevice& device : devices) {
        // The list includes the device's own MAC, so it has at least one entry, and exactly one
        // means that the key is unique. Each MAC gives at most one record, so further entries are
        // other devices.
        const std::vector<std::string> macs = macsWithKey(devices, device.key);
        if (macs.size() == 1) {
            unique.push_back(device);
            continue;
        }
        // The first record with a shared key logs all its claimants; later ones are dropped
        // without repeating the message.
        if (std::find(reported.begin(), reported.end(), device.key) != reported.end()) {
            continue;
        }
        reported.push_back(device.key);
        std::string claimants = macs[0];
        for (size_t i = 1; i < macs.size(); ++i) {
            claimants += " and " + macs[i];
        }
        diagnose("gige",
                 "key " + device.key + " is claimed by " + claimants + ": no record for it");
    }
    return unique;
}

}  // namespace

std::vector<DiscoveredDevice> recordsFromAnswers(const std::vector<DiscoveryAnswer>& answers,
                                                 const std::vector<HostInterface>& interfaces)
{
    std::vector<DiscoveredDevice> devices;
    // The MAC check runs before the key check, because a record can be built only from a group
    // that agrees with itself.
    for (const Claims& claims : claimsByMac(answers)) {
        const DiscoveryAnswer* other = contradiction(claims);
        if (other != nullptr) {
            diagnose("gige", "answers for MAC " + formatMac(claims[0]->mac) + " disagree (" +
                                 described(*claims[0]) + ", " + described(*other) +
                                 "): no record for it");
            continue;
        }
        devices.push_back(recordOf(claims, interfaces));
    }
    return withUniqueKeys(devices);
}

std::vector<DiscoveredDevice> discoverDevices()
{
    // The same list serves the probe and the matching afterwards, so the address an answer was
    // heard on can be found in it again.
    const std::vector<HostInterface> interfaces = hostInterfaces();
    DiscoveryProbe probe(addressesOf(interfaces));
    return recordsFromAnswers(probe.collect(kDiscoveryWait), interfaces);
}

bool refreshAddresses(DiscoveredDevice& device)
{
    const std::vector<HostInterface> interfaces = hostInterfaces();
    std::vector<uint32_t> addresses;
    // With the interface known, only that one is asked; otherwise the question goes out on all of
    // them.
    if (device.host.address != 0) {
        addresses.push_back(device.host.address);
    } else {
        addresses = addressesOf(interfaces);
    }
    DiscoveryProbe probe(addresses);
    for (const DiscoveredDevice& fresh :
         recordsFromAnswers(probe.collect(kRefreshWait), interfaces)) {
        // Other devices on the same link may answer too, so the MAC picks out the one asked about.
        if (fresh.mac != device.mac) {
            continue;
        }
        // The same MAC under another key is treated as a different camera, and taking over its
        // addresses would tie the caller's key to it.
        if (fresh.key != device.key) {
            diagnose("gige", "MAC " + formatMac(device.mac) + " answers as " + fresh.key +
                                 ", not " + device.key + ": addresses kept");
            return false;
        }
        // Replaces the whole record, including the interface, and not just the three addresses.
        device = fresh;
        return true;
    }
    return false;
}

// An unknown interface counts as not fitting, whatever the device's address is.
bool addressFitsInterface(const DiscoveredDevice& device)
{
    return device.host.address != 0 && inSubnet(device.ip, device.host.address, device.host.mask);
}

void fillDeviceInfo(const DiscoveredDevice& device, _TSR_DeviceInfo& out)
{
    // Clearing everything first leaves the interface fields empty when the interface is unknown,
    // and keeps nothing from an earlier use of out.
    out = _TSR_DeviceInfo{};
    out.cameraType = TSR_CAMERA_TYPE_GIGE;
    copyText(out.key, sizeof out.key, device.key);
    copyText(out.vendorName, sizeof out.vendorName, device.vendor);
    copyText(out.modelName, sizeof out.modelName, device.model);
    copyText(out.serialNumber, sizeof out.serialNumber, device.serial);
    copyText(out.deviceVersion, sizeof out.deviceVersion, device.version);
    copyText(out.manufacturerInfo, sizeof out.manufacturerInfo, device.manufacturerInfo);

    _TSR_GigEInfo& gige = out.gige;
    copyText(gige.mac, sizeof gige.mac, formatMac(device.mac));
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
