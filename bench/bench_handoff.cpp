// The frame hand-off as a host meets it: FrameCallback (the copy in) on the
// acquisition thread, then GetImage (the copy out) on the host's own thread,
// the two taking turns (hostalternation.h), beside the same two copies made
// with memcpy and with the plugin's copy routine on the same threads and
// buffers. Also how long the acquisition thread waits for the frame lock
// while the host copies out.
//
// The first argument is the frame-size index (framesizes.h), the second hot
// (0: one source frame again and again) or cold (1: source frames that span
// twice the last-level cache, in turn). The goal is a hand-off within 10 % of
// the two memcpys. The host's buffer and the middle buffer start on a page,
// the memcpy's best placement (bench_copyplacement measures the others).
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
#include "hostalternation.h"
#include "sourceframes.h"

namespace {

using Clock = std::chrono::steady_clock;

const FrameSize& sizeOf(const benchmark::State& state) { return frameSizes[state.range(0)]; }

SourceFrames::Cache cacheOf(const benchmark::State& state)
{
    return state.range(1) == 0 ? SourceFrames::Cache::Hot : SourceFrames::Cache::Cold;
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void reportFrames(benchmark::State& state)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sizeOf(state).bytes()));
    state.SetLabel(std::string(sizeOf(state).name) + " " + cacheName(cacheOf(state)));
}

// What one round does, one of three: the hand-off, or its two copies made
// with memcpy or with the plugin's copy routine through a middle buffer.
enum class Round { HandOff, TwoMemcpy, TwoFrameCopies };
constexpr int roundKinds = 3;
constexpr int roundsPerBlock = 16;

void libraryCopy(unsigned char* dst, const unsigned char* src, std::size_t bytes)
{
    std::memcpy(dst, src, bytes);
}

// Each iteration runs a block of rounds of each kind in turn on the same two
// threads, buffers and source frames, so that the three meet the same CPUs
// and the same load of the machine; each kind's median round is reported.
void BM_HandOffAgainstCopies(benchmark::State& state)
{
    BenchCamera bench(sizeOf(state), 60.0);
    if (!bench.error().isEmpty()) {
        state.SkipWithError(bench.error().toUtf8().constData());
        return;
    }
    TarsierCamera& camera = bench.camera();
    const std::size_t bytes = sizeOf(state).bytes();
    SourceFrames source(sizeOf(state), cacheOf(state));
    PageBuffer middle = allocatePageBuffer(bytes);
    PageBuffer host = allocatePageBuffer(bytes);
    // Written before each round and read by the host in it; the round's
    // hand-over orders the two.
    Round kind = Round::HandOff;
    std::atomic<bool> missed{false};
    HostAlternation alternation([&] {
        switch (kind) {
            case Round::HandOff:
                if (!camera.GetImage(host.get())) missed.store(true, std::memory_order_relaxed);
                break;
            case Round::TwoMemcpy:
                libraryCopy(host.get(), middle.get(), bytes);
                break;
            case Round::TwoFrameCopies:
                copyFrame(host.get(), middle.get(), bytes);
                break;
        }
        benchmark::ClobberMemory();
    });
    std::vector<double> seconds[roundKinds];
    for (auto _ : state) {
        for (int k = 0; k < roundKinds; ++k) {
            kind = Round(k);
            for (int i = 0; i < roundsPerBlock; ++i) {
                const Clock::time_point start = Clock::now();
                alternation.round([&] {
                    _TSR_Frame& frame = source.next();
                    if (kind == Round::HandOff)
                        TarsierCamera::FrameCallback(&frame, &camera);
                    else if (kind == Round::TwoMemcpy)
                        libraryCopy(middle.get(), frame.data, bytes);
                    else
                        copyFrame(middle.get(), frame.data, bytes);
                    benchmark::ClobberMemory();
                });
                seconds[k].push_back(std::chrono::duration<double>(Clock::now() - start).count());
            }
        }
    }
    if (missed.load()) {
        state.SkipWithError("GetImage found no new frame");
        return;
    }
    const double handOff = median(seconds[int(Round::HandOff)]);
    const double twoMemcpy = median(seconds[int(Round::TwoMemcpy)]);
    const double twoFrameCopies = median(seconds[int(Round::TwoFrameCopies)]);
    state.counters["hand_off_us"] = handOff * 1e6;
    state.counters["two_memcpy_us"] = twoMemcpy * 1e6;
    state.counters["two_frame_copies_us"] = twoFrameCopies * 1e6;
    state.counters["hand_off_over_two_memcpy"] = handOff / twoMemcpy;
    state.counters["hand_off_GBps"] = double(bytes) / handOff / 1e9;
    state.SetLabel(std::string(sizeOf(state).name) + " " + cacheName(cacheOf(state)));
}

Clock::duration callbackTime(TarsierCamera& camera, _TSR_Frame& frame)
{
    const Clock::time_point start = Clock::now();
    TarsierCamera::FrameCallback(&frame, &camera);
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
    SourceFrames source(sizeOf(state), cacheOf(state));
    TarsierCamera& camera = bench.camera();

    Clock::duration alone{};
    for (int i = 0; i < aloneRuns; ++i) alone += callbackTime(camera, source.next());
    alone /= aloneRuns;

    // The host copies out one frame per go and says when it is done; it spins
    // instead of sleeping so that it sets off at once.
    std::atomic<int64_t> go{0};
    std::atomic<int64_t> done{0};
    std::atomic<bool> stop{false};
    Clock::duration copyOut{};
    std::thread host([&] {
        PageBuffer dst = allocatePageBuffer(sizeOf(state).bytes());
        int64_t seen = 0;
        while (!stop.load(std::memory_order_acquire)) {
            const int64_t round = go.load(std::memory_order_acquire);
            if (round == seen) continue;
            seen = round;
            const Clock::time_point start = Clock::now();
            camera.GetImage(dst.get());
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
        const Clock::duration taken = callbackTime(camera, source.next());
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

void sizeAndCacheArgs(benchmark::internal::Benchmark* benchmark)
{
    for (int cache = 0; cache < 2; ++cache) {
        for (int i = 0; i < frameSizeCount; ++i) benchmark->Args({i, cache});
    }
}

}  // namespace

BENCHMARK(BM_HandOffAgainstCopies)->Apply(sizeAndCacheArgs)->UseRealTime();
BENCHMARK(BM_FrameLockWait)->Apply(sizeAndCacheArgs)->UseManualTime();

BENCHMARK_MAIN();
