#include "tarsiercamera.h"

#include "devicefieldtext.h"
#include "int32bits.h"

// Construction, camera objects and the operations that only read or record members.

TarsierCamera::TarsierCamera() = default;

TarsierCamera::~TarsierCamera()
{
    // The host is meant to stop and close first; if it did not, the SDK must
    // stop calling back with this object before its members go.
    if (devHandle) {
        CameraStop();
        CameraClose();
    }
}

CameraInterface* TarsierCamera::CreateNewCamera(_cameraInfo info)
{
    auto* camera = new TarsierCamera;
    camera->cameraIndex = info.cameraIndex;
    // The key field need not hold a NUL; then all of it is the key.
    camera->cameraKey = QString::fromUtf8(fieldText(info.cameraKey));
    camera->cameraInfo = info;
    return camera;
}

_cameraInfo TarsierCamera::getCameraInfo() { return cameraInfo; }
QString TarsierCamera::GetIID() { return QStringLiteral(TarsierCamera_iid); }
QString TarsierCamera::GetSN() { return cameraKey; }
int TarsierCamera::GetCameraType() { return 1; }
bool TarsierCamera::IsCameraConnect() { return isConnected; }

void TarsierCamera::GetExposeTimeRange(int& min, int& max)
{
    min = exposeTimeMin;
    max = exposeTimeMax;
}
void TarsierCamera::GetAdjustPlusRange(int& min, int& max)
{
    min = adjustPlusMin;
    max = adjustPlusMax;
}
void TarsierCamera::GetSharpRange(int& min, int& max)
{
    min = sharpMin;
    max = sharpMax;
}
void TarsierCamera::GetContrastRange(int& min, int& max)
{
    min = contrastMin;
    max = contrastMax;
}
void TarsierCamera::GetGammaRange(int& min, int& max)
{
    min = gammaMin;
    max = gammaMax;
}

void TarsierCamera::GetImageResolution(int& width, int& height)
{
    width = low32(imageWidth);
    height = low32(imageHeight);
}

void TarsierCamera::SetColor(bool on) { isColor = on; }
