// CPU time per frame on the GigE path: the plugin on libTSSDK's GigE backend,
// polled as a host polls it, against a minimal consumer written directly on
// Aravis, both on the same fake camera (the GigE tests' peer) in one run.
//
// The fake cameras answer broadcasts, so this program refuses to run outside
// a private network namespace with nothing but loopback; bench/run.sh starts
// it under unshare -n with TSSDK_BACKEND=gige.
//
// CPU time is the whole process's (every thread: the stream's, the SDK's, the
// host's), user plus system, over a window, divided by the frames the
// consumer received. Both consumers end with the frame in an image of their
// own: the plugin copies it in and the host copies it out (GetImage), the raw
// consumer copies it once out of Aravis's buffer.
#include <arv.h>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framesizes.h"
#include "peerprocess.h"
#include "tarsiercamera.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto window = std::chrono::seconds(6);
constexpr auto warmUp = std::chrono::milliseconds(500);
// The fake camera's highest rate; the plugin reaches it with speed step 4.
constexpr double frameRate = 100.0;
constexpr int fullSpeedStep = 4;
// A host polls on a timer; twice per frame period at 100 frames a second.
constexpr auto poll = std::chrono::milliseconds(5);
constexpr int rawBuffers = 8;
constexpr gint64 heartbeatTimeoutMs = 3000;
// As the GigE backend sets it, so both consumers lose no frames to the socket.
constexpr int socketBufferBytes = 4 * 1024 * 1024;

const char* const cameraAddress = "127.0.0.2";
const char* const cameraSerial = "TS900001";

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU seconds (user and system) of each thread of this process, by name, so
// that a result can say where the time goes.
std::map<std::string, double> threadCpuSeconds()
{
    std::map<std::string, double> byName;
    const double tick = double(sysconf(_SC_CLK_TCK));
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return byName;
    while (const dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.')
            continue;
        std::ifstream stat(std::string("/proc/self/task/") + task->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        // "pid (name) state ..." with utime and stime the 14th and 15th fields.
        const size_t open = line.find('(');
        const size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        for (int i = 3; i < 14 && rest >> field; ++i) {
        }
        double utime = 0;
        double stime = 0;
        rest >> utime >> stime;
        byName[line.substr(open + 1, close - open - 1)] += (utime + stime) / tick;
    }
    closedir(tasks);
    return byName;
}

struct Measured {
    long frames = 0;
    double cpuSeconds = 0;
    std::map<std::string, double> startByThread;
    std::map<std::string, double> endByThread;
    QString error;

    // Per frame and thread over the window, for standard error.
    void printBreakdown(const char* consumer, const char* size) const
    {
        std::fprintf(stderr, "%s %s, CPU us per frame by thread:", consumer, size);
        for (const auto& [name, seconds] : endByThread) {
            const auto start = startByThread.find(name);
            const double spent = seconds - (start == startByThread.end() ? 0 : start->second);
            if (frames && spent > 0)
                std::fprintf(stderr, " %s %.1f", name.c_str(), spent * 1e6 / double(frames));
        }
        std::fprintf(stderr, "\n");
    }

    double microsPerFrame() const { return frames ? cpuSeconds * 1e6 / double(frames) : 0; }
};

Measured throughPlugin(const FrameSize& size)
{
    Measured measured;
    _cameraInfo info;
    qstrncpy(info.cameraKey, (QByteArray("Tarsier-TS-GV1-") + cameraSerial).constData(),
             sizeof info.cameraKey);
    TarsierCamera factory;
    std::unique_ptr<TarsierCamera> camera(static_cast<TarsierCamera*>(factory.CreateNewCamera(info)));
    if (!camera->CameraOpen()) {
        measured.error = QStringLiteral("CameraOpen failed on the fake camera");
        return measured;
    }
    camera->CameraSetSpeed(fullSpeedStep);
    if (!camera->CameraStart()) {
        measured.error = QStringLiteral("CameraStart failed on the fake camera");
        camera->CameraClose();
        return measured;
    }

    std::vector<unsigned char> image(size.bytes());
    int fps = 0;
    // Frames of the stream's first moments are not measured.
    std::this_thread::sleep_for(warmUp);
    camera->CheckFPS(fps);
    measured.startByThread = threadCpuSeconds();
    const double cpuStart = processCpuSeconds();
    const Clock::time_point end = Clock::now() + window;
    while (Clock::now() < end) {
        camera->GetImage(image.data());
        std::this_thread::sleep_for(poll);
    }
    camera->CheckFPS(fps);
    measured.cpuSeconds = processCpuSeconds() - cpuStart;
    measured.endByThread = threadCpuSeconds();
    measured.frames = fps;
    camera->CameraStop();
    camera->CameraClose();
    return measured;
}

// Takes a failed Aravis call's error into the measurement; true when it failed.
bool failed(GError*& error, Measured& measured, const char* what)
{
    if (!error)
        return false;
    measured.error = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(error->message));
    g_clear_error(&error);
    return true;
}

