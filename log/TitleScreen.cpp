// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TitleScreen.h"

#include "TitleLiterals.h"
#include "WideBlocks.h"

#include <algorithm>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kesto {

namespace {

using namespace literals;

// The two rarest bytes of a marker, at their places in it: a start with both in place is worth
// a closer look, and almost no other start of Japanese text has them.
struct MarkerBytes {
    char first;
    std::size_t firstAt;
    char second;
    std::size_t secondAt;
};

constexpr MarkerBytes bytesOf(const Literal& marker) {
    return {marker.bytes[marker.anchor], marker.anchor, marker.bytes[marker.partner],
            marker.partner};
}

// What a title must hold somewhere when it does not start in one of the set ways: a ")" (the
// join and parenthesis rules), the service's closing words, "ＯＳＬ" or "発信者".
constexpr MarkerBytes Markers[] = {bytesOf(ServiceEnds), bytesOf(Osl), bytesOf(Sender)};

constexpr std::size_t reach() {
    std::size_t farthest = 0;
    for (const MarkerBytes& marker : Markers)
        farthest = std::max({farthest, marker.firstAt, marker.secondAt});
    return farthest;
}

// How far past a place the look at it reads: a block of thirty-two places reads this much more.
static_assert(reach() + 32 <= MarkerPlacesSlack);

// The markers are looked for a piece of this many blocks at a time, the bits of each block kept
// first and turned into places after: a push onto the list inside the loop would keep the
// compiler from holding the bytes looked for in registers.
constexpr std::uint32_t BlocksPerPiece = 128;

// Appends the places of `bits`, the bits of `blocks` blocks of `width` places from `piece` on,
// none at or past `size`.
void appendPlaces(const std::uint32_t* bits, std::uint32_t blocks, std::uint32_t width,
                  std::uint32_t piece, std::uint32_t size, std::vector<std::uint32_t>& places) {
    for (std::uint32_t k = 0; k < blocks; ++k) {
        const std::uint32_t block = piece + k * width;
        std::uint32_t found = bits[k];
        if (size - block < width)
            found &= (1u << (size - block)) - 1;
        for (; found != 0; found &= found - 1)
            places.push_back(block + static_cast<std::uint32_t>(__builtin_ctz(found)));
    }
}

// The places of `bytes` a piece at a time, with `blockBits(at)` the bits of the block of
// `Width` places at `at`. Always inlined, so that `blockBits` is inlined too where it needs a
// processor feature the caller has.
template <std::uint32_t Width, typename BlockBits>
[[gnu::always_inline]] inline void findMarkerPlacesBy(std::string_view bytes,
                                                      std::vector<std::uint32_t>& places,
                                                      BlockBits blockBits) {
    const auto size = static_cast<std::uint32_t>(bytes.size());
    std::uint32_t bits[BlocksPerPiece];
    for (std::uint32_t piece = 0; piece < size; piece += Width * BlocksPerPiece) {
        const std::uint32_t blocks = std::min(BlocksPerPiece, (size - piece + Width - 1) / Width);
        for (std::uint32_t k = 0; k < blocks; ++k)
            bits[k] = blockBits(bytes.data() + piece + k * Width);
        appendPlaces(bits, blocks, Width, piece, size, places);
    }
}

#if defined(__SSE2__)
std::uint32_t markerBitsOfNarrowBlock(const char* at) {
    const auto load = [at](std::size_t offset) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + offset));
    };
    __m128i found = _mm_cmpeq_epi8(load(0), _mm_set1_epi8(')'));
    for (const MarkerBytes& marker : Markers)
        found = _mm_or_si128(
            found,
            _mm_and_si128(_mm_cmpeq_epi8(load(marker.firstAt), _mm_set1_epi8(marker.first)),
                          _mm_cmpeq_epi8(load(marker.secondAt), _mm_set1_epi8(marker.second))));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(found));
}
#endif

#if defined(KESTO_WIDE_BLOCKS)
__attribute__((target("avx2"))) std::uint32_t markerBitsOfWideBlock(const char* at) {
    const auto load = [at](std::size_t offset) __attribute__((target("avx2"))) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i_u*>(at + offset));
    };
    __m256i found = _mm256_cmpeq_epi8(load(0), _mm256_set1_epi8(')'));
    for (const MarkerBytes& marker : Markers)
        found = _mm256_or_si256(
            found, _mm256_and_si256(
                       _mm256_cmpeq_epi8(load(marker.firstAt), _mm256_set1_epi8(marker.first)),
                       _mm256_cmpeq_epi8(load(marker.secondAt), _mm256_set1_epi8(marker.second))));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(found));
}

__attribute__((target("avx2"))) void
findMarkerPlacesByWideBlocks(std::string_view bytes, std::vector<std::uint32_t>& places) {
    findMarkerPlacesBy<32>(
        bytes, places,
        [](const char* at) __attribute__((target("avx2"))) { return markerBitsOfWideBlock(at); });
}
#endif

} // namespace

bool mayBeTitle(std::string_view line) {
    if (startsAsTitleCan(line))
        return true;
    // The look over a block, given the line alone with room to read past its end.
    thread_local std::string held;
    thread_local std::vector<std::uint32_t> places;
    held.assign(line);
    held.append(MarkerPlacesSlack, '\0');
    places.clear();
    findMarkerPlaces(std::string_view(held).substr(0, line.size()), places);
    return !places.empty();
}

void findMarkerPlaces(std::string_view bytes, std::vector<std::uint32_t>& places) {
#if defined(KESTO_WIDE_BLOCKS)
    if (processorHasWideBlocks())
        return findMarkerPlacesByWideBlocks(bytes, places);
#endif
    findMarkerPlacesSixteenAtATime(bytes, places);
}

void findMarkerPlacesSixteenAtATime(std::string_view bytes, std::vector<std::uint32_t>& places) {
#if defined(__SSE2__)
    findMarkerPlacesBy<16>(bytes, places, markerBitsOfNarrowBlock);
#else
    // Every place: each line goes on to the rules.
    for (std::uint32_t at = 0; at < bytes.size(); ++at)
        places.push_back(at);
#endif
}

} // namespace kesto
