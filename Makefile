# make        builds the door at build/trivarch (and build/trivarch-qbank)
# make demo   installs what it needs, builds, and runs the demo board LOCAL here
# make test   installs what it needs, builds and runs every test
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure demo test bench clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

deps:
	sh scripts/install-deps

demo: deps all
	sh demo/run

test: deps all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps all
	$(BUILD)/trivarch_bench

clean:
	rm -rf $(BUILD)
