/*
 * Writes messages to standard error for the channels that the environment turns on, looking the
 * variable up again for each message and escaping the text into a single line.
 */
#include "diagnostics.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tssdk {

bool diagnosing(const char* channel)
{
    const char* wanted = std::getenv("TSSDK_LOG");
    if (wanted == nullptr) {
        return false;
    }
    const size_t length = std::strlen(channel);
    // Compares whole parts: with TSSDK_LOG=gige,sim the channel "gig" does not match, since the
    // sizes 4 and 3 differ.
    for (const char* part = wanted; *part != '\0';) {
        const char* end = std::strchr(part, ',');
        const size_t size = end != nullptr ? size_t(end - part) : std::strlen(part);
        if (size == length && std::strncmp(part, channel, length) == 0) {
            return true;
        }
        // Without a comma, part lands on the closing NUL and the loop ends.
        part += size + (end != nullptr ? 1 : 0);
    }
    return false;
}

void diagnose(const char* channel, const std::string& message)
{
    if (!diagnosing(channel)) {
        return;
    }
    std::string line = std::string("tssdk ") + channel + ": ";
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            line += c;
        } else {
            // Backslash, x, two hex digits and the NUL fill the five bytes exactly.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            line += escaped;
        }
    }
    line += '\n';
    // One write per line, so that lines of several threads do not interleave.
    std::fputs(line.c_str(), stderr);
}

}  // namespace tssdk
