# The two commands: `make run` and `make test`. Both install what they need first.
SHELL := /bin/bash
BUILD_PRESETS := linux linux-asan win64 win32
TEST_PRESETS := linux linux-asan win64 win32

# Seconds per fuzz target for `make fuzz`.
FUZZ_SECONDS ?= 60

.PHONY: all bootstrap build test check-format run screenshot clean fuzz build-fuzz dist $(addprefix build-,$(BUILD_PRESETS))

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

# Every preset is built, the release (win32) programs' imports are checked against
# Windows XP, then every test level runs: native, native with sanitizers, 64-bit
# Windows under Wine, the 32-bit release programs under the emulated 32-bit Wine
# (compared with the other builds, so it comes last), and every fuzz target once over
# its seeds and regression inputs.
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

# The release into dist/: pictoraft's installer made by our own mksetup (the native
# one, which writes the same bytes as mksetup.exe), the tools zip and SHA256SUMS. The
# version is the CMake project version, which the programs' version resource shows.
dist: bootstrap
	cmake --preset win32 >/dev/null
	cmake --build --preset win32 --target pictoraft pictoraft-cli mksetup setupstub
	cmake --preset linux >/dev/null
	cmake --build --preset linux --target mksetup
	scripts/make-dist build/win32/bin build/linux/tools/mksetup/mksetup dist \
	  --version "$$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win32/CMakeCache.txt)" \
	  --sign "$$(sed -n 's/^PICTORAFT_SIGN_COMMAND:STRING=//p' build/win32/CMakeCache.txt)"

clean:
	rm -rf build dist
