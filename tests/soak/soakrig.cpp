/*
 * Turns each camera spec into a device description, joins them into one scene and returns the
 * loader's result.
 */
#include "soakrig.h"

#include "scenebuilder.h"

namespace soakrig {

bool loadScene(const QList<CameraSpec>& cameras)
{
    QList<QByteArray> devices;
    for (const CameraSpec& camera : cameras) {
        devices << simscene::camera(camera.key, camera.width, camera.height, camera.maxFrameRate);
    }
    return simscene::load(simscene::of(devices));
}

}  // namespace soakrig
