// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// How code page 932 bytes group into characters: the one rule the search, the marks and the
// screen's decoder share. A byte 81-9F or E0-FC begins a double-byte character when the byte
// after it can end one (40-7E or 80-FC); otherwise it stands alone, as the screen shows it (a
// stray lead byte shows as one replacement character, and the byte after it as itself).

#include <cstddef>
#include <string_view>

namespace kesto {

constexpr bool isLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

constexpr bool isSecondByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// The length (1 or 2) of the character that starts at `offset` (< bytes.size()).
constexpr std::size_t unitLength(std::string_view bytes, std::size_t offset) {
    return isLeadByte(static_cast<unsigned char>(bytes[offset])) && offset + 1 < bytes.size() &&
                   isSecondByte(static_cast<unsigned char>(bytes[offset + 1]))
               ? 2
               : 1;
}

} // namespace kesto
