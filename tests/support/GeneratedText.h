// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Japanese text made up on the spot, for tests that need volume rather than particular bytes:
// long folder searches, the hit cap, a window that must keep answering. Every line is valid
// code page 932 of 20-200 bytes (kana, level 1 kanji, punctuation, the odd ASCII word and
// half-width kana), and seven lines in eight hold "の" (82 CC), so a search for it finds
// most lines.

#include <QByteArray>
#include <random>

namespace kesto::testing {

// `lines` lines with CR LF, the same for the same seed.
inline QByteArray generatedJapaneseText(int lines, unsigned seed = 932) {
    std::mt19937 random(seed);
    auto below = [&random](unsigned n) { return static_cast<unsigned>(random() % n); };
    auto pair = [](QByteArray& to, unsigned lead, unsigned trail) {
        to += static_cast<char>(lead);
        to += static_cast<char>(trail);
    };
    QByteArray text;
    text.reserve(static_cast<qsizetype>(lines) * 130);
    for (int i = 0; i < lines; ++i) {
        QByteArray line;
        const unsigned length = 20 + below(180);
        bool wantsNo = i % 8 != 7;
        const unsigned noAt = below(length - 2);
        while (wantsNo || static_cast<unsigned>(line.size()) + 2 <= length) {
            if (wantsNo && static_cast<unsigned>(line.size()) >= noAt) {
                pair(line, 0x82, 0xCC); // の
                wantsNo = false;
                continue;
            }
            const unsigned kind = below(20);
            if (kind < 8) {
                pair(line, 0x82, 0x9F + below(0xF1 - 0x9F + 1)); // hiragana
            } else if (kind < 11) {
                unsigned trail = 0x40 + below(0x96 - 0x40 + 1); // katakana
                pair(line, 0x83, trail == 0x7F ? 0x80 : trail);
            } else if (kind < 17) {
                unsigned trail = 0x40 + below(0xFC - 0x40 + 1); // level 1 kanji
                pair(line, 0x89 + below(0x97 - 0x89 + 1), trail == 0x7F ? 0x80 : trail);
            } else if (kind == 17) {
                pair(line, 0x81, below(2) ? 0x41 : 0x42); // 、 。
            } else if (kind == 18) {
                line += static_cast<char>(0xA6 + below(0xDD - 0xA6 + 1)); // half-width kana
            } else {
                line += "KESTO"; // an ASCII word among the kanji
            }
        }
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace kesto::testing
