// The simulator's Device: one SDK handle's view of a simulated camera.
#ifndef TSSDK_SIM_SIMDEVICE_H
#define TSSDK_SIM_SIMDEVICE_H

#include <atomic>
#include <memory>

#include "backend.h"
#include "simcamera.h"

namespace tssdk::sim {

class SimDevice : public Device {
public:
    SimDevice(std::shared_ptr<SimCamera> camera, uint64_t id);
    ~SimDevice() override;

    int open(int access) override;
    int close() override;
    int info(_TSR_DeviceInfo& out) override;

    int startStream(FrameSink sink) override;
    int stopStream() override;
    int statistics(_TSR_StreamStatistics& out) override;
    int setSocketBuffer(uint32_t bytes) override;
    int socketBuffer(uint32_t& out) override;

    void setLinkSink(LinkSink sink) override;

    int feature(const std::string& name, FeatureUse use,
                const std::function<int(FeatureNode&)>& op) override;
    int featureNames(std::vector<std::string>& out) override;

    int forceIp(const std::string& ip, const std::string& subnetMask,
                const std::string& gateway) override;

private:
    const std::shared_ptr<SimCamera> camera_;
    const uint64_t id_;
    // The camera's generation when this device opened it; feature calls may
    // read it while another thread opens or closes.
    std::atomic<uint64_t> generation_;
    std::atomic<bool> open_{false};
    // Kept for the handle only: simulated frames need no socket.
    std::atomic<uint32_t> socketBuffer_{TSR_STREAM_SOCKET_BUFFER_DEFAULT};
};

}  // namespace tssdk::sim

#endif  // TSSDK_SIM_SIMDEVICE_H
