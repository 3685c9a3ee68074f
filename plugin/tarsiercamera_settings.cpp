#include "tarsiercamera.h"

// Settings documents: applied key by key, and restored from the camera's defaults.

void TarsierCamera::InitSetting(QJsonObject settings) { (void)settings; }

void TarsierCamera::RestoreDefaultSettings(QJsonObject& settings, int flags)
{
    (void)settings;
    (void)flags;
}
