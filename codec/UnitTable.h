// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Every code page 932 unit decoded once, for converters that run over whole archives: a table
// lookup per character, with the same answers as decodeCp932 gives (it is built from it).

#include "Cp932Units.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kesto {

struct DecodedUnit {
    char16_t character = 0; // as the screen decodes it, control bytes kept (U+FFFD: none)
    bool decodable = false; // false for U+FFFD and the user-defined rows F0-F9 (private use)
    // What the message editor's encoder writes for `character`: 0 when it refuses it, else
    // the code (one byte, or lead << 8 | trail). Differs from the unit's own code for the NEC
    // and IBM duplicates, whose character Windows writes under one code only.
    std::uint16_t reencoded = 0;
};

class UnitTable {
public:
    // Built on first use (a millisecond or two; every thread that needs it meanwhile waits),
    // then shared by every thread: the table is read-only once made.
    static const UnitTable& instance();

    // The unit that starts at `offset` (< bytes.size()) and its length, by the codec's units.
    // Inline: the search's UTF-8 rows look up every character of every hit.
    const DecodedUnit& unitAt(std::string_view bytes, std::size_t offset,
                              std::size_t& length) const {
        length = unitLength(bytes, offset);
        const auto first = static_cast<unsigned char>(bytes[offset]);
        if (length == 1)
            return m_single[first];
        return m_pairs[static_cast<std::size_t>(first << 8 |
                                                static_cast<unsigned char>(bytes[offset + 1]))];
    }

    // Writes the UTF-8 form of the character of the unit at `offset` (< bytes.size(), a byte
    // of 80 or above) at `next`, four bytes of room there, and moves `offset` past the unit;
    // returns the place after the character.
    char* putUtf8(std::string_view bytes, std::size_t& offset, char* next) const {
        const auto first = static_cast<unsigned char>(bytes[offset]);
        std::uint32_t packed = 0;
        if (unitLength(bytes, offset) == 1) {
            packed = m_singleUtf8[first];
            offset += 1;
        } else {
            packed = m_pairUtf8[static_cast<std::size_t>(
                first << 8 | static_cast<unsigned char>(bytes[offset + 1]))];
            offset += 2;
        }
        static_assert(std::endian::native == std::endian::little,
                      "the packed UTF-8 is stored lowest byte first");
        std::memcpy(next, &packed, sizeof packed);
        return next + (packed >> 24);
    }

private:
    UnitTable();
    std::array<DecodedUnit, 256> m_single{};
    std::array<DecodedUnit, 65536> m_pairs{};
    // The same characters in UTF-8, packed: the bytes from the lowest byte up, the count of
    // them in the top byte.
    std::array<std::uint32_t, 256> m_singleUtf8{};
    std::array<std::uint32_t, 65536> m_pairUtf8{};
};

} // namespace kesto
