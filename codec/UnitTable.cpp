// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "UnitTable.h"

#include "Cp932.h"
#include "Cp932Units.h"

#include <algorithm>
#include <vector>

namespace kesto {

namespace {

bool isDecodable(char16_t c) {
    return c != 0xFFFD && !(c >= 0xE000 && c <= 0xF8FF);
}

// Writes the UTF-8 form of a decoded unit's character (of the Basic Multilingual Plane and
// not below 80, as every unit above 7F decodes) at `next`; returns the place after it.
char* putUnitCharacterAsUtf8(char16_t c, char* next) {
    if (c < 0x800) {
        *next++ = static_cast<char>(0xC0 | (c >> 6));
        *next++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *next++ = static_cast<char>(0xE0 | (c >> 12));
        *next++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *next++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return next;
}

std::uint16_t codeOf(QByteArrayView bytes) {
    if (bytes.size() == 1)
        return static_cast<unsigned char>(bytes[0]);
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) << 8 |
                                      static_cast<unsigned char>(bytes[1]));
}

DecodedUnit decodedAlone(std::string_view unit) {
    DecodedUnit result;
    const QString text = decodeCp932(unit, ControlBytes::Keep);
    if (text.size() != 1)
        return result;
    result.character = text[0].unicode();
    result.decodable = isDecodable(result.character);
    if (!result.decodable)
        return result;
    const Cp932Encoding encoded = encodeCp932(text);
    if (encoded.ok() && (encoded.bytes.size() == 1 || encoded.bytes.size() == 2))
        result.reencoded = codeOf(encoded.bytes);
    return result;
}

// The units of `joined`, each `unitLength` bytes, decoded in one call of the decoder rather than
// one each (thousands of calls took tens of milliseconds at the first row a search wrote).
// Units decode one character each; should the characters not come out one per unit, every
// unit is decoded alone.
std::vector<DecodedUnit> decodedUnits(std::string_view joined, std::size_t unitLength) {
    const std::size_t count = joined.size() / unitLength;
    std::vector<DecodedUnit> units(count);
    const QString text = decodeCp932(joined, ControlBytes::Keep);
    if (static_cast<std::size_t>(text.size()) != count) {
        for (std::size_t i = 0; i < count; ++i)
            units[i] = decodedAlone(joined.substr(i * unitLength, unitLength));
        return units;
    }
    for (std::size_t i = 0; i < count; ++i) {
        units[i].character = text[static_cast<qsizetype>(i)].unicode();
        units[i].decodable = isDecodable(units[i].character);
    }
    // Encoded back a few dozen at a time: a character the encoder refuses fails its whole
    // piece, which is then encoded one character at a time.
    constexpr std::size_t Piece = 64;
    for (std::size_t first = 0; first < count; first += Piece) {
        QString piece;
        std::vector<std::size_t> of; // the unit of each character of the piece
        for (std::size_t i = first; i < std::min(count, first + Piece); ++i)
            if (units[i].decodable) {
                piece += QChar(units[i].character);
                of.push_back(i);
            }
        const Cp932Encoding encoded = encodeCp932(piece);
        if (!encoded.ok()) {
            for (const std::size_t i : of)
                units[i] = decodedAlone(joined.substr(i * unitLength, unitLength));
            continue;
        }
        const std::string_view bytes(encoded.bytes.constData(),
                                     static_cast<std::size_t>(encoded.bytes.size()));
        std::size_t at = 0;
        for (const std::size_t i : of) {
            const std::size_t length = kesto::unitLength(bytes, at);
            units[i].reencoded =
                codeOf(QByteArrayView(bytes.data() + at, static_cast<qsizetype>(length)));
            at += length;
        }
    }
    return units;
}

} // namespace

const UnitTable& UnitTable::instance() {
    static const UnitTable table;
    return table;
}

UnitTable::UnitTable() {
    // A lead byte alone is a unit of its own only at the end of a line or before a byte that
    // cannot follow it: put beside the next byte it would take it, so it is decoded alone.
    std::string singles;
    for (int byte = 0; byte < 256; ++byte) {
        const char single = static_cast<char>(byte);
        if (isLeadByte(static_cast<unsigned char>(byte)))
            m_single[static_cast<std::size_t>(byte)] = decodedAlone(std::string_view(&single, 1));
        else
            singles += single;
    }
    const std::vector<DecodedUnit> singleUnits = decodedUnits(singles, 1);
    for (std::size_t i = 0; i < singles.size(); ++i)
        m_single[static_cast<unsigned char>(singles[i])] = singleUnits[i];

    std::string pairs;
    for (int lead = 0x81; lead <= 0xFC; ++lead)
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            if (isLeadByte(static_cast<unsigned char>(lead)) &&
                isSecondByte(static_cast<unsigned char>(trail))) {
                pairs += static_cast<char>(lead);
                pairs += static_cast<char>(trail);
            }
    const std::vector<DecodedUnit> pairUnits = decodedUnits(pairs, 2);
    for (std::size_t i = 0; i < pairUnits.size(); ++i)
        m_pairs[static_cast<std::size_t>(static_cast<unsigned char>(pairs[2 * i]) << 8 |
                                         static_cast<unsigned char>(pairs[2 * i + 1]))] =
            pairUnits[i];

    const auto packedUtf8 = [](const DecodedUnit& unit) {
        char utf8[4] = {};
        const auto length =
            static_cast<std::uint32_t>(putUnitCharacterAsUtf8(unit.character, utf8) - utf8);
        std::uint32_t packed = length << 24;
        for (std::uint32_t i = 0; i < length; ++i)
            packed |= static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[i])) << (8 * i);
        return packed;
    };
    for (std::size_t byte = 0x80; byte < m_single.size(); ++byte)
        m_singleUtf8[byte] = packedUtf8(m_single[byte]);
    for (std::size_t code = 0x8000; code < m_pairs.size(); ++code)
        m_pairUtf8[code] = packedUtf8(m_pairs[code]);
}

} // namespace kesto
