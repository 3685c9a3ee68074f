#include "soakrig.h"

#include <QStringList>

#include <cstring>
#include <thread>

#include "TSSDK_Sim.h"

namespace soakrig {

bool loadScene(const QList<CameraSpec>& cameras)
{
    QStringList devices;
    for (const CameraSpec& camera : cameras) {
        devices << QStringLiteral(R"({"key": "%1", "manufacturerInfo": "Tarsier Technology",
                                      "width": %2, "height": %3, "maxFrameRate": %4})")
                       .arg(QString::fromUtf8(camera.key))
                       .arg(camera.width)
                       .arg(camera.height)
                       .arg(camera.maxFrameRate);
    }
    const QString scene = QStringLiteral(R"({"cameras": [%1]})").arg(devices.join(", "));
    return TSR_Sim_LoadScene(scene.toUtf8().constData()) == TSR_OK;
}

std::unique_ptr<TarsierCamera> makeCamera(TarsierCamera& factory, const QByteArray& key)
{
    _cameraInfo info;
    qstrncpy(info.cameraKey, key.constData(), sizeof info.cameraKey);
    return std::unique_ptr<TarsierCamera>(
        static_cast<TarsierCamera*>(factory.CreateNewCamera(info)));
}

bool isWholeFrame(const unsigned char* image, int width, int height)
{
    if (width < 2 || height < 2)
        return false;
    const unsigned char stepX = static_cast<unsigned char>(image[1] - image[0]);
    const unsigned char stepY = static_cast<unsigned char>(image[width] - image[0]);
    const auto isStep = [](unsigned char step) { return step == 1 || step == 255; };
    if (!isStep(stepX) || !isStep(stepY))
        return false;
    for (int y = 0; y < height; ++y) {
        const unsigned char rowStart = static_cast<unsigned char>(image[0] + y * stepY);
        const unsigned char* row = image + qsizetype(y) * width;
        for (int x = 0; x < width; ++x) {
            if (row[x] != static_cast<unsigned char>(rowStart + x * stepX))
                return false;
        }
    }
    return true;
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace soakrig
