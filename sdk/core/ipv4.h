// Dotted-decimal IPv4 addresses, as the C API and scene files write them.
#ifndef TSSDK_CORE_IPV4_H
#define TSSDK_CORE_IPV4_H

#include <cstdint>
#include <string>

namespace tssdk {

// Exactly four decimal parts 0..255, no blanks, no leading zeros ("10.0.0.1").
bool parseIpv4(const std::string& text, uint32_t& out);
bool isIpv4(const std::string& text);
std::string formatIpv4(uint32_t address);

// Whether address lies in the subnet of interfaceAddress/interfaceMask.
bool inSubnet(uint32_t address, uint32_t interfaceAddress, uint32_t interfaceMask);

}  // namespace tssdk

#endif  // TSSDK_CORE_IPV4_H
