// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "IoError.h"
#include "Log.h"
#include "TitleRecognition.h"
#include "TitleScreen.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kesto {

namespace {

constexpr char Cr = 0x0D;
constexpr char Lf = 0x0A;
constexpr char CtrlZ = 0x1A;
constexpr std::size_t BlockSize = 64 * 1024;

class Descriptor {
public:
    explicit Descriptor(int descriptor) : m_fd(descriptor) {}
    ~Descriptor() { ::close(m_fd); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Opens without ever blocking and refuses anything but a regular file: a FIFO would wait for
// a writer and a device such as /dev/zero never ends.
int openRegularFile(const std::string& path) {
    if (path.find('\0') != std::string::npos)
        throw IoError(3); // the system would silently open a shorter name
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int openErrno = errno;
        // Linux refuses to open a socket with ENXIO: no missing drive, a file of the wrong kind.
        struct stat status {};
        if (openErrno == ENXIO && ::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode))
            throw IoError(5);
        throw IoError::fromErrno(openErrno);
    }
    return fd;
}

void requireRegularFile(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw IoError::fromErrno(errno);
    if (!S_ISREG(status.st_mode))
        throw IoError(5);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0)
        throw IoError::fromErrno(errno);
}

} // namespace

// Outside the anonymous namespace: Log names it as a friend.
// Cuts the file's bytes into lines and stores them from the first slot on. A line ends at CR, and
// an LF right after the CR belongs to that line end; a Ctrl-Z ends the file.
//
// When no buffer can be had for a line, that line is dropped and the notice shown, once per
// load however many lines fail; reading goes on, and every later line asks for a buffer
// again, so a slot is only ever filled with its own buffer and the line count stays the
// number of filled slots.
//
// For the title scan, the cutter also notes of each line whether it may hold a marker, found
// over the block a stretch of many lines at a time (TitleScreen.h); a line that runs on from
// one block into the next is given the benefit of the doubt.
class LineCutter {
public:
    LineCutter(Log& log, const IndexCallbacks& callbacks, bool screenForTitles)
        : m_log(log), m_callbacks(callbacks), m_screenForTitles(screenForTitles) {
        if (screenForTitles)
            m_markerPlaces.reserve(512); // more than most blocks hold
    }

    // Takes the next block of the file; false once nothing after it can change the store.
    bool feed(const char* data, std::size_t size) {
        const char* next = data;
        const char* end = data + size;
        const auto* ctrlZ = static_cast<const char*>(std::memchr(data, CtrlZ, size));
        if (ctrlZ)
            end = ctrlZ;
        m_block = {data, static_cast<std::size_t>(end - data)};
        m_markerPlaces.clear();
        m_markerPlaceIndex = 0;
        m_nextMarkerPlace = NoPlace;
        // Looked at already as far as can be, when no title is looked for.
        m_lookedTo = m_screenForTitles ? 0 : NoPlace;
        if (m_afterCr && next < end) {
            if (*next == Lf)
                ++next;
            m_afterCr = false;
        }
        // A full store has taken its last line; any byte before the end of the file starts a
        // line it cannot take.
        if (isFull()) {
            if (next < end) {
                m_linesDropped = true;
                return false;
            }
            return !ctrlZ;
        }
        while (next < end) {
            const auto* cr = static_cast<const char*>(
                std::memchr(next, Cr, static_cast<std::size_t>(end - next)));
            if (!cr) {
                append(next, end);
                break;
            }
            if (m_pendingLength == 0) {
                storeLine(next, static_cast<std::size_t>(cr - next), false,
                          holdsMarkerPlace(static_cast<std::size_t>(next - data),
                                           static_cast<std::size_t>(cr - data)));
            } else {
                append(next, cr);
                storeLine(m_pending, m_pendingLength, m_pendingCut, true);
                m_pendingLength = 0;
                m_pendingCut = false;
            }
            next = cr + 1;
            if (next == end)
                m_afterCr = true;
            else if (*next == Lf)
                ++next;
            if (isFull()) {
                if (next < end) {
                    m_linesDropped = true;
                    return false;
                }
                // The rest of the file decides whether a line was left out.
                return !ctrlZ;
            }
        }
        if (ctrlZ) {
            finish();
            return false;
        }
        return true;
    }

    // The end of the file ends the last line, which needs no line end of its own.
    void finish() {
        if (m_pendingLength > 0)
            storeLine(m_pending, m_pendingLength, m_pendingCut, true);
        m_pendingLength = 0;
        m_pendingCut = false;
    }

