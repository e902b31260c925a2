// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StoreSearch.h"

#include <algorithm>

namespace kesto {

// Steps a matcher through the lines after the last one searched and hands each match to a callback
// as a hit. The searcher keeps its position, count and last title between calls, so a log can be
// searched in parts. The one-shot function makes a searcher, runs it once to the last stored line
// and returns its count.
void StoreSearcher::searchThrough(int lastLine) {
    const int last = std::min(lastLine, m_log.lineCount());
    for (int number = m_searched + 1; number <= last; ++number) {
        // Every 64 lines is often enough: they take microseconds.
        if (m_stop && number % 64 == 0 && m_stop())
            return;
        m_searched = number;
        const std::string_view text = m_log.line(number);
        const auto match = m_matcher.find(text);
        if (!match)
            continue;
        ++m_matchingLines;
        SearchHitView hit;
        hit.path = m_path;
        hit.fileIndex = m_fileIndex;
        hit.lineNumber = static_cast<std::int16_t>(number);
        hit.offset = match->offset;
        hit.length = match->length;
        hit.lineBytes = text;
        hit.titleNumber = static_cast<std::int16_t>(m_log.titleOfLine(number));
        // The text is looked up only when the title changes. A hit with title 0 leaves the
        // remembered one in place.
        if (hit.titleNumber != 0 && hit.titleNumber != m_lastTitle) {
            m_lastTitle = hit.titleNumber;
            m_lastTitleText = m_log.title(m_lastTitle).displayText;
        }
        if (hit.titleNumber != 0)
            hit.titleText = m_lastTitleText;
        m_found(hit);
    }
}

std::size_t searchStoreInPlace(const Log& log, std::string_view path, std::size_t fileIndex,
                               const LineMatcher& matcher, const std::function<bool()>& stop,
                               const std::function<void(const SearchHitView&)>& found) {
    StoreSearcher searcher(log, path, fileIndex, matcher, stop, found);
    searcher.searchThrough(log.lineCount());
    return searcher.matchingLines();
}

} // namespace kesto
