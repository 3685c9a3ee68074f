/*
 * Turns the JSON text of a scene into cameras and timed plug events, or into one error message
 * that names the offending value. parseScene has the text parsed, then the read functions walk the
 * tree, each handed the path of its value, such as cameras[0].features. The first problem makes
 * refuse throw a SceneError, which parseScene catches. Cameras come before events, because an
 * event must name a camera key already collected. Within a camera, defaults are set first and then
 * replaced by the fields given, and later defaults are derived from earlier fields.
 */
#include "scene.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "TSSDK.h"
#include "defaultfeatures.h"
#include "ipv4.h"
#include "json.h"
#include "tsrfunctions.h"
#include "utf8text.h"
#include "valuetext.h"

namespace tssdk::sim {

namespace {

// The generated device addresses lean on this limit: their last byte is 100 + index, at most 227.
// Above 156 cameras the sum would no longer fit in a byte.
constexpr size_t kMaxCameras = 128;
// Serves both the camera's width and height fields and the lower limit of its "Width" and "Height"
// features.
constexpr int64_t kMinSide = 16;
constexpr int64_t kMaxSide = 16384;
constexpr double kMaxFrameRate = 1000.0;
constexpr double kMaxEventDelay = 1e7;  // seconds; keeps the clock arithmetic in range

// Thrown inside the reader only; parseScene turns it into its error text.
struct SceneError {
    std::string message;
};

// Because it does not return, callers dereference a pointer right after refusing its null case. It
// must run inside parseScene's try block, where the exception is caught.
[[noreturn]] void refuse(const std::string& path, const std::string& problem)
{
    throw SceneError{path + ": " + problem};
}

std::string quoted(const std::string& text) { return "\"" + excerpt(text) + "\""; }

// Comes before the fields of a kind are used. A number read as an array would otherwise just look
// like an empty one, as its items are empty.
void expectKind(const JsonValue& v, JsonValue::Kind kind, const std::string& path)
{
    if (v.kind != kind) {
        refuse(path, std::string("expected ") + JsonValue::describe(kind) + ", found " +
                         JsonValue::describe(v.kind));
    }
}

// Makes a misspelled optional field an error; without it the field's default would silently apply.
void allowOnly(const JsonValue& object, const std::set<std::string>& fields,
               const std::string& path)
{
    for (const auto& member : object.members) {
        if (fields.count(member.first) == 0) {
            refuse(path, "unknown field " + quoted(member.first));
        }
    }
}

// Texts go into records and call-log lines: no NUL, line break or other control.
bool hasControl(const std::string& text)
{
    for (const char c : text) {
        // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character are
        // negative there and would pass for control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return true;
        }
    }
    return false;
}

// fieldSize includes room for the terminating NUL, so a field of 16 takes at most 15 bytes. Bytes
// are counted, not characters, and an empty text passes.
std::string readText(const JsonValue& v, const std::string& path, size_t fieldSize)
{
    expectKind(v, JsonValue::Kind::String, path);
    if (v.text.size() >= fieldSize) {
        refuse(path, "text of " + std::to_string(v.text.size()) + " bytes is too long (at most " +
                         std::to_string(fieldSize - 1) + ")");
    }
    if (hasControl(v.text)) {
        refuse(path, "text holds a control character");
    }
    return v.text;
}

// Both limits are inclusive. Callers that cast the result to 32 bits pass the limits of that type,
// which keeps the cast from losing anything.
int64_t readInteger(const JsonValue& v, const std::string& path, int64_t min, int64_t max)
{
    expectKind(v, JsonValue::Kind::Number, path);
    int64_t value = 0;
    // Refuses 1.0 and 1e3 because of how they are written, and whole numbers that do not fit in 64
    // bits.
    if (!v.isInteger() || !v.toInt64(value)) {
        refuse(path, "expected an integer, found " + excerpt(v.text));
    }
    if (value < min || value > max) {
        refuse(path, excerpt(v.text) + " is outside " + numberText(min) + ".." + numberText(max));
    }
    return value;
}

double readNumber(const JsonValue& v, const std::string& path)
{
    expectKind(v, JsonValue::Kind::Number, path);
    const double value = v.toDouble();
    if (!std::isfinite(value)) {
        refuse(path, excerpt(v.text) + " is too large");
    }
    return value;
}

std::string readAddress(const JsonValue& v, const std::string& path)
{
    const std::string text = readText(v, path, TSR_ADDRESS_SIZE);
    if (!isIpv4(text)) {
        refuse(path, quoted(text) + " is not a dotted IPv4 address");
    }
    return text;
}

// Seventeen characters are six pairs of hex digits, in either case, and five colons. The colons
// stand where i % 3 is 2, at 2, 5, 8, 11 and 14.
bool isMac(const std::string& text)
{
    if (text.size() != 17) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (i % 3 == 2 ? c != ':' : !hex) {
            return false;
        }
    }
    return true;
}

