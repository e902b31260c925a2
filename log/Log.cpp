// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Log.h"

#include "DisplayText.h"
#include "TitleLiterals.h"
#include "TitleRecognition.h"
#include "TitleScreen.h"

#include <algorithm>

namespace kesto {

using namespace literals;

Log::Log() : Log(makeArenaAllocator()) {}

Log::Log(std::unique_ptr<LineAllocator> allocator) : m_allocator(std::move(allocator)) {}

Log::~Log() = default;

void Log::clear() {
    m_lineCount = 0;
    m_titleCount = 0;
}

// Afterwards the log is empty, so nothing can reach a freed buffer.
void Log::releaseLines() {
    if (m_allocator)
        m_allocator->releaseAll();
    m_lines.fill(nullptr);
    clear();
}

void Log::recogniseTitles(int firstLine, int lastLine, RecognitionState& state,
                          const std::array<bool, MaxStoredLines>& markerLines) {
    for (int k = firstLine; k <= lastLine; ++k) {
        const std::string_view text = line(k);
        // Most lines are ruled out here, without a call.
        if (!markerLines[static_cast<std::size_t>(k - 1)] && !startsAsTitleCan(text))
            continue;
        const std::optional<TitleKind> kind = recogniseScreenedTitle(text, state);
        if (!kind)
            continue;
        const auto slot = static_cast<std::size_t>(m_titleCount);
        if (slot < TitleLineSlots) {
            m_titleLines[slot] = static_cast<std::int16_t>(k);
            m_titleKinds[slot] = *kind;
        }
        ++m_titleCount;
    }
}

void Log::announceTitles(const IndexCallbacks& callbacks, LoadResult& result) {
    if (callbacks.appendTitle) {
        for (int number = 1; number <= titleCount(); ++number) {
            try {
                callbacks.appendTitle(
                    displayTextOfLine(m_titleLines[static_cast<std::size_t>(number - 1)]));
            } catch (...) {
                // A title list that refuses a title ends the load there: the log holds the
                // titles as far as that one, as the list does.
                m_titleCount = number;
                throw;
            }
        }
    }
    // Said once for the load: a log of thousands of titles is still one notice.
    if (m_titleCount > MaxListedTitles) {
        if (callbacks.showNotice)
            callbacks.showNotice(TitleTableFullNotice);
        result.titlesCut = true;
    }
    result.titles = m_titleCount;
}

std::string Log::displayTextOfLine(int lineNumber) const {
    const std::string_view text = line(lineNumber);
    if (contains(text, Pcvan))
        return std::string(LoginMarker);
    if (startsWith(text, LogOut) || contains(text, ServiceEnds))
        return std::string(LogoutMarker);
    if (contains(text, UpperJoin) || contains(text, LowerJoin))
        return stripToFirstSpace(text);
    if (hasNumberedPattern(text)) {
        // A numbered title on one of the last two lines has no line two below it inside the
        // log, and is joined with an empty one.
        const int subjectLine = lineNumber + 2;
        return joinNumberedTitle(text, subjectLine <= m_lineCount ? line(subjectLine) : "");
    }
    return std::string(text);
}

LineRange Log::titleExtent(int number) const {
    if (number < 1 || number > titleCount())
        return {};
    const auto slot = static_cast<std::size_t>(number - 1);
    const int first = m_titleLines[slot];
    const bool nextKept = number < m_titleCount && slot + 1 < TitleLineSlots;
    const int end = nextKept ? m_titleLines[slot + 1] : m_lineCount + 1;
    return {first, end - 1};
}

Title Log::title(int number) const {
    return {titleExtent(number), titleKind(number), displayTextOfLine(titleExtent(number).first)};
}

std::vector<std::string_view> Log::lines(LineRange range) const {
    std::vector<std::string_view> result;
    if (range.empty())
        return result;
    result.reserve(static_cast<std::size_t>(range.last - range.first + 1));
    for (int number = range.first; number <= range.last; ++number)
        result.push_back(line(number));
    return result;
}

int Log::titleOfLine(int lineNumber) const {
    const int listed = titleCount();
    if (lineNumber < 1 || lineNumber > m_lineCount || listed == 0)
        return 0;
    const auto* begin = m_titleLines.data();
    const auto* end = begin + listed;
    // The last listed title whose line is at or before the line.
    const auto* after = std::upper_bound(begin, end, lineNumber);
    if (after == begin)
        return 0;
    const int number = static_cast<int>(after - begin);
    return lineNumber <= titleExtent(number).last ? number : 0;
}

} // namespace kesto
