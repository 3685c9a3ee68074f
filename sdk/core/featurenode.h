// One feature of an open device, as a backend exposes it: the only feature
// access a backend writes. Each accessor answers for its own kind only; a
// feature of another kind gets the base class's TSR_E_INVALID_PARAMETER. The
// conversions between kinds that the C API offers (double access to Integer
// features, integer access to Float ones, dotted addresses in integers) are
// the core's, written once in featureaccess.cpp.
#ifndef TSSDK_CORE_FEATURENODE_H
#define TSSDK_CORE_FEATURENODE_H

#include <cstdint>
#include <string>
#include <vector>

namespace tssdk {

enum class FeatureKind { Integer, Float, Boolean, Enumeration, Command, String };

// What a call does with the feature, so that a backend can refuse a write
// before it starts and react after one (a camera's rate, its heartbeat).
enum class FeatureUse { Read, Write, Execute };

enum class FeatureAccess { ReadWrite, ReadOnly, WriteOnly, NotAvailable };

class FeatureNode {
public:
    virtual ~FeatureNode() = default;

    virtual FeatureKind kind() const = 0;
    virtual FeatureAccess access() const { return FeatureAccess::ReadWrite; }

    // Integer; the increment answers TSR_E_NOT_SUPPORTED where the node has none.
    virtual int intValue(int64_t& value);
    virtual int intMin(int64_t& value);
    virtual int intMax(int64_t& value);
    virtual int intIncrement(int64_t& value);
    virtual int setInt(int64_t value);
    // Whether the integer holds an IPv4 address (GenICam keeps addresses so).
    virtual bool holdsIpv4Address() const { return false; }

    // Float
    virtual int floatValue(double& value);
    virtual int floatMin(double& value);
    virtual int floatMax(double& value);
    virtual int floatIncrement(double& value);
    virtual int setFloat(double value);

    virtual int boolValue(bool& value);
    virtual int setBool(bool value);

    // Enumeration: by symbol or by the symbol's integer value.
    virtual int symbol(std::string& value);
    virtual int setSymbol(const std::string& value);
    virtual int enumValue(int64_t& value);
    virtual int setEnumValue(int64_t value);
    virtual int symbols(std::vector<std::string>& out);

    virtual int text(std::string& value);
    virtual int setText(const std::string& value);

    virtual int execute();
};

}  // namespace tssdk

#endif  // TSSDK_CORE_FEATURENODE_H