// Fields that are absent leave out as it is, so the caller fills in the defaults beforehand.
void readInterface(const JsonValue& v, const std::string& path, AddressConfig& out)
{
    expectKind(v, JsonValue::Kind::Object, path);
    allowOnly(v, {"ip", "subnetMask", "gateway"}, path);
    if (const JsonValue* m = v.member("ip")) {
        out.ip = readAddress(*m, path + ".ip");
    }
    if (const JsonValue* m = v.member("subnetMask")) {
        out.subnetMask = readAddress(*m, path + ".subnetMask");
    }
    if (const JsonValue* m = v.member("gateway")) {
        out.gateway = readAddress(*m, path + ".gateway");
    }
}

// Keeps the symbols in file order, which matters because a new enum without a value starts at the
// first. The list returned is not empty, and its numbers are distinct, so a number stands for one
// symbol. Repeated names were already refused by the JSON parser.
std::vector<EnumSymbol> readSymbols(const JsonValue& v, const std::string& path)
{
    expectKind(v, JsonValue::Kind::Object, path);
    if (v.members.empty()) {
        refuse(path, "an enum needs at least one symbol");
    }
    std::vector<EnumSymbol> symbols;
    std::set<int64_t> values;
    for (const auto& [name, value] : v.members) {
        const std::string at = path + "." + excerpt(name);
        if (name.empty() || hasControl(name)) {
            refuse(path, "a symbol name is empty or holds a control character");
        }
        EnumSymbol s{name, readInteger(value, at, 0, std::numeric_limits<uint32_t>::max())};
        if (!values.insert(s.value).second) {
            refuse(at, "value " + numberText(s.value) + " is used by another symbol");
        }
        symbols.push_back(s);
    }
    return symbols;
}

