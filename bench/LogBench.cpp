// The log index on a full store: loading and scanning against the floor of simply finding
// every CR of the same bytes with memchr.
//
// LoadAndScan reports its time over that floor as the counter "PerMemchrFloor".

#include "log/LogIndex.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

// Mixed Japanese and ASCII pieces of text, none of them a line end or Ctrl-Z.
class TextMaker {
public:
    explicit TextMaker(unsigned seed) : Random(seed) {}

    // A line of exactly `length` bytes of text that is no title.
    std::string Line(std::size_t length) {
        std::string line;
        while (line.size() < length) {
            const std::size_t room = length - line.size();
            std::string piece = Piece();
            if (piece.size() > room)
                piece = std::string(room, 'x');
            line += piece;
        }
        return line;
    }

private:
    std::string Piece() {
        switch (Random() % 10) {
        case 0:
        case 1: // a hiragana
            return {'\x82', static_cast<char>(0x9F + Random() % 83)};
        case 2: // a katakana
            return {'\x83', static_cast<char>(0x40 + Random() % 0x3F)};
        case 3:
        case 4: // a kanji of the first level
            return {static_cast<char>(0x88 + Random() % 8),
                    static_cast<char>(0x80 + Random() % 0x7C)};
        case 5: // 、 。 「 」 or the full-width space
            return std::string("\x81\x41\x81\x42\x81\x75\x81\x76\x81\x40")
                .substr(2 * (Random() % 5), 2);
        case 6:
            return " ";
        case 7: { // an ASCII word
            std::string word;
            for (unsigned n = 2 + Random() % 6; n > 0; --n)
                word += static_cast<char>('a' + Random() % 26);
            return word;
        }
        case 8:
            return std::to_string(Random() % 1000);
        default: // ASCII punctuation
            return std::string(1, ".,:;-!?/'\""[Random() % 10]);
        }
    }

    std::mt19937 Random;
};

// Built piece by piece: GCC 12 warns falsely (-Wrestrict) about "#" + std::to_string(...).
std::string NumberedTitle(int number, int reply) {
    std::string title = "#";
    title += std::to_string(number);
    title += '/';
    title += std::to_string(reply);
    title += ' ';
    return title;
}

// The worst case: a full store of lines of 255 bytes, with a title only every 1500 lines.
std::string WorstLog() {
    TextMaker maker(1);
    std::string log;
    for (int i = 1; i <= kesto::MaxStoredLines; ++i) {
        log +=
            i % 1500 == 1 ? NumberedTitle(i, 1) + maker.Line(240) : maker.Line(255);
        log += "\r\n";
    }
    return log;
}

// A typical session: short and middling lines, an entry every 25 lines.
std::string TypicalLog() {
    TextMaker maker(2);
    std::mt19937 random(3);
    std::string log = " PCVAN\r\n";
    for (int i = 1; i < 4000; ++i) {
        if (i % 25 == 0)
            log += NumberedTitle(i, i % 97) + maker.Line(30);
        else
            log += maker.Line(random() % 3 == 0 ? 0 : 10 + random() % 70);
        log += "\r\n";
    }
    return log + "LOG OUT\r\n";
}

// A log kept as a file (read once, so it sits in the page cache) and as bytes.
struct LogFile {
    explicit LogFile(std::string bytes) : Bytes(std::move(bytes)) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kesto-bench-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            std::abort();
        ::close(fd);
        Path = pattern;
        std::ofstream(Path, std::ios::binary)
            .write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    }
    ~LogFile() { std::filesystem::remove(Path); }

    std::string Bytes;
    std::string Path;
};

const LogFile& Worst() {
    static const LogFile file(WorstLog());
    return file;
}

const LogFile& Typical() {
    static const LogFile file(TypicalLog());
    return file;
}

std::size_t CountCrs(const std::string& bytes) {
    std::size_t count = 0;
    const char* next = bytes.data();
    const char* const end = bytes.data() + bytes.size();
    while (const void* cr = std::memchr(next, '\r', static_cast<std::size_t>(end - next))) {
        ++count;
        next = static_cast<const char*>(cr) + 1;
    }
    return count;
}

// The floor's time per run, the best of many, for the ratio.
double FloorSeconds(const std::string& bytes) {
    double best = 1e9;
    for (int round = 0; round < 200; ++round) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(CountCrs(bytes));
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

kesto::LogStore& Store() {
    static kesto::LogStore store;
    return store;
}

const kesto::IndexCallbacks Callbacks{
    [](std::string_view display) { benchmark::DoNotOptimize(display.data()); },
    [](std::string_view) {}};

void MemchrFloor(benchmark::State& state, const LogFile& (*file)()) {
    const std::string& bytes = file().Bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(CountCrs(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void LoadAndScan(benchmark::State& state, const LogFile& (*file)()) {
    const LogFile& log = file();
    kesto::LogStore& store = Store();
    double best = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        kesto::ClearTitleTable(store);
        kesto::ReadLog(store, log.Path, Callbacks);
        benchmark::DoNotOptimize(kesto::ScanTitles(store, Callbacks));
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.Bytes.size()));
    state.counters["PerMemchrFloor"] = best / FloorSeconds(log.Bytes);
}

void Scan(benchmark::State& state, const LogFile& (*file)()) {
    kesto::LogStore& store = Store();
    kesto::ClearTitleTable(store);
    kesto::ReadLog(store, file().Path, Callbacks);
    for (auto _ : state) {
        kesto::ClearTitleTable(store);
        benchmark::DoNotOptimize(kesto::ScanTitles(store, Callbacks));
    }
}

} // namespace

BENCHMARK_CAPTURE(MemchrFloor, Worst, Worst);
BENCHMARK_CAPTURE(LoadAndScan, Worst, Worst);
BENCHMARK_CAPTURE(Scan, Worst, Worst);
BENCHMARK_CAPTURE(MemchrFloor, Typical, Typical);
BENCHMARK_CAPTURE(LoadAndScan, Typical, Typical);
BENCHMARK_CAPTURE(Scan, Typical, Typical);
