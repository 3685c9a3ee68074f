#include "tarsiercamera.h"

// Link loss reported by the SDK, and recovery on the host's request.

void TarsierCamera::onDeviceLinkNotify(const _TSR_SConnectArg* arg, void* user)
{
    (void)arg;
    (void)user;
}

void TarsierCamera::CameraLost() {}
bool TarsierCamera::CameraRestart() { return false; }
