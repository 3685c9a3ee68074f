// CPU time per frame on the GigE path: the plugin on libTSSDK's GigE backend,
// polled as a host polls it, against two consumers written directly on
// Aravis, all on the same fake camera in one run: the GigE tests' peer, and
// Aravis's own fake camera (arv-fake-gv-camera-0.8, from aravis-tools).
//
// The fake cameras answer broadcasts, so this program refuses to run outside
// a private network namespace with nothing but loopback; bench/run.sh starts
// it under unshare -n with TSSDK_BACKEND=gige.
//
// CPU time is the whole process's (every thread: the stream's, the SDK's, the
// host's), user plus system, over a window, divided by the frames the
// consumer received. The two-copy consumer does what the plugin's design
// does: Aravis's stream thread copies each frame into a latest-frame buffer
// under a lock, and the host thread copies it out under the same lock when it
// polls, every 5 ms as the plugin's host does. The one-copy consumer pops
// each frame and copies it once into its own image. All copies are the
// plugin's frame copy. The camera's stream packet size is read while each
// consumer streams, and must be the same for all three.
#include <arpa/inet.h>
#include <arv.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framecopy.h"
#include "framesizes.h"
#include "peerprocess.h"
#include "tarsiercamera.h"
#include "threadcpu.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto window = std::chrono::seconds(3);
constexpr auto warmUp = std::chrono::milliseconds(500);
// The cameras' rate: their highest, which the plugin selects with speed step
// 4. The peer's is 100 frames a second; Aravis's fake camera's is 1000, more
// than it can send, so it sends as fast as it can.
constexpr double peerFrameRate = 100.0;
constexpr int fullSpeedStep = 4;
// A host polls on a timer; twice per frame period at 100 frames a second.
constexpr auto poll = std::chrono::milliseconds(5);
constexpr gint64 heartbeatTimeoutMs = 3000;
// As the GigE backend sets it, so that no consumer loses frames to the socket.
constexpr int socketBufferBytes = 4 * 1024 * 1024;

// Aravis's buffers for a payload, as many as the GigE backend gives its
// stream: as many as fit in 32 MiB, from 4 to 16.
guint64 poolSize(guint payload)
{
    constexpr guint64 budget = 32 * 1024 * 1024;
    return std::min<guint64>(16, std::max<guint64>(4, budget / std::max(payload, 1u)));
}

// GigE Vision: the control port, and the first stream channel's packet size
// register (size in its low 16 bits).
constexpr uint16_t controlPort = 3956;
constexpr uint32_t streamPacketSizeRegister = 0x0d04;

struct FakeCamera {
    const char* name;
    const char* address;
    const char* serial;
    const char* key;
    int largestSide;
};

const FakeCamera peerCamera{"test peer", "127.0.0.2", "TS900001", "Tarsier-TS-GV1-TS900001", 4096};
const FakeCamera aravisCamera{"Aravis fake camera", "127.0.0.3", "GV01", "Aravis-Fake-GV01", 2048};
const FakeCamera* const cameras[] = {&peerCamera, &aravisCamera};

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A register of the camera, read with one GVCP READREG from a socket of our
// own: reading needs no control of the camera. False when no answer came.
bool readRegister(const char* address, uint32_t which, uint32_t& value)
{
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (socket < 0) return false;
    timeval timeout{0, 200000};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in camera{};
    camera.sin_family = AF_INET;
    camera.sin_port = htons(controlPort);
    inet_pton(AF_INET, address, &camera.sin_addr);
    // Key 0x42, acknowledge wanted, READREG_CMD, 4 bytes of payload, id 1.
    const uint32_t request[3] = {htonl(0x42010080), htonl(0x00040001), htonl(which)};
    uint32_t answer[3] = {};
    bool answered = false;
    if (sendto(socket, request, sizeof request, 0, reinterpret_cast<const sockaddr*>(&camera),
               sizeof camera) == sizeof request &&
        recv(socket, answer, sizeof answer, 0) == sizeof answer &&
        (ntohl(answer[0]) & 0xffff) == 0x0081) {
        value = ntohl(answer[2]);
        answered = true;
    }
    close(socket);
    return answered;
}

