// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// How code page 932 bytes group into characters: the one rule the search, the marks and the
// screen's decoder share. A byte 81-9F or E0-FC begins a double-byte character when the byte
// after it can end one (40-7E or 80-FC); otherwise it stands alone, as the screen shows it (a
// stray lead byte shows as one replacement character, and the byte after it as itself).

#include "WideBlocks.h"

#include <cstddef>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kesto {

constexpr bool isLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

constexpr bool isSecondByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// The length (1 or 2) of the character that starts at `offset` (< bytes.size()).
constexpr std::size_t unitLength(std::string_view bytes, std::size_t offset) {
    return isLeadByte(static_cast<unsigned char>(bytes[offset])) && offset + 1 < bytes.size() &&
                   isSecondByte(static_cast<unsigned char>(bytes[offset + 1]))
               ? 2
               : 1;
}

#if defined(__SSE2__)
// The places of the lead bytes (81-9F and E0-FC) among the sixteen bytes from `at`, as bits.
inline unsigned leadBytesAt(const unsigned char* at) {
    // 81-9F and E0-FC with bit 5 flipped are A1-BF and C0-DC: one range.
    const __m128i flipped =
        _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), _mm_set1_epi8(0x20));
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(flipped, _mm_set1_epi8(static_cast<char>(0xA1))),
                                     _mm_set1_epi8(0xDC - 0xA1)),
                       _mm_setzero_si128())));
}

// Of the sixteen places from `at`, as bits, those right after a lead byte that itself follows a
// byte of no lead range: that lead byte starts a character, so a byte there that can be a
// second byte is its second byte and starts none. Reads the two bytes before `at`.
inline unsigned pairedAfterLeadAt(const unsigned char* at) {
    return leadBytesAt(at - 1) & ~leadBytesAt(at - 2);
}
#endif

#if defined(KESTO_WIDE_BLOCKS)
// The places of the lead bytes among the thirty-two bytes from `at`, as bits.
__attribute__((target("avx2"))) inline unsigned leadBytesInWideBlock(const unsigned char* at) {
    const __m256i flipped = _mm256_xor_si256(
        _mm256_loadu_si256(reinterpret_cast<const __m256i_u*>(at)), _mm256_set1_epi8(0x20));
    return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(
        _mm256_subs_epu8(_mm256_sub_epi8(flipped, _mm256_set1_epi8(static_cast<char>(0xA1))),
                         _mm256_set1_epi8(0xDC - 0xA1)),
        _mm256_setzero_si256())));
}
#endif

// Whether a character starts at places of one line asked in order (each place once, each after
// the one before), each worked out from the bytes before it back to the last place known, so
// that a whole line costs one pass. A byte that can be no second byte always starts a character.
// Otherwise: a byte that is no lead byte always ends a character (it stands alone or is a
// second byte), and every lead byte is also a second byte, so the lead bytes between the last
// such byte and the place pair off among themselves and with it: their parity decides.
class CharacterStarts {
public:
    explicit CharacterStarts(const unsigned char* line) : m_line(line) {}

    bool at(std::size_t offset) {
        if (!isSecondByte(m_line[offset])) {
            m_known = offset;
            return true;
        }
        std::size_t start = offset;
        while (start > m_known && isLeadByte(m_line[start - 1]))
            --start;
        // start is m_known or the place after a byte that ends a character.
        const bool starts = (offset - start) % 2 == 0;
        // When offset is inside a pair, the pair ends right after it.
        m_known = starts ? offset : offset + 1;
        return starts;
    }

private:
    const unsigned char* m_line;
    std::size_t m_known = 0;
};

} // namespace kesto
