// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A text as one field of a tab-separated row: TAB, LF, CR, ESC, every other control byte and
// the backslash written as escapes, so that a row stays one row with its number of fields.

#include <string>
#include <string_view>

namespace kesto {

inline std::string tsvField(std::string_view text) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += Digits[byte >> 4];
            out += Digits[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace kesto
