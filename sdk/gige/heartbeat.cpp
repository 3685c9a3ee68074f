#include "heartbeat.h"

#include <algorithm>

#include "TSSDK.h"
#include "aravisstatus.h"
#include "threadname.h"

namespace tssdk {
namespace gige {

namespace {

// GigE Vision bootstrap registers.
constexpr guint64 kHeartbeatTimeoutRegister = 0x0938;  // milliseconds
constexpr guint64 kControlChannelPrivilegeRegister = 0x0a00;
constexpr guint32 kControlGranted = 0x3;  // exclusive or control access

constexpr int64_t kDefaultTimeoutMs = 3000;  // the standard's default
constexpr std::chrono::milliseconds kShortestPeriod(50);
constexpr std::chrono::milliseconds kWatchPeriod(100);

}  // namespace

Heartbeat::Heartbeat(ArvDevice* device, std::function<void()> onLost)
    : device_(ARV_DEVICE(g_object_ref(device))),
      onLost_(std::move(onLost)),
      timeoutMs_(kDefaultTimeoutMs),
      lastAnswer_(Clock::now().time_since_epoch().count()),
      beater_([this] {
          nameThisThread("tsr-heartbeat");
          beat();
      }),
      watcher_([this] {
          nameThisThread("tsr-hb-watch");
          watch();
      })
{
}

Heartbeat::~Heartbeat()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    beater_.join();
    watcher_.join();
    g_object_unref(device_);
}

void Heartbeat::refresh()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        refresh_ = true;
    }
    wake_.notify_all();
}

bool Heartbeat::pause(std::chrono::milliseconds period, bool wakeOnRefresh)
{
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, period, [&] { return stop_ || (wakeOnRefresh && refresh_); });
    if (wakeOnRefresh) {
        refresh_ = false;
    }
    return !stop_;
}

void Heartbeat::readTimeout()
{
    GError* error = nullptr;
    guint32 milliseconds = 0;
    arv_device_read_register(device_, kHeartbeatTimeoutRegister, &milliseconds, &error);
    if (takeStatus(error) == TSR_OK && milliseconds > 0) {
        timeoutMs_ = milliseconds;
    }
}

void Heartbeat::lose()
{
    if (!lost_.exchange(true)) {
        onLost_();
    }
}

void Heartbeat::beat()
{
    readTimeout();
    const auto period = [this] {
        return std::max(kShortestPeriod, std::chrono::milliseconds(timeoutMs_ / 3));
    };
    while (pause(period(), true) && !lost_) {
        GError* error = nullptr;
        guint32 privilege = 0;
        arv_device_read_register(device_, kControlChannelPrivilegeRegister, &privilege, &error);
        if (takeStatus(error) != TSR_OK) {
            continue;  // the watch decides when silence means a lost link
        }
        lastAnswer_ = Clock::now().time_since_epoch().count();
        if ((privilege & kControlGranted) == 0) {
            lose();
            return;
        }
        readTimeout();
    }
}

void Heartbeat::watch()
{
    while (pause(kWatchPeriod, false) && !lost_) {
        const Clock::time_point last{Clock::duration(lastAnswer_.load())};
        if (Clock::now() - last > 2 * std::chrono::milliseconds(timeoutMs_)) {
            lose();
        }
    }
}

}  // namespace gige
}  // namespace tssdk
