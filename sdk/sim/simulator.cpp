#include "simulator.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "simdevice.h"

namespace tssdk::sim {

namespace {

// Larger than any scene worth writing; a bound on what one file may take.
constexpr off_t kMaxSceneBytes = 16 * 1024 * 1024;

std::string fileKind(mode_t mode)
{
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string tooLarge(off_t size)
{
    return std::to_string(size) + " bytes is more than a scene file may have (" +
           std::to_string(kMaxSceneBytes) + ")";
}

// A file that grows while it is read stops at one byte past the limit, and
// is then refused as too large.
bool readAll(int fd, std::string& out, std::string& error)
{
    out.clear();
    char buffer[65536];
    while (out.size() <= static_cast<size_t>(kMaxSceneBytes)) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = std::strerror(errno);
            return false;
        }
        if (got == 0) {
            return true;
        }
        out.append(buffer, static_cast<size_t>(got));
    }
    error = tooLarge(static_cast<off_t>(out.size()));
    return false;
}

// Reads a regular file of at most kMaxSceneBytes. Opened without blocking, so
// that a FIFO with no writer cannot hold up the first SDK call, and checked
// on the opened file itself, not on its name.
bool readFile(const char* path, std::string& out, std::string& error)
{
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = false;
    if (::fstat(fd, &info) != 0) {
        error = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        error = fileKind(info.st_mode) + ", not a scene file";
    } else if (info.st_size > kMaxSceneBytes) {
        error = tooLarge(info.st_size);
    } else {
        ok = readAll(fd, out, error);
    }
    ::close(fd);
    return ok;
}

}  // namespace

Simulator& Simulator::instance()
{
    // Never destroyed: its threads may still run while the process exits.
    static Simulator* simulator = new Simulator();
    return *simulator;
}

Simulator::Simulator()
{
    const char* path = std::getenv("TSSDK_SIM_SCENE");
    std::string error;
    if (path == nullptr || *path == '\0') {
        loadScene(builtinSceneJson(), error);
        return;
    }
    std::string json;
    if (!readFile(path, json, error)) {
        std::fprintf(stderr,
                     "libTSSDK: cannot read scene file %s: %s; the simulator lists no device\n",
                     path, error.c_str());
        return;
    }
    if (loadScene(json, error) != TSR_OK) {
        std::fprintf(stderr, "libTSSDK: refused scene file %s: %s; the simulator lists no device\n",
                     path, error.c_str());
    }
}

int Simulator::loadScene(const std::string& json, std::string& error)
{
    std::lock_guard<std::mutex> lock(loadMutex_);
    Scene scene;
    const bool parsed = parseScene(json, scene, error);
    install(parsed ? std::move(scene) : Scene());
    return parsed ? TSR_OK : TSR_E_INVALID_PARAMETER;
}

void Simulator::install(Scene scene)
{
    scheduler_.cancel();
    std::vector<std::shared_ptr<SimCamera>> fresh;
    faults_.clearAll();
    for (auto& spec : scene.cameras) {
        for (const SceneFailure& f : spec.failures) {
            faults_.set(spec.key, f.function, f.feature, f.status, f.count);
        }
        fresh.push_back(std::make_shared<SimCamera>(std::move(spec)));
    }
    std::vector<std::shared_ptr<SimCamera>> old;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        old.swap(cameras_);
        cameras_ = std::move(fresh);
    }
    // Handles of the old cameras become stale; their holders are told.
    for (const auto& camera : old) {
        camera->remove();
    }
    scheduler_.start(std::move(scene.events), std::chrono::steady_clock::now(),
                     [this](const SceneEvent& event) {
                         if (const auto target = camera(event.key)) {
                             // An event that does not apply (already off line) is skipped.
                             event.unplug ? target->unplug() : target->plug();
                         }
                     });
}

std::vector<_TSR_DeviceInfo> Simulator::visibleDevices() const
{
    std::vector<std::shared_ptr<SimCamera>> cameras;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cameras = cameras_;
    }
    std::vector<_TSR_DeviceInfo> out;
    for (const auto& camera : cameras) {
        if (camera->visible()) {
            out.emplace_back();
            camera->info(out.back());
        }
    }
    return out;
}

std::shared_ptr<SimCamera> Simulator::camera(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& camera : cameras_) {
        if (camera->key() == key) {
            return camera;
        }
    }
    return nullptr;
}

int Simulator::createDevice(const std::string& key, std::unique_ptr<Device>& out)
{
    const auto target = camera(key);
    if (!target || !target->visible()) {
        return TSR_E_NOT_FOUND;
    }
    out = std::make_unique<SimDevice>(target, nextDevice_++);
    return TSR_OK;
}

int Simulator::beforeCall(const CallRecord& call)
{
    log_.record(call);
    return faults_.take(call.key, call.function, call.feature);
}

}  // namespace tssdk::sim
