#!/bin/sh
# Builds the libFuzzer targets (clang; AddressSanitizer and UBSan throughout)
# and runs each for FUZZ_SECONDS seconds (default 60) from its committed seed
# corpus. A crash, a sanitizer report, a leak or a harness check fails the
# run; the input that caused it is kept in <build>/fuzz/artifacts/ and the
# fuzzer's output in <build>/fuzz/<target>.log.
#
#   fuzz/run-fuzzers.sh                    every target
#   FUZZ_SECONDS=600 fuzz/run-fuzzers.sh settings
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc)}
targets=${*:-scene settings discovery gvcp}

cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTARSIER_SANITIZE=address -DTARSIER_FUZZ=ON
cmake --build "$build" -j"$jobs" --target tarsier_fuzzers

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The harnesses bring their own scenes; nothing from the caller's environment.
export TSSDK_BACKEND=sim TSSDK_SIM_SCENE=

# The largest input worth mutating, per target.
max_len() {
    case $1 in
    discovery) echo 13377 ;;  # the failure byte and 16 device records
    gvcp) echo 4096 ;;        # some 15 whole answers
    *) echo 8192 ;;
    esac
}

mkdir -p "$build/fuzz/artifacts"
failed=""
for target in $targets; do
    # New inputs go to a scratch corpus, so the committed seeds stay small.
    scratch=$(mktemp -d)
    log="$build/fuzz/$target.log"
    echo "=== fuzz_$target for ${seconds}s"
    if "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$(max_len "$target")" \
        -dict="$root/fuzz/dict/$target.dict" -print_final_stats=1 \
        -artifact_prefix="$build/fuzz/artifacts/$target-" \
        "$scratch" "$root/fuzz/corpus/$target" >"$log" 2>&1; then
        grep -E 'Loaded [0-9]+ modules' "$log" | head -n 1
        grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1
        grep -E '^stat::number_of_executed_units' "$log"
    else
        tail -n 40 "$log"
        failed="$failed $target"
    fi
    rm -rf "$scratch"
done

if [ -n "$failed" ]; then
    echo "fuzzing found faults in:$failed (inputs in $build/fuzz/artifacts/)"
    exit 1
fi
