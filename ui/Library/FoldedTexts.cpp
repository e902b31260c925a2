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
// About half a megabyte of texts a chunk.
constexpr std::size_t ChunkUnits = 256 * 1024;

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

FoldedTexts::FoldedTexts() {
    clear();
}

void FoldedTexts::clear() {
    m_chunks.assign(1, {});
    m_chunks.back().reserve(ChunkUnits);
    m_firstIds.assign(1, 0);
    m_chunkOf.clear();
    m_starts.clear();
    m_lengths.clear();
}

void FoldedTexts::append(const kesto::LibraryLog& log) {
    const std::string& prepared = log.prepared;
    std::size_t units = prepared.size() / sizeof(char16_t);
    const bool folded = prepared.size() % sizeof(char16_t) == 0 && units > 0;
    std::u16string refolded;
    if (!folded) {
        for (const kesto::LibraryEntry& entry : log.entries) {
            kesto::FoldedMatcher::appendFoldedLine(entry.displayText, refolded);
            refolded += Separator;
        }
        units = refolded.size();
    }
    if (!m_chunks.back().empty() && m_chunks.back().size() + units > ChunkUnits) {
        m_chunks.emplace_back().reserve(std::max(ChunkUnits, units));
        m_firstIds.push_back(static_cast<std::uint32_t>(m_starts.size()));
    }
    std::u16string& chunk = m_chunks.back();
    const std::size_t from = chunk.size();
    if (folded) {
        chunk.resize(from + units);
        std::memcpy(chunk.data() + from, prepared.data(), prepared.size());
    } else {
        chunk += refolded;
    }
    const std::size_t firstId = m_starts.size();
    const auto chunkIndex = static_cast<std::uint32_t>(m_chunks.size() - 1);
    std::size_t start = from;
    for (std::size_t at = from; at < chunk.size(); ++at) {
        if (chunk[at] != Separator)
            continue;
        m_chunkOf.push_back(chunkIndex);
        m_starts.push_back(static_cast<std::uint32_t>(start));
        m_lengths.push_back(static_cast<std::uint32_t>(at - start));
        start = at + 1;
    }
    // A fold made for other entries (one separator for every entry, or it is not theirs) is
    // not used: these entries are folded here.
    if (m_starts.size() - firstId != log.entries.size() || start != chunk.size()) {
        chunk.resize(from);
        m_chunkOf.resize(firstId);
        m_starts.resize(firstId);
        m_lengths.resize(firstId);
        if (folded) {
            kesto::LibraryLog again;
            again.entries = log.entries;
            append(again);
        }
    }
}

bool FoldedTexts::holds(std::uint32_t id, std::u16string_view pattern) const {
    return !pattern.empty() && text(id).find(pattern) != std::u16string_view::npos;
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
    const std::u16string& texts = m_chunks[chunk];
    const std::size_t length = pattern.size();
    const std::size_t total = texts.size();
    if (total < length)
        return;
    const char16_t* const text = texts.data();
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
