#include "simulator.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "simdevice.h"

namespace tssdk::sim {

namespace {

bool readFile(const char* path, std::string& out, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        error = "read error";
        return false;
    }
    out = text.str();
    return true;
}

}  // namespace

Simulator& Simulator::instance()
{
    // Never destroyed: its threads may still run while the process exits.
    static Simulator* simulator = new Simulator();
    return *simulator;
}

Simulator::Simulator()
{
    const char* path = std::getenv("TSSDK_SIM_SCENE");
    std::string error;
    if (path == nullptr || *path == '\0') {
        loadScene(builtinSceneJson(), error);
        return;
    }
    std::string json;
    if (!readFile(path, json, error)) {
        std::fprintf(stderr,
                     "libTSSDK: cannot read scene file %s: %s; the simulator lists no device\n",
                     path, error.c_str());
        return;
    }
    if (loadScene(json, error) != TSR_OK) {
        std::fprintf(stderr, "libTSSDK: refused scene file %s: %s; the simulator lists no device\n",
                     path, error.c_str());
    }
}

int Simulator::loadScene(const std::string& json, std::string& error)
{
    std::lock_guard<std::mutex> lock(loadMutex_);
    Scene scene;
    const bool parsed = parseScene(json, scene, error);
    install(parsed ? std::move(scene) : Scene());
    return parsed ? TSR_OK : TSR_E_INVALID_PARAMETER;
}

void Simulator::install(Scene scene)
{
    scheduler_.cancel();
    std::vector<std::shared_ptr<SimCamera>> fresh;
    faults_.clearAll();
    for (auto& spec : scene.cameras) {
        for (const SceneFailure& f : spec.failures) {
            faults_.set(spec.key, f.function, f.feature, f.status, f.count);
        }
        fresh.push_back(std::make_shared<SimCamera>(std::move(spec)));
    }
    std::vector<std::shared_ptr<SimCamera>> old;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        old.swap(cameras_);
        cameras_ = std::move(fresh);
    }
    // Handles of the old cameras become stale; their holders are told.
    for (const auto& camera : old) {
        camera->remove();
    }
    scheduler_.start(std::move(scene.events), std::chrono::steady_clock::now(),
                     [this](const SceneEvent& event) {
                         if (const auto target = camera(event.key)) {
                             // An event that does not apply (already off line) is skipped.
                             event.unplug ? target->unplug() : target->plug();
                         }
                     });
}

std::vector<_TSR_DeviceInfo> Simulator::visibleDevices() const
{
    std::vector<std::shared_ptr<SimCamera>> cameras;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cameras = cameras_;
    }
    std::vector<_TSR_DeviceInfo> out;
    for (const auto& camera : cameras) {
        if (camera->visible()) {
            out.emplace_back();
            camera->info(out.back());
        }
    }
    return out;
}

std::shared_ptr<SimCamera> Simulator::camera(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& camera : cameras_) {
        if (camera->key() == key) {
            return camera;
        }
    }
    return nullptr;
}

int Simulator::createDevice(const std::string& key, std::unique_ptr<Device>& out)
{
    const auto target = camera(key);
    if (!target || !target->visible()) {
        return TSR_E_NOT_FOUND;
    }
    out = std::make_unique<SimDevice>(target, nextDevice_++);
    return TSR_OK;
}

int Simulator::beforeCall(const CallRecord& call)
{
    log_.record(call);
    return faults_.take(call.key, call.function, call.feature);
}

}  // namespace tssdk::sim
