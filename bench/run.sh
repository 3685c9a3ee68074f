#!/bin/sh
# Builds the benchmarks in Release and runs them on the simulated SDK, the
# many-camera one also pinned to two CPUs; the GigE comparison, when it is
# built, runs only inside a private network namespace with nothing but
# loopback. Results: <build>/bench/results/*.json
# and the machine's load before and after each program (load.txt), and the
# tables for BENCHMARKS.md on standard output.
#
#   bench/run.sh                      everything
#   BENCH_FILTER=HandOff bench/run.sh only the benchmarks whose name matches
#   BENCH_SKIP_GIGE=1 bench/run.sh    the simulated SDK only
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
rm -f "$results"/*.json "$results/load.txt"

# Other work on the machine moves every figure; the load sits beside them.
load() {
    echo "$1 $2: $(date -u +%H:%M:%S) load average $(cut -d' ' -f1-3 /proc/loadavg)" >>"$results/load.txt"
}

# idlest_cpus COUNT: the COUNT CPUs with the most idle time over one second,
# as a taskset list.
idlest_cpus() {
    before=$(grep '^cpu[0-9]' /proc/stat)
    sleep 1
    after=$(grep '^cpu[0-9]' /proc/stat)
    printf '%s\n%s\n' "$before" "$after" |
        awk '{ idle[$1] = $5 - idle[$1] } END { for (cpu in idle) print idle[cpu], substr(cpu, 4) }' |
        sort -rn | head -n "$1" | cut -d' ' -f2 | paste -sd, -
}

# run [--as NAME] [--pinned CPUS] PROGRAM ARGS...: results in NAME.json
# (PROGRAM's own name by default), on only the given CPUs when pinned.
run() {
    name=
    pin=
    while :; do
        case $1 in
            --as) name=$2; shift 2 ;;
            --pinned) pin=$2; shift 2 ;;
            *) break ;;
        esac
    done
    program=$1
    shift
    name=${name:-$program}
    load before "$name"
    ${pin:+taskset -c "$pin"} "$build/bench/$program" --benchmark_filter="$filter" \
        --benchmark_out="$results/$name.json" --benchmark_out_format=json "$@"
    load after "$name"
}

run bench_copyplacement
# Medians of five runs, the runs of all benchmarks interleaved in a random
# order so that a busy spell of the machine does not fall on one of them.
run bench_handoff --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_enable_random_interleaving=true
run bench_latency
run bench_simrate
if [ -x "$build/bench/bench_gige" ] && [ -z "${BENCH_SKIP_GIGE:-}" ]; then
    # Only loopback, with the fake cameras' own addresses on it: the test
    # peer's and Aravis's.
    load before bench_gige
    TSSDK_BACKEND=gige TARSIER_GIGE_NETNS=1 unshare -n sh -c '
        ip link set lo up && ip addr add 127.0.0.2/8 dev lo &&
        ip addr add 127.0.0.3/8 dev lo && exec "$@"' sh \
        "$build/bench/bench_gige" --benchmark_filter="$filter" \
        --benchmark_out="$results/bench_gige.json" --benchmark_out_format=json
    load after bench_gige
fi

# Last: the two-CPU run's own threads, queued on its two CPUs, raise the
# load average for a minute after it.
run bench_scale
# Two CPUs, as on the workplace machines: where frames begin to be missed.
# Other work on the machine is not pinned; the two idlest CPUs of the last
# second are the freest that can be had.
two_cpus=$(idlest_cpus 2)
echo "bench_scale_two_cpus runs on CPUs $two_cpus" >>"$results/load.txt"
run --as bench_scale_two_cpus --pinned "$two_cpus" bench_scale

python3 "$root/bench/table.py" "$results"