    // True when the file held a line after the last one the log could take.
    bool linesDropped() const { return m_linesDropped; }
    bool linesLost() const { return m_linesLost; }
    // Of each stored line, by its number less one: false when it holds no marker.
    const std::array<bool, MaxStoredLines>& markerLines() const { return m_markerLines; }

private:
    bool isFull() const { return m_log.m_lineCount >= MaxStoredLines; }

    // Whether a marker place of the block lies in the bytes `from` .. `to` (exclusive) of a
    // line of it that is stored, asked for the lines of the block in order. The block is looked
    // at ahead of the lines a few thousand bytes at a time; a line longer than a store takes
    // only as far as it is stored, so that the rest of a file of such lines is never looked at.
    bool holdsMarkerPlace(std::size_t from, std::size_t to) {
        const std::size_t end = std::min(to, from + MaxLineBytes);
        if (m_lookedTo < end)
            lookAhead(from, end, to > end);
        while (m_nextMarkerPlace < from)
            nextMarkerPlace();
        return m_nextMarkerPlace < end;
    }

    // Looks at the block from the line starting at `from` (or from where it was looked at to)
    // through `end` at least: only to `end` for a line stored cut, else on as far as LookAhead.
    void lookAhead(std::size_t from, std::size_t end, bool lineCut) {
        constexpr std::size_t LookAhead = 4096;
        m_lookedTo = std::max(m_lookedTo, from);
        while (m_lookedTo < end) {
            const std::size_t first = m_markerPlaces.size();
            const std::size_t piece =
                lineCut ? end - m_lookedTo : std::min(m_block.size() - m_lookedTo, LookAhead);
            findMarkerPlaces(m_block.substr(m_lookedTo, piece), m_markerPlaces);
            for (std::size_t k = first; k < m_markerPlaces.size(); ++k)
                m_markerPlaces[k] += static_cast<std::uint32_t>(m_lookedTo);
            m_lookedTo += piece;
        }
        if (m_nextMarkerPlace == NoPlace && m_markerPlaceIndex < m_markerPlaces.size())
            m_nextMarkerPlace = m_markerPlaces[m_markerPlaceIndex];
    }

    void nextMarkerPlace() {
        ++m_markerPlaceIndex;
        m_nextMarkerPlace = m_markerPlaceIndex < m_markerPlaces.size()
                                ? m_markerPlaces[m_markerPlaceIndex]
                                : NoPlace;
    }

    // Keeps the first bytes of a line that runs on into the next block; the part of a line
    // beyond 255 bytes is skipped. Any byte seen makes pendingLength positive.
    void append(const char* from, const char* to) {
        const std::size_t room = MaxLineBytes - m_pendingLength;
        const std::size_t count = std::min(room, static_cast<std::size_t>(to - from));
        std::memcpy(m_pending + m_pendingLength, from, count);
        m_pendingLength += count;
        m_pendingCut = m_pendingCut || count < static_cast<std::size_t>(to - from);
    }

    // Copies the line's bytes in pieces of fixed size, as far as its length reaches: a copy of
    // fixed size compiles to vector moves, where one of varying size becomes a slow string
    // move; and a slot written whole would push three times the log's bytes through the
    // caches, which the title scan and the search then read back from further away.
    // `bytes` may be read for MaxLineBytes bytes, whatever the length.
    static void copyLineBytes(unsigned char* to, const char* bytes, std::size_t length) {
        constexpr std::size_t Piece = 32;
        static_assert(MaxLineBytes + 1 == 8 * Piece);
        std::size_t at = 0;
        for (; at + Piece <= MaxLineBytes && at < length; at += Piece)
            std::memcpy(to + at, bytes + at, Piece);
        if (at < length)
            std::memcpy(to + at, bytes + at, MaxLineBytes - at); // the last piece, one byte short
    }

    // `bytes` may be read for MaxLineBytes bytes, whatever the length.
    void storeLine(const char* bytes, std::size_t length, bool cutAlready, bool mayHoldMarker) {
        if (isFull())
            return;
        const bool cut = cutAlready || length > MaxLineBytes;
        length = std::min<std::size_t>(length, MaxLineBytes);
        unsigned char*& slot = m_log.m_lines[static_cast<std::size_t>(m_log.m_lineCount)];
        unsigned char* buffer = slot;
        if (!buffer && m_log.m_allocator)
            buffer = m_log.m_allocator->allocate();
        if (!buffer) {
            if (!m_linesLost && m_callbacks.showNotice)
                m_callbacks.showNotice(OutOfMemoryNotice);
            m_linesLost = true;
            return;
        }
        buffer[0] = static_cast<unsigned char>(length);
        copyLineBytes(buffer + 1, bytes, length);
        slot = buffer;
        m_log.m_cutLines[static_cast<std::size_t>(m_log.m_lineCount)] = cut;
        m_markerLines[static_cast<std::size_t>(m_log.m_lineCount)] = mayHoldMarker;
        ++m_log.m_lineCount;
    }

