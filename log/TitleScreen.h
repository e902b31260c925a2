// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A quick look at a line that rules out most lines of a log as titles before the title rules
// run one by one: every rule needs the line to start in a few set ways or to hold one of a
// few markers. The markers are looked for together over the bytes of a file as it is read, a
// stretch of many lines at a time, thirty-two places a step where the processor can: looking
// line by line would cost a setting up for every line.

#include "TitleLiterals.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kesto {

// False only for a line that no title rule can take; true may still be no title. The look of
// the two halves below, for one line on its own.
bool mayBeTitle(std::string_view line);

// Whether the line starts in one of the set ways. Inline, since it is asked of every line of a
// log.
inline bool startsAsTitleCan(std::string_view line) {
    using namespace literals;
    if (line.empty())
        return false;
    if (line.size() > 1 && line[1] == 'P')
        return true;
    switch (static_cast<unsigned char>(line[0])) {
    case '#':
    case 'L':
        return true;
    case static_cast<unsigned char>(PcBanner.bytes[0]):
        static_assert(PcBanner.bytes[0] == Stars.bytes[0]);
        return startsWith(line, PcBanner) || startsWith(line, Stars);
    case static_cast<unsigned char>(NewsToday.bytes[0]):
        return startsWith(line, NewsToday);
    default:
        return false;
    }
}
// Appends to `places`, in order, every offset in `bytes` where a ")" stands or a marker may
// start: a line holding none of these places, and starting in none of the set ways, is no
// title. Reads up to MarkerPlacesSlack bytes past the end of `bytes`; what it finds there may
// add places, never take one away.
void findMarkerPlaces(std::string_view bytes, std::vector<std::uint32_t>& places);
// The same sixteen bytes at a time, as on a processor that cannot take thirty-two; for the
// tests, which run where the wider look is picked.
void findMarkerPlacesSixteenAtATime(std::string_view bytes, std::vector<std::uint32_t>& places);
inline constexpr std::size_t MarkerPlacesSlack = 48;

} // namespace kesto
