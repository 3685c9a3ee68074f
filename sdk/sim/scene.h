// A scene: the simulated devices with their identities, addresses, sizes,
// features and injected failures, plus scheduled link events. The format is
// described in README.md beside this file.
#ifndef TSSDK_SIM_SCENE_H
#define TSSDK_SIM_SCENE_H

#include <cstdint>
#include <string>
#include <vector>

#include "featuretable.h"

namespace tssdk::sim {

struct AddressConfig {
    std::string ip;
    std::string subnetMask;
    std::string gateway;
};

struct SceneFailure {
    std::string function;
    std::string feature;  // empty: every call of the function
    int status = 0;
    int count = -1;  // -1: every call
};

struct CameraSpec {
    int32_t cameraType = 0;
    std::string key;
    std::string manufacturerInfo;
    std::string vendorName;
    std::string modelName;
    std::string serialNumber;
    std::string deviceVersion;
    std::string mac;
    AddressConfig address;
    AddressConfig interface;
    std::string ipConfigValidity;  // used as given when set, else computed
    bool validityGiven = false;
    int64_t width = 0;
    int64_t height = 0;
    double maxFrameRate = 0.0;
    FeatureTable features;  // factory values kept
    std::vector<SceneFailure> failures;
};

struct SceneEvent {
    double after = 0.0;   // seconds from the scene's load
    bool unplug = false;  // else plug
    std::string key;
};

struct Scene {
    std::vector<CameraSpec> cameras;
    std::vector<SceneEvent> events;
};

// On failure returns false and sets error to "FIELD: problem", e.g.
// "cameras[1].width: expected an integer, found a string".
bool parseScene(const std::string& json, Scene& out, std::string& error);

// The scene used when TSSDK_SIM_SCENE is unset or empty.
const char* builtinSceneJson();

}  // namespace tssdk::sim

#endif  // TSSDK_SIM_SCENE_H
