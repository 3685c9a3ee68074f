// Text for JSON output, written by hand: the tool links nothing but libTSSDK.
#ifndef TSSDK_TOOL_JSONTEXT_H
#define TSSDK_TOOL_JSONTEXT_H

#include <string>

namespace tool {

// The text as a JSON string: quoted, with quotes, backslashes and control
// characters escaped. Other bytes pass as they are.
std::string jsonString(const std::string& text);

// A number's text as a JSON value: the text itself, or null for the
// infinities and NaN, which JSON cannot hold.
std::string jsonNumber(const std::string& text);

}  // namespace tool

#endif  // TSSDK_TOOL_JSONTEXT_H
