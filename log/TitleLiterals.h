// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The fixed byte patterns of title lines, in code page 932, and the numbered-title pattern.

#include "ByteSearch.h"

#include <string_view>

namespace kesto::literals {

using namespace std::string_view_literals;

inline constexpr Literal Pcvan{"PCVAN"sv};
// "　＝＝＝ＰＣ"
inline constexpr Literal PcBanner{"\x81\x40\x81\x81\x81\x81\x81\x81\x82\x6F\x82\x62"sv};
inline constexpr Literal UpperJoin{")=J "sv};
inline constexpr Literal LowerJoin{")=j "sv};
inline constexpr Literal LogOut{"LOG OUT"sv};
// "サービスを中止いたします"
inline constexpr Literal ServiceEnds{
    "\x83\x54\x81\x5B\x83\x72\x83\x58\x82\xF0\x92\x86\x8E\x7E\x82\xA2\x82\xBD\x82\xB5\x82\xDC\x82\xB7"sv};
inline constexpr Literal Osl{"\x82\x6E\x82\x72\x82\x6B"sv};                   // "ＯＳＬ"
inline constexpr Literal WideSpace{"\x81\x40"sv};                             // "　"
inline constexpr Literal Blank{" "sv};                                        // " "
inline constexpr Literal Stars{"\x81\x96\x81\x96\x81\x96\x81\x96\x81\x40"sv}; // "＊＊＊＊　"
inline constexpr Literal BlanksParen{"  ("sv};
inline constexpr Literal CloseParen{")"sv};
inline constexpr Literal WideGreater{"\x81\x84"sv}; // "＞"
inline constexpr Literal Greater{">"sv};
inline constexpr Literal BlackStar{"\x81\x9A"sv};              // "★"
inline constexpr Literal Sender{"\x94\xAD\x90\x4D\x8E\xD2"sv}; // "発信者"
inline constexpr Literal NewsToday{
    "\x8D\xA1\x89\xF1\x82\xCC\x82\xA8\x92\x6D\x82\xE7\x82\xB9"sv}; // "今回のお知らせ"

// Byte n (1-based) of the line, when the line has that many bytes.
inline bool byteIs(std::string_view line, std::size_t n, char value) {
    return line.size() >= n && line[n - 1] == value;
}

inline bool isDigit(std::string_view line, std::size_t n) {
    return line.size() >= n && line[n - 1] >= '0' && line[n - 1] <= '9';
}

// "#", a digit, and "/" as byte 3, 4, 5 or 6.
inline bool hasNumberedPattern(std::string_view line) {
    return byteIs(line, 1, '#') && isDigit(line, 2) &&
           (byteIs(line, 3, '/') || byteIs(line, 4, '/') || byteIs(line, 5, '/') ||
            byteIs(line, 6, '/'));
}

} // namespace kesto::literals
