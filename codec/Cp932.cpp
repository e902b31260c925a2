// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Cp932.h"

#include "Cp932Units.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <vector>

namespace kesto {
namespace {

constexpr char16_t Replacement = 0xFFFD;

bool isHalfWidthKana(unsigned char byte) {
    return byte >= 0xA1 && byte <= 0xDF;
}

char16_t asciiChar(unsigned char byte, ControlBytes controls) {
    if (controls == ControlBytes::Visible) {
        if (byte < 0x20 && byte != 0x09)
            return static_cast<char16_t>(0x2400 + byte);
        if (byte == 0x7F)
            return 0x2421;
    }
    return byte;
}

// One converter per thread, reset before every use so that nothing carries over from one run
// to the next; opening an ICU converter per line would cost more than decoding the line.
// Qt keeps the error count of an ICU converter across resetState(), so a converter that saw
// an error is replaced by a fresh one.
template <typename Converter> Converter& freshConverter(Converter& converter) {
    if (converter.hasError())
        converter = Converter("windows-31j", QStringConverter::Flag::Stateless);
    else
        converter.resetState();
    return converter;
}

QStringDecoder& sharedDecoder() {
    thread_local QStringDecoder decoder("windows-31j", QStringConverter::Flag::Stateless);
    return freshConverter(decoder);
}

QStringEncoder& sharedEncoder() {
    thread_local QStringEncoder encoder("windows-31j", QStringConverter::Flag::Stateless);
    return freshConverter(encoder);
}

// A unit that ICU could not map comes back as U+FFFD, or as U+001A (its substitute byte
// read through its own swapped control table); neither is a character of a valid unit.
char16_t checked(char16_t decoded) {
    return decoded == 0x1A ? Replacement : decoded;
}

// Decodes one unit (a lead and trail pair, or a half-width kana byte) on its own.
char16_t decodeUnit(const char* unit, qsizetype length) {
    QStringDecoder& decoder = sharedDecoder();
    std::vector<QChar> buffer(static_cast<std::size_t>(decoder.requiredSpace(length)));
    QChar* end = decoder.appendToBuffer(buffer.data(), QByteArrayView(unit, length));
    if (end - buffer.data() != 1 || decoder.hasError())
        return Replacement;
    return checked(buffer[0].unicode());
}

// Decodes a run made only of complete units, `units` of them, into `out`; returns the end.
QChar* decodeRun(const char* run, qsizetype length, qsizetype units, QChar* out,
                 std::vector<QChar>& scratch) {
    QStringDecoder& decoder = sharedDecoder();
    scratch.resize(static_cast<std::size_t>(decoder.requiredSpace(length)));
    QChar* end = decoder.appendToBuffer(scratch.data(), QByteArrayView(run, length));
    if (end - scratch.data() == units) {
        for (const QChar* c = scratch.data(); c != end; ++c)
            *out++ = QChar(checked(c->unicode()));
        return out;
    }
    // ICU split some unit differently from our reading of the byte ranges: go unit by unit so
    // that every unit still gives exactly one character.
    for (qsizetype i = 0; i < length;) {
        // The run holds complete units only.
        const auto unit = static_cast<qsizetype>(unitLength(
            std::string_view(run, static_cast<std::size_t>(length)), static_cast<std::size_t>(i)));
        *out++ = QChar(decodeUnit(run + i, unit));
        i += unit;
    }
    return out;
}

} // namespace

QString decodeCp932(std::string_view bytes, ControlBytes controls) {
    thread_local std::vector<QChar> scratch;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto size = static_cast<qsizetype>(bytes.size());

    // Every byte gives at most one UTF-16 unit: a pair gives one character of the BMP.
    QString result(size, Qt::Uninitialized);
    QChar* out = result.data();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char byte = data[i];
        if (byte < 0x80) {
            *out++ = QChar(asciiChar(byte, controls));
            ++i;
            continue;
        }
        // Gather the longest run of complete units and hand it to ICU in one call.
        const qsizetype runStart = i;
        qsizetype units = 0;
        while (i < size) {
            const unsigned char b = data[i];
            if (isHalfWidthKana(b)) {
                ++i;
            } else if (isLeadByte(b) && i + 1 < size && isSecondByte(data[i + 1])) {
                i += 2;
            } else {
                break;
            }
            ++units;
        }
        if (units > 0) {
            out = decodeRun(bytes.data() + runStart, i - runStart, units, out, scratch);
            continue;
        }
        // A byte that starts no unit: 80, A0, FD-FF, a lead byte cut off at the end, or a lead
        // byte whose next byte is no trail byte. That next byte is read again on its own.
        *out++ = QChar(Replacement);
        ++i;
    }
    result.truncate(out - result.data());
    return result;
}