// The camera's stream packet size; 0 when the camera did not answer.
uint32_t streamPacketSize(const char* address)
{
    uint32_t value = 0;
    return readRegister(address, streamPacketSizeRegister, value) ? value & 0xffff : 0;
}

struct Measured {
    long frames = 0;
    double cpuSeconds = 0;
    double windowSeconds = 0;
    uint32_t packetSize = 0;
    ThreadCpu spent;
    QString error;

    // Per frame and thread over the window, for standard error.
    void printBreakdown(const char* consumer, const FakeCamera& camera, const char* size) const
    {
        std::fprintf(stderr, "%s, %s %s, CPU us per frame by thread:", consumer, camera.name, size);
        for (const auto& [name, seconds] : spent) {
            if (frames && seconds > 0)
                std::fprintf(stderr, " %s %.1f", name.c_str(), seconds * 1e6 / double(frames));
        }
        std::fprintf(stderr, "\n");
    }

    double microsPerFrame() const { return frames ? cpuSeconds * 1e6 / double(frames) : 0; }
    // The SDK's heartbeat and watch threads, in CPU microseconds per second.
    double helperMicrosPerSecond() const
    {
        double helpers = 0;
        for (const char* name : {"tsr-heartbeat", "tsr-hb-watch"}) {
            const auto found = spent.find(name);
            helpers += found == spent.end() ? 0 : found->second;
        }
        return windowSeconds > 0 ? helpers * 1e6 / windowSeconds : 0;
    }
};

// Measures the window after a warm-up: CPU of the process and of each
// thread, the packet size halfway, and the frames counted from
// startCounting() to count().
template <typename Consume, typename StartCounting, typename Count>
void measureWindow(Measured& measured, const FakeCamera& camera, Consume consume,
                   StartCounting startCounting, Count count)
{
    consume(Clock::now() + warmUp);
    startCounting();
    const ThreadCpu start = threadCpuSeconds();
    const double cpuStart = processCpuSeconds();
    const Clock::time_point begin = Clock::now();
    consume(begin + window / 2);
    measured.packetSize = streamPacketSize(camera.address);
    consume(begin + window);
    measured.cpuSeconds = processCpuSeconds() - cpuStart;
    measured.windowSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
    measured.spent = threadCpuSpent(start, threadCpuSeconds());
    measured.frames = count();
}

Measured throughPlugin(const FakeCamera& fake, const FrameSize& size)
{
    Measured measured;
    _cameraInfo info;
    qstrncpy(info.cameraKey, fake.key, sizeof info.cameraKey);
    TarsierCamera factory;
    std::unique_ptr<TarsierCamera> camera(
        static_cast<TarsierCamera*>(factory.CreateNewCamera(info)));
    if (!camera->CameraOpen()) {
        measured.error =
            QStringLiteral("CameraOpen failed on the %1").arg(QLatin1String(fake.name));
        return measured;
    }
    camera->CameraSetSpeed(fullSpeedStep);
    if (!camera->CameraStart()) {
        measured.error =
            QStringLiteral("CameraStart failed on the %1").arg(QLatin1String(fake.name));
        camera->CameraClose();
        return measured;
    }

    std::vector<unsigned char> image(size.bytes());
    int fps = 0;
    measureWindow(
        measured, fake,
        [&](Clock::time_point until) {
            while (Clock::now() < until) {
                camera->GetImage(image.data());
                std::this_thread::sleep_for(poll);
            }
        },
        [&] { camera->CheckFPS(fps); },
        [&] {
            camera->CheckFPS(fps);
            return long(fps);
        });
    camera->CameraStop();
    camera->CameraClose();
    return measured;
}

// Takes a failed Aravis call's error into the measurement; true when it failed.
bool failed(GError*& error, Measured& measured, const char* what)
{
    if (!error) return false;
    measured.error =
        QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(error->message));
    g_clear_error(&error);
    return true;
}

