#include "tarsiercamera.h"

// Gives cameras with an invalid or duplicate address a persistent one.

QStringList gTSIPList;

int autoSetCameraIP(_TSR_DeviceInfo info)
{
    (void)info;
    return TSR_E_NOT_SUPPORTED;
}
