// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Arbitrary bytes as a log file: Log::load, then every listed title's extent, kind and display
// text and the title of every line, checked against plain reference rules written here. The
// two logs live for the whole run, as the main window's log does: every input is read over
// the lines of the one before, which is also what a second open command does.

#include "DisplayText.h"
#include "Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using kesto::TitleKind;

constexpr std::size_t PieceReadBytes = 4096;

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// The line rules written as plainly as possible, byte by byte; every line of the file, however
// many the log can take. A line is a view of the input: its first 255 bytes are contiguous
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

// The title rules, restated naively with plain byte searches: the first rule that decides
// gives the kind, or says the line is no title.
namespace reference {

constexpr std::string_view WideSpace = "\x81\x40"; // 　
constexpr std::string_view Banner =
    "\x81\x40\x81\x81\x81\x81\x81\x81\x82\x6F\x82\x62"; // 　＝＝＝ＰＣ
constexpr std::string_view ServiceEnds = "\x83\x54\x81\x5B\x83\x72\x83\x58\x82\xF0\x92\x86"
                                         "\x8E\x7E\x82\xA2\x82\xBD\x82\xB5\x82\xDC\x82\xB7";
// サービスを中止いたします
constexpr std::string_view Osl = "\x82\x6E\x82\x72\x82\x6B";                   // ＯＳＬ
constexpr std::string_view Stars = "\x81\x96\x81\x96\x81\x96\x81\x96\x81\x40"; // ＊＊＊＊　
constexpr std::string_view WideGreater = "\x81\x84";                           // ＞
constexpr std::string_view BlackStar = "\x81\x9A";                             // ★
constexpr std::string_view Sender = "\x94\xAD\x90\x4D\x8E\xD2";                // 発信者
constexpr std::string_view News = "\x8D\xA1\x89\xF1\x82\xCC\x82\xA8\x92\x6D\x82\xE7\x82\xB9";
// 今回のお知らせ

bool has(std::string_view line, std::string_view part) {
    return line.find(part) != std::string_view::npos;
}

bool startsWith(std::string_view line, std::string_view part) {
    return line.substr(0, part.size()) == part;
}

bool byteAt(std::string_view line, std::size_t index, char byte) {
    return index < line.size() && line[index] == byte;
}

bool numbered(std::string_view line) {
    if (!byteAt(line, 0, '#') || line.size() < 2 || line[1] < '0' || line[1] > '9')
        return false;
    for (std::size_t slash = 2; slash <= 5; ++slash)
        if (byteAt(line, slash, '/'))
            return true;
    return false;
}

struct Outcome {
    bool decided;
    std::optional<TitleKind> kind;
};

__attribute__((no_sanitize("coverage"))) Outcome decide(std::string_view line, bool afterNumbered) {
    if (numbered(line))
        return {true, TitleKind::Post};
    if (line.find("PCVAN") == 1)
        return {true, line.size() == 6 ? std::optional(TitleKind::Login) : std::nullopt};
    if (startsWith(line, Banner))
        return {true, TitleKind::Login};
    if (has(line, ")=J ") || has(line, ")=j "))
        return {true, TitleKind::Board};
    if (startsWith(line, "LOG OUT") || has(line, ServiceEnds))
        return {true, TitleKind::Logout};
    if (!has(line, " ") && !has(line, WideSpace) && has(line, Osl))
        return {true, line.find(Osl) + Osl.size() == line.size() ? std::optional(TitleKind::Library)
                                                                 : std::nullopt};
    if (startsWith(line, Stars))
        return {true, TitleKind::Notice};
    if (has(line, ")") && has(line, "  (") && !has(line, WideGreater) &&
        !startsWith(line, WideSpace) && !has(line, ">") && !byteAt(line, 1, ' ') &&
        !byteAt(line, 2, ' ') && !afterNumbered && !has(line, BlackStar))
        return {true, TitleKind::Listing};
    if (has(line, Sender))
        return {true, TitleKind::Mail};
    if (startsWith(line, News))
        return {true, TitleKind::Notice};
    return {false, std::nullopt};
}

struct Found {
    int line;
    TitleKind kind;
};

// Every title of the stored lines, listed or not.
__attribute__((no_sanitize("coverage"))) void titles(const kesto::Log& log,
                                                     std::vector<Found>& found) {
    found.clear();
    bool afterNumbered = false;
    for (int k = 1; k <= log.lineCount(); ++k) {
        const Outcome outcome = decide(log.line(k), afterNumbered);
        if (outcome.kind) {
            found.push_back({k, *outcome.kind});
            afterNumbered = *outcome.kind == TitleKind::Post;
        }
    }
}

// What the list shows for the title on line `k`.
__attribute__((no_sanitize("coverage"))) std::string displayText(const kesto::Log& log, int k) {
    const std::string_view line = log.line(k);
    if (has(line, "PCVAN"))
        return std::string(kesto::LoginMarker);
    if (startsWith(line, "LOG OUT") || has(line, ServiceEnds))
        return std::string(kesto::LogoutMarker);
    if (has(line, ")=J ") || has(line, ")=j ")) {
        const std::size_t blank = line.find(' ');
        return std::string(blank == std::string_view::npos ? line : line.substr(blank + 1));
    }
    if (numbered(line)) {
        // The head through the first full-width space, or just the "#", then the subject two
        // lines below, if the log has that line.
        const std::size_t space = line.find(WideSpace);
        std::string text(line.substr(0, space == std::string_view::npos ? 1 : space + 2));
        if (k + 2 <= log.lineCount())
            text += log.line(k + 2);
        return text.substr(0, 255);
    }
    return std::string(line);
}

} // namespace reference

