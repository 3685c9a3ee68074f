// The process-wide simulator: the scene's cameras, the call log and the
// injected failures. It serves the "sim" backend and the TSR_Sim_ control
// functions alike.
#ifndef TSSDK_SIM_SIMULATOR_H
#define TSSDK_SIM_SIMULATOR_H

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backend.h"
#include "calllog.h"
#include "faultinjector.h"
#include "scenescheduler.h"
#include "simcamera.h"

namespace tssdk::sim {

class Simulator {
public:
    // Loaded at first use with the scene file named by TSSDK_SIM_SCENE, or
    // the built-in scene when it is unset or empty.
    static Simulator& instance();

    // Replaces the scene; a scene that does not parse leaves no camera.
    int loadScene(const std::string& json, std::string& error);

    std::vector<_TSR_DeviceInfo> visibleDevices() const;
    int createDevice(const std::string& key, std::unique_ptr<Device>& out);
    // The camera with the key, visible or not; null when the scene has none.
    std::shared_ptr<SimCamera> camera(const std::string& key) const;

    // Logs the call and answers an injected failure for it.
    int beforeCall(const CallRecord& call);

    CallLog& callLog() { return log_; }
    FaultInjector& faults() { return faults_; }

private:
    Simulator();
    void install(Scene scene);

    std::mutex loadMutex_;  // one scene change at a time
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<SimCamera>> cameras_;
    SceneScheduler scheduler_;
    CallLog log_;
    FaultInjector faults_;
    std::atomic<uint64_t> nextDevice_{1};
};

}  // namespace tssdk::sim

#endif  // TSSDK_SIM_SIMULATOR_H
