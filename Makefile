# make run: build, then start the editor on the table beside it (a default one is made).
# make test: install what is missing, build, run every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build test-deps build-deps bench fuzz clean

build: build-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/mnemo

test: test-deps build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

build-deps:
	@tools/install-deps build

test-deps:
	@tools/install-deps test

bench: test-deps build
	./$(BUILD)/bench/terminal_bench ./$(BUILD)/mnemo

fuzz:
	@tools/install-deps fuzz
	tools/run-fuzzers $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) build-asan build-fuzz
