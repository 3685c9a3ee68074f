#include <cstdio>

#include "defaultconfiguration.h"
#include "tarsiercamera.h"

// Opening into the default configuration, starting, stopping and closing.

namespace {

constexpr int kShortestKey = 8;

// The camera reports its size; the latest-frame buffer and the host's copy
// must both be sizable from it, in the 32-bit imageSize. A product beyond 64
// bits does not fit either.
bool frameBytes(qint64 width, qint64 height, bool color, qint64& pixels, qint32& bytes)
{
    if (__builtin_mul_overflow(width, height, &pixels) || pixels <= 0) return false;
    const qint64 bytesPerPixel = color ? 4 : 1;
    if (pixels > INT32_MAX / bytesPerPixel) return false;
    bytes = qint32(pixels * bytesPerPixel);
    return true;
}

}  // namespace

bool TarsierCamera::CameraOpen()
{
    if (deviceInfo.cameraType == TSR_CAMERA_TYPE_UNDEFINED) return false;
    if (cameraKey.length() < kShortestKey) return false;
    // A handle left by an earlier failed open would keep the device locked.
    if (devHandle) CameraClose();

    const QByteArray key = cameraKey.toUtf8();
    TSR_CreateHandle(&devHandle, TSR_CREATE_BY_KEY, key.constData());
    if (TSR_OpenEx(devHandle, TSR_ACCESS_EXCLUSIVE) != TSR_OK) return false;
    TSR_GetDeviceInfo(devHandle, &deviceInfo);

    TSR_SetEnumFeatureSymbol(devHandle, "UserSetSelector", "Default");
    TSR_ExecuteCommandFeature(devHandle, "UserSetLoad");
    TSR_SetEnumFeatureSymbol(devHandle, "UserSetDefault", "Default");
    writeDefaultConfiguration(devHandle);
    // A failed read leaves the preset value, so the previous size stays.
    int64_t width = imageWidth;
    int64_t height = imageHeight;
    TSR_GetIntFeatureValue(devHandle, "Width", &width);
    TSR_GetIntFeatureValue(devHandle, "Height", &height);

    TSR_AttachGrabbing(devHandle, FrameCallback, this);

    // A refused size is not taken: the host is never told a size for which
    // no buffer exists.
    qint64 pixels = 0;
    qint32 bytes = 0;
    if (!frameBytes(width, height, isColor, pixels, bytes)) {
        CameraClose();
        return false;
    }
    imageWidth = width;
    imageHeight = height;
    pixelCount = pixels;
    imageSize = bytes;
    colorFrames = isColor;

    initSetting();
    initImage();
    TSR_SubscribeConnectArg(devHandle, onDeviceLinkNotify, this);
    return true;
}

void TarsierCamera::initSetting()
{
    writeDefaultConfiguration(devHandle);
    TSR_SetIntFeatureValue(devHandle, "Width", imageWidth);
    TSR_SetIntFeatureValue(devHandle, "Height", imageHeight);
}

void TarsierCamera::initImage()
{
    frameBuffer.reset();
    // Zero-filled, so the host never receives memory no frame has written.
    frameBuffer = allocatePageBuffer(size_t(imageSize));
    // A frame still pending from before (say, before a lost link) went with
    // the old buffer; the host must not be handed the blank one as new.
    hasNewFrame = false;
}

void TarsierCamera::CameraClose()
{
    if (!devHandle) return;
    TSR_Close(devHandle);
    TSR_DestroyHandle(devHandle);
    devHandle = nullptr;
}

bool TarsierCamera::CameraStart()
{
    if (!devHandle) return false;
    const int status = TSR_StartGrabbing(devHandle);
    if (status != TSR_OK) {
        printf("start grabbing failed! ErrorCode[%d]\n", status);
        return false;
    }
    return true;
}

int TarsierCamera::CameraStop() { return TSR_StopGrabbing(devHandle); }
