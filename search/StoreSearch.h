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
#include <utility>

namespace kesto {

// The search a part at a time, over a log as it is being read: each call goes on to the
// lines up to `lastLine` (searchStoreInPlace below is all of it at once). Every line up to two past
// `lastLine` must be stored already, and every title among them found (a numbered title's text is
// read from two lines below it).
class StoreSearcher {
public:
    StoreSearcher(const Log& log, std::string_view path, std::size_t fileIndex,
                  const LineMatcher& matcher, std::function<bool()> stop,
                  std::function<void(const SearchHitView&)> found)
        : m_log(log), m_path(path), m_fileIndex(fileIndex), m_matcher(matcher),
          m_stop(std::move(stop)), m_found(std::move(found)) {}

    // Searches the lines after the last one searched, through `lastLine`.
    void searchThrough(int lastLine);
    std::size_t matchingLines() const { return m_matchingLines; }

private:
    const Log& m_log;
    std::string_view m_path;
    std::size_t m_fileIndex;
    const LineMatcher& m_matcher;
    const std::function<bool()> m_stop;
    const std::function<void(const SearchHitView&)> m_found;
    int m_searched = 0; // lines
    std::size_t m_matchingLines = 0;
    // Hits come in line order, so the title of the last hit is usually the next one's too.
    int m_lastTitle = 0;
    std::string m_lastTitleText;
};

// Calls `found` with a hit for every stored line of `log` that `matcher` matches, in line
// order, each with its title's number and display text, seen in place (its texts valid during
// the call only). Looks at `stop` every 64 lines and ends early once it says so. Returns the
// number of matching lines.
std::size_t searchStoreInPlace(const Log& log, std::string_view path, std::size_t fileIndex,
                               const LineMatcher& matcher, const std::function<bool()>& stop,
                               const std::function<void(const SearchHitView&)>& found);

} // namespace kesto
