// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DisplayText.h"
#include "LogTestSupport.h"

#include <algorithm>
#include <ostream>
#include <set>
#include <stdexcept>

namespace kesto {

// Failures name the kind rather than its number.
static void PrintTo(TitleKind kind, std::ostream* out) {
    *out << titleKindName(kind);
}

static void PrintTo(const LineRange& range, std::ostream* out) {
    *out << "lines " << range.first << ".." << range.last;
}

namespace {

using testing::joinCrLf;
using testing::Recorder;
using testing::TempDir;

#define WSP "\x81\x40"                    // 　
#define ABC "\x82\x60\x82\x61\x82\x62"    // ＡＢＣ
#define DEF "\x82\x63\x82\x64\x82\x65"    // ＤＥＦ
#define SENDER "\x94\xAD\x90\x4D\x8E\xD2" // 発信者

// ＜＜＜ ログイン ＞＞＞
const std::string LoginText =
    "\x81\x83\x81\x83\x81\x83 \x83\x8D\x83\x4F\x83\x43\x83\x93 \x81\x84\x81\x84\x81\x84";
// ＞＞＞ ログアウト ＜＜＜
const std::string LogoutText =
    "\x81\x84\x81\x84\x81\x84 \x83\x8D\x83\x4F\x83\x41\x83\x45\x83\x67 \x81\x83\x81\x83\x81\x83";
const std::string TableFull = "タイトルテーブルがいっぱいになりました！";

// Loads `log` the way the open command does.
struct Loaded {
    explicit Loaded(const std::string& text)
        : path(dir.write("scan.log", text)), result(log.load(path, record.callbacks())) {}
    TempDir dir;
    std::string path;
    Recorder record;
    Log log;
    LoadResult result;
};

constexpr TitleKind Post = TitleKind::Post;
constexpr TitleKind Board = TitleKind::Board;
constexpr TitleKind Library = TitleKind::Library;
constexpr TitleKind Notice = TitleKind::Notice;
constexpr TitleKind Listing = TitleKind::Listing;
constexpr TitleKind Mail = TitleKind::Mail;

// What the list shows for a title, where its entry starts and which rule recognised it.
struct ListedTitle {
    std::string displayText;
    int line;
    TitleKind kind;
};

struct DisplayCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<ListedTitle> titles;
};

// The display text comes from the display rules, whatever rule recognised the line: a
// numbered title that mentions PCVAN is listed as the login, yet stays a post.
const std::vector<DisplayCase> DisplayCases = {
    {"Login", {" PCVAN"}, {{LoginText, 1, TitleKind::Login}}},
    {"NumberedTitleMentioningPcvan", {"#1/2 PCVAN talk"}, {{LoginText, 1, Post}}},
    {"ParenthesisMentioningPcvan", {"ABCD  (PCVAN) x"}, {{LoginText, 1, Listing}}},
    {"LogOut", {"LOG OUT"}, {{LogoutText, 1, TitleKind::Logout}}},
    // サービスを中止いたします
    {"ServiceEnds",
     {"\x83\x54\x81\x5B\x83\x72\x83\x58\x82\xF0\x92\x86\x8E\x7E\x82\xA2\x82\xBD\x82\xB5\x82\xDC"
      "\x82\xB7"},
     {{LogoutText, 1, TitleKind::Logout}}},
    {"UpperJoin", {"12)=J HELLO WORLD"}, {{"HELLO WORLD", 1, Board}}},
    {"LowerJoin", {"ABC)=j x"}, {{"x", 1, Board}}},
    // The join test comes before the numbered one, whatever rule recognised the line.
    {"NumberedTitleWithJoin", {"#1/2 a)=J b"}, {{"a)=J b", 1, Post}}},
    {"Numbered",
     {"#0012/0034 " ABC WSP DEF, "body", "Subject"},
     {{"#0012/0034 " ABC WSP "Subject", 1, Post}}},
    {"NumberedWithoutWideSpace", {"#0012/0034 ABC", "body", "Subject"}, {{"#Subject", 1, Post}}},
    // No line two below: joined with an empty line, so only the kept part of the title shows.
    {"NumberedOnTheLastLine", {"intro", "#1/2 " ABC WSP DEF}, {{"#1/2 " ABC WSP, 2, Post}}},
    {"NumberedOnTheNextToLastLine", {"#1/2 x", "y"}, {{"#", 1, Post}}},
    {"Parenthesis", {"ABCD  (12/31) subject", "body"}, {{"ABCD  (12/31) subject", 1, Listing}}},
    {"Sender", {"body", SENDER " : A"}, {{SENDER " : A", 2, Mail}}},
    {"ConsecutiveTitles",
     {"LOG OUT", "#1/2 t", "x", SENDER},
     {{LogoutText, 1, TitleKind::Logout}, {"#" SENDER, 2, Post}, {SENDER, 4, Mail}}},
    // One title of each kind, in the order of the kinds.
    {"EveryKind",
     {"#1/2 " ABC WSP DEF, "body", "Subject",
      // 　＝＝＝ＰＣ－ＶＡＮ＝＝＝
      WSP "\x81\x81\x81\x81\x81\x81\x82\x6F\x82\x62\x81\x7C\x82\x75\x82\x60\x82\x6D"
          "\x81\x81\x81\x81\x81\x81",
      "12)=J BOARD NAME", "LOG OUT",
      // ＸＸＯＳＬ
      "\x82\x77\x82\x77\x82\x6E\x82\x72\x82\x6B",
      // ＊＊＊＊　x
      "\x81\x96\x81\x96\x81\x96\x81\x96" WSP "x", "ABCD  (12/31) subject", "From: " SENDER},
     {{"#1/2 " ABC WSP "Subject", 1, Post},
      {WSP "\x81\x81\x81\x81\x81\x81\x82\x6F\x82\x62\x81\x7C\x82\x75\x82\x60\x82\x6D"
           "\x81\x81\x81\x81\x81\x81",
       4, TitleKind::Login},
      {"BOARD NAME", 5, Board},
      {LogoutText, 6, TitleKind::Logout},
      {"\x82\x77\x82\x77\x82\x6E\x82\x72\x82\x6B", 7, Library},
      {"\x81\x96\x81\x96\x81\x96\x81\x96" WSP "x", 8, Notice},
      {"ABCD  (12/31) subject", 9, Listing},
      {"From: " SENDER, 10, Mail}}},
    // 今回のお知らせ
    {"News",
     {"\x8D\xA1\x89\xF1\x82\xCC\x82\xA8\x92\x6D\x82\xE7\x82\xB9"},
     {{"\x8D\xA1\x89\xF1\x82\xCC\x82\xA8\x92\x6D\x82\xE7\x82\xB9", 1, Notice}}},
};

class TitleDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(TitleDisplay, ListsEachTitleWithItsTextLineAndKind) {
    const DisplayCase& c = GetParam();
    Loaded loaded(joinCrLf(c.lines));
    const Log& log = loaded.log;
    const auto count = static_cast<int>(c.titles.size());
    EXPECT_EQ(loaded.result.titles, count);
    ASSERT_EQ(log.titleCount(), count);
    EXPECT_TRUE(log.holdsTitles());
    EXPECT_TRUE(loaded.record.notices.empty());
    std::vector<std::string> listed;
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE("title " + std::to_string(n));
        const ListedTitle& expected = c.titles[static_cast<std::size_t>(n - 1)];
        const Title title = log.title(n);
        EXPECT_EQ(title.displayText, expected.displayText);
        EXPECT_EQ(title.lines.first, expected.line);
        EXPECT_EQ(title.lines, log.titleExtent(n));
        EXPECT_EQ(title.kind, expected.kind);
        EXPECT_EQ(log.titleKind(n), expected.kind);
        listed.push_back(expected.displayText);
    }
    // The list is given the same texts while the log loads.
    EXPECT_EQ(loaded.record.titles, listed);
    EXPECT_TRUE(log.titleExtent(count + 1).empty());
}

