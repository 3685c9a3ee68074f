#include "camerasession.h"

#include <QStringList>
#include <QtGlobal>

QString cameraKeyOf(const _cameraInfo& info)
{
    return QString::fromUtf8(info.cameraKey, int(qstrnlen(info.cameraKey, sizeof info.cameraKey)));
}

const _cameraInfo* chooseCamera(const QVector<_cameraInfo>& cameras, const QString& selector)
{
    if (cameras.isEmpty()) return nullptr;
    if (selector.isEmpty()) return &cameras.first();
    for (const _cameraInfo& info : cameras) {
        if (cameraKeyOf(info) == selector) return &info;
    }
    bool isNumber = false;
    const int index = selector.toInt(&isNumber);
    if (isNumber && index >= 0 && index < cameras.size()) return &cameras[index];
    return nullptr;
}

CameraSession::CameraSession(CameraInterface& factory) : factory(factory) {}

void CameraSession::useColour(bool on) { colour = on; }

CameraSession::~CameraSession()
{
    if (!device) return;
    // Both are harmless on a camera that is already stopped or closed.
    device->CameraStop();
    device->CameraClose();
}

bool CameraSession::open(const QString& selector)
{
    const QVector<_cameraInfo> cameras = factory.FindCameras();
    const _cameraInfo* chosen = chooseCamera(cameras, selector);
    if (!chosen) {
        if (cameras.isEmpty()) {
            lastError = QStringLiteral("no camera found");
        } else {
            QStringList keys;
            for (const _cameraInfo& info : cameras) keys << cameraKeyOf(info);
            lastError = QStringLiteral("no camera '%1'; the cameras are: %2")
                            .arg(selector, keys.join(QStringLiteral(", ")));
        }
        return false;
    }
    cameraKey = cameraKeyOf(*chosen);
    device.reset(factory.CreateNewCamera(*chosen));
    if (colour) device->SetColor(true);
    if (!device->CameraOpen()) {
        lastError = QStringLiteral("camera %1 could not be opened").arg(cameraKey);
        return false;
    }
    return true;
}

bool CameraSession::start()
{
    if (!device->CameraStart()) {
        lastError = QStringLiteral("camera %1 could not start acquisition").arg(cameraKey);
        return false;
    }
    return true;
}

CameraInterface& CameraSession::camera() const { return *device; }

QString CameraSession::key() const { return cameraKey; }

QString CameraSession::error() const { return lastError; }

bool CameraSession::allocateFrame(Frame& frame)
{
    device->GetImageResolution(frame.width, frame.height);
    if (frame.width <= 0 || frame.height <= 0) {
        lastError = QStringLiteral("camera %1 reports an image size of %2 x %3")
                        .arg(cameraKey)
                        .arg(frame.width)
                        .arg(frame.height);
        return false;
    }
    frame.bytesPerPixel = colour ? 4 : 1;
    frame.pixels.assign(size_t(frame.width) * size_t(frame.height) * size_t(frame.bytesPerPixel),
                        0);
    return true;
}
