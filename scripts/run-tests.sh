#!/bin/sh
# Checks the sources' layout, builds the project three times (plain,
# AddressSanitizer with UndefinedBehaviorSanitizer, ThreadSanitizer) and runs
# the whole suite in each, then runs each fuzz target for a bounded time from
# its seed corpus.
# Any failing test, sanitizer report or fuzzer finding fails the run.
set -eu

jobs=${JOBS:-$(nproc)}
root=$(cd "$(dirname "$0")/.." && pwd)

# A sanitizer report ends the process with a failing status.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

run_suite() {
    build=$1
    shift
    echo "=== $build"
    cmake -S "$root" -B "$root/$build" -DTARSIER_TESTS=ON "$@"
    cmake --build "$root/$build" -j"$jobs"
    ctest --test-dir "$root/$build" --output-on-failure -j"$jobs"
}

"$root/scripts/check-layout.sh"

run_suite build
run_suite build-asan -DTARSIER_SANITIZE=address
run_suite build-tsan -DTARSIER_SANITIZE=thread

JOBS=$jobs FUZZ_SECONDS=${FUZZ_SECONDS:-60} "$root/fuzz/run-fuzzers.sh"
