// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One search over the lines of a held log: the folder search runs it on each file it reads,
// the search window on the log the main window holds.

#include "LineMatcher.h"
#include "Log.h"
#include "SearchHit.h"

#include <cstddef>
#include <functional>
#include <string>

namespace kesto {

// Calls `found` with a hit for every stored line of `log` that `matcher` matches, in line
// order, each with its title's number and display text. Looks at `stop` before every line and
// ends early once it says so. Returns the number of matching lines.
std::size_t searchStore(const Log& log, const std::string& path, std::size_t fileIndex,
                        const LineMatcher& matcher, const std::function<bool()>& stop,
                        const std::function<void(SearchHit&&)>& found);

// The same, each hit seen in place (its texts valid during the call only).
std::size_t searchStoreInPlace(const Log& log, std::string_view path, std::size_t fileIndex,
                               const LineMatcher& matcher, const std::function<bool()>& stop,
                               const std::function<void(const SearchHitView&)>& found);

} // namespace kesto