// The camera as the plugin configures it, for Aravis's own stream.
bool configure(ArvDevice* device, Measured& measured)
{
    GError* error = nullptr;
    // The plugin leaves the camera with a heartbeat timeout of 1000 ms, too
    // short for Aravis's own heartbeat: the camera would drop the stream
    // between heartbeats. The camera's factory timeout suits it.
    arv_device_set_integer_feature_value(device, "GevHeartbeatTimeout", heartbeatTimeoutMs, &error);
    if (failed(error, measured, "GevHeartbeatTimeout"))
        return false;
    arv_device_set_string_feature_value(device, "PixelFormat", "Mono8", &error);
    if (failed(error, measured, "PixelFormat"))
        return false;
    arv_device_set_boolean_feature_value(device, "AcquisitionFrameRateEnable", TRUE, &error);
    if (failed(error, measured, "AcquisitionFrameRateEnable"))
        return false;
    arv_device_set_float_feature_value(device, "AcquisitionFrameRate", frameRate, &error);
    return !failed(error, measured, "AcquisitionFrameRate");
}

// Pops frames until the time is up, copies each into the image and gives the
// buffer back; the number of whole frames.
long consume(ArvStream* stream, std::vector<unsigned char>& image, Clock::time_point until)
{
    constexpr guint64 popTimeoutUs = 100000;
    long frames = 0;
    while (Clock::now() < until) {
        ArvBuffer* buffer = arv_stream_timeout_pop_buffer(stream, popTimeoutUs);
        if (!buffer)
            continue;
        if (arv_buffer_get_status(buffer) == ARV_BUFFER_STATUS_SUCCESS) {
            size_t bytes = 0;
            const void* data = arv_buffer_get_image_data(buffer, &bytes);
            std::memcpy(image.data(), data, std::min(bytes, image.size()));
            ++frames;
        }
        arv_stream_push_buffer(stream, buffer);
    }
    return frames;
}

Measured throughAravis(const FrameSize& size)
{
    Measured measured;
    GError* error = nullptr;
    ArvCamera* camera = arv_camera_new(cameraAddress, &error);
    if (failed(error, measured, "arv_camera_new"))
        return measured;
    ArvDevice* device = arv_camera_get_device(camera);
    ArvStream* stream = nullptr;
    if (configure(device, measured)) {
        stream = arv_device_create_stream(device, nullptr, nullptr, &error);
        failed(error, measured, "arv_device_create_stream");
    }
    if (stream) {
        g_object_set(stream, "socket-buffer", ARV_GV_STREAM_SOCKET_BUFFER_FIXED,
                     "socket-buffer-size", socketBufferBytes, nullptr);
        const guint payload = arv_camera_get_payload(camera, &error);
        if (!failed(error, measured, "arv_camera_get_payload")) {
            for (int i = 0; i < rawBuffers; ++i)
                arv_stream_push_buffer(stream, arv_buffer_new_allocate(payload));
            arv_camera_start_acquisition(camera, &error);
        }
    }
    if (measured.error.isEmpty() && !failed(error, measured, "arv_camera_start_acquisition")) {
        std::vector<unsigned char> image(size.bytes());
        // Frames of the stream's first moments are not measured.
        consume(stream, image, Clock::now() + warmUp);
        measured.startByThread = threadCpuSeconds();
        const double cpuStart = processCpuSeconds();
        measured.frames = consume(stream, image, Clock::now() + window);
        measured.cpuSeconds = processCpuSeconds() - cpuStart;
        measured.endByThread = threadCpuSeconds();
        arv_camera_stop_acquisition(camera, &error);
        g_clear_error(&error);
    }
    if (stream)
        g_object_unref(stream);
    g_object_unref(camera);
    return measured;
}

void BM_GigeCpuPerFrame(benchmark::State& state)
{
    if (!insidePrivateNetwork()) {
        state.SkipWithError("needs a private loopback-only network namespace (bench/run.sh)");
        return;
    }
    const FrameSize& size = frameSizes[state.range(0)];
    PeerProcess peer;
    const PeerCameraSpec spec{QString::fromLatin1(cameraAddress), QString::fromLatin1(cameraSerial),
                              QStringLiteral("02:54:53:00:90:01"),
                              QStringLiteral("width=%1,height=%2").arg(size.width).arg(size.height)};
    if (!peer.start({spec})) {
        state.SkipWithError(peer.errorText().toUtf8().constData());
        return;
    }

    Measured plugin;
    Measured raw;
    for (auto _ : state) {
        plugin = throughPlugin(size);
        raw = throughAravis(size);
    }
    for (const Measured* measured : {&plugin, &raw}) {
        if (!measured->error.isEmpty()) {
            state.SkipWithError(measured->error.toUtf8().constData());
            return;
        }
        if (measured->frames == 0) {
            state.SkipWithError("no frames arrived");
            return;
        }
    }
    plugin.printBreakdown("plugin", size.name);
    raw.printBreakdown("raw Aravis", size.name);
    state.counters["plugin_frames"] = double(plugin.frames);
    state.counters["raw_frames"] = double(raw.frames);
    state.counters["plugin_cpu_us_per_frame"] = plugin.microsPerFrame();
    state.counters["raw_cpu_us_per_frame"] = raw.microsPerFrame();
    state.counters["plugin_over_raw"] = plugin.microsPerFrame() / raw.microsPerFrame();
    state.SetLabel(size.name);
}

// The test peer's fake cameras are at most 4096 pixels wide and high, so the
// largest size is left out.
void peerFrameSizeArgs(benchmark::internal::Benchmark* benchmark)
{
    constexpr int peerLargestSide = 4096;
    for (int i = 0; i < frameSizeCount; ++i) {
        if (frameSizes[i].width <= peerLargestSide && frameSizes[i].height <= peerLargestSide)
            benchmark->Arg(i);
    }
}

}  // namespace

// Three runs each, on a machine whose other load moves single figures.
BENCHMARK(BM_GigeCpuPerFrame)
    ->Apply(peerFrameSizeArgs)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false)
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
