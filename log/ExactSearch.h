// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Exact search over stored line texts. A match covers whole characters of the line, counted
// from its start by the rule of Cp932Units.h (the units the screen shows). A plain byte search
// would find "A" inside the second byte of a katakana (83 41) and misplace every ASCII word on
// Japanese text; a search that paired every lead byte with the next would miss the 0 of 81 30,
// which the screen shows as "\uFFFD0".

#include "Cp932Units.h"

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

// A character starts at `offset` (0 .. line.size()) when counted from the start of the line.
bool isCharacterBoundary(std::string_view line, std::size_t offset);

// Byte offset of the first occurrence of `pattern` at or after `from` that starts at a
// character boundary and ends at one; npos when there is none. An empty pattern is found
// nowhere. (A pattern made by the encoder ends at a boundary wherever it starts at one; only a
// pattern ending in a lone lead byte can end inside a pair of the line.)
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
    // The first byte can be the second byte of a pair: a start right after a lead byte may be
    // inside one.
    bool m_startsWithSecondByte = false;
    // The last byte is a lead byte standing alone in the pattern: a match may not be followed
    // by a byte it would take.
    bool m_endsWithLoneLead = false;
};

} // namespace kesto
