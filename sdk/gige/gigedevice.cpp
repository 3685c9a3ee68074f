#include "gigedevice.h"

#include <utility>

#include "aravisstatus.h"
#include "gigefeatures.h"
#include "gvcp.h"
#include "ipv4.h"

namespace tssdk {
namespace gige {

namespace {

// Written around acquisition where the camera has it, as GenICam asks.
const char* const kTransportLock = "TLParamsLocked";

}  // namespace

GigeDevice::GigeDevice(DiscoveredDevice record) : record_(std::move(record)) {}

GigeDevice::~GigeDevice() { close(); }

template <typename Op>
int GigeDevice::withFeatures(Op op)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (device_ == nullptr) {
        return TSR_E_WRONG_STATE;
    }
    GigeFeatures features(device_);
    return op(features);
}

int GigeDevice::connect(ArvDevice*& device)
{
    // By the addresses that discovery saw, on the interface that heard the
    // device (0.0.0.0: any, when none was known).
    GError* error = nullptr;
    GInetAddress* interfaceAddress =
        g_inet_address_new_from_string(formatIpv4(record_.host.address).c_str());
    GInetAddress* deviceAddress = g_inet_address_new_from_string(formatIpv4(record_.ip).c_str());
    device = arv_gv_device_new(interfaceAddress, deviceAddress, &error);
    g_object_unref(deviceAddress);
    g_object_unref(interfaceAddress);
    const int status = takeStatus(error);
    if (status != TSR_OK) {
        if (device != nullptr) {
            g_object_unref(device);
            device = nullptr;
        }
        return status;
    }
    return device != nullptr ? TSR_OK : TSR_E_NOT_CONNECTED;
}

int GigeDevice::open(int access)
{
    (void)access;  // a GigE Vision controller always holds the camera exclusively
    std::lock_guard<std::mutex> lock(mutex_);
    if (device_ != nullptr) {
        return TSR_E_WRONG_STATE;
    }
    ArvDevice* device = nullptr;
    const int status = connect(device);
    if (status != TSR_OK) {
        return status;
    }
    // Aravis checks neither bounds nor access modes unless asked to.
    arv_device_set_range_check_policy(device, ARV_RANGE_CHECK_POLICY_ENABLE);
    arv_device_set_access_check_policy(device, ARV_ACCESS_CHECK_POLICY_ENABLE);
    lost_ = false;
    controlLostHandler_ =
        g_signal_connect(device, "control-lost", G_CALLBACK(&GigeDevice::onControlLost), this);
    heartbeat_ = std::make_unique<Heartbeat>(device, [this] { reportLost(); });
    device_ = device;
    return TSR_OK;
}

int GigeDevice::close()
{
    std::unique_ptr<GigeStream> stream;
    std::unique_ptr<Heartbeat> heartbeat;
    ArvDevice* device = nullptr;
    gulong controlLostHandler = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stream = detachStream();
        heartbeat = std::move(heartbeat_);
        device = std::exchange(device_, nullptr);
        controlLostHandler = std::exchange(controlLostHandler_, 0);
    }
    // Joined without mutex_, which a callback still running may be waiting for.
    stream.reset();
    heartbeat.reset();
    if (device != nullptr) {
        g_signal_handler_disconnect(device, controlLostHandler);
        // Leaves control; on a camera that went away this waits for Aravis's timeouts.
        g_object_unref(device);
    }
    return TSR_OK;
}

int GigeDevice::info(_TSR_DeviceInfo& out)
{
    DiscoveredDevice record;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        record = record_;
    }
    // The camera's addresses may have changed since discovery (FORCEIP).
    if (refreshAddresses(record)) {
        std::lock_guard<std::mutex> lock(mutex_);
        record_ = record;
    }
    fillDeviceInfo(record, out);
    return TSR_OK;
}

std::unique_ptr<GigeStream> GigeDevice::detachStream()
{
    if (!stream_) {
        return nullptr;
    }
    // A camera that went away cannot be told; each write would only time out.
    if (!lost_ && device_ != nullptr) {
        GigeFeatures features(device_);
        features.execute("AcquisitionStop");
        if (features.has(kTransportLock)) {
            features.setInt(kTransportLock, 0);
        }
    }
    return std::move(stream_);
}

int GigeDevice::startStream(FrameSink sink)
{
    // Declared first so that a stream that could not start is destroyed
    // (its thread joined) after mutex_ is released.
    std::unique_ptr<GigeStream> stream;
    std::lock_guard<std::mutex> lock(mutex_);
    if (device_ == nullptr || stream_) {
        return TSR_E_WRONG_STATE;
    }
    GigeFeatures features(device_);
    int64_t payloadSize = 0;
    int status = features.getInt("PayloadSize", payloadSize);
    if (status != TSR_OK) {
        return status;
    }
    status = GigeStream::create(device_, payloadSize, std::move(sink), stream);
    if (status != TSR_OK) {
        return status;
    }
    const bool locksTransport = features.has(kTransportLock);
    if (locksTransport) {
        features.setInt(kTransportLock, 1);
    }
    status = features.execute("AcquisitionStart");
    if (status != TSR_OK) {
        if (locksTransport) {
            features.setInt(kTransportLock, 0);
        }
        return status;
    }
    lastStatistics_ = _TSR_StreamStatistics{};
    stream_ = std::move(stream);
    return TSR_OK;
}

