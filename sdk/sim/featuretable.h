// A camera's features by GenICam name: each with its type, bounds or
// symbols, current value and factory value. Every access answers a TSR_
// status the way a camera does: TSR_E_NOT_SUPPORTED for an unknown name,
// TSR_E_INVALID_PARAMETER for the wrong type or bad text, TSR_E_OUT_OF_RANGE
// for a value outside the bounds or symbols.
//
// Types are strict: conversions between kinds are the SDK core's, the same
// for every backend.
#ifndef TSSDK_SIM_FEATURETABLE_H
#define TSSDK_SIM_FEATURETABLE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tssdk::sim {

enum class FeatureType { Float, Int, Bool, Enum, Command, String };

// What restores a feature to its factory value.
enum class Persistence {
    UserSet,      // loading a user set and a power cycle
    Session,      // a power cycle only (the user-set selector)
    NonVolatile,  // nothing: kept in the camera's flash (persistent IP, power-up set)
};

// Extra rule for the text of a string feature.
enum class TextRule { Any, Ipv4 };

struct EnumSymbol {
    std::string name;
    int64_t value = 0;
};

struct Feature {
    FeatureType type = FeatureType::Int;
    double floatValue = 0.0;
    double floatMin = 0.0;
    double floatMax = 0.0;
    int64_t intValue = 0;  // an enum's current symbol value too
    int64_t intMin = 0;
    int64_t intMax = 0;
    bool boolValue = false;
    std::string text;
    std::vector<EnumSymbol> symbols;
    TextRule textRule = TextRule::Any;
    Persistence persistence = Persistence::UserSet;
    bool lockedWhileStreaming = false;  // writes refused with TSR_E_ACCESS_DENIED

    const EnumSymbol* symbolNamed(const std::string& name) const;
    const EnumSymbol* symbolValued(int64_t value) const;
};

const char* featureTypeName(FeatureType type);
bool featureTypeFromName(const std::string& name, FeatureType& out);

class FeatureTable {
public:
    void set(const std::string& name, Feature feature);
    Feature* find(const std::string& name);
    const Feature* find(const std::string& name) const;

    // The current values become the factory values.
    void keepAsFactory();
    // Back to factory values: by a user-set load, or by a power cycle.
    void restoreUserSet();
    void restorePowerUp();

    // Every feature's name, in name order.
    std::vector<std::string> names() const;

    // Whether a write to the feature is refused while the camera streams.
    bool lockedWhileStreaming(const std::string& name) const;

    int setFloat(const std::string& name, double value);
    int getFloat(const std::string& name, double& value) const;
    int getFloatMin(const std::string& name, double& value) const;
    int getFloatMax(const std::string& name, double& value) const;
    int setInt(const std::string& name, int64_t value);
    int getInt(const std::string& name, int64_t& value) const;
    int getIntMin(const std::string& name, int64_t& value) const;
    int getIntMax(const std::string& name, int64_t& value) const;
    int setBool(const std::string& name, bool value);
    int getBool(const std::string& name, bool& value) const;
    int setEnumSymbol(const std::string& name, const std::string& symbol);
    int setEnumValue(const std::string& name, int64_t value);
    int getEnumSymbol(const std::string& name, std::string& symbol) const;
    int getEnumValue(const std::string& name, int64_t& value) const;
    int setString(const std::string& name, const std::string& value);
    int getString(const std::string& name, std::string& value) const;
    // TSR_OK when the name is a command; running it is the camera's affair.
    int checkCommand(const std::string& name) const;

    // The value as the call log writes it: numbers shortest, bools
    // true/false, an enum's symbol, a string's text.
    int valueText(const std::string& name, std::string& out) const;

    // Convenience reads for the camera's own logic (fallback when absent).
    int64_t intOr(const std::string& name, int64_t fallback) const;
    bool boolOr(const std::string& name, bool fallback) const;
    std::string symbolOr(const std::string& name, const std::string& fallback) const;

private:
    int typed(const std::string& name, FeatureType type, const Feature*& out) const;
    void restore(bool powerCycle);

    std::map<std::string, Feature> features_;
    std::map<std::string, Feature> factory_;
};

}  // namespace tssdk::sim

#endif  // TSSDK_SIM_FEATURETABLE_H
