// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "UnitTable.h"

#include "Cp932.h"
#include "Cp932Units.h"

namespace kesto {

namespace {

DecodedUnit decoded(std::string_view unit) {
    DecodedUnit result;
    const QString text = decodeCp932(unit, ControlBytes::Keep);
    if (text.size() != 1)
        return result;
    result.character = text[0].unicode();
    result.decodable =
        result.character != 0xFFFD && !(result.character >= 0xE000 && result.character <= 0xF8FF);
    if (!result.decodable)
        return result;
    const Cp932Encoding encoded = encodeCp932(text);
    if (encoded.ok() && encoded.bytes.size() == 1)
        result.reencoded = static_cast<unsigned char>(encoded.bytes[0]);
    else if (encoded.ok() && encoded.bytes.size() == 2)
        result.reencoded =
            static_cast<std::uint16_t>(static_cast<unsigned char>(encoded.bytes[0]) << 8 |
                                       static_cast<unsigned char>(encoded.bytes[1]));
    return result;
}

} // namespace

const UnitTable& UnitTable::instance() {
    static const UnitTable table;
    return table;
}

UnitTable::UnitTable() {
    for (int byte = 0; byte < 256; ++byte) {
        const char single = static_cast<char>(byte);
        m_single[static_cast<std::size_t>(byte)] = decoded(std::string_view(&single, 1));
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isLeadByte(static_cast<unsigned char>(lead)))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (!isSecondByte(static_cast<unsigned char>(trail)))
                continue;
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            m_pairs[static_cast<std::size_t>(lead << 8 | trail)] =
                decoded(std::string_view(pair, 2));
        }
    }
}

const DecodedUnit& UnitTable::unitAt(std::string_view bytes, std::size_t offset,
                                     std::size_t& length) const {
    length = unitLength(bytes, offset);
    const auto first = static_cast<unsigned char>(bytes[offset]);
    if (length == 1)
        return m_single[first];
    return m_pairs[static_cast<std::size_t>(first << 8 |
                                            static_cast<unsigned char>(bytes[offset + 1]))];
}

void appendCp932AsUtf8(std::string_view bytes, std::string& out) {
    const UnitTable& table = UnitTable::instance();
    // Written through a pointer into room made once (a unit of one or two bytes gives at most
    // three), not a byte at a time with a check of the room each.
    const std::size_t before = out.size();
    out.resize(before + bytes.size() * 3);
    char* const start = out.data() + before;
    char* next = start;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) {
            *next++ = static_cast<char>(byte);
            ++at;
            continue;
        }
        std::size_t length = 1;
        next = putUnitCharacterAsUtf8(table.unitAt(bytes, at, length).character, next);
        at += length;
    }
    out.resize(before + static_cast<std::size_t>(next - start));
}

} // namespace kesto
