// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ShownName.h"

#include "UnitTable.h"

#include <QStringDecoder>
#include <algorithm>

namespace kesto {

namespace {

// Turns the raw bytes of a name into one line of text and, for the escaped form, back again. The
// readable form tries strict UTF-8, then the code page 932 table, then byte escapes, and takes the
// first reading without an error; it is for display and cannot be read back. The escaped form and
// its parser are a pair that keeps each byte.
bool isControl(char16_t c) {
    return c < 0x20 || c == 0x7F;
}

QString escaped(unsigned char byte) {
    return QString::asprintf("\\x%02X", byte);
}

// A name stays one line wherever it is shown: its control characters are written as bytes.
QString withControlsEscaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        out +=
            isControl(c.unicode()) ? escaped(static_cast<unsigned char>(c.unicode())) : QString(c);
    return out;
}

} // namespace

QString shownName(std::string_view bytes) {
    // Stateless makes a sequence cut off at the end an error instead of holding it for a next
    // call. The conversion to QString does the decoding, so hasError has its answer only after it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString asUtf8 = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError())
        return withControlsEscaped(asUtf8);
    const UnitTable& table = UnitTable::instance();
    QString asCp932;
    bool decodes = true;
    for (std::size_t at = 0; at < bytes.size() && decodes;) {
        std::size_t length = 1;
        const DecodedUnit& unit = table.unitAt(bytes, at, length);
        decodes = unit.decodable;
        asCp932 += QChar(unit.character);
        at += length;
    }
    if (decodes)
        return withControlsEscaped(asCp932);
    // Neither: keep what reads as ASCII and show the rest as its bytes.
    QString text;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        text += value >= 0x20 && value < 0x7F ? QString(QChar(value)) : escaped(value);
    }
    return text;
}

// With the backslash escaped too, each one in the result starts an escape: a\b becomes a\x5Cb.
QString escapedName(std::string_view bytes) {
    QString text;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        text +=
            value >= 0x20 && value < 0x7F && value != '\\' ? QString(QChar(value)) : escaped(value);
    }
    return text;
}

std::optional<std::string> unescapedName(const QString& text) {
    std::string bytes;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c >= 0x80)
            return std::nullopt;
        if (c != u'\\') {
            bytes += static_cast<char>(c);
            continue;
        }
        // mid gives fewer characters near the end of the text, so a cut-off escape such as \x5
        // fails the size test.
        const QString digits = text.mid(at + 2, 2);
        const bool hex =
            digits.size() == 2 && std::all_of(digits.begin(), digits.end(), [](QChar d) {
                return d.isDigit() || (d.toLower() >= u'a' && d.toLower() <= u'f');
            });
        if (text.mid(at + 1, 1) != QStringLiteral("x") || !hex)
            return std::nullopt;
        bytes += static_cast<char>(digits.toUInt(nullptr, 16));
        // Three here and one from the loop pass the escape's four characters.
        at += 3;
    }
    return bytes;
}

} // namespace kesto
