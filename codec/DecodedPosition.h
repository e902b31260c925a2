// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Where a byte of a line lands on screen once the line is decoded.

#include "Cp932.h"

#include <algorithm>
#include <string_view>

namespace kesto {

// The screen position (in UTF-16 units) of the character that begins at byte `offset` of
// `line`. Every unit the decoder reads (a pair, a single byte, a byte it cannot read) is one
// character on screen, so the decoded length of the bytes before it is that position; an
// offset inside a pair ends up after the pair.
inline qsizetype decodedPosition(std::string_view line, std::size_t offset) {
    return decodeCp932(line.substr(0, std::min(offset, line.size()))).size();
}

} // namespace kesto
