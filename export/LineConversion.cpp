// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LineConversion.h"

#include "Cp932Units.h"
#include "UnitTable.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kesto {

namespace {

constexpr char32_t Geta = 0x3013; // 〓, the printers' mark for a character that is missing

// The forms Unicode text on Linux and macOS uses for what code page 932 decodes as its
// Microsoft look-alikes; the message editor maps them back when it saves.
char32_t jisForm(std::uint16_t code) {
    switch (code) {
    case 0x8160:
        return 0x301C; // 〜 WAVE DASH, for ～
    case 0x8161:
        return 0x2016; // ‖ DOUBLE VERTICAL LINE, for ∥
    case 0x817C:
        return 0x2212; // − MINUS SIGN, for －
    case 0x8191:
        return 0x00A2; // ¢
    case 0x8192:
        return 0x00A3; // £
    case 0x81CA:
        return 0x00AC; // ¬
    case 0x815C:
        return 0x2014; // — EM DASH, for ―
    default:
        return 0;
    }
}

std::uint16_t codeOf(std::string_view unit) {
    if (unit.size() == 1)
        return static_cast<unsigned char>(unit[0]);
    return static_cast<std::uint16_t>(static_cast<unsigned char>(unit[0]) << 8 |
                                      static_cast<unsigned char>(unit[1]));
}

} // namespace

void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string hexBytes(std::string_view bytes) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char byte : bytes) {
        if (!hex.empty())
            hex += ' ';
        hex += Digits[static_cast<unsigned char>(byte) >> 4];
        hex += Digits[static_cast<unsigned char>(byte) & 0x0F];
    }
    return hex;
}

namespace {

// The UTF-8 of every unit, made once from the codec's table: most units are then copied as
// they are, and only the few the report hears of take the long way.
struct alignas(4) Utf8Unit {
    char bytes[3];
    std::uint8_t info = 0; // the length of `bytes`, and Noted when the unit may be reported
};
constexpr std::uint8_t LengthMask = 0x03;
constexpr std::uint8_t Noted = 0x04; // undecodable, one-way or a look-alike with a JIS form

class Utf8Table {
public:
    static const Utf8Table& instance() {
        static const Utf8Table table;
        return table;
    }
    const Utf8Unit& single(unsigned char byte) const { return m_single[byte]; }
    const Utf8Unit& pair(unsigned char lead, unsigned char trail) const {
        return m_pairs[static_cast<std::size_t>(lead) << 8 | trail];
    }

private:
    Utf8Table() {
        const UnitTable& units = UnitTable::instance();
        for (unsigned first = 0x80; first < 0x100; ++first) {
            const char one[1] = {static_cast<char>(first)};
            std::size_t length = 1;
            fill(m_single[first], units.unitAt({one, 1}, 0, length), first);
            if (!isLeadByte(static_cast<unsigned char>(first)))
                continue;
            for (unsigned second = 0x40; second < 0x100; ++second) {
                const char two[2] = {static_cast<char>(first), static_cast<char>(second)};
                if (unitLength({two, 2}, 0) != 2)
                    continue;
                fill(m_pairs[first << 8 | second], units.unitAt({two, 2}, 0, length),
                     static_cast<std::uint16_t>(first << 8 | second));
            }
        }
    }
    static void fill(Utf8Unit& entry, const DecodedUnit& unit, std::uint16_t code) {
        std::string utf8;
        appendUtf8(unit.decodable ? unit.character : Geta, utf8);
        for (std::size_t i = 0; i < utf8.size(); ++i)
            entry.bytes[i] = utf8[i];
        entry.info = static_cast<std::uint8_t>(utf8.size());
        if (!unit.decodable || unit.reencoded != code || jisForm(code) != 0)
            entry.info |= Noted;
    }

    std::array<Utf8Unit, 256> m_single{};
    std::array<Utf8Unit, 65536> m_pairs{};
};

char* putUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The input is converted this many bytes at a time into a buffer on the stack (a stored line
// is at most 255 bytes: one piece); a unit becomes at most 4 bytes of UTF-8 (a control
// picture or a half-width kana 3, from one byte).
constexpr std::size_t PieceBytes = 256;

} // namespace

void appendLineAsUtf8(std::string_view line, const ConversionOptions& options, std::string& out,
                      const std::function<void(const UnitNote&)>& note) {
    const Utf8Table& utf8 = Utf8Table::instance();
    char buffer[PieceBytes * 4 + 8];
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t size = line.size();
    for (std::size_t at = 0; at < size;) {
        char* put = buffer;
        const std::size_t pieceEnd = std::min(size, at + PieceBytes);
        while (at < pieceEnd) {
            const unsigned char byte = bytes[at];
            if (byte < 0x80) {
                // Bytes 00-7F are themselves; only the pictures change what a control byte
                // shows.
                if (options.controlPictures && byte != 0x09 && (byte < 0x20 || byte == 0x7F))
                    put = putUtf8(byte == 0x7F ? 0x2421 : 0x2400 + byte, put);
                else
                    *put++ = static_cast<char>(byte);
                ++at;
                continue;
            }
            const unsigned char next = at + 1 < size ? bytes[at + 1] : 0;
            const bool isPair = isLeadByte(byte) && isSecondByte(next);
            const Utf8Unit& unit = isPair ? utf8.pair(byte, next) : utf8.single(byte);
            const std::size_t length = isPair ? 2 : 1;
            // All four bytes at once; the ones past the unit's length are written over next
            // (the buffer has room for them). Nearly every unit is three bytes of UTF-8: taking
            // that as given lets the next unit start before this one's table entry is read.
            if (unit.info == 3) {
                std::memcpy(put, &unit, sizeof unit);
                put += 3;
                at += length;
                continue;
            }
            if (!(unit.info & Noted)) {
                std::memcpy(put, &unit, sizeof unit);
                put += unit.info & LengthMask;
                at += length;
                continue;
            }
            // The long way, for the units the report hears of.
            std::size_t unitBytes = 1;
            const DecodedUnit& decoded = UnitTable::instance().unitAt(line, at, unitBytes);
            const std::string_view stored = line.substr(at, length);
            char32_t written = decoded.character;
            UnitNote::Kind kind = UnitNote::Kind::OneWay;
            bool noted = false;
            if (!decoded.decodable) {
                written = Geta;
                kind = UnitNote::Kind::Undecodable;
                noted = true;
            } else if (const char32_t form = options.jisForms ? jisForm(codeOf(stored)) : 0; form) {
                written = form;
                kind = UnitNote::Kind::JisForm;
                noted = true;
            } else if (decoded.reencoded != codeOf(stored)) {
                noted = true;
            }
            put = putUtf8(written, put);
            if (noted && note) {
                // The note may look at what has been written so far.
                out.append(buffer, static_cast<std::size_t>(put - buffer));
                put = buffer;
                note({kind, at + 1, stored, written});
            }
            at += length;
        }
        out.append(buffer, static_cast<std::size_t>(put - buffer));
    }
}

} // namespace kesto
