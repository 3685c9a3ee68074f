#include <algorithm>
#include <cstdio>

#include "framelockguard.h"
#include "int32bits.h"
#include "tarsiercamera.h"

// The frame hand-off from the SDK's acquisition thread to the host, and triggering.

namespace {

// Colour images are handed out as four bytes a pixel; the camera sends Mono8.
void widenMono8(unsigned char* dst, const unsigned char* src, quint32 pixels)
{
    for (quint32 i = 0; i < pixels; ++i) {
        const unsigned char v = src[i];
        dst[0] = v;
        dst[1] = v;
        dst[2] = v;
        dst[3] = 0;
        dst += 4;
    }
}

}  // namespace

void TarsierCamera::FrameCallback(_TSR_Frame* frame, void* user)
{
    if (!user) {
        printf("pCammerWidget is NULL!\n");
        return;
    }
    if (!frame || !frame->data) return;

    auto* camera = static_cast<TarsierCamera*>(user);
    // Set at open, before acquisition starts, and unchanged while it runs.
    const quint32 framePixels = quint32(camera->imageWidth) * quint32(camera->imageHeight);
    const quint32 bufferPixels = quint32(camera->imageSize) / (camera->colorFrames ? 4 : 1);
    const quint32 pixels = std::min({frame->size, framePixels, bufferPixels});
    if (pixels == 0) return;

    FrameLockGuard lock(camera->frameLock);
    if (camera->colorFrames)
        widenMono8(camera->frameBuffer.get(), frame->data, pixels);
    else
        copyFrame(camera->frameBuffer.get(), frame->data, pixels);
    ++camera->frameCount;
    camera->hasNewFrame = true;
}

bool TarsierCamera::GetImage(unsigned char* dst)
{
    // Without a destination nothing is fetched, so the frame stays pending.
    if (!dst) return false;
    FrameLockGuard lock(frameLock);
    const bool copied = hasNewFrame;
    if (copied) copyFrame(dst, frameBuffer.get(), size_t(imageSize));
    hasNewFrame = false;
    return copied;
}

bool TarsierCamera::CheckFPS(int& fps)
{
    const quint32 count = frameCount;
    const qint32 frames = framesSince(count, lastFrameCount);
    lastFrameCount = signed32(count);
    lastFps = frames;
    fps = frames;
    return frames != 0;
}

int TarsierCamera::CameraChangeTrig(bool hardware)
{
    if (!hardware) return TSR_SetEnumFeatureSymbol(devHandle, "TriggerMode", "Off");
    TSR_SetEnumFeatureSymbol(devHandle, "TriggerMode", "On");
    return TSR_SetEnumFeatureSymbol(devHandle, "TriggerSource", "Line1");
}

void TarsierCamera::CameraChangeTrig(CAMERA_TRIG_MODE mode)
{
    switch (mode) {
        case CAMERA_TRIG_HARDWARE:
            TSR_SetEnumFeatureSymbol(devHandle, "TriggerMode", "On");
            TSR_SetEnumFeatureSymbol(devHandle, "TriggerSource", "Line1");
            break;
        case CAMERA_TRIG_SOFTWARE:
            TSR_SetEnumFeatureSymbol(devHandle, "TriggerMode", "On");
            TSR_SetEnumFeatureSymbol(devHandle, "TriggerSource", "Software");
            break;
        default:
            TSR_SetEnumFeatureSymbol(devHandle, "TriggerMode", "Off");
            break;
    }
    // A frame from before the change is not one the host asked for.
    hasNewFrame = false;
}

void TarsierCamera::SoftWareTrig()
{
    if (devHandle) TSR_ExecuteCommandFeature(devHandle, "TriggerSoftware");
}

void RGB2RGBA(unsigned char* dst, unsigned char* src, int width, int height)
{
    if (width <= 0 || height <= 0) return;
    const size_t pixels = size_t(width) * size_t(height);
    for (size_t i = 0; i < pixels; ++i) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        dst[3] = 0;
        src += 3;
        dst += 4;
    }
}
