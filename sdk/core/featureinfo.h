// A feature described for TSR_ListFeatures: its kind, access, and the
// bounds, increment or symbols that it has.
#ifndef TSSDK_CORE_FEATUREINFO_H
#define TSSDK_CORE_FEATUREINFO_H

#include <string>

#include "TSSDK.h"
#include "featurenode.h"

namespace tssdk {

// False when the name does not fit the record.
bool describeFeature(const std::string& name, FeatureNode& node, _TSR_FeatureInfo& out);

}  // namespace tssdk

#endif  // TSSDK_CORE_FEATUREINFO_H