// Applies one entry of "features": an override of a built-in feature or an
// addition (which then needs a "type").
void readFeature(const std::string& name, const JsonValue& v, const std::string& path,
                 FeatureTable& table)
{
    expectKind(v, JsonValue::Kind::Object, path);
    allowOnly(v, {"type", "value", "min", "max", "symbols"}, path);
    // Works on a copy of the built-in feature, so whatever the entry leaves out, such as its
    // range, symbols or text rule, carries over. The table is changed in the last line, once all
    // checks have passed.
    Feature* existing = table.find(name);
    Feature f;
    if (existing != nullptr) {
        f = *existing;
    }
    if (const JsonValue* t = v.member("type")) {
        expectKind(*t, JsonValue::Kind::String, path + ".type");
        FeatureType type;
        if (!featureTypeFromName(t->text, type)) {
            refuse(path + ".type", "unknown feature type " + quoted(t->text) +
                                       " (float, int, bool, enum, command or string)");
        }
        // An override may repeat the built-in type but not change it.
        if (existing != nullptr && type != existing->type) {
            refuse(path + ".type", quoted(t->text) + " does not match the camera's type " +
                                       quoted(featureTypeName(existing->type)));
        }
        if (existing == nullptr) {
            f.type = type;
            // A new feature starts with the widest range, so leaving out min or max means no limit
            // on that side. The lower end is -DBL_MAX because DBL_MIN is the smallest positive
            // normal double, not the most negative one.
            f.intMin = std::numeric_limits<int64_t>::min();
            f.intMax = std::numeric_limits<int64_t>::max();
            f.floatMin = -DBL_MAX;
            f.floatMax = DBL_MAX;
        }
    } else if (existing == nullptr) {
        refuse(path, "a new feature needs a \"type\"");
    }

    const JsonValue* value = v.member("value");
    const JsonValue* min = v.member("min");
    const JsonValue* max = v.member("max");
    const JsonValue* symbols = v.member("symbols");
    // The type is settled by now, from the entry or from the built-in feature. Fields that do not
    // apply to it are refused here, as the switch below would simply ignore them.
    const bool numeric = f.type == FeatureType::Float || f.type == FeatureType::Int;
    if (!numeric && (min != nullptr || max != nullptr)) {
        refuse(path, std::string("a ") + featureTypeName(f.type) + " feature has no min or max");
    }
    if (f.type != FeatureType::Enum && symbols != nullptr) {
        refuse(path + ".symbols", "only an enum feature has symbols");
    }
    if (f.type == FeatureType::Command && value != nullptr) {
        refuse(path + ".value", "a command feature has no value");
    }

    switch (f.type) {
        case FeatureType::Float: {
            if (min != nullptr) f.floatMin = readNumber(*min, path + ".min");
            if (max != nullptr) f.floatMax = readNumber(*max, path + ".max");
            // Compares the merged limits, so a new min can also clash with an inherited max. This
            // has to come before the clamp, which needs min <= max to give a value inside the
            // range.
            if (f.floatMin > f.floatMax) {
                refuse(path, "min " + numberText(f.floatMin) + " is greater than max " +
                                 numberText(f.floatMax));
            }
            if (value != nullptr) {
                f.floatValue = readNumber(*value, path + ".value");
                if (f.floatValue < f.floatMin || f.floatValue > f.floatMax) {
                    refuse(path + ".value", numberText(f.floatValue) + " is outside " +
                                                numberText(f.floatMin) + ".." +
                                                numberText(f.floatMax));
                }
            } else {
                // Without a value the current one is pulled into the range: an inherited 60 under
                // a new max of 30 becomes 30.
                f.floatValue = std::min(std::max(f.floatValue, f.floatMin), f.floatMax);
            }
            break;
        }
        case FeatureType::Int: {
            const int64_t lowest = std::numeric_limits<int64_t>::min();
            const int64_t highest = std::numeric_limits<int64_t>::max();
            // The limits are read before the value, because readInteger then checks the value
            // against them.
            if (min != nullptr) f.intMin = readInteger(*min, path + ".min", lowest, highest);
            if (max != nullptr) f.intMax = readInteger(*max, path + ".max", lowest, highest);
            if (f.intMin > f.intMax) {
                refuse(path, "min " + numberText(f.intMin) + " is greater than max " +
                                 numberText(f.intMax));
            }
            if (value != nullptr) {
                f.intValue = readInteger(*value, path + ".value", f.intMin, f.intMax);
            } else {
                f.intValue = std::min(std::max(f.intValue, f.intMin), f.intMax);
            }
            break;
        }
        case FeatureType::Bool:
            if (value != nullptr) {
                expectKind(*value, JsonValue::Kind::Bool, path + ".value");
                f.boolValue = value->boolean;
            }
            break;
        case FeatureType::Enum: {
            // A given list replaces the built-in symbols as a whole; the two are not merged.
            if (symbols != nullptr) {
                f.symbols = readSymbols(*symbols, path + ".symbols");
            } else if (existing == nullptr) {
                refuse(path, "a new enum feature needs \"symbols\"");
            }
            if (value != nullptr) {
                expectKind(*value, JsonValue::Kind::String, path + ".value");
                const EnumSymbol* s = f.symbolNamed(value->text);
                if (s == nullptr) {
                    refuse(path + ".value", quoted(value->text) + " is not one of the symbols");
                }
                f.intValue = s->value;
            } else if (existing == nullptr) {
                // front() relies on readSymbols refusing an empty list. A new enum without symbols
                // was refused just above.
                f.intValue = f.symbols.front().value;
            } else if (f.symbolValued(f.intValue) == nullptr) {
                // The old name is looked up in the existing feature, since the symbols in f have
                // been replaced. The match is by number, so a renamed symbol with the same number
                // keeps the value valid.
                const EnumSymbol* old = existing->symbolValued(existing->intValue);
                refuse(path + ".symbols", "the value " + quoted(old != nullptr ? old->name : "?") +
                                              " is not among them; give a \"value\"");
            }
            break;
        }
        case FeatureType::String:
            if (value != nullptr) {
                expectKind(*value, JsonValue::Kind::String, path + ".value");
                // The rule comes with the copy of the built-in feature; the entry itself has no
                // field to set it.
                if (f.textRule == TextRule::Ipv4 && !isIpv4(value->text)) {
                    refuse(path + ".value", quoted(value->text) + " is not a dotted IPv4 address");
                }
                f.text = value->text;
            }
            break;
        case FeatureType::Command:
            break;
    }
    table.set(name, f);
}

