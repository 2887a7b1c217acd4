# make        builds the door at build/trivarch, its tools, the tests and benchmarks
# make demo   installs what building needs, builds what the demo board runs, runs it LOCAL
# make test   installs what it needs, builds (warnings as errors) and runs every test,
#             then clang-tidy and the clang-format check over the sources
# make check  builds with ASan and UBSan in build-check and runs the unit tests there
# make tidy   runs clang-tidy 14 over the sources (not the tests); fails on any finding
# make fuzz   builds the fuzz targets with clang, libFuzzer, ASan and UBSan in build-fuzz
#             and runs each for FUZZ_SECONDS (default 60), FUZZ_JOBS targets at once
# make install installs under PREFIX (/usr/local), staged under DESTDIR if set
# make deb     builds the Debian package (and its -dbgsym) in build/; MAINTAINER="Name
#              <address>" names its maintainer (else DEBFULLNAME and DEBEMAIL)
BUILD ?= build
CHECK_BUILD ?= build-check
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 4
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# What the demo board runs: the door, and the tools that build its question bank and
# seed its roster. The package and make install ship these and trivarch-config.
DEMO_PROGRAMS = trivarch trivarch-qbank trivarch-roster
PROGRAMS = $(DEMO_PROGRAMS) trivarch-config

.PHONY: all deps build-deps configure demo test check fuzz tidy format-check bench install deb clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

deps:
	sh scripts/install-deps

build-deps:
	sh scripts/install-deps build

demo: build-deps configure
	cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_PROGRAMS)
	sh demo/run

test: deps all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	sh scripts/tidy $(BUILD)
	sh scripts/format-check

check: deps
	@[ -f $(CHECK_BUILD)/CMakeCache.txt ] || cmake -S . -B $(CHECK_BUILD) -DCMAKE_BUILD_TYPE=Debug \
		-DTRIVARCH_SANITIZE=ON -DTRIVARCH_BENCH=OFF
	cmake --build $(CHECK_BUILD) -j $(JOBS)
	cd $(CHECK_BUILD) && ctest --output-on-failure -j $(JOBS) -LE e2e

fuzz: deps
	@[ -f $(FUZZ_BUILD)/CMakeCache.txt ] || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRIVARCH_FUZZ=ON -DTRIVARCH_WERROR=OFF -DTRIVARCH_TESTS=OFF -DTRIVARCH_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	sh scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS)

tidy: all
	sh scripts/tidy $(BUILD)

format-check:
	sh scripts/format-check

bench: deps all
	$(BUILD)/trivarch_bench

install: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

deb: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)
	MAINTAINER="$(MAINTAINER)" sh packaging/deb/make-deb $(BUILD) $(BUILD)

clean:
	rm -rf $(BUILD) $(CHECK_BUILD) $(FUZZ_BUILD)
