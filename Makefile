# The project's commands; `make run` and `make test` do all their own set-up.
BUILD ?= build
JOBS ?= $(shell nproc)

# Debian packages, by the command that needs them. Building and running the
# plugin, libTSSDK and camhost needs only the first list (libusb is required
# by Aravis's pkg-config file).
BUILD_PACKAGES := build-essential cmake pkg-config qtbase5-dev \
                  libaravis-dev libusb-1.0-0-dev
# The GigE tests and benchmarks run in a private network namespace (unshare, ip).
NETNS_PACKAGES := iproute2 util-linux
FUZZ_PACKAGES := clang libclang-rt-14-dev
# The GigE benchmark's second fake camera is Aravis's own (aravis-tools).
BENCH_PACKAGES := libbenchmark-dev python3 aravis-tools $(NETNS_PACKAGES)
# `make test` starts by checking the sources' layout and ends by fuzzing each target.
TEST_PACKAGES := clang-format $(NETNS_PACKAGES) $(FUZZ_PACKAGES)

# The programs `make run` runs, and what they load.
RUN_TARGETS := camhost CameraTarsier

.PHONY: deps build test run bench fuzz clean

deps:
	@scripts/install-deps.sh $(BUILD_PACKAGES) $(TEST_PACKAGES) $(BENCH_PACKAGES)

build:
	@scripts/install-deps.sh $(BUILD_PACKAGES)
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j$(JOBS)

test:
	@scripts/install-deps.sh $(BUILD_PACKAGES) $(TEST_PACKAGES)
	JOBS=$(JOBS) scripts/run-tests.sh

run:
	@scripts/install-deps.sh $(BUILD_PACKAGES)
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j$(JOBS) --target $(RUN_TARGETS)
	$(BUILD)/bin/camhost list
	$(BUILD)/bin/camhost grab -o frame.png

bench:
	@scripts/install-deps.sh $(BUILD_PACKAGES) $(BENCH_PACKAGES)
	JOBS=$(JOBS) bench/run.sh

fuzz:
	@scripts/install-deps.sh $(BUILD_PACKAGES) $(FUZZ_PACKAGES)
	JOBS=$(JOBS) fuzz/run-fuzzers.sh

clean:
	rm -rf build build-asan build-tsan build-fuzz build-bench
