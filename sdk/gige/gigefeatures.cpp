/*
 * Reads and writes a camera's features by name through Aravis, turning each failure into an SDK
 * status. An accessor looks the node up with find(), which also tests its kind; only then is the
 * node cast to its Aravis interface, and the call goes through read(), write() or the same steps
 * written out. An output argument is assigned only when the status is TSR_OK, so a failed get
 * leaves the caller's value alone. Nodes are not kept between calls: the borrowed device is the
 * only state.
 */
#include "gigefeatures.h"

#include "TSSDK.h"
#include "aravisstatus.h"
#include "ipv4.h"

namespace tssdk {
namespace gige {

namespace {

// Enumerations answer to the integer interface too; here they are not integers.
bool isInteger(ArvGcNode* node) { return ARV_IS_GC_INTEGER(node) && !ARV_IS_GC_ENUMERATION(node); }

// Enumerations are kept out here as well, so setString() on one ends in TSR_E_INVALID_PARAMETER
// and never reaches the string setter.
bool isText(ArvGcNode* node) { return ARV_IS_GC_STRING(node) && !ARV_IS_GC_ENUMERATION(node); }

bool isCommand(ArvGcNode* node) { return ARV_IS_GC_COMMAND(node); }

bool isBoolean(ArvGcNode* node) { return ARV_IS_GC_BOOLEAN(node); }

bool isEnumeration(ArvGcNode* node) { return ARV_IS_GC_ENUMERATION(node); }

bool isFloat(ArvGcNode* node) { return ARV_IS_GC_FLOAT(node); }

// Makes find() test for existence alone; setString() and getString() accept two kinds and tell
// them apart themselves.
bool isAny(ArvGcNode*) { return true; }

// Reads through an Aravis getter that reports failure in error only.
template <typename T, typename Get>
int read(T& value, Get get)
{
    // GLib requires the error to be null before the call, and takeStatus() reads it afterwards as
    // the sole sign of failure.
    GError* error = nullptr;
    // Held apart from value because what a getter returns along with an error is no reading of the
    // feature.
    const T got = get(&error);
    const int status = takeStatus(error);
    if (status == TSR_OK) {
        value = got;
    }
    return status;
}

// The setter runs before write() returns, so the lambdas passed in may capture the accessor's
// locals by reference.
template <typename Set>
int write(Set set)
{
    GError* error = nullptr;
    set(&error);
    return takeStatus(error);
}

}  // namespace

// On a kind mismatch node is still set, to a node of the wrong type. Callers must therefore test
// the status before they cast, not whether node is null.
int GigeFeatures::find(const std::string& name, Kind kind, ArvGcNode*& node)
{
    node = arv_device_get_feature(device_, name.c_str());
    if (node == nullptr) {
        return TSR_E_NOT_SUPPORTED;
    }
    return kind(node) ? TSR_OK : TSR_E_INVALID_PARAMETER;
}

// Tells nothing about the kind: an accessor can still return TSR_E_INVALID_PARAMETER for a name
// that has() confirms.
bool GigeFeatures::has(const std::string& name)
{
    return arv_device_get_feature(device_, name.c_str()) != nullptr;
}

int GigeFeatures::execute(const std::string& name)
{
    ArvGcNode* node = nullptr;
    int status = find(name, isCommand, node);
    if (status != TSR_OK) {
        return status;
    }
    return write([&](GError** error) { arv_gc_command_execute(ARV_GC_COMMAND(node), error); });
}

int GigeFeatures::setBool(const std::string& name, bool value)
{
    ArvGcNode* node = nullptr;
    int status = find(name, isBoolean, node);
    if (status != TSR_OK) {
        return status;
    }
    return write([&](GError** error) {
        arv_gc_boolean_set_value(ARV_GC_BOOLEAN(node), value ? TRUE : FALSE, error);
    });
}

int GigeFeatures::getBool(const std::string& name, bool& value)
{
    ArvGcNode* node = nullptr;
    int status = find(name, isBoolean, node);
    if (status != TSR_OK) {
        return status;
    }
    return read(value, [&](GError** error) {
        // gboolean is an integer type, so anything other than FALSE counts as true.
        return arv_gc_boolean_get_value(ARV_GC_BOOLEAN(node), error) != FALSE;
    });
}

int GigeFeatures::setEnumSymbol(const std::string& name, const std::string& symbol)
{
    ArvGcNode* node = nullptr;
    int status = find(name, isEnumeration, node);
    if (status != TSR_OK) {
        return status;
    }
    return write([&](GError** error) {
        arv_gc_enumeration_set_string_value(ARV_GC_ENUMERATION(node), symbol.c_str(), error);
    });
}

int GigeFeatures::getEnumSymbol(const std::string& name, std::string& symbol)
{
    ArvGcNode* node = nullptr;
    int status = find(name, isEnumeration, node);
    if (status != TSR_OK) {
        return status;
    }
    // Does not go through read(), which would build a std::string straight from the returned
    // pointer; a null pointer has to be caught first.
    GError* error = nullptr;
    const char* got = arv_gc_enumeration_get_string_value(ARV_GC_ENUMERATION(node), &error);
    status = takeStatus(error);
    if (status == TSR_OK) {
        if (got == nullptr) {
            // No error but no text either: reported as a failure, since an empty symbol would look
            // like a real entry.
            return TSR_E_ERROR;
        }
        symbol = got;
    }
    return status;
}

int GigeFeatures::setEnumValue(const std::string& name, int64_t value)
{
    ArvGcNode* node = nullptr;
    int status = find(name, isEnumeration, node);
    if (status != TSR_OK) {
        return status;
    }
    // value is the number the entry carries in the device's description, not its position in the
    // list. setInt() refuses enumerations, so numeric writes to them have to come through here.
    return write([&](GError** error) {
        arv_gc_enumeration_set_int_value(ARV_GC_ENUMERATION(node), value, error);
    });
}

int GigeFeatures::getEnumValue(const std::string& name, int64_t& value)
{
    ArvGcNode* node = nullptr;
    int status = find(name, isEnumeration, node);
    if (status != TSR_OK) {
        return status;
    }
    return read(value, [&](GError** error) {
        return static_cast<int64_t>(
            arv_gc_enumeration_get_int_value(ARV_GC_ENUMERATION(node), error));
    });
}

int GigeFeatures::setInt(const std::string& name, int64_t value)
{
    ArvGcNode* node = nullptr;
    int status = find(name, isInteger, node);
    if (status != TSR_OK) {
        return status;
    }
    return write(
        [&](GError** error) { arv_gc_integer_set_value(ARV_GC_INTEGER(node), value, error); });
}

int GigeFeatures::getInt(const std::string& name, int64_t& value)
{
    ArvGcNode* node = nullptr;
    int status = find(name, isInteger, node);
    if (status != TSR_OK) {
        return status;
    }
    return read(value, [&](GError** error) {
        return static_cast<int64_t>(arv_gc_integer_get_value(ARV_GC_INTEGER(node), error));
    });
}

// GenICam lets a bound depend on other features, so read it again after changing one that may move
// it, rather than keeping an earlier result.
int GigeFeatures::getIntMin(const std::string& name, int64_t& value)
{
    ArvGcNode* node = nullptr;
    int status = find(name, isInteger, node);
    if (status != TSR_OK) {
        return status;
    }
    return read(value, [&](GError** error) {
        return static_cast<int64_t>(arv_gc_integer_get_min(ARV_GC_INTEGER(node), error));
    });
}

int GigeFeatures::getIntMax(const std::string& name, int64_t& value)
{
    ArvGcNode* node = nullptr;
    int status = find(name, isInteger, node);
    if (status != TSR_OK) {
        return status;
    }
    return read(value, [&](GError** error) {
        return static_cast<int64_t>(arv_gc_integer_get_max(ARV_GC_INTEGER(node), error));
    });
}

int GigeFeatures::setDouble(const std::string& name, double value)
{
    ArvGcNode* node = nullptr;
    int status = find(name, isFloat, node);
    if (status != TSR_OK) {
        return status;
    }
    return write([&](GError** error) { arv_gc_float_set_value(ARV_GC_FLOAT(node), value, error); });
}

int GigeFeatures::getDouble(const std::string& name, double& value)
{
    ArvGcNode* node = nullptr;
    int status = find(name, isFloat, node);
    if (status != TSR_OK) {
        return status;
    }
    return read(value,
                [&](GError** error) { return arv_gc_float_get_value(ARV_GC_FLOAT(node), error); });
}

int GigeFeatures::getDoubleMin(const std::string& name, double& value)
{
    ArvGcNode* node = nullptr;
    int status = find(name, isFloat, node);
    if (status != TSR_OK) {
        return status;
    }
    return read(value,
                [&](GError** error) { return arv_gc_float_get_min(ARV_GC_FLOAT(node), error); });
}

int GigeFeatures::getDoubleMax(const std::string& name, double& value)
{
    ArvGcNode* node = nullptr;
    int status = find(name, isFloat, node);
    if (status != TSR_OK) {
        return status;
    }
    return read(value,
                [&](GError** error) { return arv_gc_float_get_max(ARV_GC_FLOAT(node), error); });
}

int GigeFeatures::setString(const std::string& name, const std::string& value)
{
    ArvGcNode* node = nullptr;
    int status = find(name, isAny, node);
    if (status != TSR_OK) {
        return status;
    }
    // Text nodes take the value as it is, even when it looks like an address; only other nodes go
    // on to the IPv4 path.
    if (isText(node)) {
        return write([&](GError** error) {
            arv_gc_string_set_value(ARV_GC_STRING(node), value.c_str(), error);
        });
    }
    uint32_t address = 0;
    // A node that is neither text nor integer and a text that is no IPv4 address give the same
    // status, and nothing has been written by then.
    if (!isInteger(node) || !parseIpv4(value, address)) {
        return TSR_E_INVALID_PARAMETER;
    }
    return write([&](GError** error) {
        arv_gc_integer_set_value(ARV_GC_INTEGER(node), static_cast<int64_t>(address), error);
    });
}

int GigeFeatures::getString(const std::string& name, std::string& value)
{
    ArvGcNode* node = nullptr;
    int status = find(name, isAny, node);
    if (status != TSR_OK) {
        return status;
    }
    GError* error = nullptr;
    if (isText(node)) {
        const char* got = arv_gc_string_get_value(ARV_GC_STRING(node), &error);
        status = takeStatus(error);
        if (status == TSR_OK) {
            // A null text without an error reads as an empty string, unlike in getEnumSymbol(),
            // where it is a failure.
            value = got != nullptr ? got : "";
        }
        return status;
    }
    // The integer test has to come first, as the cast and the representation getter need an
    // integer node. Reading is narrower than writing: an integer without the IPv4 representation
    // is refused here, while setString() does not look at the representation.
    if (!isInteger(node) || arv_gc_integer_get_representation(ARV_GC_INTEGER(node)) !=
                                ARV_GC_REPRESENTATION_IPV4_ADDRESS) {
        return TSR_E_INVALID_PARAMETER;
    }
    const gint64 address = arv_gc_integer_get_value(ARV_GC_INTEGER(node), &error);
    status = takeStatus(error);
    if (status == TSR_OK) {
        // An IPv4 address fills the low 32 bits, which is all the cast keeps.
        value = formatIpv4(static_cast<uint32_t>(address));
    }
    return status;
}

}  // namespace gige
}  // namespace tssdk
