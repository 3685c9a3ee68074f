/*
 * Simulates one camera that SDK calls and test stimuli drive from their own threads while a single
 * acquisition thread delivers the frames. Callers change state under mutex_ and signal wake_; the
 * acquisition thread picks its next step from that state and signals idle_ when a sink call or
 * pushed frame is done. A device must open the camera before it streams or uses features, and it
 * passes the generation it got from open() with each later call. The lock is released around the
 * sink call, so a sink may call back into the camera. A thread once started ends only after
 * remove() or the destructor sets quit_.
 */
#include "simcamera.h"

#include <algorithm>
#include <cstring>

#include "ipv4.h"
#include "lasterror.h"
#include "simfeaturenode.h"
#include "threadname.h"

namespace tssdk::sim {

namespace {

// Cuts text to size - 1 bytes, so the last byte stays zero from the memset: a 16-byte field keeps
// at most 15 characters.
void copyField(char* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), text.size() < size ? text.size() : size - 1);
}

}  // namespace

// The table is copied from spec_.features, not from the parameter, which has been moved from by
// then; this relies on spec_ being declared before features_.
SimCamera::SimCamera(CameraSpec spec) : spec_(std::move(spec)), features_(spec_.features)
{
    resetAddress();
}

// The thread owns a shared reference, so a camera that has streamed gets here only after run() has
// returned. If that reference was the last one, this runs on the thread itself, where a join would
// wait for itself.
SimCamera::~SimCamera()
{
    if (!thread_.joinable()) {
        return;
    }
    if (std::this_thread::get_id() == thread_.get_id()) {
        thread_.detach();  // the thread's last reference ends here, on itself
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

bool SimCamera::visible() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return plugged_ && !removed_;
}

uint64_t SimCamera::generation() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return generation_;
}

// Picks the address the camera boots with: the persistent one from the feature table if that is
// switched on, else the scene's. A validity given by the scene applies only to the scene's own
// address; for others it is computed.
void SimCamera::resetAddress()
{
    if (features_.boolOr("GevCurrentIPConfigurationPersistentIP", false)) {
        std::string ip, mask, gateway;
        features_.getString("GevPersistentIPAddress", ip);
        features_.getString("GevPersistentSubnetMask", mask);
        features_.getString("GevPersistentDefaultGateway", gateway);
        address_ = {ip, mask, gateway};
        updateValidity();
        return;
    }
    address_ = spec_.address;
    if (spec_.validityGiven) {
        validity_ = spec_.ipConfigValidity;
    } else {
        updateValidity();
    }
}

// An address that does not parse, on either side, counts as invalid just like one outside the
// interface's subnet.
void SimCamera::updateValidity()
{
    uint32_t ip = 0, interfaceIp = 0, interfaceMask = 0;
    const bool valid = parseIpv4(address_.ip, ip) && parseIpv4(spec_.interface.ip, interfaceIp) &&
                       parseIpv4(spec_.interface.subnetMask, interfaceMask) &&
                       inSubnet(ip, interfaceIp, interfaceMask);
    validity_ = valid ? "Valid" : "Invalid On This Interface";
}

void SimCamera::info(_TSR_DeviceInfo& out) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    out = _TSR_DeviceInfo{};
    out.cameraType = spec_.cameraType;
    copyField(out.key, sizeof out.key, spec_.key);
    copyField(out.vendorName, sizeof out.vendorName, spec_.vendorName);
    copyField(out.modelName, sizeof out.modelName, spec_.modelName);
    copyField(out.serialNumber, sizeof out.serialNumber, spec_.serialNumber);
    copyField(out.deviceVersion, sizeof out.deviceVersion, spec_.deviceVersion);
    copyField(out.manufacturerInfo, sizeof out.manufacturerInfo, spec_.manufacturerInfo);
    copyField(out.gige.mac, sizeof out.gige.mac, spec_.mac);
    copyField(out.gige.ip, sizeof out.gige.ip, address_.ip);
    copyField(out.gige.subnetMask, sizeof out.gige.subnetMask, address_.subnetMask);
    copyField(out.gige.gateway, sizeof out.gige.gateway, address_.gateway);
    copyField(out.gige.ipConfigValidity, sizeof out.gige.ipConfigValidity, validity_);
    copyField(out.gige.interfaceIp, sizeof out.gige.interfaceIp, spec_.interface.ip);
    copyField(out.gige.interfaceSubnetMask, sizeof out.gige.interfaceSubnetMask,
              spec_.interface.subnetMask);
    copyField(out.gige.interfaceGateway, sizeof out.gige.interfaceGateway, spec_.interface.gateway);
}

