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

// Unit `at` of UTF-16 units kept as bytes.
char16_t unitAt(const char* units, std::size_t at) {
    char16_t unit = 0;
    std::memcpy(&unit, units + at * sizeof(char16_t), sizeof unit);
    return unit;
}

// The first separator among units `from` .. `count` - 1, or `count`: eight units at a time,
// as the window looks at every unit of a library read.
std::size_t nextSeparator(const char* units, std::size_t from, std::size_t count) {
    std::size_t at = from;
#if defined(__SSE2__)
    const __m128i separator = _mm_set1_epi16(static_cast<short>(Separator));
    for (; at + 8 <= count; at += 8) {
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at * sizeof(char16_t))),
            separator)));
        if (mask != 0)
            return at + static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
    }
#endif
    for (; at < count; ++at)
        if (unitAt(units, at) == Separator)
            return at;
    return count;
}

bool unitsEqual(const char* units, std::u16string_view pattern) {
    return std::memcmp(units, pattern.data(), pattern.size() * sizeof(char16_t)) == 0;
}

} // namespace

std::string FoldedTexts::foldEntries(const std::vector<kesto::LibraryEntry>& entries) {
    // Folded into a buffer each reading thread keeps, then copied once at its size: a text
    // grown piece by piece takes new memory at every step, and every step of a thread's heap
    // growing changes the process's mappings, which holds the other threads up.
    thread_local std::u16string folded;
    folded.clear();
    for (const kesto::LibraryEntry& entry : entries) {
        kesto::FoldedMatcher::appendFoldedLine(entry.displayText, folded);
        folded += Separator;
    }
    return std::string(reinterpret_cast<const char*>(folded.data()),
                       folded.size() * sizeof(char16_t));
}

FoldedTexts::FoldedTexts() {
    clear();
}

void FoldedTexts::clear() {
    m_chunks.clear();
    m_firstIds.clear();
    m_chunkOf.clear();
    m_starts.clear();
    m_lengths.clear();
}

void FoldedTexts::append(const kesto::LibraryLog& log, std::string&& fold) {
    if (log.entries.empty())
        return;
    const std::size_t firstId = m_starts.size();
    const auto chunkIndex = static_cast<std::uint32_t>(m_chunks.size());
    // Where the separators are says where the texts are; a fold made for other entries (one
    // separator for every entry, the last unit one, or it is not theirs) is not used: these
    // entries are folded here.
    const auto index = [&](const std::string& units) {
        const std::size_t count = units.size() / sizeof(char16_t);
        std::size_t start = 0;
        for (std::size_t at = nextSeparator(units.data(), 0, count); at < count;
             at = nextSeparator(units.data(), at + 1, count)) {
            m_chunkOf.push_back(chunkIndex);
            m_starts.push_back(static_cast<std::uint32_t>(start));
            m_lengths.push_back(static_cast<std::uint32_t>(at - start));
            start = at + 1;
        }
        return units.size() % sizeof(char16_t) == 0 && start == count &&
               m_starts.size() - firstId == log.entries.size();
    };
    if (!index(fold)) {
        m_chunkOf.resize(firstId);
        m_starts.resize(firstId);
        m_lengths.resize(firstId);
        fold = foldEntries(log.entries);
        index(fold);
    }
    m_chunks.push_back(std::move(fold));
    m_firstIds.push_back(static_cast<std::uint32_t>(firstId));
}

std::u16string FoldedTexts::text(std::uint32_t id) const {
    std::u16string text(m_lengths[id], u'\0');
    std::memcpy(text.data(), textBytes(id), text.size() * sizeof(char16_t));
    return text;
}

bool FoldedTexts::holds(std::uint32_t id, std::u16string_view pattern) const {
    const std::size_t length = m_lengths[id];
    if (pattern.empty() || pattern.size() > length)
        return false;
    const char* const units = textBytes(id);
    for (std::size_t at = 0; at + pattern.size() <= length; ++at)
        if (unitsEqual(units + at * sizeof(char16_t), pattern))
            return true;
    return false;
}

void FoldedTexts::findAll(std::u16string_view pattern, std::vector<unsigned char>& holds) const {
    holds.assign(size(), 0);
    if (pattern.empty())
        return;
    for (std::size_t chunk = 0; chunk < m_chunks.size(); ++chunk)
        findInChunk(chunk, pattern, holds);
}

void FoldedTexts::findInChunk(std::size_t chunk, std::u16string_view pattern,
                              std::vector<unsigned char>& holds) const {
    const std::string& texts = m_chunks[chunk];
    const std::size_t length = pattern.size();
    const std::size_t total = texts.size() / sizeof(char16_t);
    if (total < length)
        return;
    const char* const text = texts.data();
    const std::size_t lastStart = total - length;
    std::uint32_t id = m_firstIds[chunk];
    // Marks the entry holding the match at `at`; where its next entry starts.
    const auto found = [&](std::size_t at) -> std::size_t {
        while (m_starts[id] + m_lengths[id] < at)
            ++id;
        holds[id] = 1;
        return m_starts[id] + m_lengths[id] + 1;
    };
    const auto matchesAt = [&](std::size_t at) {
        return unitsEqual(text + at * sizeof(char16_t), pattern);
    };
    std::size_t at = 0;
#if defined(__SSE2__)
    // Eight starts at a time: a start is looked at only where the pattern's first and last
    // characters both stand.
    const __m128i first = _mm_set1_epi16(static_cast<short>(pattern.front()));
    const __m128i last = _mm_set1_epi16(static_cast<short>(pattern.back()));
    while (at + 8 <= lastStart + 1) {
        const __m128i starts =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at * sizeof(char16_t)));
        const __m128i ends = _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(text + (at + length - 1) * sizeof(char16_t)));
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
        if (unitAt(text, at) == pattern.front() && matchesAt(at))
            at = found(at) - 1;
}
