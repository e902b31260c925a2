#pragma once
// The routines of the log index, free functions over the log store.

#include "LogStore.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kesto {

// What the index needs from its caller. Display texts are code page 932 bytes as they will be
// listed; notice texts are the program's own messages in UTF-8. Either callable may throw
// (the title list refusing an entry ends the command).
// What the open command reports when the scan found no title (UTF-8, like every notice).
inline constexpr std::string_view NotALogNotice = "ログと認識できませんでした！";
// What the load reports when the file holds more lines than the store can take.
inline constexpr std::string_view LineTableFullNotice = "行テーブルがいっぱいになりました！";

struct IndexCallbacks {
    std::function<void(std::string_view displayBytes)> appendTitle;
    std::function<void(std::string_view noticeUtf8)> showNotice;
};

void clearTitleTable(LogStore& store);
// Throws IoError when the file cannot be opened or read. Only a regular file is read: anything
// else (a folder, FIFO, device or socket) is refused with code 5 without blocking, and a path
// holding a NUL byte with code 3 before anything is opened. A line that gets no buffer is
// dropped; "メモリ確保に失敗しました！" is shown once for the load and reading goes on. A file
// of more lines than the store holds keeps its first 11999 lines, and LineTableFullNotice is
// shown once, after they are stored.
void readLog(LogStore& store, const std::string& path, const IndexCallbacks& callbacks);
// Gives every line buffer back (at exit) and leaves an empty store: no lines, no titles,
// logLoaded 0.
void releaseLines(LogStore& store);

bool isTitleLine(std::string_view line, std::int16_t& titleFound);
// TitleFound starts at 0 for every scan. A numbered title on one of the last two lines is
// joined with an empty line, as it has no line two below it inside the log.
std::int16_t scanTitles(LogStore& store, const IndexCallbacks& callbacks);
std::string stripToFirstSpace(std::string_view line);
std::string joinNumberedTitle(std::string_view titleLine, std::string_view secondLine);

struct LineRange {
    std::int16_t first = 0;
    std::int16_t last = 0;
};
// Valid for title numbers 1 .. number of listed titles. Any other number (0 for an empty
// list, or past its end) gives First 0 and Last -1, an empty range.
LineRange titleExtent(const LogStore& store, std::int16_t titleNumber);

// The stored lines of `range`, in order (none for an empty range).
std::vector<std::string_view> titleLines(const LogStore& store, LineRange range);
// What saving a title's contents writes: every line followed by CR LF, nothing else.
template <typename Lines> std::string savedContents(const Lines& lines) {
    std::size_t size = 0;
    for (const auto& line : lines)
        size += std::size(line) + 2;
    std::string bytes;
    bytes.reserve(size);
    for (const auto& line : lines) {
        bytes.append(std::data(line), std::size(line));
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace kesto
