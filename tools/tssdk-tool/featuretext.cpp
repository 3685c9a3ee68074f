/*
 * Turns a device feature's typed value into text and text back into a value. A caller gets a
 * _TSR_FeatureInfo by name from describe and hands it to readText or writeText, whose switch on
 * its type picks the matching SDK getter or setter. Numbers go through std::to_chars and
 * std::from_chars, which ignore the locale, so a number readText gives parses again in writeText.
 * Nothing is kept between calls, and results come back as SDK status codes.
 */
#include "featuretext.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tool {

namespace {

// The whole text must be the number: "12abc" stops at the a, so ptr is not end and it is refused,
// as are " 5", "+5" and, for an integer, "5.5". In the "12abc" case value has already become 12,
// so use it only after a true result.
template <typename T>
bool parseNumber(const std::string& text, T& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

template <typename T>
std::string numberText(T value)
{
    // The longest int64_t takes 20 characters and the shortest round-trip form of a double at most
    // 24, so 64 are enough. to_chars writes no terminating zero, hence the string is built up to
    // result.ptr.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

const char* typeName(int32_t type)
{
    switch (type) {
        case TSR_FEATURE_INTEGER:
            return "integer";
        case TSR_FEATURE_FLOAT:
            return "float";
        case TSR_FEATURE_BOOLEAN:
            return "boolean";
        case TSR_FEATURE_ENUMERATION:
            return "enumeration";
        case TSR_FEATURE_COMMAND:
            return "command";
        case TSR_FEATURE_STRING:
            return "string";
    }
    return "?";
}

const char* accessName(int32_t access)
{
    switch (access) {
        case TSR_FEATURE_READ_WRITE:
            return "RW";
        case TSR_FEATURE_READ_ONLY:
            return "RO";
        case TSR_FEATURE_WRITE_ONLY:
            return "WO";
    }
    return "NA";
}

int describe(TSR_HANDLE handle, const std::string& name, _TSR_FeatureInfo& out)
{
    uint32_t count = 0;
    // The first call, with no buffer, only asks for the count; the second fills a vector of that
    // size.
    int status = TSR_ListFeatures(handle, nullptr, 0, &count);
    if (status != TSR_OK) {
        return status;
    }
    std::vector<_TSR_FeatureInfo> features(count);
    status = TSR_ListFeatures(handle, features.data(), count, &count);
    if (status != TSR_OK) {
        return status;
    }
    for (const _TSR_FeatureInfo& feature : features) {
        // The match is exact, case included, and out stays as it was when no name matches.
        if (name == feature.name) {
            out = feature;
            return TSR_OK;
        }
    }
    return TSR_E_NOT_SUPPORTED;
}

int readText(TSR_HANDLE handle, const _TSR_FeatureInfo& feature, std::string& out)
{
    const char* name = feature.name;
    // The status that stands when the type is none of those below; out is then cleared like after
    // a failed read.
    int status = TSR_E_INVALID_PARAMETER;
    switch (feature.type) {
        case TSR_FEATURE_INTEGER: {
            int64_t value = 0;
            status = TSR_GetIntFeatureValue(handle, name, &value);
            out = numberText(value);
            break;
        }
        case TSR_FEATURE_FLOAT: {
            double value = 0.0;
            status = TSR_GetDoubleFeatureValue(handle, name, &value);
            out = numberText(value);
            break;
        }
        case TSR_FEATURE_BOOLEAN: {
            bool value = false;
            status = TSR_GetBoolFeatureValue(handle, name, &value);
            out = value ? "true" : "false";
            break;
        }
        case TSR_FEATURE_ENUMERATION:
        case TSR_FEATURE_STRING: {
            // Zeroed because text is copied to out before the status is checked: a call that fails
            // without writing must still leave a terminated string.
            char text[TSR_KEY_SIZE] = {};
            status = feature.type == TSR_FEATURE_ENUMERATION
                         ? TSR_GetEnumFeatureSymbol(handle, name, text, sizeof text)
                         : TSR_GetStringFeatureValue(handle, name, text, sizeof text);
            out = text;
            break;
        }
        case TSR_FEATURE_COMMAND:
            out.clear();  // a command has no value
            return TSR_OK;
    }
    // The cases fill out even when the getter failed, so drop the placeholder 0 or "false" that
    // would look like a real value.
    if (status != TSR_OK) {
        out.clear();
    }
    return status;
}

// problem is set only when the text is refused here, before any SDK call that writes. A status
// from the SDK itself comes back with problem untouched, which lets a caller tell the two apart.
int writeText(TSR_HANDLE handle, const _TSR_FeatureInfo& feature, const std::string& text,
              std::string& problem)
{
    const char* name = feature.name;
    switch (feature.type) {
        case TSR_FEATURE_INTEGER: {
            int64_t value = 0;
            if (!parseNumber(text, value)) {
                problem = "'" + text + "' is not an integer";
                return TSR_E_INVALID_PARAMETER;
            }
            return TSR_SetIntFeatureValue(handle, name, value);
        }
        case TSR_FEATURE_FLOAT: {
            double value = 0.0;
            if (!parseNumber(text, value)) {
                problem = "'" + text + "' is not a number";
                return TSR_E_INVALID_PARAMETER;
            }
            return TSR_SetDoubleFeatureValue(handle, name, value);
        }
        case TSR_FEATURE_BOOLEAN:
            // Only these two spellings pass; "1" or "True" is refused rather than taken as false.
            if (text != "true" && text != "false") {
                problem = "'" + text + "' is neither true nor false";
                return TSR_E_INVALID_PARAMETER;
            }
            return TSR_SetBoolFeatureValue(handle, name, text == "true");
        case TSR_FEATURE_ENUMERATION:
            // Symbols are not checked against a list here: whether one exists is left to the SDK's
            // answer.
            return TSR_SetEnumFeatureSymbol(handle, name, text.c_str());
        case TSR_FEATURE_STRING:
            return TSR_SetStringFeatureValue(handle, name, text.c_str());
        case TSR_FEATURE_COMMAND:
            if (!text.empty()) {
                problem = "a command takes no value: give it as NAME=";
                return TSR_E_INVALID_PARAMETER;
            }
            return TSR_ExecuteCommandFeature(handle, name);
    }
    problem = "unknown feature type";
    return TSR_E_INVALID_PARAMETER;
}

}  // namespace tool
