// One camera, from discovery to closing, driven through the host contract only.
#ifndef CAMHOST_CAMERASESSION_H
#define CAMHOST_CAMERASESSION_H

#include <QString>
#include <QVector>
#include <memory>
#include <vector>

#include "camerainterface.h"

// One frame as GetImage hands it out, rows without gaps: Mono8, one byte per
// pixel, or with colour asked for four bytes per pixel (blue, green, red, unused).
struct Frame {
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 1;
};

// The device key of a record, read up to its NUL.
QString cameraKeyOf(const _cameraInfo& info);

// Whether the selector needs discovery: an index in the list (digits only),
// or none at all for the first listed. Any other text is a device key.
bool selectsFromTheList(const QString& selector);

// The record at the selector's index of the list (the first for an empty
// selector); null when the list has no such camera.
const _cameraInfo* chooseCamera(const QVector<_cameraInfo>& cameras, const QString& selector);

// Owns the camera object that the factory made. The destructor stops and
// closes the camera before deleting it, as the host contract asks, so that
// every way out of a command (an error, Ctrl-C) leaves the device closed.
class CameraSession {
public:
    explicit CameraSession(CameraInterface& factory);
    ~CameraSession();
    CameraSession(const CameraSession&) = delete;
    CameraSession& operator=(const CameraSession&) = delete;

    // Asks the camera for colour images (SetColor) when it is opened.
    void useColour(bool on);
    // CreateNewCamera and CameraOpen, on the camera that the selector names;
    // false with error(). Only an index (or no selector) runs discovery, which
    // may re-address cameras: a key is opened as given.
    bool open(const QString& selector);
    // CameraStart; false with error().
    bool start();

    CameraInterface& camera() const;
    QString key() const;
    QString error() const;

    // Sizes the frame for the resolution the open camera reports; false with
    // error() when that size is not usable.
    bool allocateFrame(Frame& frame);

private:
    // Discovery and the choice from its list; false with error().
    bool chooseListed(const QString& selector, _cameraInfo& chosen);
    // A record holding the key, as discovery describes a camera; false with error().
    bool recordForKey(const QString& key, _cameraInfo& record);

    CameraInterface& factory;
    std::unique_ptr<CameraInterface> device;
    QString cameraKey;
    QString lastError;
    bool colour = false;
};

#endif  // CAMHOST_CAMERASESSION_H
