// One simulated camera: its identity and addressing, its feature table, the
// connection that holds it open, and its acquisition thread.
//
// Device objects (one per SDK handle) reach it with their id and the
// camera's generation at the time they opened it. Unplugging or removing the
// camera bumps the generation, so every older connection is stale and gets
// TSR_E_NOT_CONNECTED.
#ifndef TSSDK_SIM_SIMCAMERA_H
#define TSSDK_SIM_SIMCAMERA_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backend.h"
#include "featurenode.h"
#include "featuretable.h"
#include "framesource.h"
#include "scene.h"

namespace tssdk::sim {

class SimCamera : public std::enable_shared_from_this<SimCamera> {
public:
    explicit SimCamera(CameraSpec spec);
    ~SimCamera();
    SimCamera(const SimCamera&) = delete;
    SimCamera& operator=(const SimCamera&) = delete;

    const std::string& key() const { return spec_.key; }
    // On the network: plugged in and still part of the scene.
    bool visible() const;
    uint64_t generation() const;
    void info(_TSR_DeviceInfo& out) const;

    // Connections. device: the id of the device object.
    int open(uint64_t device, int access, uint64_t& generation);
    int close(uint64_t device, uint64_t generation);
    int startStream(uint64_t device, uint64_t generation, FrameSink sink);
    int stopStream(uint64_t device, uint64_t generation);
    int statistics(uint64_t device, uint64_t generation, _TSR_StreamStatistics& out) const;
    // TSR_OK while the connection holds the camera; else as a feature call answers.
    int check(uint64_t device, uint64_t generation) const;
    int forceIp(uint64_t device, uint64_t generation, bool opened, const std::string& ip,
                const std::string& subnetMask, const std::string& gateway);

    // Runs op on a feature of an open connection, under the camera's lock.
    int feature(uint64_t device, uint64_t generation, const std::string& name, FeatureUse use,
                const std::function<int(FeatureNode&)>& op);
    int featureNames(uint64_t device, uint64_t generation, std::vector<std::string>& out) const;

    void setLinkSink(uint64_t device, LinkSink sink);

    // Faults and stimuli.
    int unplug();
    int plug();
    // Taken out of the scene: stale for good, acquisition thread ended.
    void remove();
    int pushFrame(const unsigned char* data, unsigned int size);
    int pulseLine(int line);
    int featureText(const std::string& name, std::string& out) const;
    // From now on reads of the int feature report value, whatever the camera
    // does with its own: a camera whose registers lie.
    int misreport(const std::string& name, int64_t value);

private:
    struct PushedFrame {
        uint64_t serial = 0;
        bool null = false;  // deliver a null data pointer with the given size
        uint32_t size = 0;
        std::vector<unsigned char> data;
    };
    using Clock = std::chrono::steady_clock;

    int connection(uint64_t device, uint64_t generation) const;  // mutex_ held
    void resetAddress();                                         // mutex_ held
    void updateValidity();                                       // mutex_ held
    bool triggerArmed(const char* source) const;                 // mutex_ held
    int runCommand(const std::string& name);                     // mutex_ held
    double frameRate() const;                                    // mutex_ held
    // Ends the stream and waits for a running sink call, except on the
    // acquisition thread itself. mutex_ held through lock.
    void endStream(std::unique_lock<std::mutex>& lock);
    // Unplugged or removed: stale connections, the link told (when asked),
    // the stream ended. mutex_ held through lock.
    void goOffline(std::unique_lock<std::mutex>& lock, bool tellLink);
    void tell(int event);  // mutex_ held

    void run();
    // One turn of the acquisition loop: waits, or delivers one frame.
    void step(std::unique_lock<std::mutex>& lock);
    // Waits for the next free-running slot; true when a frame is due.
    bool freeRunningFrameDue(std::unique_lock<std::mutex>& lock);
    void deliver(std::unique_lock<std::mutex>& lock, const PushedFrame* pushed);

    const CameraSpec spec_;
    const FrameSource source_;

    mutable std::mutex mutex_;
    FeatureTable features_;
    AddressConfig address_;
    std::string validity_;
    bool plugged_ = true;
    bool removed_ = false;
    uint64_t generation_ = 1;
    uint64_t openedBy_ = 0;  // device id, 0 when not open
    std::map<uint64_t, LinkSink> linkSinks_;
    std::map<std::string, int64_t> misreported_;

    // Acquisition, guarded by mutex_ too.
    std::condition_variable wake_;  // to the acquisition thread
    std::condition_variable idle_;  // from it: a sink call or a pushed frame ended
    std::thread thread_;            // started at the first stream
    bool quit_ = false;
    bool streaming_ = false;
    uint64_t streamDevice_ = 0;
    uint64_t streamSerial_ = 0;  // counts starts and stops
    std::shared_ptr<FrameSink> sink_;
    uint64_t blockId_ = 0;  // frames delivered in this stream
    _TSR_StreamStatistics stats_{};
    uint64_t pendingTriggers_ = 0;
    std::deque<PushedFrame> pushed_;
    uint64_t pushSerial_ = 0;
    uint64_t pushDone_ = 0;
    bool inSink_ = false;
    bool freeRunning_ = false;
    Clock::time_point base_;
    uint64_t slot_ = 0;
    std::chrono::duration<double> period_{0.0};
    std::vector<unsigned char> frame_;  // acquisition thread only
};

}  // namespace tssdk::sim

#endif  // TSSDK_SIM_SIMCAMERA_H
