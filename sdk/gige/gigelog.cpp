#include "gigelog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tssdk {
namespace gige {

void logGige(const std::string& message)
{
    const char* wanted = std::getenv("TSSDK_LOG");
    if (wanted == nullptr || std::strstr(wanted, "gige") == nullptr) {
        return;
    }
    std::string line = "tssdk gige: ";
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            line += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            line += escaped;
        }
    }
    line += '\n';
    // One write per line, so that lines of several threads do not interleave.
    std::fputs(line.c_str(), stderr);
}

}  // namespace gige
}  // namespace tssdk
