# make        builds the door at build/trivarch (and build/trivarch-qbank)
# make demo   installs what it needs, builds, and runs the demo board LOCAL here
# make test   installs what it needs, builds and runs every test
# make install           installs under PREFIX (/usr/local), staged under DESTDIR if set
# make deb               builds a Debian package in build/
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure demo test bench install deb clean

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

install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

deb: all
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
