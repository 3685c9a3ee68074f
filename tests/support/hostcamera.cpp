/*
 * Zeroes a discovery record, copies the key cut to fit, and passes ownership of the camera made by
 * a short-lived factory object to the caller.
 */
#include "hostcamera.h"

std::unique_ptr<TarsierCamera> hostCamera(const QByteArray& key)
{
    _cameraInfo info{};
    qstrncpy(info.cameraKey, key.constData(), sizeof info.cameraKey);
    TarsierCamera factory;
    return std::unique_ptr<TarsierCamera>(
        static_cast<TarsierCamera*>(factory.CreateNewCamera(info)));
}
