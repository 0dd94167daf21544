# The two commands of the README. Both install what a fresh Debian 12 machine lacks first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# `make run` opens the demo company; ARGS="" opens the database of Database.ini instead.
ARGS ?= --demo

.PHONY: run test build deps bench

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/derevozira $(ARGS)

test: build
	@scripts/run-tests $(BUILD_DIR)

bench: build
	@scripts/run-bench $(BUILD_DIR)
