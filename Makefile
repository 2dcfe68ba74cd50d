# Quorvel: one entry point for installing, building, running, testing and benchmarking.
# Every target installs what is missing first, so a fresh Debian 12 clone needs nothing else.

SHELL := /bin/bash
BUILD_DIR ?= build
# The scripts and test suites build into and run from the same folder.
export BUILD_DIR
FRONTEND_DIST := $(BUILD_DIR)/frontend-dist
SERVER_DIR := tools/local-server
JOBS ?= $(shell nproc)
# This build is the one the test suites run, so the environment may point its updater at
# the local server; a release build is configured with OFF.
UPDATE_TEST_OVERRIDES ?= ON

.PHONY: all deps configure build native frontend run server test test-native test-frontend test-server \
        test-e2e test-desktop lint bench install uninstall clean

all: build

deps:
	@bash scripts/install-deps.sh

frontend: deps
	cd frontend && QUORVEL_FRONTEND_DIST=$(abspath $(FRONTEND_DIST)) npm run build

# Also what clang-tidy reads: the build's compile_commands.json.
configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_FRONTEND_DIST=$(abspath $(FRONTEND_DIST)) \
	  -DQUORVEL_UPDATE_TEST_OVERRIDES=$(UPDATE_TEST_OVERRIDES)

native: configure frontend
	cmake --build $(BUILD_DIR) -j $(JOBS)

build: native

run: build
	@bash scripts/run.sh

server: deps
	@cd $(SERVER_DIR) && npm start

lint: configure
	@bash scripts/lint.sh

test: build lint
	@bash scripts/test.sh

test-native: build
	@bash scripts/test.sh native

test-frontend: deps
	@bash scripts/test.sh frontend

test-server: deps
	@bash scripts/test.sh server

test-e2e: build
	@bash scripts/test.sh e2e

test-desktop: build
	@bash scripts/test.sh desktop

# The desktop suite against a sanitizer build of the app (build-asan/); not part of `test`.
.PHONY: test-asan
test-asan: build
	@bash scripts/asan-desktop.sh

bench: build
	@bash scripts/bench.sh

# For the current user: ~/.local/bin/quorvel, its desktop entry and the quorvel:// link handler.
install: build
	@bash scripts/install-desktop.sh

uninstall:
	@bash scripts/install-desktop.sh --uninstall

clean:
	rm -rf $(BUILD_DIR)
