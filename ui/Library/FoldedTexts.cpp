// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FoldedTexts.h"

#include "FoldedMatcher.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Decoding never gives U+FFFF (a unit that does not decode shows as U+FFFD), and folding
// makes it of nothing else: no folded text or pattern holds it, so no match runs across it.
constexpr char16_t Separator = 0xFFFF;

} // namespace

std::string FoldedTexts::foldEntries(const std::vector<kesto::LibraryEntry>& entries) {
    std::u16string folded;
    for (const kesto::LibraryEntry& entry : entries) {
        kesto::FoldedMatcher::appendFoldedLine(entry.displayText, folded);
        folded += Separator;
    }
    return std::string(reinterpret_cast<const char*>(folded.data()),
                       folded.size() * sizeof(char16_t));
}

void FoldedTexts::clear() {
    m_text.clear();
    m_starts.assign(1, 0);
}

void FoldedTexts::append(const kesto::LibraryLog& log) {
    const std::string& prepared = log.prepared;
    const std::size_t units = prepared.size() / sizeof(char16_t);
    const std::size_t from = m_text.size();
    bool usable = prepared.size() % sizeof(char16_t) == 0;
    if (usable) {
        m_text.resize(from + units);
        std::memcpy(m_text.data() + from, prepared.data(), prepared.size());
        // One separator for every entry: a fold made for these entries, not some other text.
        usable =
            static_cast<std::size_t>(std::count(m_text.begin() + static_cast<std::ptrdiff_t>(from),
                                                m_text.end(), Separator)) == log.entries.size();
    }
    if (!usable) {
        m_text.resize(from);
        for (const kesto::LibraryEntry& entry : log.entries) {
            kesto::FoldedMatcher::appendFoldedLine(entry.displayText, m_text);
            m_text += Separator;
        }
    }
    for (std::size_t at = from; at < m_text.size(); ++at)
        if (m_text[at] == Separator)
            m_starts.push_back(at + 1);
}

bool FoldedTexts::holds(std::uint32_t id, std::u16string_view pattern) const {
    return !pattern.empty() && text(id).find(pattern) != std::u16string_view::npos;
}

void FoldedTexts::findAll(std::u16string_view pattern, std::vector<unsigned char>& holds) const {
    holds.assign(size(), 0);
    const std::size_t length = pattern.size();
    const std::size_t total = m_text.size();
    if (length == 0 || total < length)
        return;
    const char16_t* const text = m_text.data();
    const std::size_t lastStart = total - length;
    std::uint32_t id = 0;
    // Marks the entry holding the match at `at`; where its next entry starts.
    const auto found = [&](std::size_t at) {
        while (m_starts[id + 1] <= at)
            ++id;
        holds[id] = 1;
        return m_starts[id + 1];
    };
    const auto matchesAt = [&](std::size_t at) {
        return std::memcmp(text + at, pattern.data(), length * sizeof(char16_t)) == 0;
    };
    std::size_t at = 0;
#if defined(__SSE2__)
    // Eight starts at a time: a start is looked at only where the pattern's first and last
    // characters both stand.
    const __m128i first = _mm_set1_epi16(static_cast<short>(pattern.front()));
    const __m128i last = _mm_set1_epi16(static_cast<short>(pattern.back()));
    while (at + 8 <= lastStart + 1) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i ends =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + length - 1));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi16(starts, first), _mm_cmpeq_epi16(ends, last))));
        std::size_t next = at + 8;
        for (; mask != 0; mask &= mask - 1) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            if (bit % 2 != 0)
                continue; // each character sets two bits
            const std::size_t start = at + bit / 2;
            if (matchesAt(start)) {
                // The rest of this entry need not be looked at; the next one may start
                // within these eight.
                next = found(start);
                break;
            }
        }
        at = next;
    }
#endif
    for (; at <= lastStart; ++at)
        if (text[at] == pattern.front() && matchesAt(at))
            at = found(at) - 1;
}
