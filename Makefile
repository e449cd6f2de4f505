# One-command set-up on a fresh Debian machine.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all deps configure build test run clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Opens the program, with the first example task when there is one.
run: build
	@task=$$(ls examples/*.vam 2>/dev/null | head -n 1); \
	exec $(BUILD)/vamor $$task

clean:
	rm -rf $(BUILD)
