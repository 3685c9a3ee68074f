// Latency from a frame's arrival in the SDK to the host's GetImage returning
// it, for a host that polls on a timer every 1 ms or every 5 ms.
//
// An acquisition thread stands in for the SDK's: every framePeriod it stamps
// the time, writes the frame's number into its first bytes and calls
// FrameCallback. The host thread sleeps until each poll time (the polls keep
// their period whatever a poll costs) and calls GetImage; a frame it fetches
// gives one sample, its return time less the frame's stamp. The frame period
// shares no multiple with the poll periods, so frames arrive at every phase of
// a poll period. The goal: no more than half the poll period plus the two
// copies (the hand-off's time in bench_handoff, which the run also reports
// here as copies_us).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "benchcamera.h"
#include "framecopy.h"
#include "framesizes.h"
#include "sourceframes.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto framePeriod = std::chrono::microseconds(7300);
constexpr int framesPerRun = 1000;
constexpr int copyRuns = 32;

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::size_t(fraction * double(values.size() - 1))];
}

// One FrameCallback and one GetImage in turn on this thread: the two copies.
double copiesMicros(TarsierCamera& camera, SourceFrames& source, unsigned char* host)
{
    std::vector<double> runs;
    for (int i = 0; i < copyRuns; ++i) {
        const Clock::time_point start = Clock::now();
        TarsierCamera::FrameCallback(&source.next(), &camera);
        camera.GetImage(host);
        runs.push_back(micros(Clock::now() - start));
    }
    return percentile(runs, 0.5);
}

void BM_PollLatency(benchmark::State& state)
{
    const FrameSize& size = frameSizes[state.range(0)];
    const auto pollPeriod = std::chrono::milliseconds(state.range(1));
    BenchCamera bench(size, 60.0);
    if (!bench.error().isEmpty()) {
        state.SkipWithError(bench.error().toUtf8().constData());
        return;
    }
    TarsierCamera& camera = bench.camera();
    SourceFrames source(size, SourceFrames::Cache::Cold);
    PageBuffer host = allocatePageBuffer(size.bytes());
    const double copies = copiesMicros(camera, source, host.get());

    std::vector<Clock::time_point> arrival(framesPerRun);
    std::vector<double> latency;
    std::vector<double> pollLateness;
    for (auto _ : state) {
        std::atomic<bool> acquiring{true};
        std::thread acquisition([&] {
            Clock::time_point due = Clock::now() + framePeriod;
            for (int n = 0; n < framesPerRun; ++n, due += framePeriod) {
                std::this_thread::sleep_until(due);
                const std::size_t i = std::size_t(n) % source.count();
                // The frame's number, in the bytes the host will find it in.
                std::memcpy(source.data(i), &n, sizeof n);
                arrival[std::size_t(n)] = Clock::now();
                TarsierCamera::FrameCallback(&source.frame(i), &camera);
            }
            acquiring.store(false, std::memory_order_release);
        });
        Clock::time_point poll = Clock::now();
        while (acquiring.load(std::memory_order_acquire)) {
            poll += pollPeriod;
            std::this_thread::sleep_until(poll);
            pollLateness.push_back(micros(Clock::now() - poll));
            if (!camera.GetImage(host.get())) continue;
            const Clock::time_point returned = Clock::now();
            int n = 0;
            std::memcpy(&n, host.get(), sizeof n);
            latency.push_back(micros(returned - arrival[std::size_t(n)]));
        }
        acquisition.join();
    }
    state.counters["p50_us"] = percentile(latency, 0.50);
    state.counters["p99_us"] = percentile(latency, 0.99);
    state.counters["copies_us"] = copies;
    state.counters["goal_us"] = micros(pollPeriod) / 2 + copies;
    state.counters["poll_late_p50_us"] = percentile(pollLateness, 0.50);
    state.counters["samples"] = double(latency.size());
    state.SetLabel(size.name);
}

void sizeAndPollArgs(benchmark::internal::Benchmark* benchmark)
{
    for (const int pollMs : {1, 5}) {
        for (int i = 0; i < frameSizeCount; ++i) benchmark->Args({i, pollMs});
    }
}

}  // namespace

BENCHMARK(BM_PollLatency)
    ->Apply(sizeAndPollArgs)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
