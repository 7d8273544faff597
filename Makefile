# Quor: the two promises of the README live here.
#   make run   installs what is missing, builds and opens Quor
#   make test  installs what is missing, builds and runs every test
#   make install   PREFIX=/usr/local (DESTDIR honoured)     make package   the Debian package
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= 2
CMAKE_FLAGS ?=

.PHONY: all setup configure build run test bench sanitize install package clean

all: build

setup:
	bash scripts/setup

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

configure: setup $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/bin/quor $(FILE)

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Writes $(BUILD)/quor_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB

bench: build
	bash bench/run_all

sanitize:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DQUOR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

clean:
	rm -rf $(BUILD) build-asan
