// The SDK core behind the C API: validates handles, keeps each handle's
// state, logs every call through the backend's beforeCall, answers
// wrong-state calls itself and only then dispatches to the backend's Device.
// It owns the event thread that delivers link events to subscribers.
//
// Locking: the table's and each handle's short mutexes are never held while
// a backend or user function runs. State changes of one handle are
// serialised by its transition mutex; a user callback that calls back into
// the SDK for its own handle only tries that mutex, so it cannot wait for a
// close that is waiting for it.
#ifndef TSSDK_CORE_SDKCORE_H
#define TSSDK_CORE_SDKCORE_H

#include <memory>
#include <mutex>
#include <string>

#include "admission.h"
#include "backend.h"
#include "handedoutkeys.h"
#include "handletable.h"
#include "linkeventqueue.h"
#include "opendevices.h"

namespace tssdk {

class Core {
public:
    // The process-wide core; the backend is chosen at the first call.
    static Core& instance();

    int enumDevices(_TSR_DeviceList* list, uint32_t interfaceType);
    int createHandle(TSR_HANDLE* handle, int mode, const void* identifier);
    int destroyHandle(TSR_HANDLE handle);
    int open(const char* function, TSR_HANDLE handle, int access);
    int close(TSR_HANDLE handle);
    int deviceInfo(TSR_HANDLE handle, _TSR_DeviceInfo* info);

    int attachGrabbing(TSR_HANDLE handle, TSR_FrameCallback callback, void* user);
    int subscribeConnect(TSR_HANDLE handle, TSR_ConnectCallback callback, void* user);
    int startGrabbing(TSR_HANDLE handle);
    int stopGrabbing(TSR_HANDLE handle);
    int streamStatistics(TSR_HANDLE handle, _TSR_StreamStatistics* stats);
    int setStreamSocketBuffer(TSR_HANDLE handle, uint32_t bytes);
    int streamSocketBuffer(TSR_HANDLE handle, uint32_t* bytes);

    // Feature access: checks the handle, the state and the pointers, then
    // runs op on the device's feature. value is the written value as logged.
    template <typename Op>
    int feature(const char* function, TSR_HANDLE handle, const char* name, const std::string& value,
                bool outputMissing, FeatureUse use, Op op);

    int listFeatures(TSR_HANDLE handle, _TSR_FeatureInfo* infos, uint32_t capacity,
                     uint32_t* count);

    int forceIp(TSR_HANDLE handle, const char* ip, const char* subnetMask, const char* gateway);

    int openHandleCount() const;

private:
    Core();

    // Logs the call and applies injected failures; finds the handle's entry.
    int begin(const char* function, TSR_HANDLE handle, const std::string& feature,
              const std::string& value, std::shared_ptr<HandleEntry>& entry);
    // Logs the call, finds its handle and checks it against the rule (see
    // admission.h); on TSR_OK out holds the handle and, when the rule takes
    // it, its transition lock.
    int admit(const char* function, TSR_HANDLE handle, const Rule& rule, Admitted& out,
              const std::string& feature = "", const std::string& value = "");
    // Locks the entry's transition mutex; from inside the handle's own
    // callback only tries it. False when it could not be taken.
    static bool lockTransition(HandleEntry& entry, std::unique_lock<std::mutex>& lock);
    // Stops, closes and drops the callbacks; returns the device's status.
    int teardown(HandleEntry& entry);
    // Stops the device's stream, then its frame callbacks, waiting for a
    // running one (see FrameGate).
    static int stopStream(HandleEntry& entry);

    void onLinkEvent(uint64_t handleId, int event);
    void deliverLinkEvent(uint64_t handleId, int event);

    std::unique_ptr<Backend> backend_;  // null: unknown backend, every call refused
    HandleTable handles_;
    HandedOutKeys handedOutKeys_;
    OpenDevices openDevices_;
    LinkEventQueue linkEvents_;
};

template <typename Op>
int Core::feature(const char* function, TSR_HANDLE handle, const char* name,
                  const std::string& value, bool outputMissing, FeatureUse use, Op op)
{
    const std::string featureName = name != nullptr ? std::string(name) : std::string("-");
    Admitted call;
    const int status = admit(function, handle, rules::feature, call, featureName, value);
    if (status != TSR_OK) {
        return status;
    }
    if (name == nullptr || outputMissing) {
        return TSR_E_INVALID_PARAMETER;
    }
    return call.entry->device->feature(featureName, use, op);
}

}  // namespace tssdk

#endif  // TSSDK_CORE_SDKCORE_H
