// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ShortFormSearch.h"

#include "Cp932Units.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kesto {

namespace {

// The search thirty-two places at a time, on the processors that can (nearly all of them):
// half the steps per line of the one sixteen places at a time. Each step needs thirty-three
// bytes.
constexpr std::size_t WideBlock = 32;

#if defined(__SSE2__)
// The bytes that a lead byte right before them takes as its second byte, if they can be one,
// given the lead bytes of sixteen bytes of a line as bits; bit 16 is the byte after them.
// Lead bytes are second bytes too, so a run of them pairs off from its start: the bytes at odd
// places counted from the start of each run, and the byte after a run of odd length, are
// taken. `carry` says that the first byte is taken by the byte before. (The bits of every run
// that starts at an odd place are flipped by one addition that carries through the run, so no
// loop over the bytes is needed.)
std::uint64_t secondBytes(std::uint64_t leads, std::uint64_t carry) {
    constexpr std::uint64_t EvenPlaces = 0x5555555555555555;
    leads &= ~carry; // a taken lead byte takes nothing itself
    const std::uint64_t afterLead = leads << 1 | carry;
    const std::uint64_t oddStarts = leads & ~EvenPlaces & ~afterLead;
    return (EvenPlaces ^ (oddStarts + leads) << 1) & afterLead;
}

#endif

#if defined(KESTO_WIDE_BLOCKS)
// Where the first form may start at or after `from` in a line of at least thirty-three bytes:
// a place whose bytes are a form's and that starts a character; or the line's last byte when
// it starts a character and no place before it is one (it is looked at by the caller); or
// nothing. `Ones` forms of one byte come first in `formFirsts`, then `Pairs` of two bytes,
// whose second bytes are in `formSeconds` from place `Ones` on: a form of one byte needs no
// look at the byte after it.
template <std::size_t Ones, std::size_t Pairs>
__attribute__((target("avx2"))) std::optional<std::size_t>
firstPlaceInWideBlocks(const unsigned char* bytes, std::size_t size, std::size_t from,
                       const unsigned char* formFirsts, const unsigned char* formSeconds) {
    __m256i firsts[Ones + Pairs];
    __m256i seconds[Pairs > 0 ? Pairs : 1];
    for (std::size_t k = 0; k < Ones + Pairs; ++k)
        firsts[k] = _mm256_set1_epi8(static_cast<char>(formFirsts[k]));
    for (std::size_t k = 0; k < Pairs; ++k)
        seconds[k] = _mm256_set1_epi8(static_cast<char>(formSeconds[Ones + k]));
    CharacterStarts starts(bytes);
    const std::size_t lastBlock = size - (WideBlock + 1);
    const std::size_t last = size - 1;
    if (from > lastBlock + WideBlock - 1)
        return starts.at(last) ? std::optional<std::size_t>(last) : std::nullopt;
    std::uint64_t carry = 0;
    std::uint64_t taken = 0;
    std::size_t previous = 0;
    for (std::size_t start = from;;) {
        const bool final = start >= lastBlock;
        const std::size_t block = final ? lastBlock : start;
        const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + block));
        __m256i found = _mm256_setzero_si256();
        for (std::size_t k = 0; k < Ones; ++k)
            found = _mm256_or_si256(found, _mm256_cmpeq_epi8(here, firsts[k]));
        if constexpr (Pairs > 0) {
            const __m256i after =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + block + 1));
            for (std::size_t k = 0; k < Pairs; ++k)
                found = _mm256_or_si256(found,
                                        _mm256_and_si256(_mm256_cmpeq_epi8(here, firsts[Ones + k]),
                                                         _mm256_cmpeq_epi8(after, seconds[k])));
        }
        std::uint64_t places = static_cast<std::uint32_t>(_mm256_movemask_epi8(found)) &
                               (0xFFFFFFFFu << static_cast<unsigned>(start - block));
        if (start == from)
            carry = block == 0 || starts.at(block) ? 0 : 1;
        else
            carry = taken >> (block - previous) & 1;
        taken = secondBytes(leadBytesInWideBlock(bytes + block), carry);
        previous = block;
        places &= ~taken;
        if (places != 0)
            return block + static_cast<std::size_t>(__builtin_ctzll(places));
        if (final)
            break;
        start += WideBlock;
    }
    return (taken >> WideBlock & 1) == 0 ? std::optional<std::size_t>(last) : std::nullopt;
}

