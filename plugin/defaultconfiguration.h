// The fixed acquisition configuration that opening writes and restoring the
// defaults writes again.
#ifndef DEFAULTCONFIGURATION_H
#define DEFAULTCONFIGURATION_H

#include "TSSDK.h"

// Writes, in this order: frame rate limit on at 20 fps, sharpness on,
// heartbeat timeout 1000 ms, Mono8. Statuses are not examined.
void writeDefaultConfiguration(TSR_HANDLE handle);

#endif  // DEFAULTCONFIGURATION_H
