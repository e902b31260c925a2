// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One log held in memory as the code page 932 bytes of its lines, with the index of the titles
// that begin its entries. Standard library only: nothing here decodes text or knows a window.

#include "IndexCallbacks.h"
#include "LineAllocator.h"
#include "LogLimits.h"
#include "TitleKind.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace kesto {

struct RecognitionState;

// The lines of an entry, both ends included; first > last for none. Line numbers count from 1.
struct LineRange {
    int first = 0;
    int last = -1;
    bool empty() const { return first > last; }
    friend bool operator==(const LineRange&, const LineRange&) = default;
};

// A listed title: where its entry lies, what the title list shows for it (code page 932
// bytes), and which rule recognised it.
struct Title {
    LineRange lines;
    TitleKind kind = TitleKind::Post;
    std::string displayText;
};

// What a load found.
struct LoadResult {
    int lines = 0;          // lines stored
    int titles = 0;         // titles recognised, those past the listed ones included
    bool linesCut = false;  // the file held lines past the last one a log can store
    bool titlesCut = false; // more titles than can be listed
    bool linesLost = false; // a line got no buffer and was dropped
};

// Reads like read(2): the number of bytes read, 0 at the end, or -1 with errno set.
using ReadBytes = std::function<ssize_t(void* buffer, std::size_t count)>;

class Log {
public:
    Log();
    explicit Log(std::unique_ptr<LineAllocator> allocator);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Forgets the log held, reads the file at `path` and indexes its titles. Throws IoError
    // when the file cannot be opened or read, leaving the log empty. Only a regular file is
    // read: anything else (a folder, FIFO, device or socket) is refused with code 5 without
    // blocking, and a path holding a NUL byte with code 3 before anything is opened.
    LoadResult load(const std::string& path, const IndexCallbacks& callbacks = {});
    // The same, with the bytes of the open file taken through `readFile(fd, ...)`: tests make a
    // read fail part way or hand the bytes over in small pieces, and a search stops a long read.
    LoadResult
    load(const std::string& path, const IndexCallbacks& callbacks,
         const std::function<ssize_t(int fd, void* buffer, std::size_t count)>& readFile);
    // The lines of the file only, as `load` stores them, with no title looked for: for a
    // reader that knows the log's entries already and wants their lines again.
    LoadResult
    loadLines(const std::string& path,
              const std::function<ssize_t(int fd, void* buffer, std::size_t count)>& readFile);
    // The same for bytes that come from elsewhere (an archive member): read until `read`
    // gives 0. A failure of `read` (-1 with errno) throws IoError.
    LoadResult loadFrom(const ReadBytes& read, const IndexCallbacks& callbacks = {});

    // Forgets the log held; the buffers stay for the next load.
    void clear();
    // Forgets the log held and gives every line buffer back (at exit).
    void releaseLines();

    // True while the log held has at least one title.
    bool holdsTitles() const { return m_titleCount > 0; }
    int lineCount() const { return m_lineCount; }
    // Stored line `number`, 1 .. lineCount().
    std::string_view line(int number) const {
        const unsigned char* buffer = m_lines[static_cast<std::size_t>(number - 1)];
        return {reinterpret_cast<const char*>(buffer + 1), buffer[0]};
    }
    // True when stored line `number` is the first 255 bytes of a longer line of the file.
    bool lineCut(int number) const { return m_cutLines[static_cast<std::size_t>(number - 1)]; }
    // The stored lines of `range`, in order (none for an empty range).
    std::vector<std::string_view> lines(LineRange range) const;

    // The titles listed, at most MaxListedTitles.
    int titleCount() const {
        return m_titleCount < MaxListedTitles ? m_titleCount : MaxListedTitles;
    }
    // Listed title `number`, 1 .. titleCount().
    Title title(int number) const;
    // The lines of listed title `number`; an empty range for a number that names no listed
    // title (0 for an empty list, or past its end).
    LineRange titleExtent(int number) const;
    TitleKind titleKind(int number) const {
        return m_titleKinds[static_cast<std::size_t>(number - 1)];
    }
    // The listed title whose entry holds line `lineNumber`; 0 for lines before the first
    // title, lines of titles past the listed ones, and numbers outside the log.
    int titleOfLine(int lineNumber) const;

    // Title numbers count from 1, the rows of a list from 0.
    static int rowOfTitle(int titleNumber) { return titleNumber - 1; }
    static int titleAtRow(int row) { return row + 1; }

private:
    friend class LineCutter;
    LoadResult readAndIndex(const ReadBytes& read, const IndexCallbacks& callbacks,
                            bool findTitles = true);
    LoadResult loadFile(const std::string& path, const IndexCallbacks& callbacks,
                        const std::function<ssize_t(int, void*, std::size_t)>& readFile,
                        bool findTitles);
    // Finds the titles among stored lines `firstLine` .. `lastLine`, the lines before them
    // looked at already with `state`; `markerLines` says which lines may hold a marker.
    void recogniseTitles(int firstLine, int lastLine, RecognitionState& state,
                         const std::array<bool, MaxStoredLines>& markerLines);
    // Tells `callbacks` the titles found, once the whole log is read.
    void announceTitles(const IndexCallbacks& callbacks, LoadResult& result);
    std::string displayTextOfLine(int lineNumber) const;

    // One more title line than can be listed is kept, so that the last listed entry ends
    // before the next title rather than running on to the end of the log.
    static constexpr std::size_t TitleLineSlots = MaxListedTitles + 1;

    std::array<unsigned char*, MaxStoredLines> m_lines{};
    // Written when its line is stored; a byte each, as a bit would cost a read for every line.
    std::array<bool, MaxStoredLines> m_cutLines{};
    std::array<std::int16_t, TitleLineSlots> m_titleLines{};
    std::array<TitleKind, TitleLineSlots> m_titleKinds{};
    int m_lineCount = 0;
    int m_titleCount = 0; // every title recognised, listed or not
    std::unique_ptr<LineAllocator> m_allocator;
    // The block the file is read in, kept from load to load: a search loads hundreds of logs on
    // each of its threads, and a block freed after each would be given back to the system and
    // asked for again, each time with every processor told of the change of mapping.
    std::unique_ptr<char[]> m_readBlock;
};

} // namespace kesto
