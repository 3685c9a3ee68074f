#include <cstring>

#include "devicefieldtext.h"
#include "discoveryaddresses.h"
#include "tarsiercamera.h"

// Discovery of the vendor's cameras, each with its address settled first.

namespace {

static_assert(sizeof(_cameraInfo::cameraKey) == sizeof(_TSR_DeviceInfo::key),
              "a record carries the device key as enumerated, byte for byte");

bool isVendorCamera(const _TSR_DeviceInfo& device)
{
    const QByteArray manufacturer = fieldText(device.manufacturerInfo);
    return manufacturer.contains("Machine Vision") || manufacturer.contains("Tarsier Technology");
}

// Every device's current address, whatever its maker and validity.
QSet<QString> currentAddresses(const _TSR_DeviceList& list)
{
    QSet<QString> addresses;
    for (uint32_t i = 0; list.devices && i < list.count; ++i)
        addresses.insert(QString::fromUtf8(fieldText(list.devices[i].gige.ip)));
    return addresses;
}

}  // namespace

QVector<_cameraInfo> TarsierCamera::FindCameras()
{
    QVector<_cameraInfo> cameras;
    // Discovery goes by the count alone; the preset keeps a list the SDK did
    // not fill from being read.
    _TSR_DeviceList list{};
    TSR_EnumDevices(&list, TSR_INTERFACE_ALL);
    // Noted before any camera is handled, so that none is given an address
    // that a device later in the list holds.
    gTSEnumeratedIPs = currentAddresses(list);
    if (!list.devices) return cameras;

    for (uint32_t i = 0; i < list.count; ++i) {
        const _TSR_DeviceInfo device = list.devices[i];
        if (!isVendorCamera(device)) continue;
        // Described whether the address stayed, changed or the change failed.
        autoSetCameraIP(device);

        _cameraInfo camera;
        camera.cameraIndex = cameras.size();
        camera.pluginIID = QStringLiteral(TarsierCamera_iid);
        std::memcpy(camera.cameraKey, device.key, sizeof camera.cameraKey);
        camera.setting = QJsonObject();
        cameras.append(camera);
    }
    return cameras;
}

int TarsierCamera::FindCamerasCount(bool all)
{
    (void)all;
    return 12;
}
