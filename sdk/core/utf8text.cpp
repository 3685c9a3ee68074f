/*
 * Walks byte strings one UTF-8 character at a time, to check them or to rewrite stray bytes as
 * \xNN escapes. All of it rests on utf8CharacterAt, whose 0 means that no valid character starts
 * there; the rewriting functions then escape that single byte and go on with the next.
 */
#include "utf8text.h"

#include <cstdio>

namespace tssdk {

namespace {

constexpr size_t kExcerptCharacters = 32;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

std::string hexEscape(unsigned char byte)
{
    // Four characters and the end mark: 0x0A becomes \x0a.
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02x", byte);
    return escape;
}

}  // namespace

// at must be below text.size().
size_t utf8CharacterAt(const std::string& text, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    size_t length;
    // The smallest value of the second byte that keeps the form shortest,
    // and the largest that stays below the surrogates and U+10FFFF.
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) secondMin = 0xA0;
        if (lead == 0xED) secondMax = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) secondMin = 0x90;
        if (lead == 0xF4) secondMax = 0x8F;
    } else {
        return 0;
    }
    // The length is tested first, so that byte(1) lies within the text. E0 80 80 fails as 0x80 is
    // below 0xA0, ED A0 80 as 0xA0 is above 0x9F.
    if (text.size() - at < length || byte(1) < secondMin || byte(1) > secondMax) {
        return 0;
    }
    for (size_t i = 2; i < length; ++i) {
        if (!isContinuation(byte(i))) {
            return 0;
        }
    }
    return length;
}

bool isUtf8(const std::string& text)
{
    for (size_t at = 0; at < text.size();) {
        const size_t length = utf8CharacterAt(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

std::string utf8Escaped(const std::string& text, size_t limit)
{
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const size_t length = utf8CharacterAt(text, at);
        const std::string piece =
            length != 0 ? text.substr(at, length) : hexEscape(static_cast<unsigned char>(text[at]));
        // limit counts bytes, and a piece goes in whole or not at all: "abc" and a two-byte
        // character under limit 4 give "abc".
        if (out.size() + piece.size() > limit) {
            break;
        }
        out += piece;
        at += length != 0 ? length : 1;
    }
    return out;
}

std::string excerpt(const std::string& text)
{
    std::string out;
    size_t characters = 0;
    for (size_t at = 0; at < text.size(); ++characters) {
        // Tested only while text remains: 32 characters return without dots, 33 with them.
        if (characters == kExcerptCharacters) {
            return out + "...";
        }
        const auto byte = static_cast<unsigned char>(text[at]);
        const size_t length = utf8CharacterAt(text, at);
        // Control characters are valid UTF-8 but would break up a message line.
        if (length == 0 || byte < 0x20 || byte == 0x7F) {
            out += hexEscape(byte);
            ++at;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    return out;
}

}  // namespace tssdk