// Staleness is tested before ownership, so a handle from before an unplug gets TSR_E_NOT_CONNECTED
// even if another device has opened the camera since. Example: opened at generation 1, unplugged
// (now 2), plugged again: 1 != 2, and the handle must open anew.
int SimCamera::connection(uint64_t device, uint64_t generation) const
{
    if (!plugged_ || removed_ || generation != generation_) {
        return TSR_E_NOT_CONNECTED;
    }
    return openedBy_ == device ? TSR_OK : TSR_E_WRONG_STATE;
}

int SimCamera::open(uint64_t device, int access, uint64_t& generation)
{
    if (access != TSR_ACCESS_EXCLUSIVE) {
        return TSR_E_INVALID_PARAMETER;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!plugged_ || removed_) {
        return TSR_E_NOT_CONNECTED;
    }
    // Id 0 means not open, so device ids must not be 0. The same device is refused a second open
    // as well.
    if (openedBy_ != 0) {
        setLastError("device " + spec_.key + " is open through another handle");
        return TSR_E_ACCESS_DENIED;
    }
    openedBy_ = device;
    generation = generation_;
    return TSR_OK;
}

int SimCamera::close(uint64_t device, uint64_t generation)
{
    std::unique_lock<std::mutex> lock(mutex_);
    const int status = connection(device, generation);
    if (status != TSR_OK) {
        return status;
    }
    if (streaming_ && streamDevice_ == device) {
        endStream(lock);
    }
    openedBy_ = 0;
    return TSR_OK;
}

int SimCamera::startStream(uint64_t device, uint64_t generation, FrameSink sink)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const int status = connection(device, generation);
        if (status != TSR_OK) {
            return status;
        }
        if (streaming_) {
            return TSR_E_WRONG_STATE;
        }
        streaming_ = true;
        streamDevice_ = device;
        // Changes at each start and stop, so a pushFrame() still waiting can tell that its stream
        // is over.
        ++streamSerial_;
        // Shared, so that deliver() can hold the sink through an unlocked call while endStream()
        // drops this reference.
        sink_ = std::make_shared<FrameSink>(std::move(sink));
        blockId_ = 0;
        // Counters are cleared at the start and not at the stop, so statistics() still answers for
        // the last stream after it has ended.
        stats_ = _TSR_StreamStatistics{};
        pendingTriggers_ = 0;
        freeRunning_ = false;
        // One thread serves all later streams too; between them it sleeps in step().
        if (!thread_.joinable()) {
            // The thread keeps the camera alive until it ends.
            thread_ = std::thread([self = shared_from_this()] {
                nameThisThread("tsr-sim-acq");
                self->run();
            });
        }
    }
    wake_.notify_all();
    return TSR_OK;
}

// Queued pushes and unused triggers are dropped, and both conditions are signalled: wake_ gets the
// thread out of a timed wait, idle_ releases callers blocked in pushFrame(). The final wait gives
// up the lock, so other calls can run before this returns.
void SimCamera::endStream(std::unique_lock<std::mutex>& lock)
{
    streaming_ = false;
    ++streamSerial_;
    sink_.reset();
    pendingTriggers_ = 0;
    pushed_.clear();
    wake_.notify_all();
    idle_.notify_all();
    // Waiting here on the acquisition thread would never end, since inSink_ is cleared only after
    // the sink has returned.
    if (thread_.joinable() && std::this_thread::get_id() == thread_.get_id()) {
        return;  // called from the sink: no later call will follow
    }
    idle_.wait(lock, [this] { return !inSink_; });
}

int SimCamera::stopStream(uint64_t device, uint64_t generation)
{
    std::unique_lock<std::mutex> lock(mutex_);
    const int status = connection(device, generation);
    if (status != TSR_OK) {
        return status;  // a stale stream was ended when the link went
    }
    if (!streaming_ || streamDevice_ != device) {
        return TSR_E_WRONG_STATE;
    }
    endStream(lock);
    return TSR_OK;
}

