// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The code page 932 boundary: the one place where bytes become characters and back.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <string_view>

namespace kesto {

enum class ControlBytes {
    Visible, // control bytes other than TAB as U+2400 + byte, DEL as U+2421 (for the screen)
    Keep,    // control bytes as the characters U+0000..U+001F and U+007F (for layout, escaping)
};

// Bytes 00-7F map to themselves; the double-byte and half-width kana ranges go through the
// ICU windows-31j converter; anything that does not decode (also a lead byte cut off at the
// end) becomes U+FFFD: one for a lead and trail pair without a character (EB 81), one for
// each byte that starts no pair (80, A0, FD-FF, a lead byte before a byte that cannot
// follow it, which is then read on its own). The user-defined rows F0-F9 decode to ICU's
// private-use characters U+E000-U+E757.
QString decodeCp932(std::string_view bytes, ControlBytes controls = ControlBytes::Visible);
inline QString decodeCp932(const QByteArray& bytes, ControlBytes controls = ControlBytes::Visible) {
    return decodeCp932(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                       controls);
}

struct Cp932Encoding {
    QByteArray bytes;
    // Index into the text of the first character that code page 932 cannot hold, -1 when the
    // whole text encoded. When it is not -1, the bytes are empty: nothing is ever substituted.
    qsizetype badIndex = -1;
    bool ok() const { return badIndex < 0; }
};

// U+0000..U+007F encode as themselves; the JIS look-alikes map to their CP932 codes; a
// character with several codes gets the one Windows writes (the JIS X 0208 code, else the NEC
// row 13 code, else the IBM extension code FA-FC). Refused: what ICU cannot encode, what it
// maps one way only (bytes that would read back as another character), and U+FFFD. A
// surrogate pair is one character, found at the index of its first unit.
Cp932Encoding encodeCp932(QStringView text);

// The character of `text` that `encoding` (made of that text) refused, as the user sees it:
// both units of a surrogate pair, one unit otherwise; empty when nothing was refused.
QString refusedCharacter(QStringView text, const Cp932Encoding& encoding);

} // namespace kesto
