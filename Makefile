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
SANITIZER_SKIPS := ^ResponsivenessTest\.
SANITIZER_ENV := LSAN_OPTIONS=suppressions=$(abspath tests/sanitizers/lsan.supp):print_suppressions=0 \
                 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

PACKAGES := cmake make g++ clang clang-format libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev \
            qt6-base-dev qt6-base-dev-tools libqt6printsupport6 qt6-qpa-plugins libgl-dev libicu-dev \
            fonts-ipafont-mincho fonts-ipafont-gothic fonts-noto-core qt6-translations-l10n \
            util-linux poppler-utils xvfb x11-utils openbox desktop-file-utils appstream \
            ripgrep time libarchive-dev unzip

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps build test test-main test-clang test-asan test-fuzz fuzz-build bench run fuzz install \
        screenshots clean format format-check

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "installing: $$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTO_WERROR=ON -DBUILD_TESTING=ON
	cmake --build $(BUILD) -j $(JOBS)

test: build format-check
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 120 -j $(JOBS)
	$(MAKE) test-clang test-asan test-fuzz

# The same suites built with clang: both compilers must build and pass everything.
test-clang: deps
	cmake -S . -B $(CLANGBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTO_WERROR=ON \
	  -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(CLANGBUILD) -j $(JOBS)
	cd $(CLANGBUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 120 -j $(JOBS)

format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

# The whole suite, window tests included, under AddressSanitizer and UndefinedBehaviorSanitizer.
# Unoptimised, which builds fastest. gcc's flow analysis sees uninitialised values in the
# standard library's own code once the sanitizers instrument it; the gcc and clang builds above
# keep that warning.
test-asan: deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DKESTO_WERROR=ON -DKESTO_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS=-Wno-maybe-uninitialized
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && $(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen \
	  ctest --output-on-failure --timeout 300 -j $(JOBS) -E '$(SANITIZER_SKIPS)'

# The fuzz targets and the instrumented copies of what they read; nothing else.
fuzz-build: deps
	cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTO_WERROR=ON -DKESTO_FUZZ=ON \
	  -DBUILD_TESTING=OFF -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzz_all

test-fuzz: fuzz-build
	sh fuzz/run.sh $(FUZZBUILD) $(FUZZ_SECONDS) $(FUZZBUILD)/artifacts

fuzz: fuzz-build
	sh fuzz/run.sh $(FUZZBUILD) $(FUZZ_LONG_SECONDS) fuzz/artifacts

bench: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKESTO_BENCH=ON
	cmake --build $(RELEASE) -j $(JOBS) --target kesto_bench kesto-index kesto_search_archive \
	  kesto_library_memory
	$(RELEASE)/bench/kesto_bench
	sh bench/search_vs_rg.sh $(RELEASE)/bin $(abspath ../shared/data/aozora)
	sh bench/library_vs_search.sh $(RELEASE)/bin $(abspath ../shared/data/aozora)

run: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(RELEASE) -j $(JOBS) --target kesto kesto-index
	$(RELEASE)/bin/kesto

install: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(RELEASE) -j $(JOBS)
	$(SUDO) cmake --install $(RELEASE)

screenshots: deps
	BUILD=$(abspath $(BUILD)) sh scripts/screenshots.sh

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(RELEASE) $(ASAN) $(CLANGBUILD) $(FUZZBUILD)
