#include "LogIndex.h"

namespace kesto {

// A number that names no listed title (0 when the list is empty, or past its end) gets an
// empty range, First 0 and Last -1, without reading any slot outside the table.
LineRange titleExtent(const LogStore& store, std::int16_t titleNumber) {
    if (titleNumber < 1 || titleNumber > MaxListedTitles ||
        store.titleTable[static_cast<std::size_t>(titleNumber)] == 0)
        return {0, -1};
    const std::int16_t first = store.titleTable[static_cast<std::size_t>(titleNumber)];
    const int endSlot = titleNumber + 1 > TitleSlots ? TitleSlots : titleNumber + 1;
    const std::int16_t next = store.titleTable[static_cast<std::size_t>(endSlot)];
    const std::int16_t endLine = next == 0 ? store.lineEnd : next;
    return {first, static_cast<std::int16_t>(endLine - 1)};
}

std::vector<std::string_view> titleLines(const LogStore& store, LineRange range) {
    std::vector<std::string_view> lines;
    if (range.first > range.last)
        return lines;
    lines.reserve(static_cast<std::size_t>(range.last - range.first + 1));
    for (int line = range.first; line <= range.last; ++line)
        lines.push_back(lineText(store, line));
    return lines;
}

} // namespace kesto