    Log& m_log;
    const IndexCallbacks& m_callbacks;
    char m_pending[MaxLineBytes] = {};
    std::size_t m_pendingLength = 0;
    bool m_pendingCut = false; // bytes of the pending line were skipped
    bool m_afterCr = false;    // the last block ended with a CR, so an LF may start this one
    bool m_linesLost = false;  // a line got no buffer; told once per load
    bool m_linesDropped = false;
    const bool m_screenForTitles;
    static constexpr std::size_t NoPlace = SIZE_MAX;
    std::string_view m_block;                  // the bytes of the block being cut
    std::vector<std::uint32_t> m_markerPlaces; // in it, as far as it is looked at
    std::size_t m_markerPlaceIndex = 0;        // the first not passed yet
    std::size_t m_nextMarkerPlace = NoPlace;   // its place, NoPlace for none (yet)
    std::size_t m_lookedTo = 0;
    std::array<bool, MaxStoredLines> m_markerLines{};
};

LoadResult Log::readAndIndex(const ReadBytes& read, const IndexCallbacks& callbacks,
                             bool findTitles) {
    clear();
    LoadResult result;
    try {
        // Slack after the block (zeroed when it is made) lets a line near its end be copied at
        // full size.
        if (!m_readBlock)
            m_readBlock = std::make_unique<char[]>(BlockSize + MaxLineBytes);
        char* const block = m_readBlock.get();
        static_assert(MaxLineBytes >= MarkerPlacesSlack);
        LineCutter cutter(*this, callbacks, findTitles);
        // The titles are looked for among the lines of each block as soon as they are stored,
        // while those lines are still near at hand in the processor's caches.
        RecognitionState titles;
        int recognised = 0;
        for (;;) {
            const ssize_t got = read(block, BlockSize);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                throw IoError::fromErrno(errno);
            }
            if (got == 0) {
                cutter.finish();
                break;
            }
            const bool more = cutter.feed(block, static_cast<std::size_t>(got));
            if (findTitles)
                recogniseTitles(recognised + 1, m_lineCount, titles, cutter.markerLines());
            recognised = m_lineCount;
            if (callbacks.linesStored)
                callbacks.linesStored(m_lineCount);
            if (!more)
                break;
        }
        if (findTitles)
            recogniseTitles(recognised + 1, m_lineCount, titles, cutter.markerLines());
        result.linesCut = cutter.linesDropped();
        result.linesLost = cutter.linesLost();
    } catch (...) {
        clear(); // a log read part way is no log: nothing may show or search half of it
        throw;
    }
    result.lines = m_lineCount;
    // Told once, with the lines that fit already stored, so that a cut log never passes
    // for a complete one.
    if (result.linesCut && callbacks.showNotice)
        callbacks.showNotice(LineTableFullNotice);
    announceTitles(callbacks, result);
    return result;
}

LoadResult Log::load(const std::string& path, const IndexCallbacks& callbacks,
                     const std::function<ssize_t(int, void*, std::size_t)>& readFile) {
    return loadFile(path, callbacks, readFile, true);
}

LoadResult Log::loadLines(const std::string& path,
                          const std::function<ssize_t(int, void*, std::size_t)>& readFile) {
    return loadFile(path, {}, readFile, false);
}

LoadResult Log::loadFile(const std::string& path, const IndexCallbacks& callbacks,
                         const std::function<ssize_t(int, void*, std::size_t)>& readFile,
                         bool findTitles) {
    clear();
    Descriptor file(openRegularFile(path));
    requireRegularFile(file.get());
    const int fd = file.get();
    return readAndIndex(
        [&](void* buffer, std::size_t count) { return readFile(fd, buffer, count); }, callbacks,
        findTitles);
}

LoadResult Log::load(const std::string& path, const IndexCallbacks& callbacks) {
    return load(path, callbacks,
                [](int fd, void* buffer, std::size_t count) { return ::read(fd, buffer, count); });
}

LoadResult Log::loadFrom(const ReadBytes& read, const IndexCallbacks& callbacks) {
    return readAndIndex(read, callbacks);
}

} // namespace kesto
