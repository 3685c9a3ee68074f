/*
 * Sets fixed camera features by name through the caller's handle, keeping no state between calls.
 */
#include "defaultconfiguration.h"

#include <cstdint>

namespace {

constexpr double frameRate = 20.0;            // frames per second
constexpr unsigned int sharpnessEnabled = 1;  // "SharpnessEnabled" by value: on
constexpr int64_t heartbeatTimeoutMs = 1000;

}  // namespace

void writeDefaultConfiguration(TSR_HANDLE handle)
{
    TSR_SetBoolFeatureValue(handle, "AcquisitionFrameRateEnable", true);
    TSR_SetDoubleFeatureValue(handle, "AcquisitionFrameRate", frameRate);
    TSR_SetEnumFeatureValue(handle, "SharpnessEnabled", sharpnessEnabled);
    TSR_SetIntFeatureValue(handle, "GevHeartbeatTimeout", heartbeatTimeoutMs);
    // One byte a pixel: FrameCallback copies or widens frame data counting each source byte as one
    // pixel.
    TSR_SetEnumFeatureSymbol(handle, "PixelFormat", "Mono8");
}
