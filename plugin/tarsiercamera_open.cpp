#include "tarsiercamera.h"

// Opening into the default configuration, starting, stopping and closing.

bool TarsierCamera::CameraOpen() { return false; }
void TarsierCamera::CameraClose() {}
bool TarsierCamera::CameraStart() { return false; }
int TarsierCamera::CameraStop() { return TSR_E_NOT_SUPPORTED; }
void TarsierCamera::initSetting() {}
void TarsierCamera::initImage() {}
