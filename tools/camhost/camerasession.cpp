/*
 * Takes one camera from a selector to a running device and closes it at the end. open gets a
 * record, from discovery or from a key, and has the factory create the camera from it. start,
 * camera and allocateFrame use that device, so open has to succeed first. useColour belongs before
 * open, which passes the choice to the camera; allocateFrame sizes the pixels by the same flag.
 */
#include "camerasession.h"

#include <QStringList>
#include <QtGlobal>

QString cameraKeyOf(const _cameraInfo& info)
{
    // The length is bounded by the field, so a key that fills it without a NUL is not read past
    // its end.
    return QString::fromUtf8(info.cameraKey, int(qstrnlen(info.cameraKey, sizeof info.cameraKey)));
}

bool selectsFromTheList(const QString& selector)
{
    // An empty selector skips the loop and counts as a list choice. A sign makes the text a key:
    // "-1" is not an index.
    for (const QChar c : selector) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    return true;
}

// The result points into cameras and lasts only as long as that list, which is why chooseListed
// copies the record.
const _cameraInfo* chooseCamera(const QVector<_cameraInfo>& cameras, const QString& selector)
{
    if (cameras.isEmpty()) return nullptr;
    if (selector.isEmpty()) return &cameras.first();
    bool isNumber = false;
    const int index = selector.toInt(&isNumber);
    // Digits beyond the range of int make isNumber false, so "99999999999" finds no camera.
    if (isNumber && index >= 0 && index < cameras.size()) return &cameras[index];
    return nullptr;
}

CameraSession::CameraSession(CameraInterface& factory) : factory(factory) {}

void CameraSession::useColour(bool on) { colour = on; }

CameraSession::~CameraSession()
{
    // There is no device when open was not called or found no record. One whose CameraOpen failed
    // is still stopped and closed here.
    if (!device) return;
    // Both are harmless on a camera that is already stopped or closed.
    device->CameraStop();
    device->CameraClose();
}

bool CameraSession::chooseListed(const QString& selector, _cameraInfo& chosen)
{
    const QVector<_cameraInfo> cameras = factory.FindCameras();
    const _cameraInfo* listed = chooseCamera(cameras, selector);
    if (listed) {
        chosen = *listed;
        return true;
    }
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

bool CameraSession::recordForKey(const QString& key, _cameraInfo& record)
{
    // The limit counts encoded bytes, not characters: "é" takes two.
    const QByteArray text = key.toUtf8();
    // The record's key field ends with a NUL.
    if (text.size() >= int(sizeof record.cameraKey)) {
        lastError = QStringLiteral("camera key '%1' is longer than %2 bytes")
                        .arg(key)
                        .arg(sizeof record.cameraKey - 1);
        return false;
    }
    qstrncpy(record.cameraKey, text.constData(), sizeof record.cameraKey);
    record.pluginIID = factory.GetIID();
    return true;
}

bool CameraSession::open(const QString& selector)
{
    const bool listed = selectsFromTheList(selector);
    _cameraInfo chosen;
    if (listed ? !chooseListed(selector, chosen) : !recordForKey(selector, chosen)) return false;
    cameraKey = cameraKeyOf(chosen);
    device.reset(factory.CreateNewCamera(chosen));
    if (colour) device->SetColor(true);
    if (!device->CameraOpen()) {
        lastError = QStringLiteral("camera %1 could not be opened").arg(cameraKey);
        // Without discovery nothing has checked the key.
        if (!listed) lastError += QStringLiteral("; 'camhost list' shows the cameras' keys");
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
    // Checked before the multiplication below, where a negative int would turn into a huge size_t.
    if (frame.width <= 0 || frame.height <= 0) {
        lastError = QStringLiteral("camera %1 reports an image size of %2 x %3")
                        .arg(cameraKey)
                        .arg(frame.width)
                        .arg(frame.height);
        return false;
    }
    frame.bytesPerPixel = colour ? 4 : 1;
    // Each factor is widened first, so the product is not computed in int. 640 x 480 in colour
    // gives 1,228,800 bytes.
    frame.pixels.assign(size_t(frame.width) * size_t(frame.height) * size_t(frame.bytesPerPixel),
                        0);
    return true;
}
