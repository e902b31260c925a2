// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The code page 932 boundary on arbitrary input. The bytes are decoded as a log line would be:
// one character per unit, U+FFFD exactly where a unit has no character, the same character
// for a pair wherever it stands. Read as UTF-16 units, the same input is encoded as the
// message editor saves: either refused at a character that cannot be written, or written so
// that it reads back as what was typed.

#include "Cp932.h"
#include "Cp932Units.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

constexpr char16_t Replacement = 0xFFFD;
constexpr int CheckedPairs = 16;

char16_t visibleControl(unsigned char b) {
    if (b == 0x7F)
        return 0x2421;
    return b < 0x20 && b != 0x09 ? static_cast<char16_t>(0x2400 + b) : b;
}

// What a character typed as one of the JIS look-alikes reads back as once saved.
char16_t savedAs(char16_t c) {
    switch (c) {
    case 0x301C:
        return 0xFF5E; // 81 60
    case 0x2016:
        return 0x2225; // 81 61
    case 0x2212:
        return 0xFF0D; // 81 7C
    case 0x00A2:
        return 0xFFE0; // 81 91
    case 0x00A3:
        return 0xFFE1; // 81 92
    case 0x00AC:
        return 0xFFE2; // 81 CA
    case 0x2014:
        return 0x2015; // 81 5C
    case 0x00A5:
        return 0x005C;
    case 0x203E:
        return 0x007E;
    default:
        return c;
    }
}

void checkDecode(std::string_view bytes) {
    const QString visible = kesto::decodeCp932(bytes, kesto::ControlBytes::Visible);
    const QString kept = kesto::decodeCp932(bytes, kesto::ControlBytes::Keep);
    check(visible.size() <= static_cast<qsizetype>(bytes.size()), "at most a unit per byte");
    check(visible.size() == kept.size(), "both control modes give the same units");

    qsizetype k = 0;
    int pairs = 0;
    for (std::size_t i = 0; i < bytes.size(); ++k) {
        check(k < kept.size(), "one character per unit");
        const auto b = static_cast<unsigned char>(bytes[i]);
        const char16_t c = kept[k].unicode();
        if (b < 0x80) {
            check(c == b && visible[k].unicode() == visibleControl(b), "ASCII maps to itself");
            ++i;
        } else if (b >= 0xA1 && b <= 0xDF) {
            check(c == 0xFF61 + (b - 0xA1), "half-width kana");
            ++i;
        } else if (kesto::unitLength(bytes, i) == 2) {
            check(!QChar::isSurrogate(c) && c >= 0x80, "a pair gives one character of its own");
            check(visible[k] == kept[k], "a pair is no control");
            // Context-free: the pair alone decodes the same. Checked for the first pairs only:
            // a converter per pair would make long inputs crawl, and across inputs every
            // pair comes first somewhere.
            if (++pairs > CheckedPairs) {
                i += 2;
                continue;
            }
            check(kesto::decodeCp932(bytes.substr(i, 2), kesto::ControlBytes::Keep) == QChar(c),
                  "a pair decodes the same on its own");
            // Whatever a log shows can be saved from the message editor and reads back the
            // same (a character with several codes may come back under the one Windows
            // writes).
            if (c != Replacement) {
                const kesto::Cp932Encoding back = kesto::encodeCp932(QString(QChar(c)));
                check(back.ok(), "a decoded character can be saved");
                check(kesto::decodeCp932(back.bytes, kesto::ControlBytes::Keep) == QChar(c),
                      "a decoded character saves as itself");
            }
            i += 2;
        } else {
            check(c == Replacement, "a byte that starts no unit shows as U+FFFD");
            ++i;
        }
    }
    check(k == kept.size(), "nothing but the units");
}

void checkEncode(const std::uint8_t* data, std::size_t size) {
    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, size / 2 * 2);
    const kesto::Cp932Encoding encoded = kesto::encodeCp932(text);
    if (encoded.ok()) {
        const QString back = kesto::decodeCp932(encoded.bytes, kesto::ControlBytes::Keep);
        check(back.size() == text.size(), "every character saved as one");
        for (qsizetype i = 0; i < text.size(); ++i)
            check(back[i].unicode() == savedAs(text[i].unicode()), "saved text reads back");
        return;
    }
    check(encoded.badIndex >= 0 && encoded.badIndex < text.size(), "refused inside the text");
    check(encoded.bytes.isEmpty(), "nothing written when refused");
    check(kesto::encodeCp932(QStringView(text).first(encoded.badIndex)).ok(),
          "everything before the refused character encodes");
    const bool pair = text[encoded.badIndex].isHighSurrogate() &&
                      encoded.badIndex + 1 < text.size() &&
                      text[encoded.badIndex + 1].isLowSurrogate();
    check(!text[encoded.badIndex].isLowSurrogate() || encoded.badIndex == 0 ||
              !text[encoded.badIndex - 1].isHighSurrogate(),
          "refused at the first unit of a pair");
    check(!kesto::encodeCp932(QStringView(text).sliced(encoded.badIndex, pair ? 2 : 1)).ok(),
          "the refused character is refused on its own");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkDecode(std::string_view(reinterpret_cast<const char*>(data), size));
    checkEncode(data, size);
    return 0;
}
