/*
 * Handles a camera that drops off line and its later recovery. The notification clears isConnected
 * before it emits sigCameraLost; it does not stop or close anything itself. CameraLost tears the
 * handle down, and CameraRestart looks for the same key among the visible devices before it
 * reopens and starts.
 */
#include <QDebug>

#include "devicefieldtext.h"
#include "tarsiercamera.h"

// Link loss reported by the SDK, and recovery on the host's request.

void TarsierCamera::onDeviceLinkNotify(const _TSR_SConnectArg* arg, void* user)
{
    if (!user || !arg) return;
    if (arg->event != TSR_EVENT_OFFLINE) return;
    auto* camera = static_cast<TarsierCamera*>(user);
    camera->isConnected = false;
    emit camera->sigCameraLost();
    qInfo() << QStringLiteral("camera %1 disconnect").arg(camera->GetSN());
}

void TarsierCamera::CameraLost()
{
    CameraStop();
    CameraClose();
}

bool TarsierCamera::CameraRestart()
{
    isConnected = false;
    _TSR_DeviceList list{0, nullptr};
    TSR_EnumDevices(&list, TSR_INTERFACE_ALL);

    bool found = false;
    for (uint32_t i = 0; list.devices && i < list.count && !found; ++i) {
        found = QString::fromUtf8(fieldText(list.devices[i].key)) == cameraKey;
    }
    if (!found) return false;

    isConnected = CameraOpen();
    const bool started = CameraStart();
    // A failed open still reaches CameraStart, so only success in both steps counts as connected.
    isConnected = isConnected && started;
    return isConnected;
}
