// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StoreSearch.h"

namespace kesto {

std::size_t searchStoreInPlace(const Log& log, std::string_view path, std::size_t fileIndex,
                               const LineMatcher& matcher, const std::function<bool()>& stop,
                               const std::function<void(const SearchHitView&)>& found) {
    std::size_t matchingLines = 0;
    // Hits come in line order, so the title of the last hit is usually the next one's too.
    int lastTitle = 0;
    std::string lastTitleText;
    for (int number = 1; number <= log.lineCount(); ++number) {
        if (stop && stop())
            break;
        const std::string_view text = log.line(number);
        const auto match = matcher.find(text);
        if (!match)
            continue;
        ++matchingLines;
        SearchHitView hit;
        hit.path = path;
        hit.fileIndex = fileIndex;
        hit.lineNumber = static_cast<std::int16_t>(number);
        hit.offset = match->offset;
        hit.length = match->length;
        hit.lineBytes = text;
        hit.titleNumber = static_cast<std::int16_t>(log.titleOfLine(number));
        if (hit.titleNumber != 0 && hit.titleNumber != lastTitle) {
            lastTitle = hit.titleNumber;
            lastTitleText = log.title(lastTitle).displayText;
        }
        if (hit.titleNumber != 0)
            hit.titleText = lastTitleText;
        found(hit);
    }
    return matchingLines;
}

std::size_t searchStore(const Log& log, const std::string& path, std::size_t fileIndex,
                        const LineMatcher& matcher, const std::function<bool()>& stop,
                        const std::function<void(SearchHit&&)>& found) {
    return searchStoreInPlace(log, path, fileIndex, matcher, stop, [&](const SearchHitView& view) {
        SearchHit hit;
        hit.path = view.path;
        hit.fileIndex = view.fileIndex;
        hit.titleNumber = view.titleNumber;
        hit.titleText = view.titleText;
        hit.lineNumber = view.lineNumber;
        hit.offset = view.offset;
        hit.length = view.length;
        hit.lineBytes = view.lineBytes;
        found(std::move(hit));
    });
}

} // namespace kesto
