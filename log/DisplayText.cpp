// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DisplayText.h"

#include "LogLimits.h"
#include "TitleLiterals.h"

namespace kesto {

using namespace literals;

std::string stripToFirstSpace(std::string_view line) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return std::string(line);
    // A blank in last place makes blank + 1 equal the line's size, which substr accepts, giving an
    // empty string.
    return std::string(line.substr(blank + 1));
}

std::string joinNumberedTitle(std::string_view titleLine, std::string_view secondLine) {
    const std::size_t found = find(titleLine, WideSpace);
    const std::size_t position = found == std::string_view::npos ? 0 : found + 1; // 1-based
    // With the space at offset 4, position is 5 and six bytes stay: the head and both bytes of the
    // space. Without one, just the title's first byte stays.
    std::string text(titleLine.substr(0, position + 1));
    text.append(secondLine);
    if (text.size() > MaxLineBytes)
        text.resize(MaxLineBytes);
    return text;
}

} // namespace kesto
