// The C API's typed feature calls on a backend's FeatureNode, with the
// conversions between kinds written once for every backend:
//
// - the double calls work on Integer features: values and bounds read as
//   doubles; a written double is rounded to the nearest integer, halves away
//   from zero (2.5 -> 3, -2.5 -> -3), and one that is not finite or beyond
//   64 bits is TSR_E_OUT_OF_RANGE;
// - the integer calls work on Float features: the value reads rounded to the
//   nearest integer, the minimum rounded up and the maximum down (so both
//   bounds can be written back), a value beyond 64 bits TSR_E_OUT_OF_RANGE;
//   a written integer is written as a double;
// - the string calls take and give dotted IPv4 text on Integer features
//   (written into any integer, read from one that holds an address).
//
// Every other mix of call and kind is TSR_E_INVALID_PARAMETER. Outputs are
// written only on success.
#ifndef TSSDK_CORE_FEATUREACCESS_H
#define TSSDK_CORE_FEATUREACCESS_H

#include <cstdint>
#include <string>

#include "featurenode.h"

namespace tssdk::features {

int getDouble(FeatureNode& node, double& value);
int getDoubleMin(FeatureNode& node, double& value);
int getDoubleMax(FeatureNode& node, double& value);
int setDouble(FeatureNode& node, double value);

int getInt(FeatureNode& node, int64_t& value);
int getIntMin(FeatureNode& node, int64_t& value);
int getIntMax(FeatureNode& node, int64_t& value);
int setInt(FeatureNode& node, int64_t value);

int getString(FeatureNode& node, std::string& value);
int setString(FeatureNode& node, const std::string& value);

}  // namespace tssdk::features

#endif  // TSSDK_CORE_FEATUREACCESS_H
