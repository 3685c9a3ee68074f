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

    void setLinkSink(LinkSink sink) override;

    int executeCommand(const std::string& name) override;
    int setBool(const std::string& name, bool value) override;
    int getBool(const std::string& name, bool& value) override;
    int setEnumSymbol(const std::string& name, const std::string& symbol) override;
    int getEnumSymbol(const std::string& name, std::string& symbol) override;
    int setEnumValue(const std::string& name, int64_t value) override;
    int getEnumValue(const std::string& name, int64_t& value) override;
    int setInt(const std::string& name, int64_t value) override;
    int getInt(const std::string& name, int64_t& value) override;
    int getIntMin(const std::string& name, int64_t& value) override;
    int getIntMax(const std::string& name, int64_t& value) override;
    int setDouble(const std::string& name, double value) override;
    int getDouble(const std::string& name, double& value) override;
    int getDoubleMin(const std::string& name, double& value) override;
    int getDoubleMax(const std::string& name, double& value) override;
    int setString(const std::string& name, const std::string& value) override;
    int getString(const std::string& name, std::string& value) override;

    int forceIp(const std::string& ip, const std::string& subnetMask,
                const std::string& gateway) override;

private:
    template <typename Op>
    int read(Op op)
    {
        return camera_->read(id_, generation_.load(), op);
    }
    template <typename Op>
    int write(const std::string& name, Op op)
    {
        return camera_->write(id_, generation_.load(), name, op);
    }

    const std::shared_ptr<SimCamera> camera_;
    const uint64_t id_;
    // The camera's generation when this device opened it; feature calls may
    // read it while another thread opens or closes.
    std::atomic<uint64_t> generation_;
    std::atomic<bool> open_{false};
};

}  // namespace tssdk::sim

#endif  // TSSDK_SIM_SIMDEVICE_H
