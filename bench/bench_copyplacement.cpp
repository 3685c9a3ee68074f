// How a copy's speed depends on where the buffers lie: the host's buffer for
// GetImage (the plugin's copy out), the SDK's buffer for FrameCallback (its
// copy in), and the C library's memcpy into a buffer at the same offsets.
//
// Each benchmark sweeps one buffer over the page offsets 0 to 4095 in steps
// of 16; the other buffer starts on a page, as the frame buffer does. The
// offsets are visited in a new random order in each round, for at least 25
// rounds and 3 s, and each keeps its fastest time, so the machine's other
// load, which comes and goes, does not land on one offset. Reported: the fastest and the slowest
// offset's bytes per second and their ratio; the goal is a slowest offset within 20 % of the
// fastest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "benchcamera.h"
#include "framecopy.h"
#include "framesizes.h"
#include "sourceframes.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t pageBytes = 4096;
constexpr std::size_t offsetStep = 16;
constexpr std::size_t offsetCount = pageBytes / offsetStep;
constexpr int leastRounds = 25;
constexpr auto leastSweep = std::chrono::seconds(3);

const FrameSize& sizeOf(const benchmark::State& state) { return frameSizes[state.range(0)]; }

// Times copyAt(offset) at every offset; copyAt returns the seconds of the
// copy it measures. Answers each offset's fastest time.
std::vector<double> sweep(const std::function<double(std::size_t)>& copyAt)
{
    std::vector<double> fastest(offsetCount, 1e30);
    std::vector<std::size_t> order(offsetCount);
    for (std::size_t i = 0; i < offsetCount; ++i) order[i] = i * offsetStep;
    std::mt19937 random(12345);
    const Clock::time_point start = Clock::now();
    for (int round = 0; round < leastRounds || Clock::now() - start < leastSweep; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        for (const std::size_t offset : order)
            fastest[offset / offsetStep] = std::min(fastest[offset / offsetStep], copyAt(offset));
    }
    return fastest;
}

void report(benchmark::State& state, const std::vector<double>& seconds)
{
    const auto [quickest, slowest] = std::minmax_element(seconds.begin(), seconds.end());
    const double bytes = double(sizeOf(state).bytes());
    state.counters["fastest_GBps"] = bytes / *quickest / 1e9;
    state.counters["slowest_GBps"] = bytes / *slowest / 1e9;
    state.counters["slowest_over_fastest"] = *quickest / *slowest;
    state.counters["fastest_offset"] = double((quickest - seconds.begin()) * offsetStep);
    state.counters["slowest_offset"] = double((slowest - seconds.begin()) * offsetStep);
    state.SetLabel(sizeOf(state).name);
}

double secondsOf(const std::function<void()>& copy)
{
    const Clock::time_point start = Clock::now();
    copy();
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The baseline: the C library's copy from a page-aligned buffer.
void BM_MemcpyByDestinationOffset(benchmark::State& state)
{
    const std::size_t bytes = sizeOf(state).bytes();
    SourceFrames source(sizeOf(state), SourceFrames::Cache::Hot);
    PageBuffer destination = allocatePageBuffer(pageBytes + bytes);
    for (auto _ : state) {
        report(state, sweep([&](std::size_t offset) {
                   return secondsOf(
                       [&] { std::memcpy(destination.get() + offset, source.data(0), bytes); });
               }));
    }
}

// GetImage into the host's buffer at each offset; a FrameCallback before each
// (not timed) gives it a new frame.
void BM_GetImageByHostOffset(benchmark::State& state)
{
    BenchCamera bench(sizeOf(state), 60.0);
    if (!bench.error().isEmpty()) {
        state.SkipWithError(bench.error().toUtf8().constData());
        return;
    }
    TarsierCamera& camera = bench.camera();
    SourceFrames source(sizeOf(state), SourceFrames::Cache::Hot);
    PageBuffer host = allocatePageBuffer(pageBytes + sizeOf(state).bytes());
    bool fetched = true;
    for (auto _ : state) {
        report(state, sweep([&](std::size_t offset) {
                   TarsierCamera::FrameCallback(&source.next(), &camera);
                   return secondsOf(
                       [&] { fetched = camera.GetImage(host.get() + offset) && fetched; });
               }));
    }
    if (!fetched) state.SkipWithError("GetImage found no new frame");
}

// FrameCallback from the SDK's buffer at each offset.
void BM_FrameCallbackBySourceOffset(benchmark::State& state)
{
    BenchCamera bench(sizeOf(state), 60.0);
    if (!bench.error().isEmpty()) {
        state.SkipWithError(bench.error().toUtf8().constData());
        return;
    }
    TarsierCamera& camera = bench.camera();
    const std::size_t bytes = sizeOf(state).bytes();
    PageBuffer sdk = allocatePageBuffer(pageBytes + bytes);
    SourceFrames pattern(sizeOf(state), SourceFrames::Cache::Hot);
    std::memcpy(sdk.get(), pattern.data(0), bytes);
    _TSR_Frame frame = pattern.frame(0);
    for (auto _ : state) {
        report(state, sweep([&](std::size_t offset) {
                   frame.data = sdk.get() + offset;
                   return secondsOf([&] { TarsierCamera::FrameCallback(&frame, &camera); });
               }));
    }
}

void frameSizeArgs(benchmark::internal::Benchmark* benchmark)
{
    for (int i = 0; i < frameSizeCount; ++i) benchmark->Arg(i);
}

}  // namespace

BENCHMARK(BM_MemcpyByDestinationOffset)->Apply(frameSizeArgs)->Iterations(1);
BENCHMARK(BM_GetImageByHostOffset)->Apply(frameSizeArgs)->Iterations(1);
BENCHMARK(BM_FrameCallbackBySourceOffset)->Apply(frameSizeArgs)->Iterations(1);

BENCHMARK_MAIN();
