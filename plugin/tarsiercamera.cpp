#include "tarsiercamera.h"

// Construction, camera objects and the operations that only read or record members.

TarsierCamera::TarsierCamera() = default;

TarsierCamera::~TarsierCamera() = default;

CameraInterface* TarsierCamera::CreateNewCamera(_cameraInfo info)
{
    (void)info;
    return nullptr;
}

_cameraInfo TarsierCamera::getCameraInfo() { return cameraInfo; }
QString TarsierCamera::GetIID() { return QStringLiteral(TarsierCamera_iid); }
QString TarsierCamera::GetSN() { return cameraKey; }
int TarsierCamera::GetCameraType() { return 1; }
bool TarsierCamera::IsCameraConnect() { return isConnected; }

void TarsierCamera::GetExposeTimeRange(int& min, int& max) { min = exposeTimeMin; max = exposeTimeMax; }
void TarsierCamera::GetAdjustPlusRange(int& min, int& max) { min = adjustPlusMin; max = adjustPlusMax; }
void TarsierCamera::GetSharpRange(int& min, int& max) { min = sharpMin; max = sharpMax; }
void TarsierCamera::GetContrastRange(int& min, int& max) { min = contrastMin; max = contrastMax; }
void TarsierCamera::GetGammaRange(int& min, int& max) { min = gammaMin; max = gammaMax; }

void TarsierCamera::GetImageResolution(int& width, int& height)
{
    width = static_cast<int>(imageWidth);
    height = static_cast<int>(imageHeight);
}

void TarsierCamera::SetColor(bool on) { isColor = on; }
