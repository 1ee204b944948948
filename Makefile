# The two commands of the README: `make play` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: play test build deps test-deps unit-tests sanitizer-tests bench clean

play: build
	./$(BUILD)/rotorbrawl $(ARGS)

test: test-deps unit-tests sanitizer-tests
	@echo "make test: all test suites passed"

deps:
	scripts/install-deps

test-deps:
	scripts/install-deps --test

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) > /dev/null
	cmake --build $(BUILD) -j $(JOBS)

unit-tests: test-deps build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

sanitizer-tests: test-deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DROTORBRAWL_SANITIZE=ON -DROTORBRAWL_BENCH=OFF $(CMAKE_ARGS) > /dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 1200

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
