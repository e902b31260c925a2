#include "ExactSearch.h"

#include "ByteSearch.h"
#include "LogIndex.h"

#include <algorithm>
#include <cstring>

namespace kesto {

namespace {

// Boundaries for a run of candidates that only moves forward through one line. A byte that is
// no lead byte always ends a character (it stands alone or is a second byte), so the parity of
// the lead-range bytes between the last such byte and a candidate decides, and a position
// already known to be a boundary stops the look back: the whole line costs one pass.
class BoundaryTracker {
public:
    explicit BoundaryTracker(const unsigned char* line) : m_line(line) {}

    bool isBoundary(std::size_t offset) {
        std::size_t start = offset;
        while (start > m_known && isDoubleByteLead(m_line[start - 1]))
            --start;
        // start is m_known or the position after a byte that ends a character.
        const bool boundary = (offset - start) % 2 == 0;
        // When offset is inside a pair, the pair ends right after it.
        m_known = boundary ? offset : offset + 1;
        return boundary;
    }

private:
    const unsigned char* m_line;
    std::size_t m_known = 0;
};

} // namespace

bool isCharacterBoundary(std::string_view line, std::size_t offset) {
    if (offset >= line.size())
        return offset == line.size();
    return BoundaryTracker(reinterpret_cast<const unsigned char*>(line.data())).isBoundary(offset);
}

std::size_t findAtBoundary(std::string_view line, std::string_view pattern, std::size_t from) {
    if (pattern.empty() || from >= line.size() || line.size() - from < pattern.size())
        return std::string_view::npos;
    const Literal literal(pattern);
    const char* const lineStart = line.data();
    BoundaryTracker boundaries(reinterpret_cast<const unsigned char*>(lineStart));
    const std::size_t found = findAnchored(line.substr(from), literal, [&](const char* start) {
        return std::memcmp(start, pattern.data(), pattern.size()) == 0 &&
               boundaries.isBoundary(static_cast<std::size_t>(start - lineStart));
    });
    return found == std::string_view::npos ? found : from + found;
}

std::int16_t titleOfLine(const LogStore& store, int lineNumber) {
    if (lineNumber < 1 || lineNumber >= store.lineEnd)
        return 0;
    // The listed titles fill slots 1.. in line order; the first empty slot ends the list.
    const auto first = store.titleTable.begin() + 1;
    const auto listedEnd =
        std::find(first, store.titleTable.begin() + MaxListedTitles + 1, std::int16_t{0});
    const auto after = std::upper_bound(first, listedEnd, lineNumber);
    if (after == first)
        return 0;
    const auto number = static_cast<std::int16_t>(after - store.titleTable.begin() - 1);
    return lineNumber <= titleExtent(store, number).last ? number : std::int16_t{0};
}

} // namespace kesto
