#include "json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_set>

#include "utf8text.h"

namespace tssdk::sim {

namespace {

// Deep enough for any scene; stops hostile input from exhausting the stack.
constexpr int kMaxDepth = 64;

// Holds the text by reference, so the string must outlive the parser. The cursor is not reset,
// which makes an instance good for one document.
class Parser {
public:
    explicit Parser(const std::string& text) : text_(text) {}

    bool parseDocument(JsonValue& out, std::string& error)
    {
        skipSpace();
        if (!parseValue(out, 0)) {
            error = where() + ": " + problem_;
            return false;
        }
        skipSpace();
        // parseValue stops right after the first complete value, so without this test "{} x" would
        // be accepted.
        if (pos_ != text_.size()) {
            problem_ = "unexpected text after the document";
            error = where() + ": " + problem_;
            return false;
        }
        return true;
    }

private:
    bool fail(const std::string& problem)
    {
        problem_ = problem;
        return false;
    }

    std::string where() const
    {
        size_t line = 1;
        size_t column = 1;
        for (size_t i = 0; i < pos_ && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(column);
    }

    void skipSpace()
    {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }

    bool atEnd() const { return pos_ >= text_.size(); }

    bool consumeWord(const char* word)
    {
        const std::string w(word);
        // At the very end of the text compare sees an empty tail and reports a mismatch. It would
        // throw if pos_ were past the end, so the cursor must stay within 0..size().
        if (text_.compare(pos_, w.size(), w) != 0) {
            return false;
        }
        pos_ += w.size();
        return true;
    }

    bool parseValue(JsonValue& out, int depth)
    {
        // The document's value has depth 0 and each enclosing object or array adds one. A number
        // inside 64 nested arrays still parses; inside 65 it is refused.
        if (depth > kMaxDepth) {
            return fail("nested too deeply");
        }
        if (atEnd()) {
            return fail("unexpected end of text");
        }
        const char c = text_[pos_];
        if (c == '{') {
            return parseObject(out, depth);
        }
        if (c == '[') {
            return parseArray(out, depth);
        }
        if (c == '"') {
            out.kind = JsonValue::Kind::String;
            return parseString(out.text);
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            return parseNumber(out);
        }
        // The words are matched without looking at what follows. In "[truex]" the word is consumed
        // and parseArray then refuses the x.
        if (consumeWord("true")) {
            out.kind = JsonValue::Kind::Bool;
            out.boolean = true;
            return true;
        }
        if (consumeWord("false")) {
            out.kind = JsonValue::Kind::Bool;
            out.boolean = false;
            return true;
        }
        if (consumeWord("null")) {
            out.kind = JsonValue::Kind::Null;
            return true;
        }
        // The length is 0 for a byte that starts no valid character; raising it to 1 keeps that
        // byte in the message.
        const size_t length = std::max<size_t>(utf8CharacterAt(text_, pos_), 1);
        return fail("unexpected character '" + excerpt(text_.substr(pos_, length)) + "'");
    }

    bool parseObject(JsonValue& out, int depth)
    {
        out.kind = JsonValue::Kind::Object;
        ++pos_;  // '{'
        skipSpace();
        // An empty object is accepted here and not in the loop, where a name is required after
        // each comma. That is why {"a":1,} fails.
        if (!atEnd() && text_[pos_] == '}') {
            ++pos_;
            return true;
        }
        // Names seen in this object: one look-up per member, however many.
        std::unordered_set<std::string> names;
        while (true) {
            skipSpace();
            if (atEnd() || text_[pos_] != '"') {
                return fail("expected a member name in double quotes");
            }
            std::string name;
            if (!parseString(name)) {
                return false;
            }
            if (!names.insert(name).second) {
                return fail("duplicate member \"" + excerpt(name) + "\"");
            }
            skipSpace();
            if (atEnd() || text_[pos_] != ':') {
                return fail("expected ':' after a member name");
            }
            ++pos_;
            skipSpace();
            JsonValue value;
            if (!parseValue(value, depth + 1)) {
                return false;
            }
            out.members.emplace_back(std::move(name), std::move(value));
            skipSpace();
            if (atEnd()) {
                return fail("unexpected end of text in an object");
            }
            if (text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (text_[pos_] == '}') {
                ++pos_;
                return true;
            }
            return fail("expected ',' or '}' in an object");
        }
    }

    bool parseArray(JsonValue& out, int depth)
    {
        out.kind = JsonValue::Kind::Array;
        ++pos_;  // '['
        skipSpace();
        if (!atEnd() && text_[pos_] == ']') {
            ++pos_;
            return true;
        }
        // As in parseObject, a comma commits the loop to another value, so "[1,]" fails in
        // parseValue on the bracket.
        while (true) {
            skipSpace();
            JsonValue value;
            if (!parseValue(value, depth + 1)) {
                return false;
            }
            out.items.push_back(std::move(value));
            skipSpace();
            if (atEnd()) {
                return fail("unexpected end of text in an array");
            }
            if (text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (text_[pos_] == ']') {
                ++pos_;
                return true;
            }
            return fail("expected ',' or ']' in an array");
        }
    }

    // Expects a code point up to 0x10FFFF that is not a surrogate; parseEscape sees to both. The
    // leading byte tells the length and later bytes carry six bits each: 0x20AC becomes E2 82 AC.
    static void appendUtf8(std::string& out, uint32_t code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool parseHex4(uint32_t& out)
    {
        if (pos_ + 4 > text_.size()) {
            return fail("incomplete \\u escape");
        }
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            out <<= 4;
            if (c >= '0' && c <= '9') {
                out |= static_cast<uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                out |= static_cast<uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                out |= static_cast<uint32_t>(c - 'A' + 10);
            } else {
                return fail("bad hexadecimal digit in a \\u escape");
            }
        }
        return true;
    }

    bool parseEscape(std::string& out)
    {
        if (atEnd()) {
            return fail("unexpected end of text in a string");
        }
        const char c = text_[pos_++];
        switch (c) {
            case '"':
                out += '"';
                return true;
            case '\\':
                out += '\\';
                return true;
            case '/':
                out += '/';
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                break;
            default:
                return fail("unknown escape '\\" + excerpt(std::string(1, c)) + "'");
        }
        uint32_t code = 0;
        if (!parseHex4(code)) {
            return false;
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            uint32_t low = 0;
            // A failure inside the second parseHex4 also ends up here, and this message replaces
            // the one it stored.
            if (!consumeWord("\\u") || !parseHex4(low) || low < 0xDC00 || low > 0xDFFF) {
                return fail("unpaired surrogate in a \\u escape");
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return fail("unpaired surrogate in a \\u escape");
        }
        appendUtf8(out, code);
        return true;
    }

    // Expects the cursor on the opening quote and leaves it after the closing one. On success out
    // holds the decoded content, which may include a NUL or another control character written as
    // an escape.
    bool parseString(std::string& out)
    {
        ++pos_;  // '"'
        out.clear();
        while (true) {
            if (atEnd()) {
                return fail("unexpected end of text in a string");
            }
            const char c = text_[pos_++];
            if (c == '"') {
                return true;
            }
            // Refuses raw control bytes only. The cast keeps bytes of 0x80 and above, negative
            // where char is signed, from being caught as well.
            if (static_cast<unsigned char>(c) < 0x20) {
                return fail("control character in a string");
            }
            if (c == '\\') {
                if (!parseEscape(out)) {
                    return false;
                }
                continue;
            }
            // Scene texts end up in device records, which hold UTF-8 only.
            const size_t length = utf8CharacterAt(text_, pos_ - 1);
            if (length == 0) {
                // Steps back onto the bad byte so that the reported column is its own and not the
                // next one.
                --pos_;
                return fail("byte " + excerpt(std::string(1, c)) + " in a string is not UTF-8");
            }
            // The cursor is already one past the first byte. For a three-byte character at index
            // 10, pos_ is 11: bytes 10 to 12 are appended and pos_ becomes 13.
            out.append(text_, pos_ - 1, length);
            pos_ += length - 1;
        }
    }

    // Checks the form and keeps the digits as written, without converting them, so a large integer
    // loses no precision here.
    bool parseNumber(JsonValue& out)
    {
        const size_t start = pos_;
        auto digits = [this]() {
            const size_t from = pos_;
            while (!atEnd() && text_[pos_] >= '0' && text_[pos_] <= '9') {
                ++pos_;
            }
            return pos_ - from;
        };
        if (text_[pos_] == '-') {
            ++pos_;
        }
        // A leading zero stands alone: "012" yields the number 0 and leaves "12", which the caller
        // refuses.
        if (!atEnd() && text_[pos_] == '0') {
            ++pos_;
        } else if (digits() == 0) {
            return fail("bad number");
        }
        if (!atEnd() && text_[pos_] == '.') {
            ++pos_;
            if (digits() == 0) {
                return fail("bad number: digits expected after '.'");
            }
        }
        if (!atEnd() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (!atEnd() && (text_[pos_] == '+' || text_[pos_] == '-')) {
                ++pos_;
            }
            if (digits() == 0) {
                return fail("bad number: digits expected in the exponent");
            }
        }
        out.kind = JsonValue::Kind::Number;
        out.text = text_.substr(start, pos_ - start);
        return true;
    }

    const std::string& text_;
    size_t pos_ = 0;
    std::string problem_;
};

}  // namespace

// Judges the spelling, not the value: "1e3" and "2.0" are not integers here, though both are whole
// numbers.
bool JsonValue::isInteger() const
{
    return kind == Kind::Number && text.find_first_of(".eE") == std::string::npos;
}

// from_chars fails when the number does not fit and then leaves out unchanged. It must also have
// consumed the whole text, so a partly numeric one returns false.
bool JsonValue::toInt64(int64_t& out) const
{
    if (!isInteger()) {
        return false;
    }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto result = std::from_chars(first, last, out);
    return result.ec == std::errc() && result.ptr == last;
}

double JsonValue::toDouble() const
{
    // from_chars, unlike strtod, ignores the host's locale. A number too large
    // for a double reads as infinity, which callers refuse as out of bounds.
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars gives the same error for overflow and underflow, so the exponent's sign is
        // looked at: "1e-400" returns 0 and "-1e400" minus infinity.
        const size_t exponent = text.find_first_of("eE");
        const bool tiny = exponent != std::string::npos && exponent + 1 < text.size() &&
                          text[exponent + 1] == '-';
        if (tiny) {
            return 0.0;
        }
        return text[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    return value;
}

// Searches in file order, and on a value that is not an object finds an empty list and returns
// null. The pointer refers into this value and lasts as long as its members are left alone.
const JsonValue* JsonValue::member(const std::string& name) const
{
    for (const auto& m : members) {
        if (m.first == name) {
            return &m.second;
        }
    }
    return nullptr;
}

const char* JsonValue::describe(Kind kind)
{
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "a bool";
        case Kind::Number:
            return "a number";
        case Kind::String:
            return "a string";
        case Kind::Array:
            return "an array";
        case Kind::Object:
            return "an object";
    }
    return "a value";
}

bool parseJson(const std::string& text, JsonValue& out, std::string& error)
{
    // Clears what an earlier parse left, as the readers append to items and members. After a
    // failure out may hold the part read so far.
    out = JsonValue();
    Parser parser(text);
    return parser.parseDocument(out, error);
}

}  // namespace tssdk::sim
