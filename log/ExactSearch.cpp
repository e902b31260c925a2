// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ExactSearch.h"

#include "ByteSearch.h"
#include "LogLimits.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kesto {

namespace {

int commonnessAt(std::string_view pattern, std::size_t offset) {
    return commonness(static_cast<unsigned char>(pattern[offset]));
}

} // namespace

bool isCharacterBoundary(std::string_view line, std::size_t offset) {
    if (offset >= line.size())
        return offset == line.size();
    return CharacterStarts(reinterpret_cast<const unsigned char*>(line.data())).at(offset);
}

BoundarySearch::BoundarySearch(std::string_view pattern) : m_pattern(pattern) {
    if (pattern.empty())
        return;
    m_startsWithSecondByte = isSecondByte(static_cast<unsigned char>(pattern.front()));
    std::size_t lastUnit = 0;
    for (std::size_t i = 0; i < pattern.size(); i += unitLength(pattern, i))
        lastUnit = i;
    m_endsWithLoneLead =
        lastUnit + 1 == pattern.size() && isLeadByte(static_cast<unsigned char>(pattern.back()));
    m_first = Literal(pattern).anchor;
    m_second = m_first;
    // The second rarest byte, the farther from the first on a tie: bytes next to each other
    // are often the two halves of one character and tell less together.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (i == m_first)
            continue;
        const auto distance = [this](std::size_t at) {
            return at > m_first ? at - m_first : m_first - at;
        };
        if (m_second == m_first || commonnessAt(pattern, i) < commonnessAt(pattern, m_second) ||
            (commonnessAt(pattern, i) == commonnessAt(pattern, m_second) &&
             distance(i) > distance(m_second)))
            m_second = i;
    }
}

std::size_t BoundarySearch::find(std::string_view line, std::size_t from) const {
    const std::size_t length = m_pattern.size();
    if (length == 0 || from >= line.size() || line.size() - from < length)
        return std::string_view::npos;
    const char* const text = line.data();
    const std::size_t last = line.size() - length; // the last possible start
    CharacterStarts boundaries(reinterpret_cast<const unsigned char*>(text));
    // Both rare bytes are in place already; a pattern of one byte needs no comparison.
    const auto isMatch = [&](std::size_t start) {
        if ((length > 1 && std::memcmp(text + start, m_pattern.data(), length) != 0) ||
            !boundaries.at(start))
            return false;
        const std::size_t end = start + length;
        return !m_endsWithLoneLead || end == line.size() ||
               !isSecondByte(static_cast<unsigned char>(text[end]));
    };

    std::size_t start = from;
#if defined(__SSE2__)
    // Sixteen starts at a time: both rare bytes must be in place before the rest is compared.
    // The last block is moved back to end at the last start, its starts already tried masked
    // off, so that no start is left for the byte loop below.
    const __m128i first = _mm_set1_epi8(m_pattern[m_first]);
    const __m128i second = _mm_set1_epi8(m_pattern[m_second]);
    const auto candidatesAt = [&](std::size_t block) {
        const __m128i atFirst =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + block + m_first));
        if (length == 1)
            return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(atFirst, first)));
        const __m128i atSecond =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + block + m_second));
        return static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(atFirst, first), _mm_cmpeq_epi8(atSecond, second))));
    };
    // A start right after a lead byte that itself follows a byte of no lead range is the
    // second byte of a pair when it can be one: dropped before the boundary check, since on
    // Japanese text these are most of the false starts of an ASCII letter.
    if (last >= 15 + from) {
        for (;;) {
            const bool final = start + 15 >= last;
            const std::size_t block = final ? last - 15 : start;
            unsigned candidates = candidatesAt(block) & (~0u << (start - block));
            if (candidates != 0 && block >= 2 && m_startsWithSecondByte)
                candidates &=
                    ~pairedAfterLeadAt(reinterpret_cast<const unsigned char*>(text) + block);
            while (candidates != 0) {
                const std::size_t candidate =
                    block + static_cast<unsigned>(__builtin_ctz(candidates));
                if (isMatch(candidate))
                    return candidate;
                candidates &= candidates - 1;
            }
            if (final)
                return std::string_view::npos;
            start += 16;
        }
    }
#endif
    const char firstByte = m_pattern[m_first];
    const char secondByte = m_pattern[m_second];
    for (; start <= last; ++start)
        if (text[start + m_first] == firstByte && text[start + m_second] == secondByte &&
            isMatch(start))
            return start;
    return std::string_view::npos;
}

std::size_t findAtBoundary(std::string_view line, std::string_view pattern, std::size_t from) {
    return BoundarySearch(pattern).find(line, from);
}

} // namespace kesto
