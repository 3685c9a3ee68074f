// The fixed acquisition configuration that opening writes and restoring the
// defaults writes again.
#ifndef DEFAULTCONFIGURATION_H
#define DEFAULTCONFIGURATION_H

#include <cstdint>

namespace defaultconfiguration {

constexpr double frameRate = 20.0;            // frames per second
constexpr unsigned int sharpnessEnabled = 1;  // "SharpnessEnabled" by value: on
constexpr int64_t heartbeatTimeoutMs = 1000;

}  // namespace defaultconfiguration

#endif  // DEFAULTCONFIGURATION_H