INSTANTIATE_TEST_SUITE_P(Logs, TitleDisplay, ::testing::ValuesIn(DisplayCases),
                         testing::CaseName());

// A kind added later needs its title in the log of every kind.
TEST(TitleDisplayCases, TheLogOfEveryKindHoldsEachKind) {
    std::set<TitleKind> kinds;
    for (const DisplayCase& c : DisplayCases)
        if (std::string_view(c.name) == "EveryKind")
            for (const ListedTitle& title : c.titles)
                kinds.insert(title.kind);
    EXPECT_EQ(kinds.size(), std::size(AllTitleKinds));
}

TEST(LoadTitles, WithoutTitlesTheLogHoldsNone) {
    for (const std::string& text : {std::string(), std::string("plain\r\n\r\nmore\r\n")}) {
        Loaded loaded(text);
        EXPECT_EQ(loaded.result.titles, 0);
        EXPECT_EQ(loaded.log.titleCount(), 0);
        EXPECT_FALSE(loaded.log.holdsTitles());
        EXPECT_TRUE(loaded.record.titles.empty());
        EXPECT_TRUE(loaded.record.notices.empty());
        EXPECT_TRUE(loaded.log.titleExtent(1).empty());
    }
}

class LoadTitlesCapacity : public ::testing::TestWithParam<int> {};

