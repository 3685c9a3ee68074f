/*
 * Puts every call on a handle through admit, which logs it with the backend, finds the entry and
 * checks its state against a rule. The Admitted it fills keeps the entry and, where the rule asks,
 * its transition lock until the call returns. State, callbacks and the lost flag live in the
 * entry, shared by calls, frame streams and the event thread. Link events take two steps: the
 * device's sink marks the entry and queues the event, then the event thread reads the subscription
 * and calls it.
 */
#include "sdkcore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "backendselection.h"
#include "callbackscope.h"
#include "featureinfo.h"
#include "ipv4.h"
#include "lasterror.h"
#include "valuetext.h"

namespace tssdk {

namespace {

// Enumeration records stay valid until the next enumeration on the thread.
thread_local std::vector<_TSR_DeviceInfo> enumeratedDevices;

}  // namespace

Core& Core::instance()
{
    // Never destroyed: SDK threads may still run while the process exits.
    static Core* core = new Core();
    return *core;
}

// The deliver function may capture this before construction ends, because the queue starts its
// thread only at the first post.
Core::Core()
    : backend_(selectBackend(std::getenv("TSSDK_BACKEND"))),
      linkEvents_([this](uint64_t handleId, int event) { deliverLinkEvent(handleId, event); })
{
}

// beforeCall runs before the handle is judged, so a call on a bad handle is logged too, with "-"
// as its key, and an injected status wins over TSR_E_INVALID_HANDLE. entry can be null whenever
// the result is not TSR_OK.
int Core::begin(const char* function, TSR_HANDLE handle, const std::string& feature,
                const std::string& value, std::shared_ptr<HandleEntry>& entry)
{
    if (!backend_) {
        return TSR_E_NOT_SUPPORTED;
    }
    entry = handles_.find(handle);
    const CallRecord call{function, entry ? entry->key : std::string("-"), feature, value};
    const int injected = backend_->beforeCall(call);
    if (injected != TSR_OK) {
        return injected;
    }
    return entry ? TSR_OK : TSR_E_INVALID_HANDLE;
}

// The transition lock is taken before the state is read, so that the state found still holds while
// the call acts on it. Under a rule that does not take the lock, out.state and out.lost are
// snapshots that another thread may outdate at once.
int Core::admit(const char* function, TSR_HANDLE handle, const Rule& rule, Admitted& out,
                const std::string& feature, const std::string& value)
{
    int status = begin(function, handle, feature, value, out.entry);
    if (status != TSR_OK) {
        return status;
    }
    HandleEntry& entry = *out.entry;
    if (rule.transition && !lockTransition(entry, out.transition)) {
        setLastError("called from a callback of the handle of " + entry.key +
                     " while another thread changes its state");
        return TSR_E_WRONG_STATE;
    }
    std::lock_guard<std::mutex> lock(entry.mutex);
    out.state = entry.state;
    out.lost = entry.lost;
    if (out.lost && rule.lost == WhenLost::NotConnected) {
        setLastError("device " + entry.key + " went off the network; close the handle");
        return TSR_E_NOT_CONNECTED;
    }
    // Skips the state check, so a lost handle passes in whatever state it is; the caller reads
    // out.lost to judge the device's errors.
    if (out.lost && rule.lost == WhenLost::Admitted) {
        return TSR_OK;
    }
    // rule.states is a set of state bits: if it holds only the bit of Open, a Created handle gives
    // 0 and is refused. For a handle that is also lost, the refusal names the lost device rather
    // than the state.
    if ((rule.states & stateBit(out.state)) == 0) {
        if (out.lost) {
            setLastError("device " + entry.key + " went off the network");
            return TSR_E_NOT_CONNECTED;
        }
        setLastError("handle of " + entry.key + " is " + stateName(out.state) +
                     ", the call needs it " + statesText(rule.states));
        return TSR_E_WRONG_STATE;
    }
    return TSR_OK;
}

// The lock is handed to the caller's object and so lasts as long as that does. After a failed try
// it owns nothing, and the caller must not go on.
bool Core::lockTransition(HandleEntry& entry, std::unique_lock<std::mutex>& lock)
{
    lock = std::unique_lock<std::mutex>(entry.transition, std::defer_lock);
    if (CallbackScope::inside(entry.id)) {
        // Whoever holds it may be waiting for this very callback to return.
        return lock.try_lock();
    }
    lock.lock();
    return true;
}

int Core::enumDevices(_TSR_DeviceList* list, uint32_t interfaceType)
{
    // Cleared first, so that every failing path below leaves the caller an empty list instead of
    // old pointers.
    if (list != nullptr) {
        list->count = 0;
        list->devices = nullptr;
    }
    if (!backend_) {
        return TSR_E_NOT_SUPPORTED;
    }
    const int injected = backend_->beforeCall(CallRecord{"TSR_EnumDevices", "-", "", ""});
    if (injected != TSR_OK) {
        return injected;
    }
    if (list == nullptr ||
        (interfaceType != TSR_INTERFACE_ALL && interfaceType != TSR_INTERFACE_GIGE)) {
        return TSR_E_INVALID_PARAMETER;
    }
    std::vector<_TSR_DeviceInfo> found;
    const int status = backend_->enumerate(found);
    if (status != TSR_OK) {
        return status;
    }
    handedOutKeys_.handOut(found);
    // Ends the life of the records from this thread's previous enumeration. A failed enumeration
    // returns earlier and leaves those untouched.
    enumeratedDevices = std::move(found);
    list->count = static_cast<uint32_t>(enumeratedDevices.size());
    list->devices = enumeratedDevices.empty() ? nullptr : enumeratedDevices.data();
    return TSR_OK;
}

int Core::createHandle(TSR_HANDLE* handle, int mode, const void* identifier)
{
    if (handle != nullptr) {
        *handle = nullptr;
    }
    if (!backend_) {
        return TSR_E_NOT_SUPPORTED;
    }
    // A key longer than a key field can hold matches no device.
    std::string key = "-";
    if (mode == TSR_CREATE_BY_KEY && identifier != nullptr) {
        const char* text = static_cast<const char*>(identifier);
        // Reads at most TSR_KEY_SIZE bytes, even if the text has no end mark. A text that fills
        // them all gets exactly that size and is refused below, after it was logged.
        key.assign(text, strnlen(text, TSR_KEY_SIZE));
    }
    const int injected = backend_->beforeCall(CallRecord{"TSR_CreateHandle", key, "", ""});
    if (injected != TSR_OK) {
        return injected;
    }
    // Arguments are judged after beforeCall, so that a refused call appears in the log as well.
    if (handle == nullptr || identifier == nullptr) {
        return TSR_E_INVALID_PARAMETER;
    }
    if (mode != TSR_CREATE_BY_KEY) {
        return TSR_E_NOT_SUPPORTED;
    }
    if (key.size() >= TSR_KEY_SIZE) {
        return TSR_E_NOT_FOUND;
    }
    // A key handed out after its device's bytes were made UTF-8 opens that device.
    key = handedOutKeys_.deviceKey(key);
    std::unique_ptr<Device> device;
    const int status = backend_->createDevice(key, device);
    if (status != TSR_OK) {
        return status;
    }
    if (!device) {
        return TSR_E_ERROR;
    }
    // Kept because the lambda below moves device into the entry, while the sink needs the id that
    // exists only after that.
    Device* raw = device.get();
    const auto entry = handles_.add(
        [&](uint64_t id) { return std::make_shared<HandleEntry>(id, key, std::move(device)); });
    const uint64_t id = entry->id;
    // The sink captures the id, not the entry: the entry owns the device, so a sink owning the
    // entry would keep both alive for good. An event that comes after the handle's removal finds
    // no entry and is dropped.
    raw->setLinkSink([this, id](int event) { onLinkEvent(id, event); });
    *handle = HandleTable::toHandle(id);
    return TSR_OK;
}

// Clearing the callbacks comes before waitUntilIdle: an event still queued then finds no
// subscriber, and the wait covers the one delivery that may have read the old one. In the other
// order a callback could start after the handle is closed. The entry's mutex must not be held by
// the caller, as it is locked here.
int Core::teardown(HandleEntry& entry)
{
    HandleState previous;
    {
        std::lock_guard<std::mutex> lock(entry.mutex);
        // The old state decides which steps are due: Grabbing needs stop and close, Open only
        // close, Created neither.
        previous = entry.state;
        entry.state = HandleState::Created;
        entry.frameCallback = nullptr;
        entry.frameUser = nullptr;
        entry.linkCallback = nullptr;
        entry.linkUser = nullptr;
    }
    int status = TSR_OK;
    if (previous == HandleState::Grabbing) {
        status = stopStream(entry);
    }
    if (previous != HandleState::Created) {
        const int closed = entry.device->close();
        // Released after the device's close, so that no other handle can claim the key while this
        // one is still closing it.
        openDevices_.release(entry.key, entry.id);
        // The first failure is kept, and a failed stop does not prevent the close: a stop
        // answering TSR_E_TIMEOUT and a close answering TSR_OK give TSR_E_TIMEOUT.
        status = status != TSR_OK ? status : closed;
    }
    linkEvents_.waitUntilIdle(entry.id);
    return status;
}

int Core::stopStream(HandleEntry& entry)
{
    const int status = entry.device->stopStream();
    // Closed after the device's stop, so that every frame the device counts
    // as delivered reached the callback; this waits only where the device's
    // stop could not.
    std::shared_ptr<FrameGate> gate;
    {
        std::lock_guard<std::mutex> lock(entry.mutex);
        // Taken out under the mutex but closed outside it: closing may wait for a frame callback,
        // and that callback may call into the SDK and need this same mutex. A second stop finds
        // null and skips the gate.
        gate = std::move(entry.frameGate);
    }
    if (gate) {
        gate->close();
    }
    return status;
}

int Core::destroyHandle(TSR_HANDLE handle)
{
    Admitted call;
    const int status = admit("TSR_DestroyHandle", handle, rules::destroy, call);
    if (status != TSR_OK) {
        return status;
    }
    const auto& entry = call.entry;
    // Removed before the teardown, so that new calls and link events no longer find the handle;
    // call.entry keeps it alive until this function returns.
    if (!handles_.remove(entry->id)) {
        return TSR_E_INVALID_HANDLE;  // destroyed meanwhile by another thread
    }
    // The status is dropped, since the handle is already gone and the caller could not try again.
    teardown(*entry);
    entry->device->setLinkSink(LinkSink());
    return TSR_OK;
}

int Core::open(const char* function, TSR_HANDLE handle, int access)
{
    Admitted call;
    int status = admit(function, handle, rules::open, call);
    if (status != TSR_OK) {
        return status;
    }
    const auto& entry = call.entry;
    if (access != TSR_ACCESS_EXCLUSIVE) {
        setLastError("access " + std::to_string(access) + " is not TSR_ACCESS_EXCLUSIVE");
        return TSR_E_INVALID_PARAMETER;
    }
    // Runs inside claim, with the open-devices mutex held, and locks the holder's entry. The order
    // is therefore open devices first, entry second; calling claim or release with an entry's
    // mutex held could deadlock.
    const auto holderLost = [this](uint64_t holderId) {
        const auto holder = handles_.findById(holderId);
        if (!holder) {
            return true;
        }
        std::lock_guard<std::mutex> lock(holder->mutex);
        return holder->lost;
    };
    if (!openDevices_.claim(entry->key, entry->id, holderLost)) {
        setLastError("device " + entry->key + " is open through another handle");
        return TSR_E_ACCESS_DENIED;
    }
    status = entry->device->open(access);
    if (status != TSR_OK) {
        // Takes the claim back, or the failed handle would keep the device from the others.
        openDevices_.release(entry->key, entry->id);
        return status;
    }
    std::lock_guard<std::mutex> lock(entry->mutex);
    entry->state = HandleState::Open;
    return TSR_OK;
}

int Core::close(TSR_HANDLE handle)
{
    Admitted call;
    int status = admit("TSR_Close", handle, rules::close, call);
    if (status != TSR_OK) {
        return status;
    }
    const auto& entry = call.entry;
    bool wasLost = call.lost;
    status = teardown(*entry);
    // A closed handle may be opened again once its device is back. A link
    // lost while closing (the device already gone) makes it no less closed.
    std::lock_guard<std::mutex> lock(entry->mutex);
    // A loss can show in three ways: known at admission, reported during the teardown, or only in
    // the device's answer. If the stop times out because the link just dropped, entry->lost is
    // true and the close still answers TSR_OK.
    wasLost = wasLost || entry->lost || status == TSR_E_NOT_CONNECTED;
    entry->lost = false;
    return wasLost ? TSR_OK : status;
}

int Core::deviceInfo(TSR_HANDLE handle, _TSR_DeviceInfo* info)
{
    Admitted call;
    int status = admit("TSR_GetDeviceInfo", handle, rules::deviceInfo, call);
    if (status != TSR_OK) {
        return status;
    }
    const auto& entry = call.entry;
    if (info == nullptr) {
        return TSR_E_INVALID_PARAMETER;
    }
    // Filled and made UTF-8 in a local record, so that a failure leaves the caller's untouched.
    _TSR_DeviceInfo filled{};
    status = entry->device->info(filled);
    if (status == TSR_OK) {
        makeRecordUtf8(filled);
        *info = filled;
    }
    return status;
}

int Core::attachGrabbing(TSR_HANDLE handle, TSR_FrameCallback callback, void* user)
{
    // Not while grabbing: the stream took its callback at start.
    Admitted call;
    const int status = admit("TSR_AttachGrabbing", handle, rules::attach, call);
    if (status != TSR_OK) {
        return status;
    }
    const auto& entry = call.entry;
    std::lock_guard<std::mutex> lock(entry->mutex);
    // Null is accepted: a stream started then runs without passing its frames on.
    entry->frameCallback = callback;
    entry->frameUser = user;
    return TSR_OK;
}

int Core::subscribeConnect(TSR_HANDLE handle, TSR_ConnectCallback callback, void* user)
{
    Admitted call;
    const int status = admit("TSR_SubscribeConnectArg", handle, rules::subscribe, call);
    if (status != TSR_OK) {
        return status;
    }
    const auto& entry = call.entry;
    {
        // Replaced before the wait below: later deliveries read the new pair, and the wait covers
        // one that read the old. Inside a link callback the wait returns at once, as it would
        // otherwise wait for itself.
        std::lock_guard<std::mutex> lock(entry->mutex);
        entry->linkCallback = callback;
        entry->linkUser = user;
    }
    // The previous subscriber may be released once this returns.
    linkEvents_.waitUntilIdle(entry->id);
    return TSR_OK;
}

int Core::startGrabbing(TSR_HANDLE handle)
{
    Admitted call;
    int status = admit("TSR_StartGrabbing", handle, rules::start, call);
    if (status != TSR_OK) {
        return status;
    }
    const auto& entry = call.entry;
    TSR_FrameCallback callback;
    void* user;
    {
        // Copied as a pair for the stream, whose frame function reads them without this mutex.
        std::lock_guard<std::mutex> lock(entry->mutex);
        callback = entry->frameCallback;
        user = entry->frameUser;
    }
    const uint64_t id = entry->id;
    // Owned by both the frame function and the entry, so that a late frame still finds a gate
    // after stopStream has dropped the entry's share.
    const auto gate = std::make_shared<FrameGate>();
    status = entry->device->startStream([id, callback, user, gate](_TSR_Frame& frame) {
        if (callback != nullptr) {
            gate->pass([&] {
                // Marks this thread as inside the handle's callback, which makes lockTransition
                // try instead of wait when the callback calls the SDK.
                CallbackScope scope(id);
                callback(&frame, user);
            });
        }
    });
    if (status != TSR_OK) {
        return status;
    }
    // Reached only after a successful start; a failed one leaves the state as it was and no gate
    // in the entry.
    std::lock_guard<std::mutex> lock(entry->mutex);
    entry->state = HandleState::Grabbing;
    entry->frameGate = gate;
    return TSR_OK;
}

int Core::stopGrabbing(TSR_HANDLE handle)
{
    // Stopping is teardown: it works on a lost handle too.
    Admitted call;
    int status = admit("TSR_StopGrabbing", handle, rules::stop, call);
    if (status != TSR_OK) {
        return status;
    }
    const auto& entry = call.entry;
    {
        std::lock_guard<std::mutex> lock(entry->mutex);
        // Set before the device is stopped and not undone on failure, so a later close does not
        // stop the stream a second time.
        entry->state = HandleState::Open;
    }
    status = stopStream(*entry);
    // A link lost meanwhile leaves the stream no less stopped.
    return call.lost || status == TSR_E_NOT_CONNECTED ? TSR_OK : status;
}

int Core::streamStatistics(TSR_HANDLE handle, _TSR_StreamStatistics* stats)
{
    Admitted call;
    int status = admit("TSR_GetStreamStatistics", handle, rules::statistics, call);
    if (status != TSR_OK) {
        return status;
    }
    const auto& entry = call.entry;
    if (stats == nullptr) {
        return TSR_E_INVALID_PARAMETER;
    }
    _TSR_StreamStatistics filled{};
    status = entry->device->statistics(filled);
    if (status == TSR_OK) {
        *stats = filled;
    }
    return status;
}

int Core::setStreamSocketBuffer(TSR_HANDLE handle, uint32_t bytes)
{
    Admitted call;
    // Logged as "TSR_SetStreamSocketBuffer KEY BYTES".
    const std::string text = numberText(static_cast<uint64_t>(bytes));
    const int status = admit("TSR_SetStreamSocketBuffer", handle, rules::socketWrite, call, text);
    if (status != TSR_OK) {
        return status;
    }
    // A socket option is an int.
    if (bytes == 0 || bytes > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        // 0 and 2147483648 end here, 2147483647 passes.
        setLastError("a socket buffer of " + text + " bytes; it takes 1 to 2147483647");
        return TSR_E_INVALID_PARAMETER;
    }
    return call.entry->device->setSocketBuffer(bytes);
}

int Core::streamSocketBuffer(TSR_HANDLE handle, uint32_t* bytes)
{
    Admitted call;
    int status = admit("TSR_GetStreamSocketBuffer", handle, rules::socketRead, call);
    if (status != TSR_OK) {
        return status;
    }
    if (bytes == nullptr) {
        return TSR_E_INVALID_PARAMETER;
    }
    uint32_t read = 0;
    status = call.entry->device->socketBuffer(read);
    if (status == TSR_OK) {
        *bytes = read;
    }
    return status;
}

int Core::listFeatures(TSR_HANDLE handle, _TSR_FeatureInfo* infos, uint32_t capacity,
                       uint32_t* count)
{
    Admitted call;
    int status = admit("TSR_ListFeatures", handle, rules::feature, call);
    if (status != TSR_OK) {
        return status;
    }
    // Null infos with capacity 0 is allowed and asks for the count alone.
    if (count == nullptr || (infos == nullptr && capacity > 0)) {
        return TSR_E_INVALID_PARAMETER;
    }
    Device& device = *call.entry->device;
    std::vector<std::string> names;
    status = device.featureNames(names);
    if (status != TSR_OK) {
        return status;
    }
    std::vector<_TSR_FeatureInfo> described;
    for (const std::string& name : names) {
        _TSR_FeatureInfo info{};
        bool fits = false;
        status = device.feature(name, FeatureUse::Read, [&](FeatureNode& node) {
            // Whether the feature fits its record comes back through fits, apart from the status.
            // One that does not fit is left out of both the list and the count.
            fits = describeFeature(name, node, info);
            return TSR_OK;
        });
        // One unreadable feature fails the whole call, before anything is written to the caller.
        if (status != TSR_OK) {
            return status;
        }
        if (fits) {
            described.push_back(info);
        }
    }
    *count = static_cast<uint32_t>(described.size());
    // The count is the full number, the copy is capped: 12 features with capacity 5 give a count
    // of 12 and five records. A caller compares the two to see whether its array was large enough.
    std::copy_n(described.begin(), std::min<size_t>(capacity, described.size()), infos);
    return TSR_OK;
}

int Core::forceIp(TSR_HANDLE handle, const char* ip, const char* subnetMask, const char* gateway)
{
    const std::string addresses = textOrDash(subnetMask) + " " + textOrDash(gateway);
    Admitted call;
    const int status =
        admit("TSR_GIGE_ForceIpAddress", handle, rules::forceIp, call, textOrDash(ip), addresses);
    if (status != TSR_OK) {
        return status;
    }
    if (ip == nullptr || subnetMask == nullptr || gateway == nullptr || !isIpv4(ip) ||
        !isIpv4(subnetMask) || !isIpv4(gateway)) {
        return TSR_E_INVALID_PARAMETER;
    }
    return call.entry->device->forceIp(ip, subnetMask, gateway);
}

int Core::openHandleCount() const { return handles_.size(); }

void Core::onLinkEvent(uint64_t handleId, int event)
{
    const auto entry = handles_.findById(handleId);
    if (!entry) {
        return;
    }
    // Set on the reporting thread and not at delivery, so that calls are refused at once even
    // while earlier events wait in the queue. No later event clears it; closing the handle does.
    if (event == TSR_EVENT_OFFLINE) {
        std::lock_guard<std::mutex> lock(entry->mutex);
        entry->lost = true;
    }
    linkEvents_.post(handleId, event);
}

void Core::deliverLinkEvent(uint64_t handleId, int event)
{
    // Looked up again because the handle may have been destroyed while the event was queued.
    const auto entry = handles_.findById(handleId);
    if (!entry) {
        return;
    }
    TSR_ConnectCallback callback;
    void* user;
    {
        // Only the copy is made under the mutex: the callback may subscribe anew, which locks it
        // again.
        std::lock_guard<std::mutex> lock(entry->mutex);
        callback = entry->linkCallback;
        user = entry->linkUser;
    }
    if (callback == nullptr) {
        return;
    }
    // Lives on this stack, so the subscriber must copy what it needs before returning.
    const _TSR_SConnectArg arg{event};
    CallbackScope scope(handleId);
    callback(&arg, user);  // an exception is reported by the event thread
}

}  // namespace tssdk
