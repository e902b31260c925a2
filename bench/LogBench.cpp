// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The log index on a full store: loading and scanning against the floor of simply finding
// every CR of the same bytes with memchr.
//
// loadAndScan reports its time over that floor as the counter "PerMemchrFloor".

#include "BestTime.h"
#include "Log.h"
#include "TitleRecognition.h"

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
    explicit TextMaker(unsigned seed) : m_random(seed) {}

    // A line of exactly `length` bytes of text that is no title.
    std::string line(std::size_t length) {
        std::string line;
        while (line.size() < length) {
            const std::size_t room = length - line.size();
            std::string next = piece();
            if (next.size() > room)
                next = std::string(room, 'x');
            line += next;
        }
        return line;
    }

private:
    std::string piece() {
        switch (m_random() % 10) {
        case 0:
        case 1: // a hiragana
            return {'\x82', static_cast<char>(0x9F + m_random() % 83)};
        case 2: // a katakana
            return {'\x83', static_cast<char>(0x40 + m_random() % 0x3F)};
        case 3:
        case 4: // a kanji of the first level
            return {static_cast<char>(0x88 + m_random() % 8),
                    static_cast<char>(0x80 + m_random() % 0x7C)};
        case 5: // 、 。 「 」 or the full-width space
            return std::string("\x81\x41\x81\x42\x81\x75\x81\x76\x81\x40")
                .substr(2 * (m_random() % 5), 2);
        case 6:
            return " ";
        case 7: { // an ASCII word
            std::string word;
            for (unsigned n = 2 + m_random() % 6; n > 0; --n)
                word += static_cast<char>('a' + m_random() % 26);
            return word;
        }
        case 8:
            return std::to_string(m_random() % 1000);
        default: // ASCII punctuation
            return std::string(1, ".,:;-!?/'\""[m_random() % 10]);
        }
    }

    std::mt19937 m_random;
};

// Built piece by piece: GCC 12 warns falsely (-Wrestrict) about "#" + std::to_string(...).
std::string numberedTitle(int number, int reply) {
    std::string title = "#";
    title += std::to_string(number);
    title += '/';
    title += std::to_string(reply);
    title += ' ';
    return title;
}

// The worst case: a full store of lines of 255 bytes, with a title only every 1500 lines.
std::string worstLog() {
    TextMaker maker(1);
    std::string log;
    for (int i = 1; i <= kesto::MaxStoredLines; ++i) {
        log += i % 1500 == 1 ? numberedTitle(i, 1) + maker.line(240) : maker.line(255);
        log += "\r\n";
    }
    return log;
}

// A typical session: short and middling lines, an entry every 25 lines.
std::string typicalLog() {
    TextMaker maker(2);
    std::mt19937 random(3);
    std::string log = " PCVAN\r\n";
    for (int i = 1; i < 4000; ++i) {
        if (i % 25 == 0)
            log += numberedTitle(i, i % 97) + maker.line(30);
        else
            log += maker.line(random() % 3 == 0 ? 0 : 10 + random() % 70);
        log += "\r\n";
    }
    return log + "LOG OUT\r\n";
}

// A log kept as a file (read once, so it sits in the page cache) and as bytes.
struct LogFile {
    explicit LogFile(std::string logBytes) : bytes(std::move(logBytes)) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kesto-bench-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            std::abort();
        ::close(fd);
        path = pattern;
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~LogFile() { std::filesystem::remove(path); }

    std::string bytes;
    std::string path;
};

const LogFile& worst() {
    static const LogFile file(worstLog());
    return file;
}

const LogFile& typical() {
    static const LogFile file(typicalLog());
    return file;
}

std::size_t countCrs(const std::string& bytes) {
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
double floorSeconds(const std::string& bytes) {
    return kesto::bench::bestSeconds(200, [&] { benchmark::DoNotOptimize(countCrs(bytes)); });
}

kesto::Log& sharedLog() {
    static kesto::Log log;
    return log;
}

const kesto::IndexCallbacks NoCallbacks{
    [](std::string_view display) { benchmark::DoNotOptimize(display.data()); },
    [](std::string_view) {}};

void memchrFloor(benchmark::State& state, const LogFile& (*file)()) {
    const std::string& bytes = file().bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(countCrs(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void loadAndScan(benchmark::State& state, const LogFile& (*file)()) {
    const LogFile& log = file();
    kesto::Log& held = sharedLog();
    kesto::bench::BestTime best;
    for (auto _ : state)
        best.measure([&] { benchmark::DoNotOptimize(held.load(log.path, NoCallbacks)); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.bytes.size()));
    state.counters["PerMemchrFloor"] = best.seconds() / floorSeconds(log.bytes);
}

// The title rules alone, over the lines of a log loaded once.
void scan(benchmark::State& state, const LogFile& (*file)()) {
    kesto::Log& held = sharedLog();
    held.load(file().path, NoCallbacks);
    for (auto _ : state) {
        kesto::RecognitionState recognition;
        int titles = 0;
        for (int n = 1; n <= held.lineCount(); ++n)
            titles += kesto::recogniseTitle(held.line(n), recognition).has_value();
        benchmark::DoNotOptimize(titles);
    }
}

} // namespace

BENCHMARK_CAPTURE(memchrFloor, worst, worst);
BENCHMARK_CAPTURE(loadAndScan, worst, worst);
BENCHMARK_CAPTURE(scan, worst, worst);
BENCHMARK_CAPTURE(memchrFloor, typical, typical);
BENCHMARK_CAPTURE(loadAndScan, typical, typical);
BENCHMARK_CAPTURE(scan, typical, typical);
