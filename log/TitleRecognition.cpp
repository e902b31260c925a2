// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TitleRecognition.h"

#include "TitleLiterals.h"
#include "TitleScreen.h"

namespace kesto {

namespace {

using namespace literals;

// What one rule says of a line: nothing yet, not a title, or a title of a kind (the kind's
// own value). One byte, so that the chain of rules stays in registers.
enum class Verdict : unsigned char { GoOn = 0xFE, NotTitle = 0xFF };

constexpr Verdict titleOf(TitleKind kind) {
    return static_cast<Verdict>(kind);
}

constexpr bool decides(Verdict verdict) {
    return verdict != Verdict::GoOn;
}

constexpr bool isTitle(Verdict verdict) {
    return verdict != Verdict::GoOn && verdict != Verdict::NotTitle;
}

// A line, and whether it holds a ")": the join rule needs one inside ")=J " and the
// parenthesis rule needs one outright, so a single memchr settles both for most lines.
struct Line {
    explicit Line(std::string_view lineText)
        : text(lineText), hasCloseParen(contains(lineText, CloseParen)) {}
    std::string_view text;
    bool hasCloseParen;
};

constexpr Verdict titleIf(bool condition, TitleKind kind) {
    return condition ? titleOf(kind) : Verdict::GoOn;
}

Verdict numberedTitle(const Line& line, const RecognitionState&) {
    return titleIf(hasNumberedPattern(line.text), TitleKind::Post);
}

// "PCVAN" from byte 2 can only be its first occurrence, since byte 2 is then "P" and not "C".
Verdict pcvanLine(const Line& line, const RecognitionState&) {
    if (line.text.size() < 6 || line.text.compare(1, 5, Pcvan.bytes) != 0)
        return Verdict::GoOn;
    return line.text.size() == 6 ? titleOf(TitleKind::Login) : Verdict::NotTitle;
}

Verdict pcBannerLine(const Line& line, const RecognitionState&) {
    return titleIf(startsWith(line.text, PcBanner), TitleKind::Login);
}

Verdict joinLine(const Line& line, const RecognitionState&) {
    return titleIf(line.hasCloseParen && containsEither(line.text, UpperJoin, LowerJoin),
                   TitleKind::Board);
}

Verdict logoutLine(const Line& line, const RecognitionState&) {
    return titleIf(startsWith(line.text, LogOut) || contains(line.text, ServiceEnds),
                   TitleKind::Logout);
}

// Decides only for a line without blanks of either kind; the blanks are looked for first
// because most lines have one early on.
// A line without "ＯＳＬ" goes on whatever blanks it holds, and few lines hold it: looked for
// first, it spares most lines the two searches for blanks.
Verdict oslLine(const Line& line, const RecognitionState&) {
    const std::size_t at = find(line.text, Osl);
    if (at == std::string_view::npos || contains(line.text, Blank) ||
        contains(line.text, WideSpace))
        return Verdict::GoOn;
    return at + Osl.bytes.size() == line.text.size() ? titleOf(TitleKind::Library)
                                                     : Verdict::NotTitle;
}

Verdict starsLine(const Line& line, const RecognitionState&) {
    return titleIf(startsWith(line.text, Stars), TitleKind::Notice);
}

Verdict parenthesisLine(const Line& line, const RecognitionState& state) {
    const std::string_view text = line.text;
    return titleIf(line.hasCloseParen && contains(text, BlanksParen) &&
                       !contains(text, WideGreater) && !startsWith(text, WideSpace) &&
                       !contains(text, Greater) && !byteIs(text, 1, '>') && !byteIs(text, 2, ' ') &&
                       !byteIs(text, 3, ' ') && !state.afterNumberedTitle &&
                       !contains(text, BlackStar),
                   TitleKind::Listing);
}

Verdict senderLine(const Line& line, const RecognitionState&) {
    return titleIf(contains(line.text, Sender), TitleKind::Mail);
}

Verdict newsLine(const Line& line, const RecognitionState&) {
    return titleIf(startsWith(line.text, NewsToday), TitleKind::Notice);
}

// The first verdict of the rules, tried in the order given, that decides. The rules are
// template arguments so that the compiler sees through the table and inlines every one.
template <auto... rules> Verdict firstDecision(const Line& line, const RecognitionState& state) {
    Verdict verdict = Verdict::GoOn;
    (void)((!decides(verdict = rules(line, state))) && ...);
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
    parenthesisLine, // "  (" and ")" without the exclusions, not after a numbered title
    senderLine,      // contains "発信者"
    newsLine         // starts with "今回のお知らせ"
>;
// clang-format on

} // namespace

std::optional<TitleKind> recogniseScreenedTitle(std::string_view line, RecognitionState& state) {
    const Verdict verdict = Decide(Line(line), state);
    if (!isTitle(verdict))
        return std::nullopt;
    const auto kind = static_cast<TitleKind>(verdict);
    state.afterNumberedTitle = kind == TitleKind::Post;
    return kind;
}

// The quick look knows each rule's start or marker: a rule added here is added there too.
std::optional<TitleKind> recogniseTitle(std::string_view line, RecognitionState& state) {
    if (!mayBeTitle(line))
        return std::nullopt;
    return recogniseScreenedTitle(line, state);
}

} // namespace kesto
