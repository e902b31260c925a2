#pragma once
// The routines of the log index, free functions over the log store.

#include "LogStore.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kesto {

// What the index needs from its caller. Display texts are code page 932 bytes as they will be
// listed; notice texts are the program's own messages in UTF-8. Either callable may throw
// (the title list refusing an entry ends the command).
struct IndexCallbacks {
    std::function<void(std::string_view displayBytes)> AppendTitle;
    std::function<void(std::string_view noticeUtf8)> ShowNotice;
};

void ClearTitleTable(LogStore& store);
// Throws IoError when the file cannot be opened or read.
void ReadLog(LogStore& store, const std::string& path, const IndexCallbacks& callbacks);
// Gives every line buffer back (at exit).
void ReleaseLines(LogStore& store);

bool IsTitleLine(std::string_view line, std::int16_t& titleFound);
std::int16_t ScanTitles(LogStore& store, const IndexCallbacks& callbacks);
std::string StripToFirstSpace(std::string_view line);
std::string JoinNumberedTitle(std::string_view titleLine, std::string_view secondLine);

struct LineRange {
    std::int16_t First = 0;
    std::int16_t Last = 0;
};
// Valid for title numbers 1 .. number of listed titles.
LineRange TitleExtent(const LogStore& store, std::int16_t titleNumber);

} // namespace kesto