// The camera as the plugin configures it, for Aravis's own stream. Aravis's
// fake camera runs at its highest rate, as speed step 4 sets it; it has no
// heartbeat timeout feature.
bool configure(const FakeCamera& fake, ArvDevice* device, Measured& measured)
{
    GError* error = nullptr;
    if (&fake != &peerCamera) {
        double lowest = 0;
        double highest = 0;
        arv_device_get_float_feature_bounds(device, "AcquisitionFrameRate", &lowest, &highest,
                                            &error);
        if (failed(error, measured, "AcquisitionFrameRate bounds")) return false;
        arv_device_set_float_feature_value(device, "AcquisitionFrameRate", highest, &error);
        return !failed(error, measured, "AcquisitionFrameRate");
    }
    // The plugin leaves the camera with a heartbeat timeout of 1000 ms, too
    // short for Aravis's own heartbeat: the camera would drop the stream
    // between heartbeats. The camera's factory timeout suits it.
    arv_device_set_integer_feature_value(device, "GevHeartbeatTimeout", heartbeatTimeoutMs, &error);
    if (failed(error, measured, "GevHeartbeatTimeout")) return false;
    arv_device_set_string_feature_value(device, "PixelFormat", "Mono8", &error);
    if (failed(error, measured, "PixelFormat")) return false;
    arv_device_set_boolean_feature_value(device, "AcquisitionFrameRateEnable", TRUE, &error);
    if (failed(error, measured, "AcquisitionFrameRateEnable")) return false;
    arv_device_set_float_feature_value(device, "AcquisitionFrameRate", peerFrameRate, &error);
    return !failed(error, measured, "AcquisitionFrameRate");
}

// The latest-frame buffer of the two-copy consumer, as the plugin keeps it.
struct LatestFrame {
    explicit LatestFrame(std::size_t bytes) : buffer(allocatePageBuffer(bytes)), bytes(bytes) {}

    // On Aravis's stream thread, as the SDK delivers: the frame copied in,
    // then the buffers queued before it go back into the pool.
    static void onStreamEvent(void* self, ArvStreamCallbackType type, ArvBuffer* buffer)
    {
        auto* latest = static_cast<LatestFrame*>(self);
        ArvStream* stream = latest->stream;
        if (type != ARV_STREAM_CALLBACK_TYPE_BUFFER_DONE || !buffer || !stream) return;
        if (arv_buffer_get_status(buffer) == ARV_BUFFER_STATUS_SUCCESS) {
            size_t size = 0;
            const void* data = arv_buffer_get_image_data(buffer, &size);
            std::lock_guard<std::mutex> lock(latest->mutex);
            copyFrame(latest->buffer.get(), static_cast<const unsigned char*>(data),
                      std::min(size, latest->bytes));
            latest->fresh = true;
            ++latest->frames;
        }
        while (ArvBuffer* done = arv_stream_try_pop_buffer(stream))
            arv_stream_push_buffer(stream, done);
    }

    // On the host's thread: the frame copied out when a new one came.
    bool copyOut(unsigned char* image)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const bool copied = fresh;
        if (fresh) copyFrame(image, buffer.get(), bytes);
        fresh = false;
        return copied;
    }

    PageBuffer buffer;
    const std::size_t bytes;
    std::mutex mutex;
    bool fresh = false;
    std::atomic<long> frames{0};
    std::atomic<ArvStream*> stream{nullptr};
};

// Pops frames until the time is up, copies each into the image and gives the
// buffer back; the number of whole frames.
long popAndCopy(ArvStream* stream, std::vector<unsigned char>& image, Clock::time_point until)
{
    constexpr guint64 popTimeoutUs = 100000;
    long frames = 0;
    while (Clock::now() < until) {
        ArvBuffer* buffer = arv_stream_timeout_pop_buffer(stream, popTimeoutUs);
        if (!buffer) continue;
        if (arv_buffer_get_status(buffer) == ARV_BUFFER_STATUS_SUCCESS) {
            size_t bytes = 0;
            const void* data = arv_buffer_get_image_data(buffer, &bytes);
            copyFrame(image.data(), static_cast<const unsigned char*>(data),
                      std::min(bytes, image.size()));
            ++frames;
        }
        arv_stream_push_buffer(stream, buffer);
    }
    return frames;
}

