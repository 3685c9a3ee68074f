/*
 * Loads a one-camera scene into the simulator, then creates and opens that camera through the
 * plugin; a step that fails leaves its reason in failure, which callers check before using the
 * camera.
 */
#include "benchcamera.h"

#include <cstring>

#include "TSSDK_Sim.h"

BenchCamera::BenchCamera(const FrameSize& size, double maxFrameRate)
{
    const QString scene =
        QStringLiteral(
            R"({"cameras": [{"key": "%1", "manufacturerInfo": "Tarsier Technology",
            "width": %2, "height": %3, "maxFrameRate": %4}]})")
            .arg(QLatin1String(key))
            .arg(size.width)
            .arg(size.height)
            .arg(maxFrameRate);
    if (TSR_Sim_LoadScene(scene.toUtf8().constData()) != TSR_OK) {
        failure = QStringLiteral("scene refused: %1").arg(QString::fromUtf8(TSR_Sim_LastError()));
        return;
    }

    _cameraInfo info;
    qstrncpy(info.cameraKey, key, sizeof info.cameraKey);
    opened.reset(static_cast<TarsierCamera*>(factory.CreateNewCamera(info)));
    if (!opened->CameraOpen()) {
        failure = QStringLiteral("CameraOpen failed");
        return;
    }
    int width = 0;
    int height = 0;
    // Callers size their GetImage buffers from size, so another resolution counts as a failure
    // even though the camera is open.
    opened->GetImageResolution(width, height);
    if (width != size.width || height != size.height)
        failure = QStringLiteral("camera opened at %1x%2").arg(width).arg(height);
}

BenchCamera::~BenchCamera()
{
    // Null when the scene was refused; after a failed CameraOpen the object exists, so both calls
    // still run.
    if (opened) {
        opened->CameraStop();
        opened->CameraClose();
    }
}
