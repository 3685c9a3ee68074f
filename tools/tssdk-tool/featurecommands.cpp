// features, get and set: a device's features by the camera's own names.
#include <cstdio>
#include <string>
#include <vector>

#include "featuretext.h"
#include "jsontext.h"
#include "tool.h"

namespace tool {

namespace {

template <typename T>
std::string number(T value)
{
    return std::to_string(value);
}

std::string shortest(double value)
{
    char text[32];
    // Seventeen significant digits are enough to read the same double back. %g drops trailing
    // zeros, so 2.5 stays 2.5, while 0.1 becomes 0.10000000000000001. The longest result has 24
    // characters, which fits the buffer.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// An enumeration's symbols, in the device's order.
std::vector<std::string> symbolsOf(TSR_HANDLE handle, const _TSR_FeatureInfo& feature)
{
    std::vector<std::string> symbols;
    char symbol[TSR_KEY_SIZE];
    for (uint32_t i = 0; i < feature.symbolCount; ++i) {
        // A symbol that cannot be read is left out, so the list may be shorter than symbolCount.
        if (TSR_GetEnumFeatureSymbolAt(handle, feature.name, i, symbol, sizeof symbol) == TSR_OK) {
            symbols.push_back(symbol);
        }
    }
    return symbols;
}

// "16..1280 step 16", "Off|On", or nothing.
std::string rangeText(TSR_HANDLE handle, const _TSR_FeatureInfo& feature)
{
    std::string text;
    if (feature.type == TSR_FEATURE_INTEGER && (feature.flags & TSR_FEATURE_HAS_RANGE)) {
        text = number(feature.intMin) + ".." + number(feature.intMax);
        // The step is shown just as an addition to a range; featureJson reports an increment on
        // its own as well.
        if (feature.flags & TSR_FEATURE_HAS_INCREMENT) {
            text += " step " + number(feature.intIncrement);
        }
    } else if (feature.type == TSR_FEATURE_FLOAT && (feature.flags & TSR_FEATURE_HAS_RANGE)) {
        text = shortest(feature.floatMin) + ".." + shortest(feature.floatMax);
        if (feature.flags & TSR_FEATURE_HAS_INCREMENT) {
            text += " step " + shortest(feature.floatIncrement);
        }
    } else if (feature.type == TSR_FEATURE_ENUMERATION) {
        for (const std::string& symbol : symbolsOf(handle, feature)) {
            text += (text.empty() ? "" : "|") + symbol;
        }
    }
    return text;
}

// One feature as a JSON object: what the text line shows, with the value in
// its JSON type (null when it cannot be read) and no value for a command.
std::string featureJson(TSR_HANDLE handle, const _TSR_FeatureInfo& feature)
{
    std::string json = "{\"name\":" + jsonString(feature.name) +
                       ",\"type\":" + jsonString(typeName(feature.type)) +
                       ",\"access\":" + jsonString(accessName(feature.access));
    const bool range = feature.flags & TSR_FEATURE_HAS_RANGE;
    const bool increment = feature.flags & TSR_FEATURE_HAS_INCREMENT;
    if (feature.type == TSR_FEATURE_INTEGER) {
        if (range) {
            json += ",\"min\":" + number(feature.intMin) + ",\"max\":" + number(feature.intMax);
        }
        if (increment) {
            json += ",\"increment\":" + number(feature.intIncrement);
        }
    } else if (feature.type == TSR_FEATURE_FLOAT) {
        if (range) {
            json += ",\"min\":" + jsonNumber(shortest(feature.floatMin)) +
                    ",\"max\":" + jsonNumber(shortest(feature.floatMax));
        }
        if (increment) {
            json += ",\"increment\":" + jsonNumber(shortest(feature.floatIncrement));
        }
    } else if (feature.type == TSR_FEATURE_ENUMERATION) {
        std::string list;
        for (const std::string& symbol : symbolsOf(handle, feature)) {
            list += (list.empty() ? "" : ",") + jsonString(symbol);
        }
        json += ",\"symbols\":[" + list + "]";
    }
    // Returns before the read below: a command holds no value and a write-only feature cannot be
    // read, so the object has no "value" key at all.
    if (feature.type == TSR_FEATURE_COMMAND || feature.access == TSR_FEATURE_WRITE_ONLY) {
        return json + "}";
    }
    // readText gives plain text, which is fitted to JSON here: a failed read becomes null, numbers
    // go through jsonNumber, and the other types are quoted. A boolean is inserted unchanged, so
    // this relies on readText returning true or false for it.
    std::string value;
    if (readText(handle, feature, value) != TSR_OK) {
        value = "null";
    } else if (feature.type == TSR_FEATURE_INTEGER || feature.type == TSR_FEATURE_FLOAT) {
        value = jsonNumber(value);
    } else if (feature.type != TSR_FEATURE_BOOLEAN) {
        value = jsonString(value);
    }
    return json + ",\"value\":" + value + "}";
}

// Prints the reason when the device did not open. The callers look at success alone and return
// kDevice themselves.
int openOrFail(OpenDevice& device, const std::string& key)
{
    return device.status() == TSR_OK ? kSuccess : failCall("cannot open " + key, device.status());
}

}  // namespace

int featuresCommand(const Arguments& given)
{
    // Works on a copy, because the option and the camera's key are taken out of the list and
    // whatever remains is then checked.
    Arguments arguments = given;
    std::string key;
    bool json = false;
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        if (*it == "--json") {
            json = true;
            // erase invalidates the iterator, so the loop must end here. A second --json therefore
            // stays in the list for the check below.
            arguments.erase(it);
            break;
        }
    }
    if (!takeCamera(arguments, key) || !arguments.empty()) {
        return fail(kUsage, "usage: tssdk-tool features -c KEY [--json]");
    }
    OpenDevice device(key);
    if (openOrFail(device, key) != kSuccess) {
        return kDevice;
    }
    uint32_t count = 0;
    // The first call passes no buffer and asks for the count alone; the second fills a vector of
    // that size. If the first fails, the second is skipped and its status is the one reported.
    int status = TSR_ListFeatures(device.handle(), nullptr, 0, &count);
    std::vector<_TSR_FeatureInfo> features(count);
    if (status == TSR_OK) {
        status = TSR_ListFeatures(device.handle(), features.data(), count, &count);
    }
    if (status != TSR_OK) {
        return failCall("cannot list the features of " + key, status);
    }
    if (json) {
        // Prints one object to a line and no enclosing array, so a reader can take the features
        // one by one.
        for (const _TSR_FeatureInfo& feature : features) {
            std::printf("%s\n", featureJson(device.handle(), feature).c_str());
        }
        return kSuccess;
    }
    // The header and the rows use the same column widths. A longer text is not cut but pushes the
    // rest of its row to the right.
    std::printf("%-40s %-11s %-6s %-30s %s\n", "NAME", "TYPE", "ACCESS", "RANGE", "VALUE");
    for (const _TSR_FeatureInfo& feature : features) {
        std::string value;
        // A write-only feature is not read and keeps an empty value. A failed read puts a status
        // name in angle brackets in its place, and the listing goes on.
        if (feature.access != TSR_FEATURE_WRITE_ONLY &&
            readText(device.handle(), feature, value) != TSR_OK) {
            value = "<" + std::string(TSR_StatusName(TSR_E_ERROR)) + ">";
        }
        std::printf("%-40s %-11s %-6s %-30s %s\n", feature.name, typeName(feature.type),
                    accessName(feature.access), rangeText(device.handle(), feature).c_str(),
                    value.c_str());
    }
    return kSuccess;
}

int getCommand(const Arguments& given)
{
    Arguments arguments = given;
    std::string key;
    if (!takeCamera(arguments, key) || arguments.empty()) {
        return fail(kUsage, "usage: tssdk-tool get -c KEY NAME...");
    }
    OpenDevice device(key);
    if (openOrFail(device, key) != kSuccess) {
        return kDevice;
    }
    // Reads in the order given and stops at the first failure: for A B C with B unreadable, A's
    // line is already printed and C is not tried.
    for (const std::string& name : arguments) {
        _TSR_FeatureInfo feature{};
        int status = describe(device.handle(), name, feature);
        std::string value;
        if (status == TSR_OK) {
            status = readText(device.handle(), feature, value);
        }
        if (status != TSR_OK) {
            return failCall("cannot read " + name, status);
        }
        std::printf("%s=%s\n", name.c_str(), value.c_str());
    }
    return kSuccess;
}

int setCommand(const Arguments& given)
{
    Arguments arguments = given;
    std::string key;
    if (!takeCamera(arguments, key) || arguments.empty()) {
        return fail(kUsage, "usage: tssdk-tool set -c KEY NAME=VALUE...");
    }
    // Checks the form of every assignment before the device is opened, so a typo in the third does
    // not leave the first two written. An empty argument has no '=' and is refused by the first
    // test, so front() is not called on an empty string. NAME= passes, with an empty value.
    for (const std::string& assignment : arguments) {
        if (assignment.find('=') == std::string::npos || assignment.front() == '=') {
            return fail(kUsage, "'" + assignment + "' is not NAME=VALUE");
        }
    }
    OpenDevice device(key);
    if (openOrFail(device, key) != kSuccess) {
        return kDevice;
    }
    // Assignments are written one at a time in the order given. One that fails ends the command,
    // and those before it have already been written.
    for (const std::string& assignment : arguments) {
        // Splits at the first '=', so the value may contain more of them: A=b=c sets A to "b=c".
        const size_t equals = assignment.find('=');
        const std::string name = assignment.substr(0, equals);
        const std::string text = assignment.substr(equals + 1);
        _TSR_FeatureInfo feature{};
        int status = describe(device.handle(), name, feature);
        if (status != TSR_OK) {
            return failCall("cannot set " + name, status);
        }
        std::string problem;
        status = writeText(device.handle(), feature, text, problem);
        // problem is looked at before status, because it decides the kind of error: a text that
        // explains what is wrong with the value counts as a usage error, while a bad status
        // without one is reported as a failed device call.
        if (!problem.empty()) {
            return fail(kUsage, "cannot set " + name + ": " + problem);
        }
        if (status != TSR_OK) {
            return failCall("cannot set " + name + " to " + text, status);
        }
        std::string value;
        // The value is read back from the device, not echoed from the argument, so the line shows
        // what the camera now reports.
        readText(device.handle(), feature, value);
        std::printf("%s=%s\n", name.c_str(), value.c_str());
    }
    // Settings last only while the device stays powered and is not reloaded.
    return kSuccess;
}

}  // namespace tool
