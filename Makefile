# One-command set-up on a fresh Debian machine.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all deps configure build build-for-run test run clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The program alone (its libraries and the vamor target), without the tests
# and benchmarks: what `make run` waits for.
build-for-run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target vamor

# Opens the program, with the first example task when there is one.
run: build-for-run
	@task=$$(ls examples/*.vam 2>/dev/null | head -n 1); \
	exec $(BUILD)/vamor $$task

clean:
	rm -rf $(BUILD)