// One file for every input, reopened by its name so that the log opens it as a user would.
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

__attribute__((no_sanitize("coverage"))) void stored(const kesto::Log& log,
                                                     std::vector<std::string_view>& lines) {
    lines.clear();
    for (int k = 1; k <= log.lineCount(); ++k)
        lines.push_back(log.line(k));
}

// What one load reported.
struct Reported {
    std::vector<std::string> titles; // display texts, in order
    int lineTableFull = 0;
    int titleTableFull = 0;
    int otherNotices = 0;

    void reset() {
        titles.clear();
        lineTableFull = titleTableFull = otherNotices = 0;
    }

    kesto::IndexCallbacks callbacks() {
        return {[this](std::string_view display) { titles.emplace_back(display); },
                [this](std::string_view notice) {
                    if (notice == kesto::LineTableFullNotice)
                        ++lineTableFull;
                    else if (notice == kesto::TitleTableFullNotice)
                        ++titleTableFull;
                    else
                        ++otherNotices;
                }};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const InputFile file;
    file.fill(data, size);

    // Kept across inputs, so that an input costs few allocations of the harness's own.
    static std::vector<std::string_view> lines;
    static std::vector<std::string_view> expected;
    static std::vector<std::string_view> piecewise;
    static std::vector<reference::Found> found;
    static Reported reported;
    static Reported piecesReported;
    reported.reset();
    piecesReported.reset();

    static kesto::Log log;
    const kesto::LoadResult result = log.load(file.path, reported.callbacks());
    check(log.lineCount() >= 0 && log.lineCount() <= kesto::MaxStoredLines, "at most 11999 lines");
    check(result.lines == log.lineCount() && !result.linesLost, "every line stored");
    referenceLines(data, size, expected);
    const bool cut = expected.size() > static_cast<std::size_t>(kesto::MaxStoredLines);
    if (cut)
        expected.resize(kesto::MaxStoredLines);
    check(result.linesCut == cut && reported.lineTableFull == (cut ? 1 : 0),
          "one notice exactly when lines were left out");
    check(reported.otherNotices == 0, "no other notice");
    stored(log, lines);
    check(lines == expected, "lines as the reference cuts them");

    // Small reads put block boundaries between every CR and LF somewhere. Only the head of the
    // input comes in pieces (across inputs a boundary still falls on every byte of it), and
    // the pieces come from memory: a long input read a byte at a time through the kernel would
    // slow every other check down.
    const std::size_t piece = 1 + size % 13;
    std::size_t offset = 0;
    static kesto::Log pieces;
    const kesto::LoadResult piecesResult = pieces.load(
        file.path, piecesReported.callbacks(), [&](int, void* buffer, std::size_t count) {
            if (offset < PieceReadBytes)
                count = std::min({count, piece, PieceReadBytes - offset});
            count = std::min(count, size - offset);
            std::memcpy(buffer, data + offset, count);
            offset += count;
            return static_cast<ssize_t>(count);
        });
    stored(pieces, piecewise);
    check(piecewise == lines, "same lines when read in small pieces");
    check(piecesResult.linesCut == result.linesCut &&
              piecesReported.lineTableFull == reported.lineTableFull &&
              piecesResult.titles == result.titles && piecesReported.titles == reported.titles,
          "the same notices and titles when read in small pieces");

    // The titles, against the reference rules.
    reference::titles(log, found);
    const int count = static_cast<int>(found.size());
    const int listed = std::min(count, kesto::MaxListedTitles);
    check(result.titles == count, "every title counted");
    check(log.titleCount() == listed, "at most 799 listed");
    check(log.holdsTitles() == (count > 0), "holds titles exactly when there are some");
    check(result.titlesCut == (count > listed) &&
              reported.titleTableFull == (count > listed ? 1 : 0),
          "one notice exactly when titles are not listed");
    check(reported.titles.size() == static_cast<std::size_t>(listed), "one entry per title");
    for (int n = 1; n <= listed; ++n) {
        const kesto::Title title = log.title(n);
        const reference::Found& expect = found[static_cast<std::size_t>(n - 1)];
        check(title.lines.first == expect.line, "title on its line");
        check(title.kind == expect.kind && log.titleKind(n) == expect.kind, "title of its kind");
        // The entry ends before the next title, listed or not, or with the log.
        const int end = n < count ? found[static_cast<std::size_t>(n)].line : log.lineCount() + 1;
        check(title.lines.last == end - 1, "entry ends before the next title");
        check(title.lines == log.titleExtent(n), "title and extent agree");
        check(title.displayText.size() <= std::size_t{kesto::MaxLineBytes},
              "display text fits a line");
        check(title.displayText == reference::displayText(log, expect.line),
              "display text by the reference rules");
        check(title.displayText == reported.titles[static_cast<std::size_t>(n - 1)],
              "the list shows the display text");
    }
    check(log.titleExtent(listed + 1).empty() && log.titleExtent(0).empty(),
          "no lines for a number outside the list");

    // The title of every line: the listed entry holding it, or none before the first title and
    // past the listed ones.
    std::size_t titlesSoFar = 0;
    for (int k = 1; k <= log.lineCount(); ++k) {
        while (titlesSoFar < found.size() && found[titlesSoFar].line <= k)
            ++titlesSoFar;
        const int expectTitle =
            titlesSoFar <= static_cast<std::size_t>(listed) ? static_cast<int>(titlesSoFar) : 0;
        check(log.titleOfLine(k) == expectTitle, "title of each line");
    }
    check(log.titleOfLine(0) == 0 && log.titleOfLine(log.lineCount() + 1) == 0,
          "no title for lines outside the log");
    return 0;
}
