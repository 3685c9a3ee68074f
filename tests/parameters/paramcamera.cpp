/*
 * Puts a scene of one simulated camera in place, gets the host's camera object for it and reads
 * feature writes back out of the simulator's call log. The scene is loaded before the camera
 * object is requested, and the log is cleared only after a successful open, so what a test reads
 * starts with its own calls.
 */
#include "paramcamera.h"

#include "TSSDK_Sim.h"
#include "hostcamera.h"
#include "scenebuilder.h"
#include "simhost.h"

namespace paramcamera {

// The extern declaration in the header must come first, because a const at namespace scope is
// otherwise local to its source file.
const QByteArray key = "TSR-PARAM-0001";

namespace {

bool loadScene(const QByteArray& features, double maxFrameRate)
{
    const QByteArray device =
        simscene::camera(key, 64, 48, maxFrameRate, "\"features\": " + features);
    if (!simscene::load(simscene::of({device}))) {
        qWarning("scene refused: %s", TSR_Sim_LastError());
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<TarsierCamera> open(const QByteArray& features, double maxFrameRate)
{
    if (!loadScene(features, maxFrameRate)) return nullptr;
    std::unique_ptr<TarsierCamera> camera = hostCamera(key);
    if (!camera->CameraOpen()) return nullptr;
    simhost::clearCalls();
    return camera;
}

std::unique_ptr<TarsierCamera> closed(const QByteArray& features)
{
    if (!loadScene(features, 100.0)) return nullptr;
    return hostCamera(key);
}

QStringList written(const char* function, const char* feature, const QByteArray& onKey)
{
    // The trailing space ends the feature name, so Gain does not match GainRaw; what follows it is
    // the value, such as 16.
    const QString prefix =
        QStringLiteral("%1 %2 %3 ").arg(function, QString::fromUtf8(onKey), feature);
    QStringList values;
    for (const QString& line : simhost::calls()) {
        if (line.startsWith(prefix)) values << line.mid(prefix.size());
    }
    return values;
}

}  // namespace paramcamera