int GigeDevice::stopStream()
{
    std::unique_ptr<GigeStream> stream;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stream = detachStream();
    }
    if (stream) {
        stream->stop();
        std::lock_guard<std::mutex> lock(mutex_);
        stream->statistics(lastStatistics_);
    }
    return TSR_OK;
}

int GigeDevice::statistics(_TSR_StreamStatistics& out)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (stream_) {
        stream_->statistics(out);
    } else {
        out = lastStatistics_;
    }
    return TSR_OK;
}

void GigeDevice::setLinkSink(LinkSink sink)
{
    std::lock_guard<std::mutex> lock(linkMutex_);
    linkSink_ = std::move(sink);
}

void GigeDevice::onControlLost(ArvDevice* device, gpointer self)
{
    (void)device;
    static_cast<GigeDevice*>(self)->reportLost();
}

void GigeDevice::reportLost()
{
    // Aravis's heartbeat and ours may both notice.
    if (lost_.exchange(true)) {
        return;
    }
    std::lock_guard<std::mutex> lock(linkMutex_);
    if (linkSink_) {
        linkSink_(TSR_EVENT_OFFLINE);
    }
}

int GigeDevice::executeCommand(const std::string& name)
{
    return withFeatures([&](GigeFeatures& f) { return f.execute(name); });
}

int GigeDevice::setBool(const std::string& name, bool value)
{
    return withFeatures([&](GigeFeatures& f) { return f.setBool(name, value); });
}

int GigeDevice::getBool(const std::string& name, bool& value)
{
    return withFeatures([&](GigeFeatures& f) { return f.getBool(name, value); });
}

int GigeDevice::setEnumSymbol(const std::string& name, const std::string& symbol)
{
    return withFeatures([&](GigeFeatures& f) { return f.setEnumSymbol(name, symbol); });
}

int GigeDevice::getEnumSymbol(const std::string& name, std::string& symbol)
{
    return withFeatures([&](GigeFeatures& f) { return f.getEnumSymbol(name, symbol); });
}

int GigeDevice::setEnumValue(const std::string& name, int64_t value)
{
    return withFeatures([&](GigeFeatures& f) { return f.setEnumValue(name, value); });
}

int GigeDevice::getEnumValue(const std::string& name, int64_t& value)
{
    return withFeatures([&](GigeFeatures& f) { return f.getEnumValue(name, value); });
}

int GigeDevice::setInt(const std::string& name, int64_t value)
{
    return withFeatures([&](GigeFeatures& f) {
        const int status = f.setInt(name, value);
        if (status == TSR_OK && name == "GevHeartbeatTimeout") {
            heartbeat_->refresh();
        }
        return status;
    });
}

int GigeDevice::getInt(const std::string& name, int64_t& value)
{
    return withFeatures([&](GigeFeatures& f) { return f.getInt(name, value); });
}

int GigeDevice::getIntMin(const std::string& name, int64_t& value)
{
    return withFeatures([&](GigeFeatures& f) { return f.getIntMin(name, value); });
}

int GigeDevice::getIntMax(const std::string& name, int64_t& value)
{
    return withFeatures([&](GigeFeatures& f) { return f.getIntMax(name, value); });
}

int GigeDevice::setDouble(const std::string& name, double value)
{
    return withFeatures([&](GigeFeatures& f) { return f.setDouble(name, value); });
}

int GigeDevice::getDouble(const std::string& name, double& value)
{
    return withFeatures([&](GigeFeatures& f) { return f.getDouble(name, value); });
}

int GigeDevice::getDoubleMin(const std::string& name, double& value)
{
    return withFeatures([&](GigeFeatures& f) { return f.getDoubleMin(name, value); });
}

int GigeDevice::getDoubleMax(const std::string& name, double& value)
{
    return withFeatures([&](GigeFeatures& f) { return f.getDoubleMax(name, value); });
}

int GigeDevice::setString(const std::string& name, const std::string& value)
{
    return withFeatures([&](GigeFeatures& f) { return f.setString(name, value); });
}

int GigeDevice::getString(const std::string& name, std::string& value)
{
    return withFeatures([&](GigeFeatures& f) { return f.getString(name, value); });
}

int GigeDevice::forceIp(const std::string& ip, const std::string& subnetMask,
                        const std::string& gateway)
{
    uint32_t newIp = 0;
    uint32_t newMask = 0;
    uint32_t newGateway = 0;
    if (!parseIpv4(ip, newIp) || !parseIpv4(subnetMask, newMask) ||
        !parseIpv4(gateway, newGateway)) {
        return TSR_E_INVALID_PARAMETER;
    }
    DiscoveredDevice record;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        record = record_;
    }
    const int status = gige::forceIp(record.host.address, record.mac, newIp, newMask, newGateway);
    if (status != TSR_OK) {
        return status;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    record_.ip = newIp;
    record_.mask = newMask;
    record_.gateway = newGateway;
    return TSR_OK;
}

}  // namespace gige
}  // namespace tssdk
