# The two commands: `make run` and `make test`. Both install what they need first.
SHELL := /bin/bash
BUILD_PRESETS := linux linux-asan win64 win32
TEST_PRESETS := linux linux-asan win64

# Seconds per fuzz target for `make fuzz`.
FUZZ_SECONDS ?= 60

.PHONY: all bootstrap build test check-format run screenshot clean fuzz build-fuzz $(addprefix build-,$(BUILD_PRESETS))

all: build

bootstrap:
	@scripts/bootstrap

# A static pattern rule: make skips implicit rules for phony targets.
$(addprefix build-,$(BUILD_PRESETS)): build-%: bootstrap
	cmake --preset $* >/dev/null
	cmake --build --preset $*

build: $(addprefix build-,$(BUILD_PRESETS))

# The libFuzzer targets (clang), built apart from the four presets.
build-fuzz: bootstrap
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz

# Every preset is built (win32 only builds: this kernel cannot run 32-bit code, but
# its programs' imports are checked against Windows XP), then every test level runs: native, native with sanitizers, Windows under Wine,
# and every fuzz target once over its seeds and regression inputs.
check-format: bootstrap
	scripts/check-format

test: check-format build build-fuzz
	scripts/check-release-imports build/win32/bin
	@set -e; for preset in $(TEST_PRESETS); do \
	  echo "=== tests: $$preset ==="; \
	  ctest --preset $$preset; \
	done
	@echo "=== fuzz targets over their seeds and regression inputs ==="
	fuzz/run --check

# Every fuzz target in turn for FUZZ_SECONDS seconds (make fuzz FUZZ_SECONDS=600).
fuzz: build-fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run

run: bootstrap
	cmake --preset win64 >/dev/null
	cmake --build --preset win64 --target pictoraft
	scripts/run-pictoraft build/win64

screenshot: bootstrap
	cmake --preset win64 >/dev/null
	cmake --build --preset win64 --target pictoraft
	env -u DISPLAY scripts/run-pictoraft build/win64

clean:
	rm -rf build
