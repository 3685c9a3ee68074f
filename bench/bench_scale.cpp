// Many cameras in one host process: N simulated 1920x1080 cameras at the
// plugin's default 20 frames a second, each opened through the plugin as a
// host opens it and polled by a host thread of its own every 5 ms.
//
// A camera misses a frame when the host never sees it: replaced in the
// frame buffer before a poll fetched it (the pattern's first pixel counts
// the simulator's frames, so a gap shows), or never delivered because the
// simulator fell behind its schedule (fewer frames than 20 a second promise
// over the window). Zero missed frames over all cameras is the pass line.
//
// CPU per camera, from the per-thread times of /proc over the window: the
// host threads (polls and GetImage's copy out), the SDK's threads (the
// simulator's acquisition threads less their frame fill: delivery and the
// plugin's FrameCallback copy in, which runs on them; the SDK's other
// threads), and the simulator's frame fill. The fill runs on the
// acquisition threads too, so it is measured apart before the cameras open:
// the simulator's own fill code on one thread, a frame for each camera once
// per frame period, so that the caches hold what they would (an estimate:
// the copies of the hand-off are not there to evict the frames).
//
// Run normally, the program measures N = 1, 16, 64 and 128. Run on two CPUs
// (bench/run.sh pins it with taskset to the two idlest) it goes on past that to show where
// frames begin to be missed: the simulator holds at most 128 cameras, so
// the 128 run at higher rates (speed step 4 on cameras whose highest rate is
// the one asked for), each step adding the frames of more cameras.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "TSSDK_Sim.h"
#include "framesource.h"
#include "tarsiercamera.h"
#include "threadcpu.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int width = 1920;
constexpr int height = 1080;
constexpr double defaultRate = 20.0;  // the plugin's default configuration
constexpr int fullSpeedStep = 4;
constexpr auto pollPeriod = std::chrono::milliseconds(5);
constexpr auto warmUp = std::chrono::seconds(1);
constexpr auto window = std::chrono::seconds(3);
// One frame either side of the window may fall out of the count.
constexpr long scheduleSlack = 1;

const char* const hostThreadName = "host-poll";
const char* const acquisitionThreadName = "tsr-sim-acq";

QString cameraKey(int i) { return QStringLiteral("TSR-SCALE-%1").arg(i, 4, 10, QLatin1Char('0')); }

bool loadScene(int cameras, double maxFrameRate, QString& error)
{
    QString list;
    for (int i = 0; i < cameras; ++i) {
        list += QStringLiteral(
                    R"(%1{"key": "%2", "manufacturerInfo": "Tarsier Technology",
                       "width": %3, "height": %4, "maxFrameRate": %5})")
                    .arg(i ? QStringLiteral(",") : QString(), cameraKey(i))
                    .arg(width)
                    .arg(height)
                    .arg(maxFrameRate);
    }
    const QByteArray scene = QStringLiteral(R"({"cameras": [%1]})").arg(list).toUtf8();
    if (TSR_Sim_LoadScene(scene.constData()) == TSR_OK) return true;
    error = QStringLiteral("scene refused: %1").arg(QString::fromUtf8(TSR_Sim_LastError()));
    return false;
}

// One camera and its host thread, which polls GetImage on a fixed schedule
// and counts the frames it saw skipped.
class PolledCamera {
public:
    PolledCamera(TarsierCamera& factory, int index) : image(std::size_t(width) * height)
    {
        _cameraInfo info;
        qstrncpy(info.cameraKey, cameraKey(index).toLatin1().constData(), sizeof info.cameraKey);
        camera.reset(static_cast<TarsierCamera*>(factory.CreateNewCamera(info)));
    }
    ~PolledCamera()
    {
        stop = true;
        if (host.joinable()) host.join();
        camera->CameraStop();
        camera->CameraClose();
    }
    PolledCamera(const PolledCamera&) = delete;
    PolledCamera& operator=(const PolledCamera&) = delete;

    bool start(bool fullSpeed)
    {
        if (!camera->CameraOpen()) return false;
        if (fullSpeed) camera->CameraSetSpeed(fullSpeedStep);
        if (!camera->CameraStart()) return false;
        host = std::thread([this] { poll(); });
        return true;
    }

    TarsierCamera& tarsier() { return *camera; }
    long skippedFrames() const { return skipped; }

private:
    void poll()
    {
        nameThisThread(hostThreadName);
        int last = -1;
        Clock::time_point next = Clock::now();
        while (!stop) {
            if (camera->GetImage(image.data())) {
                const int first = image[0];
                if (last >= 0) skipped += (first - last - 1 + 256) % 256;
                last = first;
            }
            // A late wake-up does not make the next polls come faster.
            next = std::max(next + pollPeriod, Clock::now());
            std::this_thread::sleep_until(next);
        }
    }

    std::unique_ptr<TarsierCamera> camera;
    std::vector<unsigned char> image;
    std::atomic<bool> stop{false};
    std::atomic<long> skipped{0};
    std::thread host;
};

