// Arbitrary JSON documents through InitSetting and RestoreDefaultSettings on
// open simulated cameras: one with ordinary feature bounds and non-zero
// minima, one whose ranges are all zero wide (every read-back divides by 0).
//
// Input: JSON text. Inputs that are not a JSON object are skipped: the host
// hands the plugin QJsonObjects only.
#include <sanitizer/lsan_interface.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "TSSDK.h"
#include "TSSDK_Sim.h"
#include "fuzzsupport.h"
#include "tarsiercamera.h"

namespace {

const char* const scene = R"({"cameras": [
  {"key": "TSR-FUZZ-SET-0001", "manufacturerInfo": "Tarsier Technology", "width": 16, "height": 16,
   "features": {
     "GainRaw": {"type": "float", "value": 16, "min": 1, "max": 32},
     "Gamma": {"type": "float", "value": 1, "min": 0.5, "max": 4},
     "Sharpness": {"type": "int", "value": 127, "min": 3, "max": 255}}},
  {"key": "TSR-FUZZ-SET-0002", "manufacturerInfo": "Tarsier Technology", "width": 16, "height": 16,
   "features": {
     "ExposureTime": {"type": "float", "value": 5000, "min": 5000, "max": 5000},
     "GainRaw": {"type": "float", "value": 0, "min": 0, "max": 0},
     "Gamma": {"type": "float", "value": 1, "min": 1, "max": 1},
     "Sharpness": {"type": "int", "value": 0, "min": 0, "max": 0}}}
]})";

const char* const keys[] = {"TSR-FUZZ-SET-0001", "TSR-FUZZ-SET-0002"};
const char* const readBackKeys[] = {"exposeTime", "adjustPlus", "sharp", "gamma"};

TarsierCamera* factory = nullptr;
CameraInterface* cameras[std::size(keys)] = {};

CameraInterface* openCamera(const char* key)
{
    _cameraInfo info;
    qstrncpy(info.cameraKey, key, sizeof info.cameraKey);
    CameraInterface* camera = factory->CreateNewCamera(info);
    if (!camera || !camera->CameraOpen()) failRun("harness camera does not open");
    return camera;
}

// Only the four read-back keys may change, and only to finite numbers.
void checkRestored(const QJsonObject& before, const QJsonObject& after)
{
    QJsonObject rest = after;
    for (const char* key : readBackKeys) {
        const QJsonValue value = after.value(QLatin1String(key));
        const bool unchanged = value == before.value(QLatin1String(key));
        if (!unchanged && !(value.isDouble() && std::isfinite(value.toDouble())))
            failRun("RestoreDefaultSettings stored a read-back that is not a finite number");
        rest.remove(QLatin1String(key));
    }
    QJsonObject expectedRest = before;
    for (const char* key : readBackKeys) expectedRest.remove(QLatin1String(key));
    if (rest != expectedRest) failRun("RestoreDefaultSettings changed a key it does not own");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silencePluginOutput();
    loadSceneOrAbort(scene);
    factory = new TarsierCamera;
    for (std::size_t i = 0; i < std::size(keys); ++i) cameras[i] = openCamera(keys[i]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    QJsonDocument document;
    {
        // Qt 5.15's parser leaks the earlier value of a key given twice when
        // that value is an array or an object. The leak is Qt's, so what the
        // parse allocates is left out of leak checking; the plugin's code
        // below is checked as ever.
        __lsan::ScopedDisabler qtParserLeaks;
        document = QJsonDocument::fromJson(
            QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size)));
    }
    if (!document.isObject()) return 0;
    const QJsonObject settings = document.object();

    for (CameraInterface* camera : cameras) {
        camera->InitSetting(settings);
        QJsonObject restored = settings;
        camera->RestoreDefaultSettings(restored, 0);
        checkRestored(settings, restored);
    }
    if (TSR_Sim_OpenHandleCount() != int(std::size(cameras)))
        failRun("settings documents created or released an SDK handle");
    return 0;
}