enum class RawCopies { One, Two };

Measured throughAravis(const FakeCamera& fake, const FrameSize& size, RawCopies copies)
{
    Measured measured;
    GError* error = nullptr;
    ArvCamera* camera = arv_camera_new(fake.address, &error);
    if (failed(error, measured, "arv_camera_new")) return measured;
    ArvDevice* device = arv_camera_get_device(camera);
    LatestFrame latest(size.bytes());
    ArvStream* stream = nullptr;
    if (configure(fake, device, measured)) {
        stream =
            copies == RawCopies::Two
                ? arv_device_create_stream(device, &LatestFrame::onStreamEvent, &latest, &error)
                : arv_device_create_stream(device, nullptr, nullptr, &error);
        failed(error, measured, "arv_device_create_stream");
    }
    if (stream) {
        g_object_set(stream, "socket-buffer", ARV_GV_STREAM_SOCKET_BUFFER_FIXED,
                     "socket-buffer-size", socketBufferBytes, nullptr);
        latest.stream = stream;
        const guint payload = arv_camera_get_payload(camera, &error);
        if (!failed(error, measured, "arv_camera_get_payload")) {
            for (guint64 i = 0; i < poolSize(payload); ++i)
                arv_stream_push_buffer(stream, arv_buffer_new_allocate(payload));
            arv_camera_start_acquisition(camera, &error);
        }
    }
    if (measured.error.isEmpty() && !failed(error, measured, "arv_camera_start_acquisition")) {
        std::vector<unsigned char> image(size.bytes());
        long popped = 0;
        long counted = 0;
        measureWindow(
            measured, fake,
            [&](Clock::time_point until) {
                if (copies == RawCopies::One) {
                    popped += popAndCopy(stream, image, until);
                    return;
                }
                while (Clock::now() < until) {
                    latest.copyOut(image.data());
                    std::this_thread::sleep_for(poll);
                }
            },
            [&] {
                popped = 0;
                counted = latest.frames;
            },
            [&] { return copies == RawCopies::One ? popped : latest.frames - counted; });
        arv_camera_stop_acquisition(camera, &error);
        g_clear_error(&error);
    }
    if (stream) {
        // The last reference: finalising joins the stream thread, which
        // uses latest until then.
        g_object_unref(stream);
    }
    g_object_unref(camera);
    return measured;
}

// Aravis's fake camera as a child process, at the size measured.
class AravisFakeCamera {
public:
    ~AravisFakeCamera()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(2000)) process.kill();
            process.waitForFinished(2000);
        }
    }

    QString start(const FrameSize& size)
    {
        const QString program = QStandardPaths::findExecutable("arv-fake-gv-camera-0.8");
        if (program.isEmpty())
            return QStringLiteral("arv-fake-gv-camera-0.8 not found (aravis-tools)");
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, {"-i", aravisCamera.address, "-s", aravisCamera.serial});
        if (!process.waitForStarted(2000))
            return QStringLiteral("arv-fake-gv-camera-0.8 did not start");
        // Up once it answers a register read.
        const Clock::time_point until = Clock::now() + std::chrono::seconds(5);
        while (streamPacketSize(aravisCamera.address) == 0) {
            if (Clock::now() > until)
                return QStringLiteral("arv-fake-gv-camera-0.8 does not answer");
        }
        return configure(size);
    }

private:
    QString configure(const FrameSize& size)
    {
        GError* error = nullptr;
        ArvCamera* camera = arv_camera_new(aravisCamera.address, &error);
        if (camera) {
            ArvDevice* device = arv_camera_get_device(camera);
            arv_device_set_integer_feature_value(device, "Width", size.width, &error);
            if (!error) arv_device_set_integer_feature_value(device, "Height", size.height, &error);
            if (!error) arv_device_set_string_feature_value(device, "PixelFormat", "Mono8", &error);
            g_object_unref(camera);
        }
        const QString why = error ? QString::fromUtf8(error->message) : QString();
        g_clear_error(&error);
        return why;
    }

    QProcess process;
};

