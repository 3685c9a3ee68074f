// Features by GenICam name on an open Aravis device. Each accessor checks
// that the feature exists (TSR_E_NOT_SUPPORTED) and has the accessor's type
// (TSR_E_INVALID_PARAMETER); bounds, enumeration entries and access modes
// are checked by Aravis under the policies that GigeDevice switches on.
//
// Not thread-safe: the caller serialises every use of one device's features.
#ifndef TSSDK_GIGE_GIGEFEATURES_H
#define TSSDK_GIGE_GIGEFEATURES_H

#include <arv.h>

#include <cstdint>
#include <string>

namespace tssdk {
namespace gige {

class GigeFeatures {
public:
    // device is borrowed and must outlive every call.
    explicit GigeFeatures(ArvDevice* device) : device_(device) {}

    int execute(const std::string& name);
    int setBool(const std::string& name, bool value);
    int getBool(const std::string& name, bool& value);
    int setEnumSymbol(const std::string& name, const std::string& symbol);
    int getEnumSymbol(const std::string& name, std::string& symbol);
    int setEnumValue(const std::string& name, int64_t value);
    int getEnumValue(const std::string& name, int64_t& value);
    int setInt(const std::string& name, int64_t value);
    int getInt(const std::string& name, int64_t& value);
    int getIntMin(const std::string& name, int64_t& value);
    int getIntMax(const std::string& name, int64_t& value);
    int setDouble(const std::string& name, double value);
    int getDouble(const std::string& name, double& value);
    int getDoubleMin(const std::string& name, double& value);
    int getDoubleMax(const std::string& name, double& value);
    // Integer features take and give dotted IPv4 text too: GenICam keeps
    // addresses such as GevPersistentIPAddress as integers.
    int setString(const std::string& name, const std::string& value);
    int getString(const std::string& name, std::string& value);

    bool has(const std::string& name);

private:
    using Kind = bool (*)(ArvGcNode*);
    // TSR_OK with node set when the feature exists and is of the kind.
    int find(const std::string& name, Kind kind, ArvGcNode*& node);

    ArvDevice* const device_;
};

}  // namespace gige
}  // namespace tssdk

#endif  // TSSDK_GIGE_GIGEFEATURES_H
