# The project's commands; `make run` and `make test` do all their own set-up.
BUILD ?= build
JOBS ?= $(shell nproc)

# Every Debian package the build, the tests and the benchmarks need.
PACKAGES := build-essential cmake pkg-config qtbase5-dev \
            libaravis-dev libusb-1.0-0-dev iproute2 util-linux \
            libbenchmark-dev clang libclang-rt-14-dev python3

.PHONY: deps build test run bench fuzz clean

deps:
	@scripts/install-deps.sh $(PACKAGES)

build: deps
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j$(JOBS)

test: deps
	JOBS=$(JOBS) scripts/run-tests.sh

run: build
	$(BUILD)/bin/camhost list
	$(BUILD)/bin/camhost grab -o frame.png

bench: deps
	JOBS=$(JOBS) bench/run.sh

fuzz: deps
	JOBS=$(JOBS) fuzz/run-fuzzers.sh

clean:
	rm -rf build build-asan build-tsan build-fuzz build-bench
