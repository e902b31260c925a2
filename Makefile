# KESTO: the two commands a user needs are `make run` and `make test`.
# Both install whatever Debian packages are missing first.

JOBS      ?= $(shell nproc)
BUILD     ?= build
RELEASE   ?= build-release
ASAN      ?= build-asan
FUZZBUILD ?= build-fuzz
CLANGBUILD ?= build-clang
FUZZ_SECONDS ?= 20
FUZZ_LONG_SECONDS ?= 600

PACKAGES := cmake make g++ clang clang-format libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev \
            qt6-base-dev qt6-base-dev-tools libqt6printsupport6 qt6-qpa-plugins libgl-dev libicu-dev \
            fonts-ipafont-mincho fonts-ipafont-gothic fonts-noto-core qt6-translations-l10n \
            util-linux poppler-utils xvfb x11-utils openbox desktop-file-utils appstream \
            ripgrep time

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps build test test-main test-clang test-asan test-fuzz bench run fuzz install screenshots clean format format-check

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

test-asan: deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DKESTO_WERROR=ON -DKESTO_LOG_ONLY=ON -DKESTO_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ctest --output-on-failure --timeout 120 -j $(JOBS)

$(FUZZBUILD)/fuzz/fuzz_log: deps
	cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=Debug -DKESTO_WERROR=ON -DKESTO_LOG_ONLY=ON \
	  -DBUILD_TESTING=OFF -DKESTO_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzz_log fuzz_search

test-fuzz: $(FUZZBUILD)/fuzz/fuzz_log
	mkdir -p $(FUZZBUILD)/corpus $(FUZZBUILD)/corpus-fuzz_search
	$(FUZZBUILD)/fuzz/fuzz_log -max_total_time=$(FUZZ_SECONDS) -max_len=70000 \
	  $(FUZZBUILD)/corpus fuzz/corpus
	$(FUZZBUILD)/fuzz/fuzz_search -max_total_time=$(FUZZ_SECONDS) -max_len=300 \
	  $(FUZZBUILD)/corpus-fuzz_search fuzz/corpus/fuzz_search

fuzz: $(FUZZBUILD)/fuzz/fuzz_log
	mkdir -p $(FUZZBUILD)/corpus $(FUZZBUILD)/corpus-fuzz_search fuzz/artifacts
	$(FUZZBUILD)/fuzz/fuzz_log -max_total_time=$(FUZZ_LONG_SECONDS) -max_len=400000 \
	  -artifact_prefix=fuzz/artifacts/ $(FUZZBUILD)/corpus fuzz/corpus
	$(FUZZBUILD)/fuzz/fuzz_search -max_total_time=$(FUZZ_LONG_SECONDS) -max_len=300 \
	  -artifact_prefix=fuzz/artifacts/ $(FUZZBUILD)/corpus-fuzz_search fuzz/corpus/fuzz_search

bench: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKESTO_BENCH=ON
	cmake --build $(RELEASE) -j $(JOBS) --target kesto_bench kesto-index kesto_search_archive
	$(RELEASE)/bench/kesto_bench
	sh bench/search_vs_rg.sh $(RELEASE)/bin $(abspath ../shared/data/aozora)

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
	rm -rf $(BUILD) $(RELEASE) $(ASAN) $(FUZZBUILD) $(CLANGBUILD)
