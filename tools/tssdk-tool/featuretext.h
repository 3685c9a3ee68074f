// Feature values as text: read and written by the feature's own type, so that
// a user names a feature and gives a value without knowing its type.
#ifndef TSSDK_TOOL_FEATURETEXT_H
#define TSSDK_TOOL_FEATURETEXT_H

#include <string>

#include "TSSDK.h"

namespace tool {

// The feature's description; TSR_E_NOT_SUPPORTED when the device has none of that name.
int describe(TSR_HANDLE handle, const std::string& name, _TSR_FeatureInfo& out);

// The value as text: numbers shortest, booleans true/false, an enumeration's symbol.
int readText(TSR_HANDLE handle, const _TSR_FeatureInfo& feature, std::string& out);

// Writes text by the feature's type; a command runs (text empty). On text that
// does not read as the type: TSR_E_INVALID_PARAMETER and why in problem.
int writeText(TSR_HANDLE handle, const _TSR_FeatureInfo& feature, const std::string& text,
              std::string& problem);

const char* typeName(int32_t type);
const char* accessName(int32_t access);

}  // namespace tool

#endif  // TSSDK_TOOL_FEATURETEXT_H
