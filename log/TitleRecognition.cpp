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
    explicit Line(std::string_view text) : Text(text), HasCloseParen(Contains(text, CloseParen)) {}
    std::string_view Text;
    bool HasCloseParen;
};

constexpr Verdict TitleIf(bool condition) {
    return condition ? Verdict::Title : Verdict::GoOn;
}

Verdict NumberedTitle(const Line& line, std::int16_t) {
    return HasNumberedPattern(line.Text) ? Verdict::Numbered : Verdict::GoOn;
}

// "PCVAN" from byte 2 can only be its first occurrence, since byte 2 is then "P" and not "C".
Verdict PcvanLine(const Line& line, std::int16_t) {
    if (line.Text.size() < 6 || line.Text.compare(1, 5, Pcvan.Bytes) != 0)
        return Verdict::GoOn;
    return line.Text.size() == 6 ? Verdict::Title : Verdict::NotTitle;
}

Verdict PcBannerLine(const Line& line, std::int16_t) {
    return TitleIf(StartsWith(line.Text, PcBanner));
}

Verdict JoinLine(const Line& line, std::int16_t) {
    return TitleIf(line.HasCloseParen && ContainsEither(line.Text, UpperJoin, LowerJoin));
}

Verdict LogoutLine(const Line& line, std::int16_t) {
    return TitleIf(StartsWith(line.Text, LogOut) || Contains(line.Text, ServiceEnds));
}

// Decides only for a line without blanks of either kind; the blanks are looked for first
// because most lines have one early on.
Verdict OslLine(const Line& line, std::int16_t) {
    if (Contains(line.Text, Blank) || Contains(line.Text, WideSpace))
        return Verdict::GoOn;
    const std::size_t at = Find(line.Text, Osl);
    if (at == std::string_view::npos)
        return Verdict::GoOn;
    return at + Osl.Bytes.size() == line.Text.size() ? Verdict::Title : Verdict::NotTitle;
}

Verdict StarsLine(const Line& line, std::int16_t) {
    return TitleIf(StartsWith(line.Text, Stars));
}

Verdict ParenthesisLine(const Line& line, std::int16_t titleFound) {
    const std::string_view text = line.Text;
    return TitleIf(line.HasCloseParen && Contains(text, BlanksParen) &&
                   !Contains(text, WideGreater) && !StartsWith(text, WideSpace) &&
                   !Contains(text, Greater) && !ByteIs(text, 1, '>') && !ByteIs(text, 2, ' ') &&
                   !ByteIs(text, 3, ' ') && titleFound == 0 && !Contains(text, BlackStar));
}

Verdict SenderLine(const Line& line, std::int16_t) {
    return TitleIf(Contains(line.Text, Sender));
}

Verdict NewsLine(const Line& line, std::int16_t) {
    return TitleIf(StartsWith(line.Text, NewsToday));
}

// The first verdict of the rules, tried in the order given, that decides. The rules are
// template arguments so that the compiler sees through the table and inlines every one.
template <auto... Rules> Verdict FirstDecision(const Line& line, std::int16_t titleFound) {
    Verdict verdict = Verdict::GoOn;
    (void)(((verdict = Rules(line, titleFound)) == Verdict::GoOn) && ...);
    return verdict;
}

// clang-format off
constexpr auto Decide = FirstDecision<
    NumberedTitle,   // "#", a digit, "/" as byte 3..6
    PcvanLine,       // "PCVAN" at byte 2: a title exactly when nothing follows it
    PcBannerLine,    // starts with "　＝＝＝ＰＣ"
    JoinLine,        // contains ")=J " or ")=j "
    LogoutLine,      // starts with "LOG OUT" or contains "サービスを中止いたします"
    OslLine,         // blank-free line: a title exactly when its first "ＯＳＬ" ends it
    StarsLine,       // starts with "＊＊＊＊　"
    ParenthesisLine, // "  (" and ")" without the exclusions, only while TitleFound is 0
    SenderLine,      // contains "発信者"
    NewsLine         // starts with "今回のお知らせ"
>;
// clang-format on

} // namespace

bool IsTitleLine(std::string_view line, std::int16_t& titleFound) {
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
