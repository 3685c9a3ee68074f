// A small JSON reader for scene files: objects keep their members in file
// order, numbers keep their text so integers are read exactly.
#ifndef TSSDK_SIM_JSON_H
#define TSSDK_SIM_JSON_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tssdk::sim {

class JsonValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text;  // a string's content, or a number as written
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    bool isInteger() const;            // a number written without fraction or exponent
    bool toInt64(int64_t& out) const;  // false when not an integer or too large
    double toDouble() const;

    // The member's value, or null when absent.
    const JsonValue* member(const std::string& name) const;

    // "an object", "a number", ... for messages.
    static const char* describe(Kind kind);
};

// Parses text; on failure returns false and sets error to
// "line L, column C: problem".
bool parseJson(const std::string& text, JsonValue& out, std::string& error);

}  // namespace tssdk::sim

#endif  // TSSDK_SIM_JSON_H
