// Arbitrary bytes as a log file: readLog, scanTitles and titleExtent of every listed title,
// with the store's invariants checked and the lines compared with a plain reference cutter.
// The two stores live for the whole run, as the main window's store does: every input is read
// over the lines of the one before, which is also what a second open command does.

#include "LogIndex.h"
#include "LogReading.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t PieceReadBytes = 4096;

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// The line rules written as plainly as possible, byte by byte; every line of the file, however
// many the store can take. A line is a view of the input: its first 255 bytes are contiguous
// there. Left out of the coverage, which is about the index's own code.
__attribute__((no_sanitize("coverage"))) void
referenceLines(const unsigned char* data, std::size_t size, std::vector<std::string_view>& lines) {
    lines.clear();
    const char* text = reinterpret_cast<const char*>(data);
    std::size_t start = 0;
    std::size_t length = 0;
    bool started = false;
    for (std::size_t i = 0; i < size && data[i] != 0x1A; ++i) {
        if (data[i] == 0x0D) {
            lines.emplace_back(text + start, length);
            length = 0;
            started = false;
            if (i + 1 < size && data[i + 1] == 0x0A)
                ++i;
            start = i + 1;
            continue;
        }
        started = true;
        if (length < 255)
            ++length;
    }
    if (started)
        lines.emplace_back(text + start, length);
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

__attribute__((no_sanitize("coverage"))) void stored(const kesto::LogStore& store,
                                                     std::vector<std::string_view>& lines) {
    lines.clear();
    for (int k = 1; k < store.lineEnd; ++k)
        lines.push_back(kesto::lineText(store, k));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const InputFile file;
    file.fill(data, size);

    // Kept across inputs, so that an input costs no allocations of the harness's own.
    static std::vector<std::string_view> lines;
    static std::vector<std::string_view> expected;
    static std::vector<std::string_view> piecewise;
    int titles = 0;
    int fullNotices = 0;  // the line table's, while loading
    int otherNotices = 0; // one per title from the 800th on, while scanning
    std::size_t longestTitle = 0;
    const kesto::IndexCallbacks callbacks{[&](std::string_view display) {
                                              ++titles;
                                              longestTitle = std::max(longestTitle, display.size());
                                          },
                                          [&](std::string_view notice) {
                                              if (notice == kesto::LineTableFullNotice)
                                                  ++fullNotices;
                                              else
                                                  ++otherNotices;
                                          }};

    static kesto::LogStore store;
    kesto::clearTitleTable(store);
    kesto::readLog(store, file.path, callbacks);
    check(store.lineEnd >= 1 && store.lineEnd <= kesto::LineSlots, "lineEnd <= 12000");
    check(store.nextLine == store.lineEnd && store.logLoaded == 1, "finished load");
    referenceLines(data, size, expected);
    const bool cut = expected.size() > 11999;
    if (cut)
        expected.resize(11999);
    check(fullNotices == (cut ? 1 : 0) && otherNotices == 0,
          "one notice while loading exactly when lines were left out");
    stored(store, lines);
    check(lines == expected, "lines as the reference cuts them");
    fullNotices = 0;

    // Small reads put block boundaries between every CR and LF somewhere. Only the head of the
    // input comes in pieces (across inputs a boundary still falls on every byte of it), and
    // the pieces come from memory: a long input read a byte at a time through the kernel would
    // slow every other check down.
    const std::size_t piece = 1 + size % 13;
    std::size_t offset = 0;
    static kesto::LogStore pieces;
    kesto::clearTitleTable(pieces);
    kesto::readLog(pieces, file.path, callbacks, [&](int, void* buffer, std::size_t count) {
        if (offset < PieceReadBytes)
            count = std::min({count, piece, PieceReadBytes - offset});
        count = std::min(count, size - offset);
        std::memcpy(buffer, data + offset, count);
        offset += count;
        return static_cast<ssize_t>(count);
    });
    stored(pieces, piecewise);
    check(piecewise == lines, "same lines when read in small pieces");
    check(fullNotices == (cut ? 1 : 0) && otherNotices == 0,
          "the same notice when read in small pieces");
    fullNotices = 0;

    const std::int16_t count = kesto::scanTitles(store, callbacks);
    const int listed = std::min<int>(count, kesto::MaxListedTitles);
    check(count >= 0 && count < store.lineEnd, "count within the log");
    check(titles == listed, "one entry per listed title");
    check(otherNotices == std::max(0, count - kesto::MaxListedTitles) && fullNotices == 0,
          "one notice per title from the 800th on");
    check(longestTitle <= kesto::MaxLineBytes, "display texts fit a line");
    check((store.logLoaded == 1) == (count > 0), "logLoaded says whether titles were found");

    const int stored = std::min<int>(count, kesto::TitleSlots);
    // One comparison for the empty slots: a loop over all 800 would cost more than the scan.
    static const std::array<std::int16_t, kesto::TitleSlots + 1> noTitles{};
    check(std::memcmp(store.titleTable.data() + stored + 1, noTitles.data(),
                      sizeof(std::int16_t) *
                          static_cast<std::size_t>(kesto::TitleSlots - stored)) == 0,
          "empty slots after the titles");
    for (int n = 1; n <= stored; ++n) {
        const std::int16_t line = store.titleTable[static_cast<std::size_t>(n)];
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
