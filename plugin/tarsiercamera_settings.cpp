#include <cmath>

#include "defaultconfiguration.h"
#include "scalearithmetic.h"
#include "tarsiercamera.h"

// Settings documents: applied key by key, and restored from the camera's
// defaults. Hosts keep documents with both key sets as they stand, "gammma"
// included, so neither set may be respelled.

namespace {

// Stores a read-back unless it is not finite (a camera reporting a zero-width
// range): the host's entry is then left as it was.
void storeReadBack(QJsonObject& settings, const QString& key, double value)
{
    if (std::isfinite(value)) settings[key] = value;
}

// A level of the host's scales: a number is truncated toward zero into the
// int range, so that a read-back such as 49.8 applies as the level it names;
// other types convert as Qt's toInt does.
int levelOf(const QJsonValue& value)
{
    return value.isDouble() ? truncateToInt32(value.toDouble()) : value.toInt();
}

// A feature's value and bounds; false when any of the three reads failed.
bool readDoubleRange(TSR_HANDLE handle, const char* name, double& value, double& min, double& max)
{
    const bool read = TSR_GetDoubleFeatureValue(handle, name, &value) == TSR_OK;
    const bool readMin = TSR_GetDoubleFeatureMin(handle, name, &min) == TSR_OK;
    const bool readMax = TSR_GetDoubleFeatureMax(handle, name, &max) == TSR_OK;
    return read && readMin && readMax;
}

bool readIntRange(TSR_HANDLE handle, const char* name, int64_t& value, int64_t& min, int64_t& max)
{
    const bool read = TSR_GetIntFeatureValue(handle, name, &value) == TSR_OK;
    const bool readMin = TSR_GetIntFeatureMin(handle, name, &min) == TSR_OK;
    const bool readMax = TSR_GetIntFeatureMax(handle, name, &max) == TSR_OK;
    return read && readMin && readMax;
}

}  // namespace

void TarsierCamera::InitSetting(QJsonObject settings)
{
    // Trigger first, gain before exposure, mirrors last.
    if (settings.contains("sysUsage")) CameraChangeTrig(settings.value("sysUsage").toBool());
    if (settings.contains("gain")) SetAdjustPlus(levelOf(settings.value("gain")));
    if (settings.contains("exposetime")) SetExposeTime(levelOf(settings.value("exposetime")));
    if (settings.contains("contrast")) SetContrast(levelOf(settings.value("contrast")));
    if (settings.contains("sharp")) SetSharp(levelOf(settings.value("sharp")));
    if (settings.contains("gammma")) SetGamma(levelOf(settings.value("gammma")));
    if (settings.contains("WDR")) SetWDR(settings.value("WDR").toBool());
    if (settings.contains("speed")) CameraSetSpeed(levelOf(settings.value("speed")));
    if (settings.contains("HMirror")) SetHMirror(settings.value("HMirror").toBool());
    if (settings.contains("VMirror")) SetVMirror(settings.value("VMirror").toBool());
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

    // A key whose reads failed keeps the host's entry: no level can be told.
    double value = 0.0;
    double min = 0.0;
    double max = 0.0;
    int64_t intValue = 0;
    int64_t intMin = 0;
    int64_t intMax = 0;

    if (TSR_GetDoubleFeatureValue(devHandle, "ExposureTime", &value) == TSR_OK)
        storeReadBack(settings, QStringLiteral("exposeTime"), value / 1000.0);

    // Each level is the inverse of its setter: the minimum comes off first.
    if (readDoubleRange(devHandle, "GainRaw", value, min, max)) {
        const float gainStep = toSingle((max - min) * 0.015625);
        storeReadBack(settings, QStringLiteral("adjustPlus"), (value - min) / gainStep);
    }

    if (readIntRange(devHandle, "Sharpness", intValue, intMin, intMax)) {
        const float sharpStep = toSingle(int64Difference(intMax, intMin) / 100.0);
        const float sharpLevel = toSingle(int64Difference(intValue, intMin)) / sharpStep;
        storeReadBack(settings, QStringLiteral("sharp"), sharpLevel);
    }

    if (readDoubleRange(devHandle, "Gamma", value, min, max)) {
        const float gammaStep = toSingle((max - min) / 250.0);
        storeReadBack(settings, QStringLiteral("gamma"), (value - min) / gammaStep);
    }

    // The read-backs are reported to the host, not applied again.
    if (settings.contains("speed")) CameraSetSpeed(settings.value("speed").toInt());
    if (settings.contains("isHMirror")) SetHMirror(settings.value("isHMirror").toInt() == 1);
    if (settings.contains("isVMirror")) SetVMirror(settings.value("isVMirror").toInt() == 1);
    if (settings.contains("sysUsage")) CameraChangeTrig(settings.value("sysUsage").toBool());
    if (settings.contains("isWDR")) SetWDR(settings.value("isWDR").toBool());

    CameraStart();
}