// "Width" and "Height" size every frame: a scene may narrow them within the
// sensor, never widen them past it.
void checkSensorSide(const FeatureTable& table, const char* name, int64_t sensor,
                     const std::string& cameraPath)
{
    // The table must hold both names, as f is used without a null test: defaultFeatures has to
    // supply them, and readFeature does not remove or retype a feature.
    const Feature* f = table.find(name);
    const std::string path = cameraPath + ".features." + name;
    const std::string limits = numberText(kMinSide) + ".." + numberText(sensor);
    // Testing the limits is enough, since readFeature keeps a value within them. On a 640 pixel
    // wide sensor, a "Width" with max 1280 is refused because 1280 is outside 16..640.
    if (f->intMin < kMinSide || f->intMin > sensor) {
        refuse(path + ".min",
               numberText(f->intMin) + " is outside " + limits + ", the sizes the sensor can give");
    }
    if (f->intMax < kMinSide || f->intMax > sensor) {
        refuse(path + ".max",
               numberText(f->intMax) + " is outside " + limits + ", the sizes the sensor can give");
    }
}

// Appends the entries in file order. "function" and "status" are required, while "feature" and
// "count" may be left out and then keep SceneFailure's initial values.
void readFailures(const JsonValue& v, const std::string& path, std::vector<SceneFailure>& out)
{
    expectKind(v, JsonValue::Kind::Array, path);
    for (size_t i = 0; i < v.items.size(); ++i) {
        const std::string at = path + "[" + std::to_string(i) + "]";
        const JsonValue& item = v.items[i];
        expectKind(item, JsonValue::Kind::Object, at);
        allowOnly(item, {"function", "feature", "status", "count"}, at);
        SceneFailure failure;
        const JsonValue* function = item.member("function");
        if (function == nullptr) {
            refuse(at + ".function", "missing");
        }
        expectKind(*function, JsonValue::Kind::String, at + ".function");
        // The function is checked and stored first because whether a "feature" is allowed depends
        // on it.
        if (!isTsrFunction(function->text)) {
            refuse(at + ".function", quoted(function->text) + " is not a TSR_ function");
        }
        failure.function = function->text;
        if (const JsonValue* feature = item.member("feature")) {
            expectKind(*feature, JsonValue::Kind::String, at + ".feature");
            if (feature->text.empty()) {
                refuse(at + ".feature", "an empty name matches no call");
            }
            if (!takesFeature(failure.function)) {
                refuse(at + ".feature", quoted(failure.function) + " takes no feature");
            }
            failure.feature = feature->text;
        }
        const JsonValue* status = item.member("status");
        if (status == nullptr) {
            refuse(at + ".status", "missing");
        }
        failure.status = static_cast<int>(readInteger(*status, at + ".status",
                                                      std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
        // A status of TSR_OK would make the injected failure look like a success to the caller.
        if (failure.status == TSR_OK) {
            refuse(at + ".status", "a failure needs a nonzero status");
        }
        if (const JsonValue* count = item.member("count")) {
            failure.count = static_cast<int>(
                readInteger(*count, at + ".count", -1, std::numeric_limits<int32_t>::max()));
            if (failure.count == 0) {
                refuse(at + ".count", "0 injects nothing (-1: every call, or a positive count)");
            }
        }
        out.push_back(failure);
    }
}

// Requires just "key"; the rest has defaults. The index goes into the generated serial number, MAC
// and IP address, so cameras that leave these out still differ. The order of steps matters: the
// interface comes before the device address, and the size and frame rate before the feature table.
CameraSpec readCamera(const JsonValue& v, size_t index, const std::string& path)
{
    expectKind(v, JsonValue::Kind::Object, path);
    allowOnly(v,
              {"key", "cameraType", "manufacturerInfo", "vendorName", "modelName", "serialNumber",
               "deviceVersion", "mac", "ip", "subnetMask", "gateway", "ipConfigValidity",
               "interface", "width", "height", "maxFrameRate", "features", "failures"},
              path);
    CameraSpec c;
    const JsonValue* key = v.member("key");
    if (key == nullptr) {
        refuse(path + ".key", "missing");
    }
    c.key = readText(*key, path + ".key", TSR_KEY_SIZE);
    if (c.key.empty()) {
        refuse(path + ".key", "empty");
    }

    // Checks a given text against its field size, but returns the fallback as it is, so the
    // fallbacks written below must fit by themselves.
    auto text = [&](const char* field, size_t size, const std::string& fallback) {
        const JsonValue* m = v.member(field);
        return m != nullptr ? readText(*m, path + "." + field, size) : fallback;
    };
    if (const JsonValue* m = v.member("cameraType")) {
        c.cameraType = static_cast<int32_t>(readInteger(*m, path + ".cameraType",
                                                        std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    }
    c.manufacturerInfo = text("manufacturerInfo", TSR_INFO_SIZE, "Tarsier Technology");
    c.vendorName = text("vendorName", TSR_NAME_SIZE, "Tarsier");
    c.modelName = text("modelName", TSR_NAME_SIZE, "SIM640M");
    char serial[16];
    // Counts from 1: the first camera gets SIM0001 and the second SIM0002.
    std::snprintf(serial, sizeof serial, "SIM%04zu", index + 1);
    c.serialNumber = text("serialNumber", TSR_NAME_SIZE, serial);
    c.deviceVersion = text("deviceVersion", TSR_NAME_SIZE, "1.0.0");
    char mac[18];
    // The last two bytes are the high and low byte of index + 1, so index 0 ends in 00:01 and
    // index 127 in 00:80. The text has 17 characters, which with the NUL fills the buffer exactly.
    std::snprintf(mac, sizeof mac, "02:54:53:00:%02x:%02x", static_cast<unsigned>((index + 1) >> 8),
                  static_cast<unsigned>((index + 1) & 0xFF));
    c.mac = text("mac", TSR_ADDRESS_SIZE, mac);
    if (!isMac(c.mac)) {
        refuse(path + ".mac", quoted(c.mac) + " is not a MAC address like 02:54:53:00:00:01");
    }

    c.interface = {"192.168.10.1", "255.255.255.0", "0.0.0.0"};
    if (const JsonValue* m = v.member("interface")) {
        readInterface(*m, path + ".interface", c.interface);
    }
    // Unless told otherwise a device sits in its interface's subnet.
    uint32_t interfaceIp = 0;
    // The result is not tested, because the address is either the default above or one that
    // readAddress has accepted.
    parseIpv4(c.interface.ip, interfaceIp);
    c.address.ip = formatIpv4((interfaceIp & 0xFFFFFF00u) | static_cast<uint32_t>(100 + index));
    c.address.subnetMask = c.interface.subnetMask;
    c.address.gateway = "0.0.0.0";
    if (const JsonValue* m = v.member("ip")) c.address.ip = readAddress(*m, path + ".ip");
    if (const JsonValue* m = v.member("subnetMask")) {
        c.address.subnetMask = readAddress(*m, path + ".subnetMask");
    }
    if (const JsonValue* m = v.member("gateway")) {
        c.address.gateway = readAddress(*m, path + ".gateway");
    }
    if (const JsonValue* m = v.member("ipConfigValidity")) {
        c.ipConfigValidity = readText(*m, path + ".ipConfigValidity", TSR_ADDRESS_SIZE);
        // Tells a text given by the scene, even an empty one, from a field that is absent.
        c.validityGiven = true;
    }

    c.width = 640;
    c.height = 480;
    c.maxFrameRate = 60.0;
    if (const JsonValue* m = v.member("width"))
        c.width = readInteger(*m, path + ".width", kMinSide, kMaxSide);
    if (const JsonValue* m = v.member("height"))
        c.height = readInteger(*m, path + ".height", kMinSide, kMaxSide);
    if (const JsonValue* m = v.member("maxFrameRate")) {
        c.maxFrameRate = readNumber(*m, path + ".maxFrameRate");
        if (c.maxFrameRate < 1.0 || c.maxFrameRate > kMaxFrameRate) {
            refuse(path + ".maxFrameRate",
                   excerpt(m->text) + " is outside 1.." + numberText(kMaxFrameRate));
        }
    }

    // Built from the final size and frame rate, so these fields must have been read by now. The
    // "features" entries then change this table in file order.
    c.features = defaultFeatures(c.width, c.height, c.maxFrameRate);
    if (const JsonValue* m = v.member("features")) {
        expectKind(*m, JsonValue::Kind::Object, path + ".features");
        for (const auto& [name, entry] : m->members) {
            if (name.empty() || hasControl(name)) {
                refuse(path + ".features", "a feature name is empty or holds a control character");
            }
            readFeature(name, entry, path + ".features." + excerpt(name), c.features);
        }
    }
    // Runs after the overrides, as they are what could move the limits past the sensor.
    checkSensorSide(c.features, "Width", c.width, path);
    checkSensorSide(c.features, "Height", c.height, path);
    // Comes last so that the state kept includes the scene's overrides and has passed the checks.
    c.features.keepAsFactory();

    if (const JsonValue* m = v.member("failures")) {
        readFailures(*m, path + ".failures", c.failures);
    }
    return c;
}

// Needs the complete set of camera keys. Events are stored in file order and are not sorted by
// time.
void readEvents(const JsonValue& v, const std::set<std::string>& keys, Scene& scene)
{
    expectKind(v, JsonValue::Kind::Array, "events");
    for (size_t i = 0; i < v.items.size(); ++i) {
        const std::string at = "events[" + std::to_string(i) + "]";
        const JsonValue& item = v.items[i];
        expectKind(item, JsonValue::Kind::Object, at);
        allowOnly(item, {"after", "unplug", "plug"}, at);
        SceneEvent event;
        const JsonValue* after = item.member("after");
        if (after == nullptr) {
            refuse(at + ".after", "missing");
        }
        event.after = readNumber(*after, at + ".after");
        if (event.after < 0.0) {
            refuse(at + ".after", excerpt(after->text) + " seconds lies before the scene's load");
        }
        if (event.after > kMaxEventDelay) {
            refuse(at + ".after",
                   excerpt(after->text) + " seconds is more than " + numberText(kMaxEventDelay));
        }
        const JsonValue* unplug = item.member("unplug");
        const JsonValue* plug = item.member("plug");
        // The two null tests are equal when both fields are missing or both are present. Past this
        // line exactly one pointer is set, which the dereference below relies on.
        if ((unplug == nullptr) == (plug == nullptr)) {
            refuse(at, "needs exactly one of \"unplug\" and \"plug\"");
        }
        event.unplug = unplug != nullptr;
        const std::string field = event.unplug ? "unplug" : "plug";
        const JsonValue& target = event.unplug ? *unplug : *plug;
        expectKind(target, JsonValue::Kind::String, at + "." + field);
        // The key must match exactly, so a scene without cameras can have no events.
        if (keys.count(target.text) == 0) {
            refuse(at + "." + field, "no camera has the key " + quoted(target.text));
        }
        event.key = target.text;
        scene.events.push_back(event);
    }
}

}  // namespace

// On failure out keeps its old content, as the scene is built in a local and moved over at the
// end. Syntax errors are reported by line and column, later ones by path. Both top-level fields
// are optional, so "{}" gives an empty scene.
bool parseScene(const std::string& json, Scene& out, std::string& error)
{
    JsonValue root;
    if (!parseJson(json, root, error)) {
        return false;
    }
    try {
        Scene scene;
        expectKind(root, JsonValue::Kind::Object, "scene");
        allowOnly(root, {"cameras", "events"}, "scene");
        std::set<std::string> keys;
        if (const JsonValue* cameras = root.member("cameras")) {
            expectKind(*cameras, JsonValue::Kind::Array, "cameras");
            // Tested before any camera is read, so index stays below the limit in readCamera.
            if (cameras->items.size() > kMaxCameras) {
                refuse("cameras", std::to_string(cameras->items.size()) +
                                      " cameras are more than " + std::to_string(kMaxCameras));
            }
            for (size_t i = 0; i < cameras->items.size(); ++i) {
                const std::string path = "cameras[" + std::to_string(i) + "]";
                CameraSpec camera = readCamera(cameras->items[i], i, path);
                // The set copies the key, so moving the camera away afterwards does not disturb
                // it.
                if (!keys.insert(camera.key).second) {
                    refuse(path + ".key", "duplicate key " + quoted(camera.key));
                }
                scene.cameras.push_back(std::move(camera));
            }
        }
        if (const JsonValue* events = root.member("events")) {
            readEvents(*events, keys, scene);
        }
        out = std::move(scene);
        return true;
    } catch (const SceneError& e) {
        // Catches SceneError alone; other exceptions, such as a failed allocation, go on to the
        // caller.
        error = e.message;
        return false;
    }
}

const char* builtinSceneJson()
{
    return R"({
  "cameras": [
    {
      "key": "TSR-GC1280M-A0001",
      "manufacturerInfo": "Tarsier Technology",
      "vendorName": "Tarsier",
      "modelName": "GC1280M",
      "serialNumber": "A0001",
      "deviceVersion": "2.1.0",
      "mac": "02:54:53:12:80:01",
      "ip": "192.168.10.21",
      "subnetMask": "255.255.255.0",
      "gateway": "192.168.10.1",
      "interface": {"ip": "192.168.10.1", "subnetMask": "255.255.255.0", "gateway": "0.0.0.0"},
      "width": 1280,
      "height": 1024,
      "maxFrameRate": 60
    },
    {
      "key": "TSR-GC640M-A0002",
      "manufacturerInfo": "Machine Vision Camera",
      "vendorName": "Tarsier",
      "modelName": "GC640M",
      "serialNumber": "A0002",
      "deviceVersion": "2.1.0",
      "mac": "02:54:53:06:40:02",
      "ip": "169.254.7.9",
      "subnetMask": "255.255.0.0",
      "gateway": "0.0.0.0",
      "interface": {"ip": "192.168.10.1", "subnetMask": "255.255.255.0", "gateway": "0.0.0.0"},
      "width": 640,
      "height": 480,
      "maxFrameRate": 120
    },
    {
      "key": "OTH-CAM100-9001",
      "manufacturerInfo": "Other Optics",
      "vendorName": "Other",
      "modelName": "CAM100",
      "serialNumber": "9001",
      "deviceVersion": "1.0",
      "mac": "02:4f:54:01:00:01",
      "ip": "192.168.10.30",
      "subnetMask": "255.255.255.0",
      "gateway": "0.0.0.0",
      "interface": {"ip": "192.168.10.1", "subnetMask": "255.255.255.0", "gateway": "0.0.0.0"},
      "width": 640,
      "height": 480,
      "maxFrameRate": 30
    }
  ]
})";
}

}  // namespace tssdk::sim
