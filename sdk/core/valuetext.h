// Values as text for the call log and the simulator's feature reads: the
// shortest text that reads back as the same value.
#ifndef TSSDK_CORE_VALUETEXT_H
#define TSSDK_CORE_VALUETEXT_H

#include <cstdint>
#include <string>

namespace tssdk {

std::string numberText(double value);
std::string numberText(int64_t value);
std::string numberText(uint64_t value);
std::string boolText(bool value);

// A caller's C text, "-" when null.
std::string textOrDash(const char* text);

}  // namespace tssdk

#endif  // TSSDK_CORE_VALUETEXT_H
