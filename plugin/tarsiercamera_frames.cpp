#include "tarsiercamera.h"

// The frame hand-off from the SDK's acquisition thread to the host, and triggering.

void TarsierCamera::FrameCallback(_TSR_Frame* frame, void* user)
{
    (void)frame;
    (void)user;
}

bool TarsierCamera::GetImage(unsigned char* dst)
{
    (void)dst;
    return false;
}

bool TarsierCamera::CheckFPS(int& fps)
{
    fps = 0;
    return false;
}

int TarsierCamera::CameraChangeTrig(bool hardware)
{
    (void)hardware;
    return TSR_E_NOT_SUPPORTED;
}

void TarsierCamera::CameraChangeTrig(CAMERA_TRIG_MODE mode) { (void)mode; }
void TarsierCamera::SoftWareTrig() {}

void RGB2RGBA(unsigned char* dst, unsigned char* src, int width, int height)
{
    (void)dst;
    (void)src;
    (void)width;
    (void)height;
}
