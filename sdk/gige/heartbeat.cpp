#include "heartbeat.h"

#include <algorithm>
#include <utility>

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

bool Heartbeat::pauseBeat(std::chrono::milliseconds period)
{
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, period, [&] { return stop_ || refresh_; });
    return !stop_;
}

Heartbeat::Clock::time_point Heartbeat::silenceEnds() const
{
    const Clock::time_point last{Clock::duration(lastAnswer_.load())};
    return last + 2 * std::chrono::milliseconds(timeoutMs_.load());
}

bool Heartbeat::pauseWatch()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The timeout is read after the count of its changes: a change from now
    // on ends the wait.
    const uint64_t changes = timeoutChanges_;
    wake_.wait_until(lock, silenceEnds(), [&] { return stop_ || timeoutChanges_ != changes; });
    return !stop_;
}

bool Heartbeat::readTimeout()
{
    GError* error = nullptr;
    guint32 milliseconds = 0;
    arv_device_read_register(device_, kHeartbeatTimeoutRegister, &milliseconds, &error);
    if (takeStatus(error) != TSR_OK) {
        return false;
    }
    if (milliseconds == 0 || milliseconds == timeoutMs_) {
        return true;
    }
    timeoutMs_ = milliseconds;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++timeoutChanges_;
    }
    wake_.notify_all();
    return true;
}

void Heartbeat::lose()
{
    if (!lost_.exchange(true)) {
        onLost_();
    }
}

void Heartbeat::beat()
{
    // Read again after a refresh, once the camera answers.
    bool timeoutStale = !readTimeout();
    const auto period = [this] {
        return std::max(kShortestPeriod, std::chrono::milliseconds(timeoutMs_ / 3));
    };
    while (pauseBeat(period()) && !lost_) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            timeoutStale = std::exchange(refresh_, false) || timeoutStale;
        }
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
        if (timeoutStale) {
            timeoutStale = !readTimeout();
        }
    }
}

void Heartbeat::watch()
{
    // An answer meanwhile moves the end of the allowed silence on; the watch
    // then sleeps again until the new end.
    while (pauseWatch() && !lost_) {
        if (Clock::now() > silenceEnds()) {
            lose();
        }
    }
}

}  // namespace gige
}  // namespace tssdk
