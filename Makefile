# The two commands: `make run` builds the program alone and starts it,
# `make test` builds and runs every test. Both install what is missing first
# (scripts/deps.sh); `make bench` builds and runs the benchmarks. `make help`
# lists every target.

BUILD      ?= build
ASAN_BUILD ?= build-asan
# Benchmarks measure optimised code, so they have a Release build of their own.
BENCH_BUILD ?= build-bench
JOBS       ?= $(shell nproc)
# Many tests wait on second programs and on their own clocks, so twice as
# many run at once as there are cores.
TEST_JOBS  ?= $(shell echo $$(( $(JOBS) * 2 )))
# Where `make install` puts the program, its resources, desktop entry and icon.
PREFIX     ?= /usr/local
CMAKE_FLAGS ?=
# Whether build/ compiles the benchmarks too (CI compiles them once, in
# build-bench/ only).
VQ_BENCH   ?= ON
# What a build first makes sure of; `test` checks once and clears it for the
# builds it runs.
VQ_DEPS    ?= deps

.PHONY: help run test deps program build build-asan build-bench test-normal test-asan stress bench install clean check-layers

help:
	@echo "make run          build the program and start it"
	@echo "make test         build everything and run every test, normally and under the sanitizers"
	@echo "make bench        build the benchmarks optimised and run them"
	@echo "make install      install into PREFIX (now $(PREFIX)): the program, its resources,"
	@echo "                  desktop entry and icon; e.g. make install PREFIX=~/.local"
	@echo "make deps         install the Debian packages the build needs (scripts/deps.sh)"
	@echo "make program      build the program only, in $(BUILD)/"
	@echo "make build        build the program, tests and benchmarks in $(BUILD)/"
	@echo "make build-asan   the same under the sanitizers, in $(ASAN_BUILD)/"
	@echo "make test-normal  run the tests of $(BUILD)/ only"
	@echo "make test-asan    run the tests of $(ASAN_BUILD)/ only"
	@echo "make stress       run the whole suite five times beside a second copy of it"
	@echo "make check-layers check that each layer includes only the layers below it"
	@echo "make clean        remove the build folders"

deps:
	@bash scripts/deps.sh

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DVQ_BENCH=$(VQ_BENCH) $(CMAKE_FLAGS)

$(ASAN_BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DVQ_SANITIZE=ON -DVQ_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)

# The program only: a first run waits for its own build, not the tests'.
program: $(VQ_DEPS) $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target vendiquill

build: $(VQ_DEPS) $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

build-asan: $(VQ_DEPS) $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

$(BENCH_BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVQ_BENCH=ON $(CMAKE_FLAGS)

# Only the benchmark programs and what they link, not the tests.
build-bench: $(VQ_DEPS) $(BENCH_BUILD)/build.ninja
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target benchmarks

# Without a display the picture of the screen goes beside the program.
run: program
	VENDIQUILL_SCREEN="$${VENDIQUILL_SCREEN:-$(BUILD)}" ./$(BUILD)/program/vendiquill

check-layers:
	@bash scripts/check-layers.sh

install: program
	cmake --install $(BUILD) --prefix "$(PREFIX)"

# The network peers (scripts/test-peers.sh) start once for the run and
# stop after it, whatever its outcome.
test-normal: build
	bash scripts/test-peers.sh run $(BUILD) sh -c 'cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS)'

test-asan: build-asan
	bash scripts/test-peers.sh run $(ASAN_BUILD) sh -c 'cd $(ASAN_BUILD) && ctest --output-on-failure -j $(TEST_JOBS)'

# The whole suite five times over while a second copy runs beside it;
# names every test that failed even once.
stress: build
	bash scripts/stress-tests.sh $(BUILD) 5

test: deps check-layers
	$(MAKE) test-normal VQ_DEPS=
	$(MAKE) test-asan VQ_DEPS=

bench: build-bench
	@for b in $(BENCH_BUILD)/bench/*; do if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b" || exit 1; fi; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD)
