# Quor: the two promises of the README live here.
#   make run   installs what is missing, builds and opens Quor
#   make test  installs what is missing, builds and runs every test
#   make install   PREFIX=/usr/local (DESTDIR honoured)     make package   the Debian package
#   make sanitize  every test built with AddressSanitizer and UBSan (build-asan)
#   make sanitize-core  the same for the headless core's and the command line's test programs
#   make fuzz  builds the libFuzzer targets with clang (build-fuzz) and runs each for
#              FUZZ_SECONDS seconds over tests/corpus; not part of make test
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= 2
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 300

.PHONY: all setup configure build run test bench sanitize sanitize-core fuzz install package clean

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

# Leak reports name the allocating MuPDF calls only with the slow unwinder (MuPDF is built
# without frame pointers); tests/sanitizer/lsan.supp lists the process-lifetime caches.
SANITIZER_ENV = ASAN_OPTIONS=fast_unwind_on_malloc=0:detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ASAN_CMAKE_FLAGS = -DQUOR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
# The headless core's test programs and the command-line client's: what CI runs under the
# sanitizers (docs/RELIABILITY.md says why not the widget and window tests).
SANITIZE_CORE = test_engine test_io test_model test_search test_signing test_canvas test_workspace \
	test_cli
# Text recognition makes millions of small allocations; with the slow unwinder each of them
# walks the stack, which made these few tests most of the sanitizer run (minutes a page). They
# run with the fast unwinder, split in two processes: leaks and memory errors are found as
# before, only a leak's report names fewer of the callers.
RECOGNITION_TESTS = AskewScan.*:PageScript.*:Recognition*
SANITIZE_CORE_JOBS = test_engine:-$(RECOGNITION_TESTS) $(filter-out test_engine,$(SANITIZE_CORE))
SANITIZE_RECOGNITION_JOB = test_engine:$(RECOGNITION_TESTS)/2

# Every test program: the gtest programs (scripts/run_tests), then the tests ctest runs as whole
# programs (the live window under Xvfb, the journey through the installed program, the package
# check).
SANITIZE_CTEST = ^(test_window|journey|package)$$

sanitize: setup
	cmake -S . -B build-asan $(ASAN_CMAKE_FLAGS) $(CMAKE_FLAGS)
	cmake --build build-asan -j$(JOBS)
	set -f; $(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen bash scripts/run_tests build-asan/tests $(SANITIZE_CORE_JOBS) \
		test_ui test_app
	set -f; $(SANITIZER_ENV) ASAN_OPTIONS=detect_leaks=1 QT_QPA_PLATFORM=offscreen \
		bash scripts/run_tests build-asan/tests $(SANITIZE_RECOGNITION_JOB)
	cd build-asan && $(SANITIZER_ENV) ctest --output-on-failure -R '$(SANITIZE_CTEST)'

sanitize-core: setup
	cmake -S . -B build-asan $(ASAN_CMAKE_FLAGS) $(CMAKE_FLAGS)
	cmake --build build-asan -j$(JOBS) --target $(SANITIZE_CORE)
	set -f; $(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen bash scripts/run_tests build-asan/tests $(SANITIZE_CORE_JOBS)
	set -f; $(SANITIZER_ENV) ASAN_OPTIONS=detect_leaks=1 QT_QPA_PLATFORM=offscreen \
		bash scripts/run_tests build-asan/tests $(SANITIZE_RECOGNITION_JOB)

fuzz:
	bash scripts/setup --fuzz
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQUOR_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j$(JOBS) --target fuzz_document fuzz_image
	bash scripts/fuzz build-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) build-asan build-fuzz
