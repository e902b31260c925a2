// Arbitrary bytes as a log file: readLog, scanTitles and titleExtent of every listed title,
// with the store's invariants checked and the lines compared with a plain reference cutter.

#include "LogIndex.h"
#include "LogReading.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// The line rules written as plainly as possible, byte by byte; every line of the file, however
// many the store can take.
std::vector<std::string> referenceLines(const unsigned char* data, std::size_t size) {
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
    return lines;
}

// One file for every input, reopened by its name so that readLog opens it as a user would.
struct InputFile {
    InputFile() : fd(memfd_create("kesto-fuzz-log", MFD_CLOEXEC)) {
        check(fd >= 0, "memfd_create");
        path = "/proc/self/fd/" + std::to_string(fd);
    }
    void fill(const std::uint8_t* data, std::size_t size) const {
        check(ftruncate(fd, 0) == 0, "ftruncate");
        std::size_t done = 0;
        while (done < size) {
            const ssize_t wrote = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
            check(wrote > 0, "pwrite");
            done += static_cast<std::size_t>(wrote);
        }
    }
    int fd;
    std::string path;
};

std::vector<std::string> stored(const kesto::LogStore& store) {
    std::vector<std::string> lines;
    for (int k = 1; k < store.lineEnd; ++k)
        lines.emplace_back(kesto::lineText(store, k));
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const InputFile file;
    file.fill(data, size);

    std::vector<std::string> titles;
    std::vector<std::string> notices;
    const kesto::IndexCallbacks callbacks{
        [&](std::string_view display) { titles.emplace_back(display); },
        [&](std::string_view notice) { notices.emplace_back(notice); }};

    kesto::LogStore store;
    kesto::clearTitleTable(store);
    kesto::readLog(store, file.path, callbacks);
    check(store.lineEnd >= 1 && store.lineEnd <= kesto::LineSlots, "lineEnd <= 12000");
    check(store.nextLine == store.lineEnd && store.logLoaded == 1, "finished load");
    std::vector<std::string> expected = referenceLines(data, size);
    const bool cut = expected.size() > 11999;
    if (cut)
        expected.resize(11999);
    check(notices == (cut ? std::vector<std::string>{std::string(kesto::LineTableFullNotice)}
                          : std::vector<std::string>{}),
          "one notice while loading exactly when lines were left out");
    const std::vector<std::string> lines = stored(store);
    check(lines == expected, "lines as the reference cuts them");
    notices.clear();

    // Small reads put block boundaries between every CR and LF somewhere.
    const std::size_t piece = 1 + size % 13;
    kesto::LogStore pieces;
    kesto::readLog(pieces, file.path, callbacks, [piece](int fd, void* buffer, std::size_t count) {
        return read(fd, buffer, std::min(count, piece));
    });
    check(stored(pieces) == lines, "same lines when read in small pieces");
    check(notices.size() == (cut ? 1U : 0U), "the same notice when read in small pieces");
    notices.clear();

    const std::int16_t count = kesto::scanTitles(store, callbacks);
    const int listed = std::min<int>(count, kesto::MaxListedTitles);
    check(count >= 0 && count < store.lineEnd, "count within the log");
    check(static_cast<int>(titles.size()) == listed, "one entry per listed title");
    check(static_cast<int>(notices.size()) == std::max(0, count - kesto::MaxListedTitles),
          "one notice per title from the 800th on");
    check(std::all_of(titles.begin(), titles.end(),
                      [](const std::string& t) { return t.size() <= kesto::MaxLineBytes; }),
          "display texts fit a line");
    check((store.logLoaded == 1) == (count > 0), "logLoaded says whether titles were found");

    const int stored = std::min<int>(count, kesto::TitleSlots);
    for (int n = 1; n <= kesto::TitleSlots; ++n) {
        const std::int16_t line = store.titleTable[static_cast<std::size_t>(n)];
        if (n > stored) {
            check(line == 0, "empty slots after the titles");
            continue;
        }
        check(line >= 1 && line < store.lineEnd, "title inside the log");
        check(n == 1 || line > store.titleTable[static_cast<std::size_t>(n - 1)],
              "title lines strictly increasing");
    }
    for (int n = 1; n <= listed; ++n) {
        const kesto::LineRange range = kesto::titleExtent(store, static_cast<std::int16_t>(n));
        check(range.first == store.titleTable[static_cast<std::size_t>(n)],
              "extent starts at its title");
        check(range.first <= range.last && range.last < store.lineEnd, "extent inside the log");
        if (n < stored)
            check(range.last + 1 == store.titleTable[static_cast<std::size_t>(n + 1)],
                  "extent ends before the next title");
    }
    const kesto::LineRange past = kesto::titleExtent(store, static_cast<std::int16_t>(listed + 1));
    check(past.first > past.last, "no lines for a number past the list");
    return 0;
}
