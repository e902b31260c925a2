#include "LogIndex.h"
#include "TitleLiterals.h"

namespace kesto {

namespace {

using namespace literals;

enum class Verdict : unsigned char {
    GoOn,     // this rule does not decide
    NotTitle, // decided: not a title, no later rule is tried
    Title,    // a title of any kind but the numbered one
    Numbered, // a numbered title
};

// A line, and whether it holds a ")": the join rule needs one inside ")=J " and the
// parenthesis rule needs one outright, so a single memchr settles both for most lines.
struct Line {
    explicit Line(std::string_view lineText)
        : text(lineText), hasCloseParen(contains(lineText, CloseParen)) {}
    std::string_view text;
    bool hasCloseParen;
};

constexpr Verdict titleIf(bool condition) {
    return condition ? Verdict::Title : Verdict::GoOn;
}

Verdict numberedTitle(const Line& line, std::int16_t) {
    return hasNumberedPattern(line.text) ? Verdict::Numbered : Verdict::GoOn;
}

// "PCVAN" from byte 2 can only be its first occurrence, since byte 2 is then "P" and not "C".
Verdict pcvanLine(const Line& line, std::int16_t) {
    if (line.text.size() < 6 || line.text.compare(1, 5, Pcvan.bytes) != 0)
        return Verdict::GoOn;
    return line.text.size() == 6 ? Verdict::Title : Verdict::NotTitle;
}

Verdict pcBannerLine(const Line& line, std::int16_t) {
    return titleIf(startsWith(line.text, PcBanner));
}

Verdict joinLine(const Line& line, std::int16_t) {
    return titleIf(line.hasCloseParen && containsEither(line.text, UpperJoin, LowerJoin));
}

Verdict logoutLine(const Line& line, std::int16_t) {
    return titleIf(startsWith(line.text, LogOut) || contains(line.text, ServiceEnds));
}

// Decides only for a line without blanks of either kind; the blanks are looked for first
// because most lines have one early on.
Verdict oslLine(const Line& line, std::int16_t) {
    if (contains(line.text, Blank) || contains(line.text, WideSpace))
        return Verdict::GoOn;
    const std::size_t at = find(line.text, Osl);
    if (at == std::string_view::npos)
        return Verdict::GoOn;
    return at + Osl.bytes.size() == line.text.size() ? Verdict::Title : Verdict::NotTitle;
}

Verdict starsLine(const Line& line, std::int16_t) {
    return titleIf(startsWith(line.text, Stars));
}

Verdict parenthesisLine(const Line& line, std::int16_t titleFound) {
    const std::string_view text = line.text;
    return titleIf(line.hasCloseParen && contains(text, BlanksParen) &&
                   !contains(text, WideGreater) && !startsWith(text, WideSpace) &&
                   !contains(text, Greater) && !byteIs(text, 1, '>') && !byteIs(text, 2, ' ') &&
                   !byteIs(text, 3, ' ') && titleFound == 0 && !contains(text, BlackStar));
}

Verdict senderLine(const Line& line, std::int16_t) {
    return titleIf(contains(line.text, Sender));
}

Verdict newsLine(const Line& line, std::int16_t) {
    return titleIf(startsWith(line.text, NewsToday));
}

// The first verdict of the rules, tried in the order given, that decides. The rules are
// template arguments so that the compiler sees through the table and inlines every one.
template <auto... rules> Verdict firstDecision(const Line& line, std::int16_t titleFound) {
    Verdict verdict = Verdict::GoOn;
    (void)(((verdict = rules(line, titleFound)) == Verdict::GoOn) && ...);
    return verdict;
}

// clang-format off
constexpr auto Decide = firstDecision<
    numberedTitle,   // "#", a digit, "/" as byte 3..6
    pcvanLine,       // "PCVAN" at byte 2: a title exactly when nothing follows it
    pcBannerLine,    // starts with "　＝＝＝ＰＣ"
    joinLine,        // contains ")=J " or ")=j "
    logoutLine,      // starts with "LOG OUT" or contains "サービスを中止いたします"
    oslLine,         // blank-free line: a title exactly when its first "ＯＳＬ" ends it
    starsLine,       // starts with "＊＊＊＊　"
    parenthesisLine, // "  (" and ")" without the exclusions, only while TitleFound is 0
    senderLine,      // contains "発信者"
    newsLine         // starts with "今回のお知らせ"
>;
// clang-format on

} // namespace

bool isTitleLine(std::string_view line, std::int16_t& titleFound) {
    switch (Decide(Line(line), titleFound)) {
    case Verdict::Title:
        titleFound = 0;
        return true;
    case Verdict::Numbered:
        titleFound = 1;
        return true;
    case Verdict::GoOn:
    case Verdict::NotTitle:
        break;
    }
    return false;
}

} // namespace kesto