template <std::size_t Ones, std::size_t Pairs> constexpr ShortFormSearch::WideSearch wideSearch() {
    if constexpr (Ones + Pairs >= 2 && Ones + Pairs <= ShortFormSearch::MostForms)
        return &firstPlaceInWideBlocks<Ones, Pairs>;
    else
        return nullptr;
}

template <std::size_t Ones, std::size_t... Pairs>
constexpr std::array<ShortFormSearch::WideSearch, sizeof...(Pairs)>
wideSearchesWith(std::index_sequence<Pairs...>) {
    return {wideSearch<Ones, Pairs>()...};
}

template <std::size_t... Ones> constexpr auto wideSearchTable(std::index_sequence<Ones...>) {
    return std::array{
        wideSearchesWith<Ones>(std::make_index_sequence<ShortFormSearch::MostForms + 1>())...};
}

// The wide search for `ones` forms of one byte and `pairs` of two; null for fewer than two
// forms or more than a search takes.
ShortFormSearch::WideSearch wideSearchFor(std::size_t ones, std::size_t pairs) {
    constexpr auto searches =
        wideSearchTable(std::make_index_sequence<ShortFormSearch::MostForms + 1>());
    return ones < searches.size() && pairs < searches[ones].size() ? searches[ones][pairs]
                                                                   : nullptr;
}
#endif

} // namespace

std::optional<ShortFormSearch> ShortFormSearch::of(const std::vector<std::string>& forms) {
    if (forms.size() < 2 || forms.size() > MostForms)
        return std::nullopt;
    ShortFormSearch search;
    for (const std::string& text : forms) {
        Form form;
        form.first = static_cast<unsigned char>(text[0]);
        if (text.size() == 1 && !isLeadByte(form.first)) {
            form.length = 1;
        } else if (text.size() == 2 && unitLength(text, 0) == 2) {
            form.second = static_cast<unsigned char>(text[1]);
            form.length = 2;
        } else {
            return std::nullopt;
        }
        if (!isSecondByte(form.first))
            return std::nullopt;
        search.m_forms[search.m_count++] = form;
    }
#if defined(KESTO_WIDE_BLOCKS)
    std::size_t ones = 0;
    for (std::size_t k = 0; k < search.m_count; ++k)
        if (search.m_forms[k].length == 1)
            search.m_firstBytes[ones++] = search.m_forms[k].first;
    std::size_t place = ones;
    for (std::size_t k = 0; k < search.m_count; ++k) {
        if (search.m_forms[k].length == 1)
            continue;
        search.m_firstBytes[place] = search.m_forms[k].first;
        search.m_secondBytes[place++] = search.m_forms[k].second;
    }
    if (processorHasWideBlocks())
        search.m_wideSearch = wideSearchFor(ones, search.m_count - ones);
#endif
    return search;
}

std::optional<ShortFormSearch::Found>
ShortFormSearch::formAt(const unsigned char* bytes, std::size_t size, std::size_t at) const {
    for (std::size_t k = 0; k < m_count; ++k) {
        const Form& form = m_forms[k];
        if (bytes[at] != form.first)
            continue;
        if (form.length == 1)
            return Found{at, 1};
        if (at + 1 < size && bytes[at + 1] == form.second)
            return Found{at, 2};
    }
    return std::nullopt;
}

std::optional<ShortFormSearch::Found> ShortFormSearch::findOneByOne(std::string_view line,
                                                                    std::size_t from) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    for (std::size_t at = 0; at < line.size(); at += unitLength(line, at))
        if (at >= from)
            if (const std::optional<Found> found = formAt(bytes, line.size(), at))
                return found;
    return std::nullopt;
}