int SimCamera::statistics(uint64_t device, uint64_t generation, _TSR_StreamStatistics& out) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const int status = connection(device, generation);
    if (status == TSR_OK) {
        out = stats_;
    }
    return status;
}

int SimCamera::check(uint64_t device, uint64_t generation) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return connection(device, generation);
}

// With opened false only the camera's presence counts, so an address can be forced without a
// connection. The new address lasts until the next plug(), because neither the spec nor the
// persistent address features are changed.
int SimCamera::forceIp(uint64_t device, uint64_t generation, bool opened, const std::string& ip,
                       const std::string& subnetMask, const std::string& gateway)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!plugged_ || removed_ || (opened && connection(device, generation) != TSR_OK)) {
        return TSR_E_NOT_CONNECTED;
    }
    address_ = {ip, subnetMask, gateway};
    updateValidity();
    return TSR_OK;
}

// False without a stream, so triggers sent before startStream() are not saved up for it.
bool SimCamera::triggerArmed(const char* source) const
{
    return streaming_ && features_.symbolOr("TriggerMode", "Off") == "On" &&
           features_.symbolOr("TriggerSource", "") == source;
}

// op runs with mutex_ held and must not call this camera's public methods that lock, as the mutex
// is not recursive. For the same reason runCommand(), reached through the node, expects the lock
// to be held.
int SimCamera::feature(uint64_t device, uint64_t generation, const std::string& name,
                       FeatureUse use, const std::function<int(FeatureNode&)>& op)
{
    int status;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        status = connection(device, generation);
        if (status != TSR_OK) {
            return status;
        }
        const Feature* found = features_.find(name);
        if (found == nullptr) {
            return TSR_E_NOT_SUPPORTED;
        }
        // Only plain writes are stopped here; a command that would change locked features has to
        // check for itself, as UserSetLoad does in runCommand().
        if (use == FeatureUse::Write && streaming_ && found->lockedWhileStreaming) {
            return TSR_E_ACCESS_DENIED;
        }
        const auto lie = misreported_.find(name);
        SimFeatureNode node(features_, name, lie != misreported_.end() ? &lie->second : nullptr,
                            [this, &name] { return runCommand(name); });
        status = op(node);
    }
    // Rates, trigger settings and triggers take effect at once.
    if (use != FeatureUse::Read) {
        wake_.notify_all();
    }
    return status;
}

int SimCamera::featureNames(uint64_t device, uint64_t generation,
                            std::vector<std::string>& out) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const int status = connection(device, generation);
    if (status == TSR_OK) {
        out = features_.names();
    }
    return status;
}

// A software trigger that is not armed, and commands not named here, still succeed but change
// nothing.
int SimCamera::runCommand(const std::string& name)
{
    if (name == "UserSetLoad") {
        // Width, Height and PixelFormat cannot change under a stream.
        if (streaming_) {
            return TSR_E_ACCESS_DENIED;
        }
        features_.restoreUserSet();
    } else if (name == "TriggerSoftware" && triggerArmed("Software")) {
        ++pendingTriggers_;
    }
    return TSR_OK;
}

// An empty sink unregisters. Because tell() runs under the same lock, the old sink is no longer
// called once this has returned.
void SimCamera::setLinkSink(uint64_t device, LinkSink sink)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (sink) {
        linkSinks_[device] = std::move(sink);
    } else {
        linkSinks_.erase(device);
    }
}

// The generation moves first because endStream() may release the lock while it waits: calls that
// slip in then already find their connection stale.
void SimCamera::goOffline(std::unique_lock<std::mutex>& lock, bool tellLink)
{
    ++generation_;
    openedBy_ = 0;
    if (tellLink) {
        tell(TSR_EVENT_OFFLINE);
    }
    if (streaming_) {
        endStream(lock);
    }
}

void SimCamera::tell(int event)
{
    // Under the camera's lock, so that a handle is marked lost before any of
    // its calls can see the camera gone, and events keep their order. The
    // core's sinks only queue; they never call back into the camera.
    for (const auto& entry : linkSinks_) {
        entry.second(event);
    }
}

int SimCamera::unplug()
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (removed_) {
        return TSR_E_NOT_FOUND;
    }
    if (!plugged_) {
        return TSR_E_WRONG_STATE;
    }
    plugged_ = false;
    goOffline(lock, true);
    return TSR_OK;
}

