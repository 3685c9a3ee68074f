// UTF-8 for texts that came from outside (device records, scene files): a
// check, a form that keeps every well-formed character and shows every other
// byte as \xNN, and a short printable excerpt for error messages.
#ifndef TSSDK_CORE_UTF8TEXT_H
#define TSSDK_CORE_UTF8TEXT_H

#include <cstddef>
#include <string>

namespace tssdk {

// The length (1 to 4) of the well-formed UTF-8 character starting at text[at],
// or 0 when the bytes there start none (a stray continuation byte, an
// overlong form, a surrogate, a value past U+10FFFF, a cut sequence).
size_t utf8CharacterAt(const std::string& text, size_t at);

bool isUtf8(const std::string& text);

// The text with every byte that starts no well-formed character written as
// the four characters \xNN, cut at a character or escape so that it holds at
// most limit bytes.
std::string utf8Escaped(const std::string& text, size_t limit);

// For messages: controls and bytes that are not UTF-8 written \xNN, and a
// text longer than 32 characters cut after them with "...".
std::string excerpt(const std::string& text);

}  // namespace tssdk

#endif  // TSSDK_CORE_UTF8TEXT_H
