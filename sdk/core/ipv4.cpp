#include "ipv4.h"

namespace tssdk {

bool parseIpv4(const std::string& text, uint32_t& out)
{
    uint32_t address = 0;
    size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (pos >= text.size() || text[pos] != '.') {
                return false;
            }
            ++pos;
        }
        const size_t start = pos;
        uint32_t octet = 0;
        // Stopping at three digits keeps octet at 999 or less; in "1234.0.0.1" the 4 is then found
        // where a dot must stand.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 3) {
            octet = octet * 10 + static_cast<uint32_t>(text[pos] - '0');
            ++pos;
        }
        const size_t digits = pos - start;
        // "0" passes, while "01", "256" and an empty part fail.
        if (digits == 0 || octet > 255 || (digits > 1 && text[start] == '0')) {
            return false;
        }
        address = (address << 8) | octet;
    }
    if (pos != text.size()) {
        return false;
    }
    out = address;
    return true;
}

bool isIpv4(const std::string& text)
{
    uint32_t ignored = 0;
    return parseIpv4(text, ignored);
}

std::string formatIpv4(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

bool inSubnet(uint32_t address, uint32_t interfaceAddress, uint32_t interfaceMask)
{
    return (address & interfaceMask) == (interfaceAddress & interfaceMask);
}

}  // namespace tssdk