// The generation stays as unplug() left it, so holders hear TSR_EVENT_ONLINE but must open again.
// Values set by misreport() survive the power cycle.
int SimCamera::plug()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (removed_) {
        return TSR_E_NOT_FOUND;
    }
    if (plugged_) {
        return TSR_E_WRONG_STATE;
    }
    // A power cycle: factory values, and the address it boots with.
    plugged_ = true;
    features_.restorePowerUp();
    resetAddress();
    tell(TSR_EVENT_ONLINE);
    return TSR_OK;
}

void SimCamera::remove()
{
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (removed_) {
            return;
        }
        removed_ = true;
        goOffline(lock, plugged_);  // an unplugged camera's holders were told already
        quit_ = true;
    }
    // Joined without the lock, which run() needs in order to see quit_ and leave.
    wake_.notify_all();
    // Joined here, so that no finished thread outlives a scene; from its own
    // callback the thread ends after it and is let go by the destructor.
    if (thread_.joinable() && std::this_thread::get_id() != thread_.get_id()) {
        thread_.join();
    }
}

// Copies the data, then blocks until the frame has been through deliver() or the stream ends.
// TSR_OK means it was handled: a sink that throws is counted in the statistics, not reported here.
// A null pointer is passed on as null together with the given size.
int SimCamera::pushFrame(const unsigned char* data, unsigned int size)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (!streaming_) {
        return TSR_E_WRONG_STATE;
    }
    PushedFrame frame;
    frame.serial = ++pushSerial_;
    frame.null = data == nullptr;
    frame.size = size;
    if (data != nullptr) {
        frame.data.assign(data, data + size);
    }
    const uint64_t serial = frame.serial;
    const uint64_t stream = streamSerial_;
    pushed_.push_back(std::move(frame));
    wake_.notify_all();
    if (std::this_thread::get_id() == thread_.get_id()) {
        return TSR_OK;  // from the sink: delivered after it returns
    }
    // The stream check is needed because endStream() clears the queue, after which this serial
    // would not be reached by the thread.
    idle_.wait(lock, [&] { return pushDone_ >= serial || streamSerial_ != stream; });
    return pushDone_ >= serial ? TSR_OK : TSR_E_WRONG_STATE;
}

int SimCamera::pulseLine(int line)
{
    if (line != 1) {
        return TSR_E_INVALID_PARAMETER;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!plugged_ || removed_) {
            return TSR_E_NOT_CONNECTED;
        }
        if (!triggerArmed("Line1")) {
            return TSR_OK;  // a pulse nobody listens to
        }
        // Pulses add up: three during a slow sink call give three frames afterwards.
        ++pendingTriggers_;
    }
    wake_.notify_all();
    return TSR_OK;
}

int SimCamera::misreport(const std::string& name, int64_t value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    int64_t own = 0;
    // The value read is not used; the read only makes sure that the feature can be read as an int.
    const int status = features_.getInt(name, own);
    if (status == TSR_OK) {
        misreported_[name] = value;
    }
    return status;
}

// Needs no connection and reads the table itself, so values set by misreport() do not show.
int SimCamera::featureText(const std::string& name, std::string& out) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return features_.valueText(name, out);
}

// With the rate feature disabled the camera runs at that feature's maximum. The negated test also
// sends NaN to the spec's rate.
double SimCamera::frameRate() const
{
    double rate = 0.0;
    if (features_.boolOr("AcquisitionFrameRateEnable", false)) {
        features_.getFloat("AcquisitionFrameRate", rate);
    } else {
        features_.getFloatMax("AcquisitionFrameRate", rate);
    }
    if (!(rate > 0.0)) {
        return spec_.maxFrameRate;
    }
    // A scene may give the rate feature any bounds; the schedule's clock
    // arithmetic stays in range between one frame in 1000 s and 10^6 per second.
    return std::min(std::max(rate, 1e-3), 1e6);
}