// Title i is on line 2i - 1, with a body line after each. The user is told once per load, as
// the 800th title is met, that the later ones are not listed.
TEST_P(LoadTitlesCapacity, ListsAtMost799CountsAllAndTellsOnce) {
    const int titles = GetParam();
    const bool cut = titles > 799;
    TempDir dir;
    const std::string path =
        dir.write("titles.log", joinCrLf(2 * titles, [](int i) {
                      return i % 2 ? SENDER " " + std::to_string(i / 2 + 1) : std::string("body");
                  }));
    Log log;
    // Loaded twice into the same log: the notice belongs to each load.
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        std::vector<std::string> listed;
        std::vector<std::size_t> listedAtNotice;
        const IndexCallbacks callbacks{
            [&listed](std::string_view display) { listed.emplace_back(display); },
            [&listed, &listedAtNotice](std::string_view notice) {
                EXPECT_EQ(notice, TableFull);
                listedAtNotice.push_back(listed.size());
            }};
        const LoadResult result = log.load(path, callbacks);
        EXPECT_EQ(result.titles, titles);
        EXPECT_EQ(result.titlesCut, cut);
        EXPECT_EQ(log.titleCount(), std::min(titles, 799));
        ASSERT_EQ(listed.size(), static_cast<std::size_t>(std::min(titles, 799)));
        EXPECT_EQ(listed.back(), SENDER " " + std::to_string(std::min(titles, 799)));
        EXPECT_EQ(listedAtNotice, cut ? std::vector<std::size_t>{799} : std::vector<std::size_t>{});
        EXPECT_EQ(log.title(799).lines, (LineRange{2 * 799 - 1, 2 * 799}));
        EXPECT_TRUE(log.titleExtent(800).empty());
        EXPECT_EQ(log.titleOfLine(2 * 800 - 1), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, LoadTitlesCapacity, ::testing::Values(799, 800, 2000),
                         [](const auto& testInfo) { return std::to_string(testInfo.param); });

// A parenthesis line counts before any numbered title and after a title of another kind, but
// not after a numbered one.
TEST(LoadTitles, ParenthesisLinesCountOnlyOutsidePosts) {
    Loaded loaded("ABCD  (1) x\r\n#1/2 t\r\nABCD  (2) y\r\n" SENDER "\r\nABCD  (3) z\r\n");
    std::vector<int> firstLines;
    for (int n = 1; n <= loaded.log.titleCount(); ++n)
        firstLines.push_back(loaded.log.titleExtent(n).first);
    EXPECT_EQ(firstLines, (std::vector<int>{1, 2, 4, 5}));
}

// Each load starts afresh: a log that ends on a numbered title does not hide the parenthesis
// line that begins the next.
TEST(LoadTitles, EachLoadStartsOutsideAPost) {
    Loaded loaded("ABCD  (1) x\r\n#1/2 t\r\n");
    ASSERT_EQ(loaded.log.titleCount(), 2);
    loaded.log.load(loaded.dir.write("next.log", "ABCD  (2) y\r\nbody\r\n"), {});
    ASSERT_EQ(loaded.log.titleCount(), 1);
    EXPECT_EQ(loaded.log.title(1).kind, Listing);
    EXPECT_EQ(loaded.log.titleExtent(1), (LineRange{1, 2}));
}

TEST(LoadTitles, ARefusedEntryEndsTheLoadWithTheTitlesSoFarKept) {
    TempDir dir;
    Log log;
    int appended = 0;
    const IndexCallbacks refusesSecond{[&appended](std::string_view) {
                                           if (++appended == 2)
                                               throw std::runtime_error("行を挿入できません");
                                       },
                                       {}};
    EXPECT_THROW(
        log.load(dir.write("log.log", "LOG OUT\r\nbody\r\nLOG OUT\r\nLOG OUT\r\n"), refusesSecond),
        std::runtime_error);
    EXPECT_EQ(appended, 2);
    EXPECT_EQ(log.lineCount(), 4);
    EXPECT_TRUE(log.holdsTitles());
    ASSERT_EQ(log.titleCount(), 2);
    EXPECT_EQ(log.titleExtent(1), (LineRange{1, 2}));
    EXPECT_EQ(log.titleExtent(2).first, 3);
    EXPECT_TRUE(log.titleExtent(3).empty());
}

struct StripCase {
    std::string line;
    std::string expected;
};

TEST(StripToFirstSpace, DropsUpToTheFirstBlank) {
    const StripCase cases[] = {
        {"12)=J HELLO WORLD", "HELLO WORLD"},
        {"nospace", "nospace"},
        {" lead", "lead"},
        {"end ", ""},
        {ABC WSP DEF, ABC WSP DEF}, // a full-width space is no blank
        {"", ""},
    };
    for (const StripCase& c : cases)
        EXPECT_EQ(stripToFirstSpace(c.line), c.expected) << c.line;
}

struct JoinCase {
    std::string title;
    std::string second;
    std::string expected;
};

TEST(JoinNumberedTitle, KeepsUpToTheWideSpaceAndAppends) {
    const JoinCase cases[] = {
        {"#0012/0034 " ABC WSP DEF, "Subject", "#0012/0034 " ABC WSP "Subject"},
        {"#0012/0034 ABC", "Subject", "#Subject"},
        {"#1/2 " ABC WSP, "S", "#1/2 " ABC WSP "S"}, // the space ends the line
        {"#1/2 " ABC WSP DEF WSP, "S", "#1/2 " ABC WSP "S"},
        {"#1/2 x", "", "#"},
        {"", "S", "S"},
        // A long title and second line are cut to 255 bytes.
        {std::string(200, 'a') + WSP, std::string(100, 'b'),
         std::string(200, 'a') + WSP + std::string(53, 'b')},
    };
    for (const JoinCase& c : cases)
        EXPECT_EQ(joinNumberedTitle(c.title, c.second), c.expected) << c.title;
}

} // namespace
} // namespace kesto
