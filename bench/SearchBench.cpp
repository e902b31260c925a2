// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Exact and folded search over one full log (11 999 stored lines of real text) against the
// floor of letting memchr look through the same line bytes for a byte that is not there.
//
// Each search reports its time over that floor as the counter "PerMemchrFloor".

#include "AozoraLog.h"
#include "BestTime.h"
#include "LineMatcher.h"
#include "Log.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

struct FullLog {
    FullLog() {
        const auto pieces = kesto::bench::aozoraPieces(KESTO_AOZORA_DIR);
        if (pieces.empty())
            return;
        const std::string bytes = kesto::bench::aozoraLog(pieces, 1, kesto::MaxStoredLines);
        const std::string path =
            (std::filesystem::temp_directory_path() / "kesto-search-bench.log").string();
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        const kesto::IndexCallbacks none{[](std::string_view) {}, [](std::string_view) {}};
        log.load(path, none);
        std::filesystem::remove(path);
        for (int line = 1; line <= log.lineCount(); ++line)
            lines.push_back(log.line(line));
    }
    kesto::Log log;
    std::vector<std::string_view> lines;
    std::size_t bytes() const {
        std::size_t total = 0;
        for (const std::string_view line : lines)
            total += line.size();
        return total;
    }
};

const FullLog& fullLog() {
    static const FullLog log;
    return log;
}

std::size_t floorPass(const std::vector<std::string_view>& lines) {
    std::size_t found = 0;
    for (const std::string_view line : lines)
        found += std::memchr(line.data(), '\0', line.size()) != nullptr;
    return found;
}

double floorSeconds(const std::vector<std::string_view>& lines) {
    return kesto::bench::bestSeconds(300, [&] { benchmark::DoNotOptimize(floorPass(lines)); });
}

void memchrFloor(benchmark::State& state) {
    const FullLog& log = fullLog();
    if (log.lines.empty()) {
        state.SkipWithError("no Aozora texts");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(floorPass(log.lines));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.bytes()));
}

void search(benchmark::State& state, const char* textUtf8, bool folded) {
    const FullLog& log = fullLog();
    if (log.lines.empty()) {
        state.SkipWithError("no Aozora texts");
        return;
    }
    const auto matcher = kesto::makeLineMatcher(QString::fromUtf8(textUtf8), folded).matcher;
    kesto::bench::BestTime best;
    std::size_t matching = 0;
    for (auto _ : state)
        best.measure([&] {
            matching = 0;
            for (const std::string_view line : log.lines)
                matching += matcher->matches(line);
            benchmark::DoNotOptimize(matching);
        });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.bytes()));
    state.counters["MatchingLines"] = static_cast<double>(matching);
    state.counters["PerMemchrFloor"] = best.seconds() / floorSeconds(log.lines);
}

} // namespace

BENCHMARK(memchrFloor);
// An ASCII member ID, a letter that is the second byte of many katakana, a particle on every
// line, a word, and a word that is not there.
BENCHMARK_CAPTURE(search, exactId, "PCS123", false);
BENCHMARK_CAPTURE(search, exactA, "A", false);
BENCHMARK_CAPTURE(search, exactNo, "の", false);
BENCHMARK_CAPTURE(search, exactWord, "ところ", false);
BENCHMARK_CAPTURE(search, exactAbsent, "存在しない語", false);
BENCHMARK_CAPTURE(search, foldedId, "pcs123", true);
BENCHMARK_CAPTURE(search, foldedWord, "ところ", true);
// A letter of four forms (A, a, Ａ, ａ) whose bytes 41 and 61 are also the second bytes of
// ア, 、 and many kanji, and a word that one square character (㍾) holds as well.
BENCHMARK_CAPTURE(search, foldedA, "A", true);
BENCHMARK_CAPTURE(search, foldedEra, "明治", true);