void BM_GigeCpuPerFrame(benchmark::State& state)
{
    if (!insidePrivateNetwork()) {
        state.SkipWithError("needs a private loopback-only network namespace (bench/run.sh)");
        return;
    }
    const FakeCamera& fake = *cameras[state.range(0)];
    const FrameSize& size = frameSizes[state.range(1)];
    PeerProcess peer;
    AravisFakeCamera aravis;
    if (&fake == &peerCamera) {
        const PeerCameraSpec spec{
            QString::fromLatin1(fake.address), QString::fromLatin1(fake.serial),
            QStringLiteral("02:54:53:00:90:01"),
            QStringLiteral("width=%1,height=%2").arg(size.width).arg(size.height)};
        if (!peer.start({spec})) {
            state.SkipWithError(peer.errorText().toUtf8().constData());
            return;
        }
    } else if (const QString why = aravis.start(size); !why.isEmpty()) {
        state.SkipWithError(why.toUtf8().constData());
        return;
    }

    Measured plugin;
    Measured twoCopies;
    Measured oneCopy;
    // Each run of the three takes its turn first, so that a drift of the
    // machine's load within a repetition favours none of them.
    static int turn = 0;
    const std::function<void()> consumers[] = {
        [&] { plugin = throughPlugin(fake, size); },
        [&] { twoCopies = throughAravis(fake, size, RawCopies::Two); },
        [&] { oneCopy = throughAravis(fake, size, RawCopies::One); }};
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) consumers[(turn + i) % 3]();
        turn = (turn + 1) % 3;
    }
    for (const Measured* measured : {&plugin, &twoCopies, &oneCopy}) {
        if (!measured->error.isEmpty()) {
            state.SkipWithError(measured->error.toUtf8().constData());
            return;
        }
        if (measured->frames == 0) {
            state.SkipWithError("no frames arrived");
            return;
        }
        if (measured->packetSize == 0 || measured->packetSize != plugin.packetSize) {
            state.SkipWithError("the consumers streamed with different packet sizes");
            return;
        }
    }
    plugin.printBreakdown("plugin", fake, size.name);
    twoCopies.printBreakdown("raw Aravis, two copies", fake, size.name);
    oneCopy.printBreakdown("raw Aravis, one copy", fake, size.name);
    state.counters["packet_bytes"] = plugin.packetSize;
    state.counters["plugin_frames"] = double(plugin.frames);
    state.counters["two_copy_frames"] = double(twoCopies.frames);
    state.counters["one_copy_frames"] = double(oneCopy.frames);
    state.counters["plugin_cpu_us_per_frame"] = plugin.microsPerFrame();
    state.counters["two_copy_cpu_us_per_frame"] = twoCopies.microsPerFrame();
    state.counters["one_copy_cpu_us_per_frame"] = oneCopy.microsPerFrame();
    state.counters["plugin_over_two_copy"] = plugin.microsPerFrame() / twoCopies.microsPerFrame();
    state.counters["plugin_over_one_copy"] = plugin.microsPerFrame() / oneCopy.microsPerFrame();
    state.counters["sdk_helpers_us_per_s"] = plugin.helperMicrosPerSecond();
    state.SetLabel(std::string(fake.name) + " " + size.name);
}

// Each fake camera at the sizes it can send: the peer's cameras are at most
// 4096 pixels wide and high, Aravis's at most 2048.
void cameraAndSizeArgs(benchmark::internal::Benchmark* benchmark)
{
    for (int camera = 0; camera < 2; ++camera) {
        for (int i = 0; i < frameSizeCount; ++i) {
            if (frameSizes[i].width <= cameras[camera]->largestSide &&
                frameSizes[i].height <= cameras[camera]->largestSide)
                benchmark->Args({camera, i});
        }
    }
}

}  // namespace

// Five runs each, on a machine whose other load moves single figures.
BENCHMARK(BM_GigeCpuPerFrame)
    ->Apply(cameraAndSizeArgs)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(false)
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