double threadCpuNow()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// CPU seconds of one frame fill, with the caches as the cameras leave them:
// a frame of each camera (up to twice the last-level cache, past which every
// frame comes cold from memory) filled in turn once per frame period.
double fillSecondsPerFrame(int cameras, double frameRate)
{
    const long cache = sysconf(_SC_LEVEL3_CACHE_SIZE);
    const std::size_t frameBytes = std::size_t(width) * height;
    const std::size_t spanned = 2 * std::size_t(cache > 0 ? cache : 32L << 20) / frameBytes + 1;
    std::vector<std::vector<unsigned char>> frames(std::min<std::size_t>(cameras, spanned));
    const tssdk::sim::FrameSource source;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / frameRate));
    constexpr int periods = 5;
    // The first round only brings the frames' pages in.
    for (std::size_t i = 0; i < frames.size(); ++i)
        source.fill(frames[i], width, height, i, false, false);
    double spent = 0;
    uint64_t n = 0;
    for (int round = 0; round < periods; ++round) {
        const Clock::time_point next = Clock::now() + period;
        const double start = threadCpuNow();
        for (auto& frame : frames) source.fill(frame, width, height, n++, false, false);
        spent += threadCpuNow() - start;
        std::this_thread::sleep_until(next);
    }
    return spent / double(n);
}

int allowedCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

void BM_SimCameras(benchmark::State& state)
{
    const int count = int(state.range(0));
    const double frameRate = double(state.range(1));
    QString error;
    const double fillSeconds = fillSecondsPerFrame(count, frameRate);
    // The default rate needs no speed step; the scene leaves room above it.
    const bool fullSpeed = frameRate != defaultRate;
    if (!loadScene(count, fullSpeed ? frameRate : 60.0, error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }

    long missed = 0;
    int camerasMissing = 0;
    double framesPerSecond = 0;  // of all cameras
    ThreadCpu spent;
    double seconds = 0;
    for (auto _ : state) {
        TarsierCamera factory;
        std::vector<std::unique_ptr<PolledCamera>> cameras;
        for (int i = 0; i < count && error.isEmpty(); ++i) {
            cameras.push_back(std::make_unique<PolledCamera>(factory, i));
            if (!cameras.back()->start(fullSpeed))
                error = QStringLiteral("camera %1 did not start").arg(i);
        }
        if (!error.isEmpty()) break;
        char rate[32] = {};
        TSR_Sim_GetFeature(cameraKey(0).toLatin1().constData(), "AcquisitionFrameRate", rate,
                           sizeof rate);
        if (QByteArray(rate).toDouble() != frameRate) {
            error = QStringLiteral("the cameras run at %1 fps").arg(QLatin1String(rate));
            break;
        }
        std::this_thread::sleep_for(warmUp);

        // Each camera's frames are counted from its own CheckFPS to the next.
        std::vector<Clock::time_point> countedFrom;
        std::vector<long> skipped;
        int ignored = 0;
        for (auto& camera : cameras) {
            camera->tarsier().CheckFPS(ignored);
            countedFrom.push_back(Clock::now());
            skipped.push_back(camera->skippedFrames());
        }
        const ThreadCpu start = threadCpuSeconds();
        const Clock::time_point begin = Clock::now();
        std::this_thread::sleep_for(window);
        const ThreadCpu end = threadCpuSeconds();
        seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        spent = threadCpuSpent(start, end);

        for (std::size_t i = 0; i < cameras.size(); ++i) {
            int frames = 0;
            cameras[i]->tarsier().CheckFPS(frames);
            const double counted =
                std::chrono::duration<double>(Clock::now() - countedFrom[i]).count();
            framesPerSecond += double(frames) / counted;
            const long promised = long(frameRate * counted);
            const long shortfall = std::max(0L, promised - scheduleSlack - frames);
            const long cameraMissed = cameras[i]->skippedFrames() - skipped[i] + shortfall;
            missed += cameraMissed;
            camerasMissing += cameraMissed > 0 ? 1 : 0;
        }
    }
    if (!error.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }

    double host = 0;
    double acquisition = 0;
    double sdkOther = 0;
    double other = 0;
    for (const auto& [name, cpu] : spent) {
        if (name == hostThreadName)
            host += cpu;
        else if (name == acquisitionThreadName)
            acquisition += cpu;
        else if (name.rfind("tsr-", 0) == 0)
            sdkOther += cpu;
        else
            other += cpu;
    }
    const double fill = fillSeconds * framesPerSecond * seconds;
    // Microseconds of CPU per camera and second of the window.
    const auto perCamera = [&](double cpu) { return cpu * 1e6 / seconds / double(count); };
    state.counters["cpus"] = allowedCpus();
    state.counters["cameras"] = count;
    state.counters["fps"] = frameRate;
    state.counters["missed_frames"] = double(missed);
    state.counters["cameras_missing_frames"] = camerasMissing;
    state.counters["fps_per_camera"] = framesPerSecond / double(count);
    state.counters["host_us_per_s"] = perCamera(host);
    state.counters["sdk_us_per_s"] = perCamera(acquisition - fill + sdkOther);
    state.counters["fill_us_per_s"] = perCamera(fill);
    state.counters["other_us_per_s"] = perCamera(other);
    state.counters["fill_us_per_frame"] = fillSeconds * 1e6;
    state.counters["process_cpu_percent"] = (host + acquisition + sdkOther + other) * 100 / seconds;
    state.SetLabel(missed == 0 ? "pass" : "missed frames");
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const bool twoCpus = allowedCpus() == 2;
    // Cameras and frames a second.
    std::vector<std::pair<int, int>> runs = {{1, 20}, {16, 20}, {64, 20}, {128, 20}};
    if (twoCpus) {
        for (const int rate : {30, 40, 45, 50, 60}) runs.push_back({128, rate});
    }
    auto* benchmark = benchmark::RegisterBenchmark(
        twoCpus ? "BM_SimCamerasOnTwoCpus" : "BM_SimCameras", BM_SimCameras);
    for (const auto& [cameras, rate] : runs) benchmark->Args({cameras, rate});
    benchmark->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
