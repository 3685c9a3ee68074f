/*
 * Runs the suite against a simulated camera described by a JSON scene. setUp and reset both load
 * that same scene, and unplug and plug then address its camera by key, so the scene has to be
 * loaded first.
 */
#include "TSSDK.h"
#include "TSSDK_Sim.h"
#include "devicefixture.h"
#include "scenebuilder.h"

namespace devicefixture {

namespace {

// The scene below spells the same key out again; the two must match, or key(), unplug and plug
// name a camera that the scene does not have.
constexpr const char* kKey = "TSR-CONTRACT-0001";

// The test peer's camera (tests/gige/TarsierTestCamera.xml and the peer's
// factory registers), as a simulated one.
constexpr const char* kScene = R"({"cameras": [{
    "key": "TSR-CONTRACT-0001", "width": 2048, "height": 2048, "maxFrameRate": 100,
    "features": {
        "Width": {"min": 64, "value": 640},
        "Height": {"min": 64, "value": 480},
        "PixelFormat": {"symbols": {"Mono8": 17301505, "Mono16": 17825799}, "value": "Mono16"},
        "AcquisitionFrameRate": {"value": 25},
        "ExposureTime": {"min": 100, "max": 1000000, "value": 10000},
        "GainRaw": {"min": 0, "max": 32, "value": 4},
        "Sharpness": {"min": 0, "max": 255, "value": 128},
        "Gamma": {"min": 0, "max": 4, "value": 1}}}]})";

bool loadScene() { return simscene::load(kScene); }

}  // namespace

QString description() { return QStringLiteral("simulator"); }

bool setUp(QString& whyNot, bool& skip)
{
    skip = false;
    if (!loadScene()) {
        whyNot = QString::fromUtf8(TSR_Sim_LastError());
        return false;
    }
    return true;
}

void tearDown() {}

QByteArray key() { return kKey; }

bool reset() { return loadScene(); }

bool unplug() { return TSR_Sim_Unplug(kKey) == TSR_OK; }

bool plug() { return TSR_Sim_Plug(kKey) == TSR_OK; }

int nodeType(const QByteArray& feature)
{
    // Float here, so the write rows that need an Integer GainRaw are skipped on this backend.
    if (feature == "GainRaw") {
        return TSR_FEATURE_FLOAT;
    }
    if (feature == "GevPersistentIPAddress") {
        return TSR_FEATURE_STRING;
    }
    return TSR_FEATURE_INTEGER;
}

}  // namespace devicefixture
