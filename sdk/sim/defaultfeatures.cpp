/*
 * Builds the feature table a simulated camera starts with from its image size and top frame rate.
 * Small builders return a Feature by value with its type and the fields that type uses filled in,
 * and two wrappers change one attribute of such a feature and hand it back, so they can be nested
 * around a builder. defaultFeatures stores the results by name in a new table and keeps no state
 * between calls. It takes no factory copy, so restoring has no effect until keepAsFactory is
 * called on the table.
 */
#include "defaultfeatures.h"

#include <string>
#include <utility>
#include <vector>

namespace tssdk::sim {

namespace {

Feature floatFeature(double min, double max, double value)
{
    Feature f;
    f.type = FeatureType::Float;
    f.floatMin = min;
    f.floatMax = max;
    f.floatValue = value;
    return f;
}

Feature intFeature(int64_t min, int64_t max, int64_t value)
{
    Feature f;
    f.type = FeatureType::Int;
    f.intMin = min;
    f.intMax = max;
    f.intValue = value;
    return f;
}

Feature boolFeature(bool value)
{
    Feature f;
    f.type = FeatureType::Bool;
    f.boolValue = value;
    return f;
}

// The value must belong to one of the symbols. Neither this builder nor FeatureTable::set checks
// it, and getEnumSymbol fails on a value without a symbol.
Feature enumFeature(std::vector<EnumSymbol> symbols, int64_t value)
{
    Feature f;
    f.type = FeatureType::Enum;
    f.symbols = std::move(symbols);
    f.intValue = value;
    return f;
}

Feature commandFeature()
{
    Feature f;
    f.type = FeatureType::Command;
    return f;
}

// The IPv4 rule is applied by later setString calls, not to the text given here.
Feature addressFeature(const std::string& value)
{
    Feature f;
    f.type = FeatureType::String;
    f.text = value;
    f.textRule = TextRule::Ipv4;
    f.persistence = Persistence::NonVolatile;
    return f;
}

Feature lockedWhileStreaming(Feature f)
{
    f.lockedWhileStreaming = true;
    return f;
}

Feature withPersistence(Feature f, Persistence persistence)
{
    f.persistence = persistence;
    return f;
}

}  // namespace

FeatureTable defaultFeatures(int64_t width, int64_t height, double maxFrameRate)
{
    const std::vector<EnumSymbol> offOn{{"Off", 0}, {"On", 1}};
    const std::vector<EnumSymbol> userSets{{"Default", 0}, {"UserSet1", 1}};

    FeatureTable t;
    t.set("ExposureTime", floatFeature(20.0, 1000000.0, 10000.0));  // microseconds
    t.set("GainRaw", floatFeature(0.0, 32.0, 0.0));
    t.set("Gamma", floatFeature(0.0, 4.0, 1.0));
    t.set("Sharpness", intFeature(0, 255, 0));
    t.set("SharpnessEnabled", enumFeature(offOn, 0));
    t.set("ReverseX", boolFeature(false));
    t.set("ReverseY", boolFeature(false));

    t.set("AcquisitionFrameRateEnable", boolFeature(false));
    // The maximum is also the starting value: with 120 the range is 1 to 120 and the feature reads
    // 120.
    t.set("AcquisitionFrameRate", floatFeature(1.0, maxFrameRate, maxFrameRate));
    t.set("PixelFormat", lockedWhileStreaming(enumFeature({{"Mono8", 0x01080001}}, 0x01080001)));
    // The full width is both upper bound and start, so 1280 gives 16 to 1280. A width below 16
    // would leave no value that setInt accepts.
    t.set("Width", lockedWhileStreaming(intFeature(16, width, width)));
    t.set("Height", lockedWhileStreaming(intFeature(16, height, height)));
    t.set("GevHeartbeatTimeout", intFeature(500, 60000, 3000));                     // milliseconds
    t.set("GevSCPSPacketSize", lockedWhileStreaming(intFeature(576, 9000, 1500)));  // bytes

    t.set("TriggerMode", enumFeature(offOn, 0));
    // Enum values may have gaps: 0 and 7 are accepted here, anything between is out of range.
    t.set("TriggerSource", enumFeature({{"Line1", 0}, {"Software", 7}}, 0));
    t.set("TriggerSoftware", commandFeature());

    // The selector is not part of a user set; the power-up set is kept in flash.
    t.set("UserSetSelector", withPersistence(enumFeature(userSets, 0), Persistence::Session));
    t.set("UserSetLoad", commandFeature());
    t.set("UserSetDefault", withPersistence(enumFeature(userSets, 0), Persistence::NonVolatile));

    t.set("GevCurrentIPConfigurationPersistentIP",
          withPersistence(boolFeature(false), Persistence::NonVolatile));
    t.set("GevPersistentIPAddress", addressFeature("0.0.0.0"));
    t.set("GevPersistentSubnetMask", addressFeature("0.0.0.0"));
    t.set("GevPersistentDefaultGateway", addressFeature("0.0.0.0"));
    return t;
}

}  // namespace tssdk::sim
