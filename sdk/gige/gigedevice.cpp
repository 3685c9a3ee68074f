/*
 * Takes one camera through open, streaming and closed. open connects by the stored record, sets up
 * both watches for a lost link and only then sets device_, which the other methods test to see
 * whether the camera is open. startStream needs an open camera without a running stream;
 * stopStream and close take the stream out under mutex_ and end it after unlocking. Both loss
 * watches meet in reportLost. The record outlives open and close, so info and forceIp also work
 * while the camera is closed.
 */
#include "gigedevice.h"

#include <utility>

#include "aravisstatus.h"
#include "gigefeaturenode.h"
#include "gvcp.h"
#include "ipv4.h"

namespace tssdk {
namespace gige {

namespace {

// Written around acquisition where the camera has it, as GenICam asks.
const char* const kTransportLock = "TLParamsLocked";

}  // namespace

GigeDevice::GigeDevice(DiscoveredDevice record) : record_(std::move(record)) {}

// Harmless after an explicit close, which leaves nothing behind for a second call to release.
GigeDevice::~GigeDevice() { close(); }

int GigeDevice::setOwnInt(const char* name, int64_t value)
{
    return withFeatureNode(device_, name, [&](FeatureNode& node) { return node.setInt(value); });
}

int GigeDevice::runOwnCommand(const char* name)
{
    return withFeatureNode(device_, name, [](FeatureNode& node) { return node.execute(); });
}

// The operation does nothing but succeed, so the answer is true when withFeatureNode finds a node
// of a kind it handles, whatever its access mode.
bool GigeDevice::hasFeature(const char* name)
{
    return withFeatureNode(device_, name, [](FeatureNode&) { return TSR_OK; }) == TSR_OK;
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
        // A device handed back together with an error is released, so that the caller gets null
        // with every failure status.
        if (device != nullptr) {
            g_object_unref(device);
            device = nullptr;
        }
        return status;
    }
    // Null without an error is still a failure and must not reach open as TSR_OK.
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
    // Reset before either watch is connected; done later, it could erase a loss reported at once.
    lost_ = false;
    controlLostHandler_ =
        g_signal_connect(device, "control-lost", G_CALLBACK(&GigeDevice::onControlLost), this);
    heartbeat_ = std::make_unique<Heartbeat>(device, [this] { reportLost(); });
    // Every open starts from the default, so a size set during an earlier session does not carry
    // over.
    socketBuffer_ = TSR_STREAM_SOCKET_BUFFER_DEFAULT;
    device_ = device;
    return TSR_OK;
}

// Moves everything out of the members under the lock, then tears it down unlocked. Other calls see
// a closed device from that moment, and a second close finds nothing to do.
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
    // The heartbeat works on the device, so it has to end before the last reference here is
    // dropped.
    heartbeat.reset();
    if (device != nullptr) {
        // Disconnected before the release, as the handler carries a plain pointer to this object.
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
        // A copy lets refreshAddresses wait for the camera's answer without holding mutex_.
        record = record_;
    }
    // The camera's addresses may have changed since discovery (FORCEIP).
    if (refreshAddresses(record)) {
        std::lock_guard<std::mutex> lock(mutex_);
        record_ = record;
    }
    // When no answer came, the record as last known is reported, still with TSR_OK.
    fillDeviceInfo(record, out);
    return TSR_OK;
}

