#include "LogIndex.h"
#include "TitleLiterals.h"

namespace kesto {

namespace {

using namespace literals;

const std::string_view LoginMarker = // "＜＜＜ ログイン ＞＞＞"
    "\x81\x83\x81\x83\x81\x83\x20\x83\x8D\x83\x4F\x83\x43\x83\x93\x20\x81\x84\x81\x84\x81\x84";
const std::string_view LogoutMarker = // "＞＞＞ ログアウト ＜＜＜"
    "\x81\x84\x81\x84\x81\x84\x20\x83\x8D\x83\x4F\x83\x41\x83\x45\x83\x67\x20\x81\x83\x81\x83"
    "\x81\x83";

const std::string_view TableFullNotice = "タイトルテーブルがいっぱいになりました！";

// The text of stored line `lineNumber`, or an empty text for a number outside the log: a
// numbered title on one of the last two lines has no line two below it, and is joined with
// an empty one rather than with whatever an unused slot still refers to.
std::string_view lineOrEmpty(const LogStore& store, int lineNumber) {
    if (lineNumber < 1 || lineNumber >= store.lineEnd)
        return {};
    return lineText(store, lineNumber);
}

std::string displayText(const LogStore& store, int lineNumber) {
    const std::string_view line = lineText(store, lineNumber);
    if (contains(line, Pcvan))
        return std::string(LoginMarker);
    if (startsWith(line, LogOut) || contains(line, ServiceEnds))
        return std::string(LogoutMarker);
    if (contains(line, UpperJoin) || contains(line, LowerJoin))
        return stripToFirstSpace(line);
    if (hasNumberedPattern(line))
        return joinNumberedTitle(line, lineOrEmpty(store, lineNumber + 2));
    return std::string(line);
}

} // namespace

std::int16_t scanTitles(LogStore& store, const IndexCallbacks& callbacks) {
    std::int16_t titleCounter = 1;
    std::int16_t titleFound = 0; // each scan starts afresh: no numbered title seen yet
    for (std::int16_t k = 1; k < store.lineEnd; ++k) {
        if (!isTitleLine(lineText(store, k), titleFound))
            continue;
        if (titleCounter <= TitleSlots)
            store.titleTable[static_cast<std::size_t>(titleCounter)] = k;
        ++titleCounter;
        if (titleCounter > TitleSlots) {
            if (callbacks.showNotice)
                callbacks.showNotice(TableFullNotice);
            continue;
        }
        if (callbacks.appendTitle)
            callbacks.appendTitle(displayText(store, k));
    }
    const auto count = static_cast<std::int16_t>(titleCounter - 1);
    if (count == 0)
        store.logLoaded = 0;
    return count;
}

std::string stripToFirstSpace(std::string_view line) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return std::string(line);
    return std::string(line.substr(blank + 1));
}

std::string joinNumberedTitle(std::string_view titleLine, std::string_view secondLine) {
    const std::size_t found = find(titleLine, WideSpace);
    const std::size_t position = found == std::string_view::npos ? 0 : found + 1; // 1-based
    std::string text(titleLine.substr(0, position + 1));
    text.append(secondLine);
    if (text.size() > MaxLineBytes)
        text.resize(MaxLineBytes);
    return text;
}

} // namespace kesto
