/*
 * Renders numbers through one template over std::to_chars, which ignores the locale, so a double
 * gets the same decimal point everywhere.
 */
#include "valuetext.h"

#include <charconv>

namespace tssdk {

namespace {

template <typename T>
std::string charsOf(T value)
{
    // Room for the longest case, a double such as -2.2250738585072014e-308 (24 characters).
    // to_chars writes no terminator, so the length comes from result.ptr.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string numberText(double value) { return charsOf(value); }
std::string numberText(int64_t value) { return charsOf(value); }
std::string numberText(uint64_t value) { return charsOf(value); }
std::string boolText(bool value) { return value ? "true" : "false"; }

std::string textOrDash(const char* text) { return text != nullptr ? std::string(text) : "-"; }

}  // namespace tssdk
