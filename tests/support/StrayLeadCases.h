// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Lines where a lead byte stands alone (before a byte that cannot be a second byte, or at the
// end), with what a search for a typed text finds in them. The screen shows such a lead byte
// as one replacement character and the byte after it as itself; the exact search, the folded
// search, the find bar and its marks must all see the same characters. Standard library only:
// the log tests use the table too.

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace kesto::testing {

struct StrayLeadMatch {
    std::size_t offset = 0; // bytes of the line
    std::size_t length = 0;
    std::size_t screenStart = 0; // the first character on screen (UTF-16 units)
};

struct StrayLeadCase {
    const char* name;
    std::string line;    // code page 932 bytes
    std::string pattern; // typed text, ASCII: its bytes are the same in CP932 and UTF-8
    std::string screen;  // the line as the screen shows it, UTF-8
    std::vector<StrayLeadMatch> matches;
};

inline void PrintTo(const StrayLeadCase& c, std::ostream* out) {
    *out << c.name;
}

inline const std::vector<StrayLeadCase>& strayLeadCases() {
    static const std::vector<StrayLeadCase> cases = {
        {"DigitAfterLead", "\x81\x30", "0", "\uFFFD0", {{1, 1, 1}}},
        {"EveryDigitAfterLeads", "\x81\x30\x81\x30", "0", "\uFFFD0\uFFFD0", {{1, 1, 1}, {3, 1, 3}}},
        // 81 81 is ＝ (the second 81 is a second byte); the third 81 stands alone
        {"AfterAPairOfLeadBytes", "\x81\x81\x81\x30", "0", "\uFF1D\uFFFD0", {{3, 1, 2}}},
        {"TabAfterLead",
         "\xe0\x09"
         "A",
         "A",
         "\uFFFD\t"
         "A",
         {{2, 1, 2}}},
        // DEL shows as its symbol
        {"DeleteAfterLead",
         "\x81\x7f"
         "A",
         "A",
         "\uFFFD\u2421A",
         {{2, 1, 2}}},
        {"UnusedByteAfterLead",
         "\xfc\xfd"
         "A",
         "A",
         "\uFFFD\uFFFDA",
         {{2, 1, 2}}},
        {"BlankAfterLead",
         "\x9f\x20"
         "A",
         " A",
         "\uFFFD A",
         {{1, 2, 1}}},
        {"LeadAtTheEnd", "A\x83", "A", "A\uFFFD", {{0, 1, 0}}},
        // ア (83 41): 41 is a second byte, so this A is no A (the control case)
        {"SecondByteIsNoCharacter",
         "\x83\x41"
         "A",
         "A",
         "\u30A2A",
         {{2, 1, 1}}},
    };
    return cases;
}

} // namespace kesto::testing
