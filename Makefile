# The two commands: `make run` and `make test`. Both install what they need first.
SHELL := /bin/bash
BUILD_PRESETS := linux linux-asan win64 win32
TEST_PRESETS := linux linux-asan win64

.PHONY: all bootstrap build test check-format run screenshot clean $(addprefix build-,$(BUILD_PRESETS))

all: build

bootstrap:
	@scripts/bootstrap

# A static pattern rule: make skips implicit rules for phony targets.
$(addprefix build-,$(BUILD_PRESETS)): build-%: bootstrap
	cmake --preset $* >/dev/null
	cmake --build --preset $*

build: $(addprefix build-,$(BUILD_PRESETS))

# Every preset is built (win32 only builds: this kernel cannot run 32-bit code),
# then every test level runs: native, native with sanitizers, Windows under Wine.
check-format: bootstrap
	scripts/check-format

test: check-format build
	@set -e; for preset in $(TEST_PRESETS); do \
	  echo "=== tests: $$preset ==="; \
	  ctest --preset $$preset; \
	done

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
