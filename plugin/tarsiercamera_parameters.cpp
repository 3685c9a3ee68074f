#include <QDebug>

#include "scalearithmetic.h"
#include "tarsiercamera.h"

// The host's parameter scales mapped onto camera features. Gain, sharpness and
// gamma are spread over the bounds the camera reports at the time of the call.

namespace {

// Part of the host's gain scale per level: its top is 64.
constexpr double gainStepFactor = 0.015625;
constexpr double sharpLevels = 100.0;
constexpr double gammaLevels = 250.0;
constexpr float lowestFrameRate = 5.0f;

}  // namespace

QJsonObject TarsierCamera::setOnceExposeTime(bool once)
{
    (void)once;
    return {};
}

void TarsierCamera::SetExposeTime(int ms)
{
    if (!devHandle) return;
    const double microseconds = exposureMicroseconds(ms);
    const int status = TSR_SetDoubleFeatureValue(devHandle, "ExposureTime", microseconds);
    if (status != TSR_OK)
        qInfo().noquote() << QStringLiteral("set ExposureTime value = %1 fail, ErrorCode[%2]")
                                 .arg(ms)
                                 .arg(status);
}

void TarsierCamera::SetAdjustPlus(int level)
{
    if (!devHandle) return;
    double min = 0.0;
    double max = 0.0;
    TSR_GetDoubleFeatureMin(devHandle, "GainRaw", &min);
    TSR_GetDoubleFeatureMax(devHandle, "GainRaw", &max);
    const qint32 gain = truncateToInt32(((max - min) * gainStepFactor) * level + min);
    const int status = TSR_SetDoubleFeatureValue(devHandle, "GainRaw", gain);
    if (status != TSR_OK)
        qInfo().noquote()
            << QStringLiteral("set GainRaw value = %1 fail, ErrorCode[%2]").arg(gain).arg(status);
}

void TarsierCamera::SetSharp(int level)
{
    if (!devHandle) return;
    int64_t min = 0;
    int64_t max = 0;
    TSR_GetIntFeatureMin(devHandle, "Sharpness", &min);
    TSR_GetIntFeatureMax(devHandle, "Sharpness", &max);
    const double x = int64Difference(max, min) / sharpLevels * level + static_cast<double>(min);
    TSR_SetIntFeatureValue(devHandle, "Sharpness", static_cast<int64_t>(truncateToInt32(x)));
}

void TarsierCamera::SetContrast(int level) { (void)level; }

void TarsierCamera::SetGamma(int level)
{
    if (!devHandle) return;
    double min = 0.0;
    double max = 0.0;
    TSR_GetDoubleFeatureMin(devHandle, "Gamma", &min);
    TSR_GetDoubleFeatureMax(devHandle, "Gamma", &max);
    const qint32 gamma = truncateToInt32((max - min) / gammaLevels * level + min);
    TSR_SetDoubleFeatureValue(devHandle, "Gamma", gamma);
}

void TarsierCamera::SetWB(bool on) { (void)on; }
void TarsierCamera::SetWDR(bool on) { (void)on; }

int TarsierCamera::SetHMirror(bool on)
{
    return TSR_SetBoolFeatureValue(devHandle, "ReverseX", on);
}
int TarsierCamera::SetVMirror(bool on)
{
    return TSR_SetBoolFeatureValue(devHandle, "ReverseY", on);
}

void TarsierCamera::SetOnceWB() {}
void TarsierCamera::SetAutoExposeTime(bool on) { (void)on; }

void TarsierCamera::CameraSetSpeed(int step)
{
    // No handle test: a closed camera hands the null handle on, and the preset
    // maximum stands when nothing is read.
    double max = 1.0;
    TSR_GetDoubleFeatureMax(devHandle, "AcquisitionFrameRate", &max);
    const int steps = speedFactors.size();
    const int index = step >= steps ? steps - 1 : (step < 0 ? 0 : step);
    float rate = toSingle(static_cast<double>(speedFactors.at(index)) * max);
    if (rate < lowestFrameRate) rate = lowestFrameRate;
    // After the lower bound, so a camera slower than it gets its own maximum.
    if (static_cast<double>(rate) > max) rate = toSingle(max);
    TSR_SetDoubleFeatureValue(devHandle, "AcquisitionFrameRate", static_cast<double>(rate));
}

void TarsierCamera::SetParams(QVariant value, INTERFACE_SET_PARAMS param)
{
    (void)value;
    (void)param;
}

void TarsierCamera::GetParams(QVariant key, QVariant& value, INTERFACE_GET_PARAMS param)
{
    (void)key;
    (void)value;
    (void)param;
}
