// The contract between the SDK core and a backend (simulated or GigE Vision).
//
// The core owns the C API: it validates handles, keeps each handle's state
// (created, open, grabbing, lost), answers wrong-state calls itself and only
// then asks the backend. It also owns the SDK's event thread: backends report
// link changes through a LinkSink, and the core delivers them to subscribers.
//
// A backend knows nothing of the plugin. Its methods return TSR_ statuses and
// never throw; the core catches anything that escapes anyway.
#ifndef TSSDK_CORE_BACKEND_H
#define TSSDK_CORE_BACKEND_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TSSDK.h"
#include "featurenode.h"

namespace tssdk {

// Called by a backend on its acquisition thread, once per frame. The frame's
// data stays valid until the sink returns.
using FrameSink = std::function<void(_TSR_Frame& frame)>;

// Called by a backend from any of its threads when the device goes off line
// (TSR_EVENT_OFFLINE) or comes back (TSR_EVENT_ONLINE). Must not block: the
// core only queues the event for its event thread. It takes only the core's
// own short locks and never calls back into the backend, so a backend may
// call it with its own locks held.
using LinkSink = std::function<void(int event)>;

// One C API call as the core saw it, before dispatch.
struct CallRecord {
    const char* function;  // "TSR_OpenEx"
    std::string key;       // the handle's device key, "-" for none
    std::string feature;   // feature name, empty when the call has none
    std::string value;     // written value as text, empty when none
};

// One device as seen through one handle.
class Device {
public:
    virtual ~Device() = default;

    virtual int open(int access) = 0;
    virtual int close() = 0;
    virtual int info(_TSR_DeviceInfo& out) = 0;

    // Frames go to sink on the backend's acquisition thread until stopStream,
    // which returns only after the last sink call has returned. After
    // stopStream the core closes its own gate in the sink and waits, so the
    // user's callback has ended even where a vanished device's stopStream
    // cannot wait; the frame's data must still stay valid until the sink
    // returns.
    // A user's frame callback may stop or close its own handle, so
    // stopStream (and close) may be called from inside the sink, on the
    // acquisition thread: it must then not wait for that thread; no sink
    // call may follow it. The device object itself may be destroyed on any
    // thread, that one included.
    virtual int startStream(FrameSink sink) = 0;
    virtual int stopStream() = 0;
    virtual int statistics(_TSR_StreamStatistics& out) = 0;
    // The receive buffer the next streams ask the kernel for; the core has
    // checked the bounds. Back to TSR_STREAM_SOCKET_BUFFER_DEFAULT at open.
    virtual int setSocketBuffer(uint32_t bytes) = 0;
    virtual int socketBuffer(uint32_t& out) = 0;

    // Installed once per device object, before open; cleared (empty function)
    // before the object is destroyed.
    virtual void setLinkSink(LinkSink sink) = 0;

    // Runs op on the named feature of the open device, under the backend's
    // locks: TSR_E_NOT_SUPPORTED for an unknown name. A write or an execute
    // may be refused before op runs (TSR_E_ACCESS_DENIED for a feature that
    // cannot change while streaming).
    virtual int feature(const std::string& name, FeatureUse use,
                        const std::function<int(FeatureNode&)>& op) = 0;
    // The names of the open device's features, in a stable order.
    virtual int featureNames(std::vector<std::string>& out) = 0;

    // Works without open: GigE Vision forces an address by the device's MAC.
    virtual int forceIp(const std::string& ip, const std::string& subnetMask,
                        const std::string& gateway) = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual const char* name() const = 0;

    // The devices visible now, in a stable order.
    virtual int enumerate(std::vector<_TSR_DeviceInfo>& out) = 0;

    // A device object for the key; TSR_E_NOT_FOUND when no visible device has it.
    virtual int createDevice(const std::string& key, std::unique_ptr<Device>& out) = 0;

    // Seen before every C API call is dispatched: the simulator logs it and
    // answers injected failures here. A nonzero result is the call's status.
    virtual int beforeCall(const CallRecord& call)
    {
        (void)call;
        return TSR_OK;
    }
};

// The backends compiled into the library. makeGigeBackend exists only when the
// library is built with Aravis (TSSDK_WITH_GIGE).
std::unique_ptr<Backend> makeSimBackend();
std::unique_ptr<Backend> makeGigeBackend();

}  // namespace tssdk

#endif  // TSSDK_CORE_BACKEND_H
