/*
 * Gives each host scale its range, name and unit. Five of the ranges are asked from the camera on
 * each call, with nothing cached, while speed uses a constant. A new scale needs a case in both
 * switches, and an entry in reportedScales if it is to be listed there.
 */
#include "hostscales.h"

#include "camerainterface.h"

namespace {

// The plugin's speed steps: 0 the slowest, 4 the fastest.
constexpr ScaleRange speedSteps{0, 4};

}  // namespace

QVector<HostScale> reportedScales()
{
    // Speed is left out: its range is fixed here, not reported by the camera.
    return {HostScale::Exposure, HostScale::Gain, HostScale::Sharpness, HostScale::Contrast,
            HostScale::Gamma};
}

ScaleRange scaleRange(CameraInterface& camera, HostScale scale)
{
    ScaleRange range;
    // With no default label, compilers that warn about unhandled enum values can point out a scale
    // missing here.
    switch (scale) {
        case HostScale::Exposure:
            camera.GetExposeTimeRange(range.min, range.max);
            break;
        case HostScale::Gain:
            camera.GetAdjustPlusRange(range.min, range.max);
            break;
        case HostScale::Sharpness:
            camera.GetSharpRange(range.min, range.max);
            break;
        case HostScale::Contrast:
            camera.GetContrastRange(range.min, range.max);
            break;
        case HostScale::Gamma:
            camera.GetGammaRange(range.min, range.max);
            break;
        case HostScale::Speed:
            range = speedSteps;
            break;
    }
    return range;
}

QString scaleName(HostScale scale)
{
    switch (scale) {
        case HostScale::Exposure:
            return QStringLiteral("exposure");
        case HostScale::Gain:
            return QStringLiteral("gain");
        case HostScale::Sharpness:
            return QStringLiteral("sharpness");
        case HostScale::Contrast:
            return QStringLiteral("contrast");
        case HostScale::Gamma:
            return QStringLiteral("gamma");
        case HostScale::Speed:
            return QStringLiteral("speed");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

QString scaleUnit(HostScale scale)
{
    // The leading space lets the unit follow a number directly, as in "10 ms"; other scales add
    // nothing.
    return scale == HostScale::Exposure ? QStringLiteral(" ms") : QString();
}
