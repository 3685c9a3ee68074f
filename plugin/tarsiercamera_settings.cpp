#include "tarsiercamera.h"

#include <cmath>

#include "defaultconfiguration.h"
#include "scalearithmetic.h"

// Settings documents: applied key by key, and restored from the camera's
// defaults. Hosts keep documents with both key sets as they stand, "gammma"
// included, so neither set may be respelled.

namespace {

// Stores a read-back unless it is not finite (a camera reporting a zero-width
// range): the host's entry is then left as it was.
void storeReadBack(QJsonObject& settings, const QString& key, double value)
{
    if (std::isfinite(value))
        settings[key] = value;
}

}  // namespace

void TarsierCamera::InitSetting(QJsonObject settings)
{
    // Trigger first, gain before exposure, mirrors last.
    if (settings.contains("sysUsage"))
        CameraChangeTrig(settings.value("sysUsage").toBool());
    if (settings.contains("gain"))
        SetAdjustPlus(settings.value("gain").toInt());
    if (settings.contains("exposetime"))
        SetExposeTime(settings.value("exposetime").toInt());
    if (settings.contains("contrast"))
        SetContrast(settings.value("contrast").toInt());
    if (settings.contains("sharp"))
        SetSharp(settings.value("sharp").toInt());
    if (settings.contains("gammma"))
        SetGamma(settings.value("gammma").toInt());
    if (settings.contains("WDR"))
        SetWDR(settings.value("WDR").toBool());
    if (settings.contains("speed"))
        CameraSetSpeed(settings.value("speed").toInt());
    if (settings.contains("HMirror"))
        SetHMirror(settings.value("HMirror").toBool());
    if (settings.contains("VMirror"))
        SetVMirror(settings.value("VMirror").toBool());
}

void TarsierCamera::RestoreDefaultSettings(QJsonObject& settings, int flags)
{
    (void)flags;
    CameraStop();
    TSR_ExecuteCommandFeature(devHandle, "UserSetLoad");
    initSetting();

    TSR_SetIntFeatureValue(devHandle, "Width", imageWidth);
    TSR_SetIntFeatureValue(devHandle, "Height", imageHeight);
    writeDefaultConfiguration(devHandle);

    // A failed read leaves its variable as it was; gamma reuses what the gain
    // reads left in the double variables.
    double value = 0.0;
    double min = 0.0;
    double max = 0.0;
    int64_t intValue = 0;
    int64_t intMin = 0;
    int64_t intMax = 0;

    TSR_GetDoubleFeatureValue(devHandle, "ExposureTime", &value);
    storeReadBack(settings, QStringLiteral("exposeTime"), value / 1000.0);

    // Each level is the inverse of its setter: the minimum comes off first.
    TSR_GetDoubleFeatureValue(devHandle, "GainRaw", &value);
    TSR_GetDoubleFeatureMin(devHandle, "GainRaw", &min);
    TSR_GetDoubleFeatureMax(devHandle, "GainRaw", &max);
    const float gainStep = toSingle((max - min) * 0.015625);
    storeReadBack(settings, QStringLiteral("adjustPlus"), (value - min) / gainStep);

    TSR_GetIntFeatureValue(devHandle, "Sharpness", &intValue);
    TSR_GetIntFeatureMin(devHandle, "Sharpness", &intMin);
    TSR_GetIntFeatureMax(devHandle, "Sharpness", &intMax);
    const float sharpStep = toSingle(int64Difference(intMax, intMin) / 100.0);
    const float sharpLevel = toSingle(int64Difference(intValue, intMin)) / sharpStep;
    storeReadBack(settings, QStringLiteral("sharp"), sharpLevel);

    TSR_GetDoubleFeatureValue(devHandle, "Gamma", &value);
    TSR_GetDoubleFeatureMin(devHandle, "Gamma", &min);
    TSR_GetDoubleFeatureMax(devHandle, "Gamma", &max);
    const float gammaStep = toSingle((max - min) / 250.0);
    storeReadBack(settings, QStringLiteral("gamma"), (value - min) / gammaStep);

    // The read-backs are reported to the host, not applied again.
    if (settings.contains("speed"))
        CameraSetSpeed(settings.value("speed").toInt());
    if (settings.contains("isHMirror"))
        SetHMirror(settings.value("isHMirror").toInt() == 1);
    if (settings.contains("isVMirror"))
        SetVMirror(settings.value("isVMirror").toInt() == 1);
    if (settings.contains("sysUsage"))
        CameraChangeTrig(settings.value("sysUsage").toBool());
    if (settings.contains("isWDR"))
        SetWDR(settings.value("isWDR").toBool());

    CameraStart();
}