namespace {

// The characters people type for what code page 932 holds under a different code point.
int lookAlikeCode(char16_t c) {
    switch (c) {
    case 0x301C: // WAVE DASH
        return 0x8160;
    case 0x2016: // DOUBLE VERTICAL LINE
        return 0x8161;
    case 0x2212: // MINUS SIGN
        return 0x817C;
    case 0x00A2: // CENT SIGN
        return 0x8191;
    case 0x00A3: // POUND SIGN
        return 0x8192;
    case 0x00AC: // NOT SIGN
        return 0x81CA;
    case 0x2014: // EM DASH
        return 0x815C;
    case 0x00A5: // YEN SIGN, JIS-Roman 5C
        return 0x5C;
    case 0x203E: // OVERLINE, JIS-Roman 7E
        return 0x7E;
    default:
        return -1;
    }
}

void appendCode(QByteArray& out, int code) {
    if (code > 0xFF)
        out.append(static_cast<char>(code >> 8));
    out.append(static_cast<char>(code & 0xFF));
}

// ICU substitutes silently for what it cannot map, and maps a few characters one way only
// (its fallbacks): bytes are accepted only when they decode back to exactly the text.
bool encodeExactly(QStringView text, QByteArray& out) {
    QStringEncoder& encoder = sharedEncoder();
    const qsizetype start = out.size();
    out.resize(start + encoder.requiredSpace(text.size()));
    char* end = encoder.appendToBuffer(out.data() + start, text);
    out.truncate(end - out.constData());
    if (encoder.hasError())
        return false;
    const std::string_view written(out.constData() + start,
                                   static_cast<std::size_t>(out.size() - start));
    return decodeCp932(written, ControlBytes::Keep) == text;
}

qsizetype codePointLength(QStringView text, qsizetype i) {
    return (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2
                                                                                              : 1;
}

} // namespace

Cp932Encoding encodeCp932(QStringView text) {
    Cp932Encoding result;
    QByteArray& out = result.bytes;
    out.reserve(text.size() * 2);
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            out.append(static_cast<char>(c));
            ++i;
            continue;
        }
        if (const int code = lookAlikeCode(c); code >= 0) {
            appendCode(out, code);
            ++i;
            continue;
        }
        // U+FFFD stands for bytes that did not decode; ICU would write FC FC for it, which
        // reads back as U+FFFD and would pass the check below.
        if (c == Replacement) {
            result.bytes.clear();
            result.badIndex = i;
            return result;
        }
        const qsizetype runStart = i;
        while (i < text.size() && text[i].unicode() >= 0x80 && text[i].unicode() != Replacement &&
               lookAlikeCode(text[i].unicode()) < 0)
            ++i;
        const QStringView run = text.sliced(runStart, i - runStart);
        const qsizetype runOut = out.size();
        if (encodeExactly(run, out))
            continue;
        // Find the first character that does not encode, one code point at a time.
        out.truncate(runOut);
        for (qsizetype j = 0; j < run.size();) {
            const qsizetype length = codePointLength(run, j);
            if (!encodeExactly(run.sliced(j, length), out)) {
                result.bytes.clear();
                result.badIndex = runStart + j;
                return result;
            }
            j += length;
        }
    }
    return result;
}

QString refusedCharacter(QStringView text, const Cp932Encoding& encoding) {
    if (encoding.ok() || encoding.badIndex >= text.size())
        return {};
    return text.sliced(encoding.badIndex, codePointLength(text, encoding.badIndex)).toString();
}

} // namespace kesto
