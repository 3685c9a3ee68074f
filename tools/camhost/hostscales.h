// The host's scales for the camera parameters, as an opened camera reports them.
#ifndef CAMHOST_HOSTSCALES_H
#define CAMHOST_HOSTSCALES_H

#include <QString>
#include <QVector>

class CameraInterface;

enum class HostScale { Exposure, Gain, Sharpness, Contrast, Gamma, Speed };

struct ScaleRange {
    int min = 0;
    int max = 0;
    bool contains(int value) const { return value >= min && value <= max; }
};

// The scales whose range the contract reports (Get*Range), in the order info shows them.
QVector<HostScale> reportedScales();

// The range of the scale: from the camera's Get*Range, or for speed the
// plugin's five steps, for which the contract has no range operation.
ScaleRange scaleRange(CameraInterface& camera, HostScale scale);

// "exposure", "gain", ...: the name info and the messages use.
QString scaleName(HostScale scale);
// " ms" for exposure, empty for the others.
QString scaleUnit(HostScale scale);

#endif  // CAMHOST_HOSTSCALES_H
