#include "heartbeat.h"

#include <algorithm>

#include "TSSDK.h"
#include "aravisstatus.h"

namespace tssdk {
namespace gige {

namespace {

// GigE Vision bootstrap registers.
constexpr guint64 kHeartbeatTimeoutRegister = 0x0938;  // milliseconds
constexpr guint64 kControlChannelPrivilegeRegister = 0x0a00;
constexpr guint32 kControlGranted = 0x3;  // exclusive or control access

constexpr std::chrono::milliseconds kShortestPeriod(50);
constexpr std::chrono::milliseconds kDefaultTimeout(3000);

using Clock = std::chrono::steady_clock;

}  // namespace

Heartbeat::Heartbeat(ArvDevice* device, std::function<void()> onLost)
    : device_(ARV_DEVICE(g_object_ref(device))),
      onLost_(std::move(onLost)),
      thread_([this] { run(); }) {}

Heartbeat::~Heartbeat() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    g_object_unref(device_);
}

void Heartbeat::refresh() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        refresh_ = true;
    }
    wake_.notify_all();
}

bool Heartbeat::pause(std::chrono::milliseconds period) {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, period, [this] { return stop_ || refresh_; });
    refresh_ = false;
    return !stop_;
}

void Heartbeat::readTimeout(std::chrono::milliseconds& timeout) {
    GError* error = nullptr;
    guint32 milliseconds = 0;
    arv_device_read_register(device_, kHeartbeatTimeoutRegister, &milliseconds, &error);
    if (takeStatus(error) == TSR_OK && milliseconds > 0) {
        timeout = std::chrono::milliseconds(milliseconds);
    }
}

void Heartbeat::run() {
    std::chrono::milliseconds timeout = kDefaultTimeout;
    readTimeout(timeout);
    Clock::time_point lastAnswer = Clock::now();
    while (pause(std::max(kShortestPeriod, timeout / 3))) {
        GError* error = nullptr;
        guint32 privilege = 0;
        arv_device_read_register(device_, kControlChannelPrivilegeRegister, &privilege, &error);
        if (takeStatus(error) != TSR_OK) {
            if (Clock::now() - lastAnswer > timeout) {
                onLost_();
                return;
            }
            continue;
        }
        lastAnswer = Clock::now();
        if ((privilege & kControlGranted) == 0) {
            onLost_();
            return;
        }
        readTimeout(timeout);
    }
}

}  // namespace gige
}  // namespace tssdk
