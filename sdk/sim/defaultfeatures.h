// The feature set of every simulated camera, with the bounds and defaults of
// a plausible GigE Vision camera; a scene may override any of them.
#ifndef TSSDK_SIM_DEFAULTFEATURES_H
#define TSSDK_SIM_DEFAULTFEATURES_H

#include <cstdint>

#include "featuretable.h"

namespace tssdk::sim {

FeatureTable defaultFeatures(int64_t width, int64_t height, double maxFrameRate);

}  // namespace tssdk::sim

#endif  // TSSDK_SIM_DEFAULTFEATURES_H
