#!/bin/sh
# Builds the benchmarks in Release and runs them on the simulated SDK; the
# GigE comparison, when it is built, runs only inside a private network
# namespace with nothing but loopback. Results: <build>/bench/results/*.json,
# and the table for BENCHMARKS.md on standard output.
#
#   bench/run.sh                      everything
#   BENCH_FILTER=HandOff bench/run.sh only the benchmarks whose name matches
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}
jobs=${JOBS:-$(nproc)}
filter=${BENCH_FILTER:-.}
results="$build/bench/results"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARSIER_BENCH=ON
cmake --build "$build" -j"$jobs" --target tarsier_benchmarks

export TSSDK_BACKEND=sim TSSDK_SIM_SCENE=
mkdir -p "$results"
# The hand-off figures are medians of five runs; the rate search takes long
# enough to run once.
"$build/bench/bench_handoff" --benchmark_filter="$filter" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$results/bench_handoff.json" --benchmark_out_format=json
"$build/bench/bench_simrate" --benchmark_filter="$filter" \
    --benchmark_out="$results/bench_simrate.json" --benchmark_out_format=json
if [ -x "$build/bench/bench_gige" ]; then
    # Only loopback, with the fake camera's own address on it.
    TSSDK_BACKEND=gige TARSIER_GIGE_NETNS=1 unshare -n sh -c '
        ip link set lo up && ip addr add 127.0.0.2/8 dev lo && exec "$@"' sh \
        "$build/bench/bench_gige" --benchmark_filter="$filter" \
        --benchmark_out="$results/bench_gige.json" --benchmark_out_format=json
fi

python3 "$root/bench/table.py" "$results"/*.json