std::optional<ShortFormSearch::Found> ShortFormSearch::find(std::string_view line,
                                                            std::size_t from) const {
    const std::size_t size = line.size();
    if (from >= size)
        return std::nullopt;
#if defined(__SSE2__)
    // Each block looks at sixteen starts and at the byte after each: a line needs seventeen
    // bytes, and its last byte is looked at after the blocks.
    if (size < 17)
        return findOneByOne(line, from);
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    if (size > WideBlock && m_wideSearch) {
        const std::optional<std::size_t> place =
            m_wideSearch(bytes, size, from, m_firstBytes.data(), m_secondBytes.data());
        return place ? formAt(bytes, size, *place) : std::nullopt;
    }
    return findInBlocks(line, from);
#else
    return findOneByOne(line, from);
#endif
}

// Sixteen places at a time, for a line of at least seventeen bytes.
std::optional<ShortFormSearch::Found> ShortFormSearch::findInBlocks(std::string_view line,
                                                                    std::size_t from) const {
#if defined(__SSE2__)
    const std::size_t size = line.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    // Fewer forms are made up to MostForms with copies of the last, which find nothing it does
    // not: the loop below then has a fixed length and unrolls. The second byte of a form of
    // one byte is anything.
    __m128i firsts[MostForms];
    __m128i seconds[MostForms];
    __m128i anySecond[MostForms];
    for (std::size_t k = 0; k < MostForms; ++k) {
        const Form& form = m_forms[std::min(k, m_count - 1)];
        firsts[k] = _mm_set1_epi8(static_cast<char>(form.first));
        seconds[k] = _mm_set1_epi8(static_cast<char>(form.second));
        anySecond[k] = form.length == 1 ? _mm_set1_epi8(-1) : _mm_setzero_si128();
    }
    CharacterStarts starts(bytes);
    const std::size_t lastBlock = size - 17;
    if (from > lastBlock + 15) {
        const std::size_t last = size - 1; // from is the line's last byte
        return starts.at(last) ? formAt(bytes, size, last) : std::nullopt;
    }
    // Which bytes are second bytes is worked out for every block, carried on from the block
    // before: then only a form found where a character starts stops the scan, and no branch
    // turns on the A and a that are the second bytes of kana and kanji in most blocks of
    // Japanese text. (Every form starts with a byte that can be a second byte, so a form's
    // place that is a second byte is no character's start.)
    std::uint64_t carry = 0; // whether the block's first byte is a second byte
    std::uint64_t taken = 0; // the second bytes of the block before, at `previous`
    std::size_t previous = 0;
    for (std::size_t start = from;;) {
        // The last block is moved back to end at the line's last but one byte, over places
        // already looked at, which are masked off.
        const bool final = start >= lastBlock;
        const std::size_t block = final ? lastBlock : start;
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + block));
        const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + block + 1));
        __m128i found = _mm_setzero_si128();
        for (std::size_t k = 0; k < MostForms; ++k)
            found = _mm_or_si128(
                found,
                _mm_and_si128(_mm_cmpeq_epi8(here, firsts[k]),
                              _mm_or_si128(_mm_cmpeq_epi8(after, seconds[k]), anySecond[k])));
        auto places = static_cast<unsigned>(_mm_movemask_epi8(found)) &
                      (0xFFFFu << static_cast<unsigned>(start - block));
        if (start == from)
            carry = block == 0 || starts.at(block) ? 0 : 1;
        else
            carry = taken >> (block - previous) & 1; // 16, or less for the last block
        taken = secondBytes(leadBytesAt(bytes + block), carry);
        previous = block;
        places &= ~static_cast<unsigned>(taken);
        if (places != 0)
            return formAt(bytes, size, block + static_cast<unsigned>(__builtin_ctz(places)));
        if (final)
            break;
        start += 16;
    }
    // The line's last byte, which starts no form of two bytes: the last block ended right
    // before it, and said whether it is a second byte.
    const std::size_t last = size - 1;
    return (taken >> 16 & 1) == 0 ? formAt(bytes, size, last) : std::nullopt;
#else
    return findOneByOne(line, from);
#endif
}

} // namespace kesto
