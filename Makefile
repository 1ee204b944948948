# The two commands of the README: `make play` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JSON_FUZZ_SECONDS ?= 30
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: play test build deps test-deps check-includes unit-tests sanitizer-tests fuzz bench clean

play: build
	./$(BUILD)/rotorbrawl $(ARGS)

test: test-deps check-includes unit-tests sanitizer-tests fuzz
	@echo "make test: all test suites passed"

deps:
	scripts/install-deps

test-deps:
	scripts/install-deps --test

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) > /dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Only src/platform/ talks to the libraries (SDL, GL, Bullet, ENet, Boost, stb, qrencode).
check-includes:
	scripts/check-includes

unit-tests: test-deps build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

sanitizer-tests: test-deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DROTORBRAWL_SANITIZE=ON -DROTORBRAWL_BENCH=OFF $(CMAKE_ARGS) > /dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 1200

# The wire decoder under libFuzzer (clang, address and undefined-behaviour sanitizers),
# seeded with the stream of every message record; then the JSON reader against the library's
# parser, seeded with the content files.
fuzz: test-deps
	CC=clang CXX=clang++ cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	$(FUZZ_BUILD)/make_wire_corpus $(FUZZ_BUILD)/corpus
	mkdir -p $(FUZZ_BUILD)/findings
	$(FUZZ_BUILD)/fuzz_wire -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	  -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/findings $(FUZZ_BUILD)/corpus
	mkdir -p $(FUZZ_BUILD)/json-findings
	$(FUZZ_BUILD)/fuzz_json -max_total_time=$(JSON_FUZZ_SECONDS) -max_len=4096 -dict=fuzz/json.dict \
	  -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/json- $(FUZZ_BUILD)/json-findings assets

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
