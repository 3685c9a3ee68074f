// The simulator end to end: the highest frame rate at which the plugin hands
// the host every frame, at each frame size.
//
// One trial runs a simulated camera at a rate (its maximum, selected with
// speed step 4) for a window while the host polls GetImage without pause. A
// trial passes when the camera delivered at least 95 % of the frames the rate
// promises (the simulator kept up) and the host fetched every delivered frame:
// as many fetches as CheckFPS counted, each the frame after the one before
// (the pattern's first pixel counts frames). A rate is sustained when the
// median of five trials passes, so that one scheduling hiccup of the machine
// does not decide it. Rates double until one is not sustained (or halve until
// one is), then a bisection narrows the last interval. The spread: the highest
// rate tested at which every trial passed, and the passes at the rate found.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "benchcamera.h"
#include "framesizes.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds window(1);
constexpr int trialsPerRate = 5;
constexpr double keptUp = 0.95;
constexpr double firstRate = 30.0;
// The simulator's highest frame rate: a size sustained there may go faster.
constexpr double simulatorCap = 1000.0;
// The plugin's speed steps never go below 5 frames per second.
constexpr double lowestRate = 5.0;
constexpr int bisections = 4;
constexpr int fullSpeedStep = 4;

struct Trial {
    bool sustained = false;
    QString error;
};

Trial runTrial(const FrameSize& size, double rate)
{
    Trial trial;
    BenchCamera bench(size, rate);
    if (!bench.error().isEmpty()) {
        trial.error = bench.error();
        return trial;
    }
    TarsierCamera& camera = bench.camera();
    camera.CameraSetSpeed(fullSpeedStep);
    int delivered = 0;
    camera.CheckFPS(delivered);
    if (!camera.CameraStart()) {
        trial.error = QStringLiteral("CameraStart failed");
        return trial;
    }

    std::vector<unsigned char> dst(size.bytes());
    long fetched = 0;
    bool inOrder = true;
    unsigned char expected = 0;
    const Clock::time_point end = Clock::now() + window;
    while (Clock::now() < end) {
        if (!camera.GetImage(dst.data())) continue;
        inOrder = inOrder && dst[0] == expected;
        expected = static_cast<unsigned char>(dst[0] + 1);
        ++fetched;
    }
    camera.CameraStop();
    // Frames that arrived after the window but before the stop count too.
    if (camera.GetImage(dst.data())) {
        inOrder = inOrder && dst[0] == expected;
        ++fetched;
    }
    camera.CheckFPS(delivered);

    const double promised = rate * std::chrono::duration<double>(window).count();
    trial.sustained = delivered >= keptUp * promised && fetched == delivered && inOrder;
    return trial;
}

void BM_SimSustainedRate(benchmark::State& state)
{
    const FrameSize& size = frameSizes[state.range(0)];
    QString error;
    double everyTrial = 0;
    std::map<double, int> passes;
    // Trials stop once the median is settled, except that a sustained rate
    // runs all five, for the spread.
    auto sustained = [&](double rate) {
        int passed = 0;
        int failed = 0;
        while (passed + failed < trialsPerRate && failed <= trialsPerRate / 2 && error.isEmpty()) {
            const Trial trial = runTrial(size, rate);
            if (!trial.error.isEmpty()) error = trial.error;
            (trial.sustained ? passed : failed) += 1;
        }
        passes[rate] = passed;
        if (passed == trialsPerRate) everyTrial = std::max(everyTrial, rate);
        return passed > trialsPerRate / 2;
    };

    double best = 0;
    for (auto _ : state) {
        // [low, high): low sustained (0: none found yet), high not.
        double low = 0;
        double high = firstRate;
        if (sustained(high)) {
            low = high;
            while (low < simulatorCap) {
                high = std::min(low * 2, simulatorCap);
                if (!sustained(high)) break;
                low = high;
            }
        } else {
            while (high > lowestRate && error.isEmpty()) {
                const double lower = high / 2;
                if (sustained(lower)) {
                    low = lower;
                    break;
                }
                high = lower;
            }
        }
        for (int i = 0; i < bisections && low > 0 && low < high && error.isEmpty(); ++i) {
            const double middle = (low + high) / 2;
            if (sustained(middle))
                low = middle;
            else
                high = middle;
        }
        best = low;
    }
    if (!error.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    state.counters["sustained_fps"] = best;
    state.counters["every_trial_fps"] = everyTrial;
    state.counters["passes_at_sustained"] = best > 0 ? passes[best] : 0;
    state.counters["sustained_MBps"] = best * double(size.bytes()) / 1e6;
    state.counters["at_simulator_cap"] = best >= simulatorCap ? 1 : 0;
    state.SetLabel(size.name);
}

void frameSizeArgs(benchmark::internal::Benchmark* benchmark)
{
    for (int i = 0; i < frameSizeCount; ++i) benchmark->Arg(i);
}

}  // namespace

BENCHMARK(BM_SimSustainedRate)->Apply(frameSizeArgs)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
