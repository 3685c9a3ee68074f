// One GigE Vision camera as seen through one SDK handle.
//
// Locks: mutex_ guards the Aravis device, the stream and the record, and
// serialises every use of the camera's features (Aravis's GenICam tree is
// not thread-safe); it is held across blocking Aravis calls, but never while
// the stream or heartbeat thread is joined, and neither thread takes it, so
// a frame callback that calls back into the SDK only waits. linkMutex_
// guards the link sink alone and is never held across an Aravis call.
#ifndef TSSDK_GIGE_GIGEDEVICE_H
#define TSSDK_GIGE_GIGEDEVICE_H

#include <arv.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "backend.h"
#include "discovery.h"
#include "gigestream.h"
#include "heartbeat.h"

namespace tssdk {
namespace gige {

class GigeDevice : public Device {
public:
    explicit GigeDevice(DiscoveredDevice record);
    ~GigeDevice() override;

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
    // Opens the Aravis device at the address the record knows.
    int connect(ArvDevice*& device);
    // Stops the camera and takes the stream out; the caller destroys it
    // after releasing mutex_.
    std::unique_ptr<GigeStream> detachStream();
    // The device's own writes and commands around acquisition (mutex_ held).
    int setOwnInt(const char* name, int64_t value);
    int runOwnCommand(const char* name);
    bool hasFeature(const char* name);

    static void onControlLost(ArvDevice* device, gpointer self);
    // Reports the link lost once per open.
    void reportLost();

    std::mutex mutex_;
    DiscoveredDevice record_;
    ArvDevice* device_ = nullptr;
    gulong controlLostHandler_ = 0;
    std::unique_ptr<Heartbeat> heartbeat_;
    std::unique_ptr<GigeStream> stream_;
    _TSR_StreamStatistics lastStatistics_{};
    uint32_t socketBuffer_ = TSR_STREAM_SOCKET_BUFFER_DEFAULT;

    std::atomic<bool> lost_{false};
    std::mutex linkMutex_;
    LinkSink linkSink_;
};

}  // namespace gige
}  // namespace tssdk

#endif  // TSSDK_GIGE_GIGEDEVICE_H