// Slots are counted from base_ instead of adding up sleeps, so delays do not accumulate. False
// means only that it waited; step() is then entered again and looks at all state afresh, since the
// wake may have come from a stop, a push or a new setting.
bool SimCamera::freeRunningFrameDue(std::unique_lock<std::mutex>& lock)
{
    const std::chrono::duration<double> period(1.0 / frameRate());
    const Clock::time_point now = Clock::now();
    auto at = [this](uint64_t slot) {
        return base_ + std::chrono::duration_cast<Clock::duration>(period_ * slot);
    };
    if (!freeRunning_) {
        freeRunning_ = true;
        base_ = now;
        slot_ = 0;
        period_ = period;
    } else if (period != period_) {
        // A new rate counts from the last frame, not from the start.
        base_ = slot_ > 0 ? at(slot_ - 1) : base_;
        slot_ = slot_ > 0 ? 1 : 0;
        period_ = period;
    }
    const Clock::time_point due = at(slot_);
    if (now < due) {
        wake_.wait_until(lock, due);
        return false;
    }
    // A consumer too slow for the rate loses the frames it missed, as with
    // a camera whose buffers are all taken.
    const auto behind = static_cast<uint64_t>((now - due) / period_);
    stats_.underruns += behind;
    slot_ += behind + 1;
    return true;
}

void SimCamera::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
        try {
            step(lock);
        } catch (...) {
            // Nothing may end the thread while streams depend on it: the frame
            // being prepared is lost and counted.
            if (!lock.owns_lock()) {
                lock.lock();
            }
            ++stats_.failed;
        }
    }
}

// Does at most one thing and returns, so that run() checks quit_ again between frames. Pushed
// frames go before triggered and free-running ones.
void SimCamera::step(std::unique_lock<std::mutex>& lock)
{
    if (!streaming_) {
        wake_.wait(lock);
        return;
    }
    if (!pushed_.empty()) {
        // Taken out of the queue first, because deliver() releases the lock and endStream() may
        // clear the queue meanwhile.
        PushedFrame frame = std::move(pushed_.front());
        pushed_.pop_front();
        deliver(lock, &frame);
        pushDone_ = frame.serial;
        idle_.notify_all();
        return;
    }
    if (features_.symbolOr("TriggerMode", "Off") == "On") {
        // Makes the schedule start afresh when trigger mode is switched off; otherwise the time
        // spent in it would count as underruns.
        freeRunning_ = false;
        if (pendingTriggers_ == 0) {
            wake_.wait(lock);
            return;
        }
        --pendingTriggers_;
        deliver(lock, nullptr);
        return;
    }
    if (freeRunningFrameDue(lock)) {
        deliver(lock, nullptr);
    }
}

// Called and left with the lock held. Settings and sink are read before the unlock, so changes
// made during the sink call affect only the next frame. A pushed frame also reports the Width and
// Height features, whatever its size.
void SimCamera::deliver(std::unique_lock<std::mutex>& lock, const PushedFrame* pushed)
{
    const auto width = static_cast<uint32_t>(features_.intOr("Width", spec_.width));
    const auto height = static_cast<uint32_t>(features_.intOr("Height", spec_.height));
    const bool reverseX = features_.boolOr("ReverseX", false);
    const bool reverseY = features_.boolOr("ReverseY", false);
    const uint64_t n = blockId_++;
    const std::shared_ptr<FrameSink> sink = sink_;
    // Set under the same lock hold that copied sink_, so endStream() cannot miss a call about to
    // begin.
    inSink_ = true;
    lock.unlock();

    // A frame that cannot be built (no memory) or a callback that throws is
    // counted as failed; the thread goes on with the next frame.
    bool delivered = false;
    try {
        _TSR_Frame frame{};
        if (pushed != nullptr) {
            frame.data = pushed->null ? nullptr : pushed->data.data();
            frame.size = pushed->size;
        } else {
            source_.fill(frame_, width, height, n, reverseX, reverseY);
            // The buffer is reused, so the data pointer holds good only until the sink returns.
            frame.data = frame_.data();
            frame.size = static_cast<uint32_t>(frame_.size());
        }
        frame.width = width;
        frame.height = height;
        frame.pixelFormat = TSR_PIXEL_MONO8;
        // Ids start at 1 in each stream; a failed frame uses one up too, leaving a gap.
        frame.blockId = n + 1;
        // Steady clock time: fit for intervals between frames, not for the time of day.
        frame.timestamp = static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
                .count());
        if (sink && *sink) {
            (*sink)(frame);
        }
        delivered = true;
    } catch (...) {
        // Counted below; the exception goes no further.
    }

    lock.lock();
    inSink_ = false;
    if (delivered) {
        ++stats_.delivered;
    } else {
        ++stats_.failed;
    }
    idle_.notify_all();
}

}  // namespace tssdk::sim
