/*
 * Builds a snapshot of the host's IPv4 addresses by joining two sources: getifaddrs for addresses
 * and masks, and the kernel's routing table for gateways. The interface name links them, so
 * several addresses on one interface get the same gateway. Nothing is cached; each call reads both
 * again.
 */
#include "hostinterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace tssdk {
namespace gige {

namespace {

uint32_t hexWord(const std::string& text)
{
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
}

// Default-route gateways by interface name, from the kernel's routing table.
// Its columns are hexadecimal words in network byte order.
std::map<std::string, uint32_t> defaultGateways()
{
    // Stays empty when the table can't be opened, which leaves every gateway at 0.
    std::map<std::string, uint32_t> gateways;
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line);  // column titles
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string name;
        std::string destination;
        std::string gateway;
        std::string flags;
        std::string refCount;
        std::string use;
        std::string metric;
        std::string mask;
        if (!(fields >> name >> destination >> gateway >> flags >> refCount >> use >> metric >>
              mask)) {
            continue;
        }
        // A default route has both destination and mask 0; the first one listed for an interface
        // wins.
        if (hexWord(destination) != 0 || hexWord(mask) != 0 || gateways.count(name) != 0) {
            continue;
        }
        gateways[name] = ntohl(hexWord(gateway));
    }
    return gateways;
}

}  // namespace

std::vector<HostInterface> hostInterfaces()
{
    std::vector<HostInterface> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return found;
    }
    const std::map<std::string, uint32_t> gateways = defaultGateways();
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // ifa_addr can be null, so that test must come before the family is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            entry->ifa_netmask == nullptr || (entry->ifa_flags & IFF_UP) == 0) {
            continue;
        }
        HostInterface host;
        host.name = entry->ifa_name;
        host.address =
            ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        host.mask =
            ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr);
        const auto gateway = gateways.find(host.name);
        host.gateway = gateway != gateways.end() ? gateway->second : 0;
        found.push_back(host);
    }
    // The records hold their own copies of names and numbers, so the list can go.
    freeifaddrs(list);
    return found;
}

}  // namespace gige
}  // namespace tssdk