// Needs mutex_ held. The results of the stop and unlock writes are not looked at, so the stream is
// handed over even if the camera refuses them. Afterwards stream_ is null, which allows another
// startStream.
std::unique_ptr<GigeStream> GigeDevice::detachStream()
{
    if (!stream_) {
        return nullptr;
    }
    // A camera that went away cannot be told; each write would only time out.
    if (!lost_ && device_ != nullptr) {
        // Stop first, then unlock: this reverses the order in startStream, because the lock covers
        // the time of acquisition.
        runOwnCommand("AcquisitionStop");
        if (hasFeature(kTransportLock)) {
            setOwnInt(kTransportLock, 0);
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
    int64_t payloadSize = 0;
    int status = withFeatureNode(device_, "PayloadSize",
                                 [&](FeatureNode& node) { return node.intValue(payloadSize); });
    if (status != TSR_OK) {
        return status;
    }
    // The stream exists before AcquisitionStart, so a receiver is ready for the first frame.
    status = GigeStream::create(device_, payloadSize, static_cast<int>(socketBuffer_),
                                std::move(sink), stream);
    if (status != TSR_OK) {
        return status;
    }
    const bool locksTransport = hasFeature(kTransportLock);
    if (locksTransport) {
        setOwnInt(kTransportLock, 1);
    }
    status = runOwnCommand("AcquisitionStart");
    if (status != TSR_OK) {
        // Undoes the lock, which would otherwise stay set on a camera that is not acquiring.
        if (locksTransport) {
            setOwnInt(kTransportLock, 0);
        }
        return status;
    }
    // A new run starts its counts from zero, and stream_ is set only once the camera has accepted
    // the start.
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
        // Stopped without mutex_, which a frame callback calling into the SDK may be waiting for.
        // The counts are read after the stop so that they are final.
        stream->stop();
        std::lock_guard<std::mutex> lock(mutex_);
        stream->statistics(lastStatistics_);
    }
    return TSR_OK;
}

// Without a stream this gives the counts kept by the last stopStream, or zeros if no stream has
// run yet.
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

int GigeDevice::setSocketBuffer(uint32_t bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (device_ == nullptr) {
        return TSR_E_WRONG_STATE;
    }
    // Only startStream hands this value to a stream, so a change while streaming takes effect at
    // the next start.
    socketBuffer_ = bytes;
    return TSR_OK;
}

int GigeDevice::socketBuffer(uint32_t& out)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (device_ == nullptr) {
        return TSR_E_WRONG_STATE;
    }
    out = socketBuffer_;
    return TSR_OK;
}

// reportLost holds linkMutex_ while it calls the sink, so once this returns the old sink is
// neither running nor called again. For the same reason a sink must not call setLinkSink itself:
// the mutex is not recursive.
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

// exchange gives back the former value, so of several threads reporting at once just one gets past
// the test. open clears the flag for the next session.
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

// op runs with mutex_ held, so it must not call back into this device, which would lock the same
// mutex twice.
int GigeDevice::feature(const std::string& name, FeatureUse use,
                        const std::function<int(FeatureNode&)>& op)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (device_ == nullptr) {
        return TSR_E_WRONG_STATE;
    }
    const int status = withFeatureNode(device_, name, op);
    // Our heartbeat follows the camera's timeout.
    if (status == TSR_OK && use == FeatureUse::Write && name == "GevHeartbeatTimeout") {
        // heartbeat_ exists here, since open sets it together with device_ and close takes both
        // out under the same lock.
        heartbeat_->refresh();
    }
    return status;
}

int GigeDevice::featureNames(std::vector<std::string>& out)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (device_ == nullptr) {
        return TSR_E_WRONG_STATE;
    }
    return featureNodeNames(device_, out);
}

int GigeDevice::forceIp(const std::string& ip, const std::string& subnetMask,
                        const std::string& gateway)
{
    uint32_t newIp = 0;
    uint32_t newMask = 0;
    uint32_t newGateway = 0;
    // All three texts are parsed before anything is sent, so one bad address leaves camera and
    // record unchanged.
    if (!parseIpv4(ip, newIp) || !parseIpv4(subnetMask, newMask) ||
        !parseIpv4(gateway, newGateway)) {
        return TSR_E_INVALID_PARAMETER;
    }
    DiscoveredDevice record;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        record = record_;
    }
    // The gige:: is needed: inside this class plain forceIp names the member, which hides the
    // function of the namespace.
    const int status = gige::forceIp(record.host.address, record.mac, newIp, newMask, newGateway);
    if (status != TSR_OK) {
        return status;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // The record follows only after success, so the next open connects to the new address.
    record_.ip = newIp;
    record_.mask = newMask;
    record_.gateway = newGateway;
    return TSR_OK;
}

}  // namespace gige
}  // namespace tssdk
