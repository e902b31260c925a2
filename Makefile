# SPDX-FileCopyrightText: 2026 KESTO developers
# SPDX-License-Identifier: GPL-3.0-or-later

# KESTO: the two commands a user needs are `make run` and `make test`.
# Both install whatever Debian packages are missing first.

JOBS      ?= $(shell nproc)
BUILD     ?= build
RELEASE   ?= build-release
ASAN      ?= build-asan
CLANGBUILD ?= build-clang
FUZZBUILD ?= build-fuzz
# Seconds per fuzz target: a short run in `make test`, a long one in `make fuzz`. The targets
# run side by side, one core each.
FUZZ_SECONDS ?= 5
FUZZ_LONG_SECONDS ?= 600
# fontconfig keeps its caches until the process ends; nothing of ours is hidden by this.
# Time budgets measure the build, not the program, once the sanitizers slow every step down.
SANITIZER_SKIPS := ^ResponsivenessTest\.|^LibraryResponsivenessTest\.TheWindowNever
SANITIZER_ENV := LSAN_OPTIONS=suppressions=$(abspath tests/sanitizers/lsan.supp):print_suppressions=0 \
                 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

PACKAGES := cmake make g++ clang clang-format libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev \
            qt6-base-dev qt6-base-dev-tools libqt6printsupport6 qt6-qpa-plugins libgl-dev libicu-dev \
            fonts-ipafont-mincho fonts-ipafont-gothic fonts-noto-core qt6-translations-l10n \
            util-linux poppler-utils xvfb x11-utils xdotool openbox desktop-file-utils appstream \
            ripgrep time reuse cmake-format python3 libarchive-dev libssl-dev unzip qt6-l10n-tools shared-mime-info \
            pkg-config libxcb1-dev

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps build test test-main test-clang test-asan test-fuzz fuzz-build bench run fuzz install \
        screenshots clean format format-check licence-check

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "installing: $$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

# Every build below is a preset of CMakePresets.json, which IDEs and `cmake --preset` read too.
build: deps
	cmake --preset test -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

# ctest's summary lists every test it skipped, and scripts/check-skips.py repeats them with
# their reasons; a skip for something missing (a file, a program `make deps` installs) fails
# the run, since every test must run in a fresh clone.
test: build format-check licence-check
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 120 -j $(JOBS) \
	  --output-junit ctest.xml
	python3 scripts/check-skips.py $(BUILD)/ctest.xml
	$(MAKE) test-clang test-asan test-fuzz

# The same suites built with clang: both compilers must build and pass everything.
test-clang: deps
	cmake --preset clang -B $(CLANGBUILD)
	cmake --build $(CLANGBUILD) -j $(JOBS)
	cd $(CLANGBUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 120 -j $(JOBS) \
	  --output-junit ctest.xml
	python3 scripts/check-skips.py $(CLANGBUILD)/ctest.xml

# The C++ sources by .clang-format, the CMake files by .cmake-format.yaml.
format-check: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
	git ls-files '*CMakeLists.txt' '*.cmake' | xargs cmake-format --check -c .cmake-format.yaml --

# Every file states its copyright and licence (REUSE): an SPDX header, or .reuse/dep5 for
# files that cannot carry one; the licence texts are in LICENSES/.
licence-check: deps
	reuse lint

# The whole suite, window tests included, under AddressSanitizer and UndefinedBehaviorSanitizer,
# unoptimised (the preset says why gcc's maybe-uninitialized warning is off there).
test-asan: deps
	cmake --preset asan -B $(ASAN)
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && $(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen \
	  ctest --output-on-failure --timeout 300 -j $(JOBS) -E '$(SANITIZER_SKIPS)' --output-junit ctest.xml
	python3 scripts/check-skips.py $(ASAN)/ctest.xml

# The fuzz targets and the instrumented copies of what they read; nothing else.
fuzz-build: deps
	cmake --preset fuzz -B $(FUZZBUILD)
	cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzz_all

test-fuzz: fuzz-build
	sh fuzz/run.sh $(FUZZBUILD) $(FUZZ_SECONDS) $(FUZZBUILD)/artifacts

fuzz: fuzz-build
	sh fuzz/run.sh $(FUZZBUILD) $(FUZZ_LONG_SECONDS) fuzz/artifacts

bench: deps
	cmake --preset bench -B $(RELEASE)
	cmake --build $(RELEASE) -j $(JOBS) --target kesto_bench kesto-index kesto_search_archive \
	  kesto_library_memory
	$(RELEASE)/bench/kesto_bench
	sh bench/search_vs_rg.sh $(RELEASE)/bin $(abspath tests/data/aozora)
	sh bench/export_vs_iconv.sh $(RELEASE)/bin $(abspath tests/data/aozora)
	sh bench/library_vs_search.sh $(RELEASE)/bin $(abspath tests/data/aozora)

run: deps
	cmake --preset release -B $(RELEASE)
	cmake --build $(RELEASE) -j $(JOBS) --target kesto kesto-index
	$(RELEASE)/bin/kesto

install: deps
	cmake --preset release -B $(RELEASE)
	cmake --build $(RELEASE) -j $(JOBS)
	$(SUDO) cmake --install $(RELEASE)

screenshots: deps
	BUILD=$(abspath $(BUILD)) sh scripts/screenshots.sh

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i
	git ls-files '*CMakeLists.txt' '*.cmake' | xargs cmake-format -i -c .cmake-format.yaml --

clean:
	rm -rf $(BUILD) $(RELEASE) $(ASAN) $(CLANGBUILD) $(FUZZBUILD)
