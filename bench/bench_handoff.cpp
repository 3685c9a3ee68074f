// The frame hand-off: FrameCallback (the acquisition thread's copy in) then
// GetImage (the host's copy out), beside plain memcpys of the same frame, and
// how long the acquisition thread waits for the frame lock while the host
// copies out.
//
// Every benchmark takes the frame-size index (framesizes.h) as its argument
// and reports the frame's bytes per iteration, so bytes/s compare directly:
// the hand-off is one memcpy in and one out, and its goal is the cost of
// BM_TwoMemcpy within 10 %.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "benchcamera.h"
#include "framesizes.h"

namespace {

using Clock = std::chrono::steady_clock;

// A frame as the SDK hands it over, with the simulator's pattern.
struct SourceFrame {
    explicit SourceFrame(const FrameSize& size) : pixels(size.bytes())
    {
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<unsigned char>(i % size.width + i / size.width);
        record.data = pixels.data();
        record.size = static_cast<uint32_t>(pixels.size());
        record.width = static_cast<uint32_t>(size.width);
        record.height = static_cast<uint32_t>(size.height);
        record.pixelFormat = TSR_PIXEL_MONO8;
    }

    std::vector<unsigned char> pixels;
    _TSR_Frame record{};
};

const FrameSize& sizeOf(const benchmark::State& state) { return frameSizes[state.range(0)]; }

void reportFrames(benchmark::State& state)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sizeOf(state).bytes()));
    state.SetLabel(sizeOf(state).name);
}

void BM_Memcpy(benchmark::State& state)
{
    const SourceFrame frame(sizeOf(state));
    std::vector<unsigned char> dst(frame.pixels.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), frame.pixels.data(), dst.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    reportFrames(state);
}

// The hand-off's floor: the same two copies through a middle buffer.
void BM_TwoMemcpy(benchmark::State& state)
{
    const SourceFrame frame(sizeOf(state));
    std::vector<unsigned char> middle(frame.pixels.size());
    std::vector<unsigned char> dst(frame.pixels.size());
    for (auto _ : state) {
        std::memcpy(middle.data(), frame.pixels.data(), middle.size());
        benchmark::ClobberMemory();
        std::memcpy(dst.data(), middle.data(), dst.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    reportFrames(state);
}

void BM_HandOff(benchmark::State& state)
{
    BenchCamera bench(sizeOf(state), 60.0);
    if (!bench.error().isEmpty()) {
        state.SkipWithError(bench.error().toUtf8().constData());
        return;
    }
    SourceFrame frame(sizeOf(state));
    std::vector<unsigned char> dst(frame.pixels.size());
    TarsierCamera& camera = bench.camera();
    for (auto _ : state) {
        TarsierCamera::FrameCallback(&frame.record, &camera);
        if (!camera.GetImage(dst.data())) {
            state.SkipWithError("GetImage found no new frame");
            break;
        }
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    reportFrames(state);
}

Clock::duration callbackTime(TarsierCamera& camera, SourceFrame& frame)
{
    const Clock::time_point start = Clock::now();
    TarsierCamera::FrameCallback(&frame.record, &camera);
    return Clock::now() - start;
}

// How long the acquisition thread waits for the frame lock while the host
// copies out. Each iteration hands the host the pending frame; headStart after
// the host set off, the acquisition thread (the benchmark's thread) delivers
// the next frame, so its FrameCallback meets the host's copy in progress. The
// wait is that callback's time less the same callback's time with no host.
void BM_FrameLockWait(benchmark::State& state)
{
    constexpr auto headStart = std::chrono::microseconds(1);
    constexpr int aloneRuns = 32;

    BenchCamera bench(sizeOf(state), 60.0);
    if (!bench.error().isEmpty()) {
        state.SkipWithError(bench.error().toUtf8().constData());
        return;
    }
    SourceFrame frame(sizeOf(state));
    TarsierCamera& camera = bench.camera();

    Clock::duration alone{};
    for (int i = 0; i < aloneRuns; ++i)
        alone += callbackTime(camera, frame);
    alone /= aloneRuns;

    // The host copies out one frame per go and says when it is done; it spins
    // instead of sleeping so that it sets off at once.
    std::atomic<int64_t> go{0};
    std::atomic<int64_t> done{0};
    std::atomic<bool> stop{false};
    Clock::duration copyOut{};
    std::thread host([&] {
        std::vector<unsigned char> dst(frame.pixels.size());
        int64_t seen = 0;
        while (!stop.load(std::memory_order_acquire)) {
            const int64_t round = go.load(std::memory_order_acquire);
            if (round == seen)
                continue;
            seen = round;
            const Clock::time_point start = Clock::now();
            camera.GetImage(dst.data());
            copyOut += Clock::now() - start;
            done.store(round, std::memory_order_release);
        }
    });

    Clock::duration total{};
    Clock::duration longest{};
    int64_t round = 0;
    for (auto _ : state) {
        go.store(++round, std::memory_order_release);
        const Clock::time_point setOff = Clock::now();
        while (Clock::now() - setOff < headStart) {
        }
        const Clock::duration taken = callbackTime(camera, frame);
        while (done.load(std::memory_order_acquire) != round) {
        }
        state.SetIterationTime(std::chrono::duration<double>(taken).count());
        total += taken;
        longest = std::max(longest, taken);
    }
    stop.store(true, std::memory_order_release);
    host.join();

    const auto micros = [](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count();
    };
    const double iterations = double(state.iterations());
    state.counters["alone_us"] = micros(alone);
    state.counters["copy_out_us"] = micros(copyOut) / iterations;
    state.counters["wait_us"] = micros(total) / iterations - micros(alone);
    state.counters["wait_max_us"] = micros(longest - alone);
    reportFrames(state);
}

void frameSizeArgs(benchmark::internal::Benchmark* benchmark)
{
    for (int i = 0; i < frameSizeCount; ++i)
        benchmark->Arg(i);
}

}  // namespace

BENCHMARK(BM_Memcpy)->Apply(frameSizeArgs);
BENCHMARK(BM_TwoMemcpy)->Apply(frameSizeArgs);
BENCHMARK(BM_HandOff)->Apply(frameSizeArgs);
BENCHMARK(BM_FrameLockWait)->Apply(frameSizeArgs)->UseManualTime();

BENCHMARK_MAIN();
