#include "tarsiercamera.h"

// Discovery of the vendor's cameras.

QVector<_cameraInfo> TarsierCamera::FindCameras() { return {}; }
int TarsierCamera::FindCamerasCount(bool all)
{
    (void)all;
    return 12;
}
