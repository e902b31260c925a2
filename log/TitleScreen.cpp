// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TitleScreen.h"

#include "TitleLiterals.h"

#include <algorithm>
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

// How far past a start the look reaches: a marker is longer than this, so no marker can
// start in the last `Reach` bytes of a line, and only ")" needs looking for there.
constexpr std::size_t Reach = reach();
static_assert(Reach < Osl.bytes.size() && Reach < Sender.bytes.size() &&
              Reach < ServiceEnds.bytes.size());
static_assert(Reach > 0 && Reach < 16); // the last bytes are looked at in one block of sixteen

bool startsAsTitleCan(std::string_view line) {
    if (line.empty())
        return false;
    return line[0] == '#' || line[0] == 'L' || (line.size() > 1 && line[1] == 'P') ||
           startsWith(line, PcBanner) || startsWith(line, Stars) || startsWith(line, NewsToday);
}

#if defined(__SSE2__)
bool mayHoldMarker(std::string_view line) {
    const std::size_t size = line.size();
    // Short lines are few and cheap: the rules themselves look at them.
    if (size < 16 + Reach)
        return true;
    const char* const text = line.data();
    const auto bytesAt = [text](std::size_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    };
    const __m128i closeParen = _mm_set1_epi8(')');
    // The last block is moved back so that it reads no byte past the line; a block tried
    // twice in part does no harm.
    for (std::size_t block = 0;; block += 16) {
        const bool final = block + 16 + Reach >= size;
        if (final)
            block = size - 16 - Reach;
        __m128i found = _mm_cmpeq_epi8(bytesAt(block), closeParen);
        for (const MarkerBytes& marker : Markers)
            found =
                _mm_or_si128(found, _mm_and_si128(_mm_cmpeq_epi8(bytesAt(block + marker.firstAt),
                                                                 _mm_set1_epi8(marker.first)),
                                                  _mm_cmpeq_epi8(bytesAt(block + marker.secondAt),
                                                                 _mm_set1_epi8(marker.second))));
        if (_mm_movemask_epi8(found) != 0)
            return true;
        if (final)
            break;
    }
    // The last `Reach` bytes, in the line's last sixteen: a ")" there is all a title may
    // still hold.
    const auto tail =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytesAt(size - 16), closeParen)));
    return (tail >> (16 - Reach)) != 0;
}
#else
bool mayHoldMarker(std::string_view) {
    return true;
}
#endif

} // namespace

bool mayBeTitle(std::string_view line) {
    return startsAsTitleCan(line) || mayHoldMarker(line);
}

} // namespace kesto
