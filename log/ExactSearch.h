#pragma once
// Exact search over stored line texts. A match must start at a character boundary, found from
// the start of the line: a byte 81-9F or E0-FC takes the following byte with it when there is
// one, every other byte stands alone. A plain byte search would find "A" inside the second
// byte of a katakana (83 41) and misplace every ASCII word on Japanese text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kesto {

// Where a match lies in a line: its first byte and its length in bytes.
struct LineMatch {
    std::size_t offset = 0;
    std::size_t length = 0;
    friend bool operator==(const LineMatch&, const LineMatch&) = default;
};

constexpr bool isDoubleByteLead(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// A character starts at `offset` (0 .. line.size()) when counted from the start of the line.
bool isCharacterBoundary(std::string_view line, std::size_t offset);

// Byte offset of the first occurrence of `pattern` at or after `from` that starts at a
// character boundary; npos when there is none. An empty pattern is found nowhere.
std::size_t findAtBoundary(std::string_view line, std::string_view pattern, std::size_t from = 0);

// The same search with the pattern prepared once, for searching many lines.
class BoundarySearch {
public:
    explicit BoundarySearch(std::string_view pattern);
    std::size_t find(std::string_view line, std::size_t from = 0) const;
    std::string_view pattern() const { return m_pattern; }

private:
    std::string m_pattern;
    // Two of the pattern's rarest bytes at different offsets, tested together at every start
    // (the same offset twice for a pattern of one byte).
    std::size_t m_first = 0;
    std::size_t m_second = 0;
};

} // namespace kesto
