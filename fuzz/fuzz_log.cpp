// Arbitrary bytes as a log file: ReadLog, ScanTitles and TitleExtent of every listed title,
// with the store's invariants checked and the lines compared with a plain reference cutter.

#include "log/LogIndex.h"
#include "log/LogReading.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// The line rules written as plainly as possible, byte by byte.
std::vector<std::string> ReferenceLines(const unsigned char* data, std::size_t size) {
    std::vector<std::string> lines;
    std::string line;
    bool started = false;
    for (std::size_t i = 0; i < size && data[i] != 0x1A; ++i) {
        if (data[i] == 0x0D) {
            lines.push_back(line);
            line.clear();
            started = false;
            if (i + 1 < size && data[i + 1] == 0x0A)
                ++i;
            continue;
        }
        started = true;
        if (line.size() < 255)
            line += static_cast<char>(data[i]);
    }
    if (started)
        lines.push_back(line);
    if (lines.size() > 11999)
        lines.resize(11999);
    return lines;
}

// One file for every input, reopened by its name so that ReadLog opens it as a user would.
struct InputFile {
    InputFile() : Fd(memfd_create("kesto-fuzz-log", MFD_CLOEXEC)) {
        Check(Fd >= 0, "memfd_create");
        Path = "/proc/self/fd/" + std::to_string(Fd);
    }
    void Fill(const std::uint8_t* data, std::size_t size) const {
        Check(ftruncate(Fd, 0) == 0, "ftruncate");
        std::size_t done = 0;
        while (done < size) {
            const ssize_t wrote = pwrite(Fd, data + done, size - done, static_cast<off_t>(done));
            Check(wrote > 0, "pwrite");
            done += static_cast<std::size_t>(wrote);
        }
    }
    int Fd;
    std::string Path;
};

std::vector<std::string> Stored(const kesto::LogStore& store) {
    std::vector<std::string> lines;
    for (int k = 1; k < store.LineEnd; ++k)
        lines.emplace_back(kesto::LineText(store, k));
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const InputFile file;
    file.Fill(data, size);

    std::vector<std::string> titles;
    std::vector<std::string> notices;
    const kesto::IndexCallbacks callbacks{
        [&](std::string_view display) { titles.emplace_back(display); },
        [&](std::string_view notice) { notices.emplace_back(notice); }};

    kesto::LogStore store;
    kesto::ClearTitleTable(store);
    kesto::ReadLog(store, file.Path, callbacks);
    Check(store.LineEnd >= 1 && store.LineEnd <= kesto::LineSlots, "LineEnd <= 12000");
    Check(store.NextLine == store.LineEnd && store.LogLoaded == 1, "finished load");
    Check(notices.empty(), "no notice while loading");
    const std::vector<std::string> lines = Stored(store);
    Check(lines == ReferenceLines(data, size), "lines as the reference cuts them");

    // Small reads put block boundaries between every CR and LF somewhere.
    const std::size_t piece = 1 + size % 13;
    kesto::LogStore pieces;
    kesto::ReadLog(pieces, file.Path, callbacks, [piece](int fd, void* buffer, std::size_t count) {
        return read(fd, buffer, std::min(count, piece));
    });
    Check(Stored(pieces) == lines, "same lines when read in small pieces");

    const std::int16_t count = kesto::ScanTitles(store, callbacks);
    const int listed = std::min<int>(count, kesto::MaxListedTitles);
    Check(count >= 0 && count < store.LineEnd, "count within the log");
    Check(static_cast<int>(titles.size()) == listed, "one entry per listed title");
    Check(static_cast<int>(notices.size()) == std::max(0, count - kesto::MaxListedTitles),
          "one notice per title from the 800th on");
    Check(std::all_of(titles.begin(), titles.end(),
                      [](const std::string& t) { return t.size() <= kesto::MaxLineBytes; }),
          "display texts fit a line");
    Check((store.LogLoaded == 1) == (count > 0), "LogLoaded says whether titles were found");

    const int stored = std::min<int>(count, kesto::TitleSlots);
    for (int n = 1; n <= kesto::TitleSlots; ++n) {
        const std::int16_t line = store.TitleTable[static_cast<std::size_t>(n)];
        if (n > stored) {
            Check(line == 0, "empty slots after the titles");
            continue;
        }
        Check(line >= 1 && line < store.LineEnd, "title inside the log");
        Check(n == 1 || line > store.TitleTable[static_cast<std::size_t>(n - 1)],
              "title lines strictly increasing");
    }
    for (int n = 1; n <= listed; ++n) {
        const kesto::LineRange range = kesto::TitleExtent(store, static_cast<std::int16_t>(n));
        Check(range.First == store.TitleTable[static_cast<std::size_t>(n)],
              "extent starts at its title");
        Check(range.First <= range.Last && range.Last < store.LineEnd, "extent inside the log");
        if (n < stored)
            Check(range.Last + 1 == store.TitleTable[static_cast<std::size_t>(n + 1)],
                  "extent ends before the next title");
    }
    const kesto::LineRange past = kesto::TitleExtent(store, static_cast<std::int16_t>(listed + 1));
    Check(past.First > past.Last, "no lines for a number past the list");
    return 0;
}
