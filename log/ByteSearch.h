// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Byte-wise search for fixed literals in line texts. A literal is searched for by letting
// memchr skip to its rarest byte and comparing the rest only there: on Japanese text the
// first byte of most literals (0x81-0x83, the lead bytes of kana and symbols) turns up at
// every other position, while bytes such as '(' or a kanji's trail byte are rare. Even a rare
// byte turns up every few dozen bytes, though, where the literal's next rarest byte beside it
// almost never does: that one byte is looked at before the literal is compared whole.

#include <cstddef>
#include <cstring>
#include <string_view>

namespace kesto {

// How often a byte turns up in Japanese session logs, roughly; lower is rarer.
constexpr int commonness(unsigned char byte) {
    if (byte == 0x20 || (byte >= 0x81 && byte <= 0x83))
        return 6; // the blank; lead bytes of full-width symbols, hiragana and katakana
    if (byte == 0x40)
        return 5; // the second byte of the full-width space
    if (byte >= 0x30 && byte <= 0x39)
        return 4; // digits: dates, times, numbers
    if ((byte >= 0x61 && byte <= 0x7A) || byte >= 0x84)
        return 3; // lower-case letters; kanji lead bytes; second bytes of hiragana and kanji
    if (byte >= 0x40)
        return 2; // upper-case letters and the second bytes 40-7E of katakana and kanji
    return 1;     // ASCII punctuation: never the second byte of a double-byte character
}

struct Literal {
    constexpr explicit Literal(std::string_view literalBytes)
        : bytes(literalBytes), anchor(rarestByte(literalBytes, literalBytes.size())),
          partner(rarestByte(literalBytes, anchor)) {}

    std::string_view bytes;
    std::size_t anchor;  // offset of the byte that memchr skips to
    std::size_t partner; // offset of the rarest other byte, tested with it; anchor for one byte

private:
    // The rarest byte other than the one at `skipped` (preferring one of another value, which
    // tells more); `skipped` past the end skips none.
    static constexpr std::size_t rarestByte(std::string_view bytes, std::size_t skipped) {
        std::size_t best = bytes.size();
        const auto rank = [&](std::size_t at) {
            const int same = skipped < bytes.size() && bytes[at] == bytes[skipped] ? 1 : 0;
            return commonness(static_cast<unsigned char>(bytes[at])) * 2 + same;
        };
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (i != skipped && (best == bytes.size() || rank(i) < rank(best)))
                best = i;
        return best == bytes.size() ? skipped : best;
    }
};

// Offset of the first place in the text where `matches` accepts a start for the literal's
// length, trying only the starts whose anchor byte is right; npos when there is none.
template <typename Matches>
std::size_t findAnchored(std::string_view text, const Literal& literal, Matches matches) {
    const std::size_t length = literal.bytes.size();
    if (text.size() < length)
        return std::string_view::npos;
    const char anchorByte = literal.bytes[literal.anchor];
    const char* const begin = text.data();
    // The anchor byte of the first start, then of every start up to the last one that leaves
    // room for the rest of the literal.
    const char* next = begin + literal.anchor;
    const char* const end = begin + (text.size() - length) + literal.anchor + 1;
    while (next < end) {
        const void* hit = std::memchr(next, anchorByte, static_cast<std::size_t>(end - next));
        if (!hit)
            return std::string_view::npos;
        const char* start = static_cast<const char*>(hit) - literal.anchor;
        if (matches(start))
            return static_cast<std::size_t>(start - begin);
        next = static_cast<const char*>(hit) + 1;
    }
    return std::string_view::npos;
}

// Offset of the first occurrence of the literal in the text, or npos.
// Where memchr stops, the partner byte is looked at before the whole literal is compared.
inline std::size_t find(std::string_view text, const Literal& literal) {
    const char partnerByte = literal.bytes[literal.partner];
    return findAnchored(text, literal, [&literal, partnerByte](const char* start) {
        return start[literal.partner] == partnerByte &&
               std::memcmp(start, literal.bytes.data(), literal.bytes.size()) == 0;
    });
}

inline bool contains(std::string_view text, const Literal& literal) {
    return find(text, literal) != std::string_view::npos;
}

// Either literal occurs. For two literals of one length with the same anchor and partner bytes
// at the same places, one pass serves both.
inline bool containsEither(std::string_view text, const Literal& first, const Literal& second) {
    if (first.bytes.size() != second.bytes.size() || first.anchor != second.anchor ||
        first.partner != second.partner ||
        first.bytes[first.anchor] != second.bytes[second.anchor] ||
        first.bytes[first.partner] != second.bytes[second.partner])
        return contains(text, first) || contains(text, second);
    const std::size_t length = first.bytes.size();
    const char partnerByte = first.bytes[first.partner];
    return findAnchored(text, first, [&](const char* start) {
               if (start[first.partner] != partnerByte)
                   return false;
               return std::memcmp(start, first.bytes.data(), length) == 0 ||
                      std::memcmp(start, second.bytes.data(), length) == 0;
           }) != std::string_view::npos;
}

// The literal is at 1-based position `position`: its first occurrence begins there.
inline bool isAt(std::string_view text, const Literal& literal, std::size_t position) {
    const std::size_t offset = position - 1;
    const std::size_t length = literal.bytes.size();
    if (text.size() < offset + length || text.compare(offset, length, literal.bytes) != 0)
        return false;
    // An earlier occurrence would start before offset and so end before offset + length - 1.
    return offset == 0 ||
           find(text.substr(0, offset + length - 1), literal) == std::string_view::npos;
}

inline bool startsWith(std::string_view text, const Literal& literal) {
    return text.starts_with(literal.bytes);
}

} // namespace kesto
