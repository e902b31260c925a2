#include "LogTestSupport.h"

#include <stdexcept>

namespace kesto {
namespace {

using testing::makeLines;
using testing::Recorder;
using testing::TempDir;

#define WSP "\x81\x40"                    // 　
#define ABC "\x82\x60\x82\x61\x82\x62"    // ＡＢＣ
#define DEF "\x82\x63\x82\x64\x82\x65"    // ＤＥＦ
#define SENDER "\x94\xAD\x90\x4D\x8E\xD2" // 発信者

// ＜＜＜ ログイン ＞＞＞
const std::string Login =
    "\x81\x83\x81\x83\x81\x83 \x83\x8D\x83\x4F\x83\x43\x83\x93 \x81\x84\x81\x84\x81\x84";
// ＞＞＞ ログアウト ＜＜＜
const std::string Logout =
    "\x81\x84\x81\x84\x81\x84 \x83\x8D\x83\x4F\x83\x41\x83\x45\x83\x67 \x81\x83\x81\x83\x81\x83";
const std::string TableFull = "タイトルテーブルがいっぱいになりました！";

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Reads `log` the way the open command does and scans it.
struct Scanned {
    explicit Scanned(const std::string& log) {
        const std::string path = dir.write("scan.log", log);
        clearTitleTable(store);
        readLog(store, path, record.callbacks());
        count = scanTitles(store, record.callbacks());
    }
    TempDir dir;
    LogStore store;
    Recorder record;
    std::int16_t count = 0;
};

struct DisplayCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> titles;
    std::vector<std::int16_t> titleLines;
};

const std::vector<DisplayCase> DisplayCases = {
    {"Login", {" PCVAN"}, {Login}, {1}},
    {"NumberedTitleMentioningPcvan", {"#1/2 PCVAN talk"}, {Login}, {1}},
    {"ParenthesisMentioningPcvan", {"ABCD  (PCVAN) x"}, {Login}, {1}},
    {"LogOut", {"LOG OUT"}, {Logout}, {1}},
    // サービスを中止いたします
    {"ServiceEnds",
     {"\x83\x54\x81\x5B\x83\x72\x83\x58\x82\xF0\x92\x86\x8E\x7E\x82\xA2\x82\xBD\x82\xB5\x82\xDC"
      "\x82\xB7"},
     {Logout},
     {1}},
    {"UpperJoin", {"12)=J HELLO WORLD"}, {"HELLO WORLD"}, {1}},
    {"LowerJoin", {"ABC)=j x"}, {"x"}, {1}},
    // The join test comes before the numbered one, whatever rule recognised the line.
    {"NumberedTitleWithJoin", {"#1/2 a)=J b"}, {"a)=J b"}, {1}},
    {"Numbered",
     {"#0012/0034 " ABC WSP DEF, "body", "Subject"},
     {"#0012/0034 " ABC WSP "Subject"},
     {1}},
    {"NumberedWithoutWideSpace", {"#0012/0034 ABC", "body", "Subject"}, {"#Subject"}, {1}},
    // No line two below: joined with an empty line, so only the kept part of the title shows.
    {"NumberedOnTheLastLine", {"intro", "#1/2 " ABC WSP DEF}, {"#1/2 " ABC WSP}, {2}},
    {"NumberedOnTheNextToLastLine", {"#1/2 x", "y"}, {"#"}, {1}},
    {"Parenthesis", {"ABCD  (12/31) subject", "body"}, {"ABCD  (12/31) subject"}, {1}},
    {"Sender", {"body", SENDER " : A"}, {SENDER " : A"}, {2}},
    {"ConsecutiveTitles",
     {"LOG OUT", "#1/2 t", "x", SENDER},
     {Logout, "#" SENDER, SENDER},
     {1, 2, 4}},
};

class ScanTitlesDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(ScanTitlesDisplay, ListsTheDisplayTexts) {
    const DisplayCase& c = GetParam();
    Scanned scan(joined(c.lines));
    EXPECT_EQ(scan.record.titles, c.titles);
    EXPECT_EQ(scan.count, static_cast<int>(c.titles.size()));
    EXPECT_TRUE(scan.record.notices.empty());
    for (std::size_t i = 0; i < c.titleLines.size(); ++i)
        EXPECT_EQ(scan.store.titleTable[i + 1], c.titleLines[i]) << "title " << i + 1;
    EXPECT_EQ(scan.store.titleTable[c.titleLines.size() + 1], 0);
    EXPECT_EQ(scan.store.logLoaded, 1);
}

INSTANTIATE_TEST_SUITE_P(Logs, ScanTitlesDisplay, ::testing::ValuesIn(DisplayCases),
                         testing::CaseName());

TEST(ScanTitles, WithoutTitlesReturnsZeroAndClearsLogLoaded) {
    for (const std::string& log : {std::string(), std::string("plain\r\n\r\nmore\r\n")}) {
        Scanned scan(log);
        EXPECT_EQ(scan.count, 0);
        EXPECT_EQ(scan.store.logLoaded, 0);
        EXPECT_TRUE(scan.record.titles.empty());
        EXPECT_TRUE(scan.record.notices.empty());
        EXPECT_EQ(scan.store.titleTable[1], 0);
    }
}

struct CapacityCase {
    int titles;
    std::size_t notices;
};

class ScanTitlesCapacity : public ::testing::TestWithParam<CapacityCase> {};

// Title i is on line 2i - 1, with a body line after each.
TEST_P(ScanTitlesCapacity, ListsAtMost799AndCountsAll) {
    const int titles = GetParam().titles;
    Scanned scan(makeLines(2 * titles, [](int i) {
        return i % 2 ? SENDER " " + std::to_string(i / 2 + 1) : std::string("body");
    }));
    EXPECT_EQ(scan.count, titles);
    ASSERT_EQ(scan.record.titles.size(), static_cast<std::size_t>(std::min(titles, 799)));
    EXPECT_EQ(scan.record.titles.back(), SENDER " " + std::to_string(std::min(titles, 799)));
    EXPECT_EQ(scan.record.notices, std::vector<std::string>(GetParam().notices, TableFull));
    EXPECT_EQ(scan.store.titleTable[799], 2 * 799 - 1);
    EXPECT_EQ(scan.store.titleTable[800], titles >= 800 ? 2 * 800 - 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Tables, ScanTitlesCapacity,
                         ::testing::Values(CapacityCase{799, 0}, CapacityCase{800, 1},
                                           CapacityCase{1000, 201}),
                         [](const auto& testInfo) {
                             return std::to_string(testInfo.param.titles);
                         });

TEST(ScanTitles, TitleFoundStartsAtZeroForEachScan) {
    // The parenthesis line counts before any numbered title; after one it does not.
    Scanned scan("ABCD  (1) x\r\n#1/2 t\r\nABCD  (2) y\r\n" SENDER "\r\nABCD  (3) z\r\n");
    EXPECT_EQ(scan.count, 4);
    const std::vector<std::int16_t> first(scan.store.titleTable.begin() + 1,
                                          scan.store.titleTable.begin() + 5);
    EXPECT_EQ(first, (std::vector<std::int16_t>{1, 2, 4, 5}));

    // A second scan of the same log, after it ended on a numbered title, starts afresh.
    Scanned again("ABCD  (1) x\r\n#1/2 t\r\n");
    clearTitleTable(again.store);
    EXPECT_EQ(scanTitles(again.store, again.record.callbacks()), 2);
    EXPECT_EQ(again.store.titleTable[1], 1);
}

TEST(ScanTitles, ARefusedEntryEndsTheScanWithTheTitleStored) {
    TempDir dir;
    LogStore store;
    readLog(store, dir.write("log.log", "LOG OUT\r\nbody\r\nLOG OUT\r\nLOG OUT\r\n"), {});
    int appended = 0;
    const IndexCallbacks refusesSecond{[&appended](std::string_view) {
                                           if (++appended == 2)
                                               throw std::runtime_error("行を挿入できません");
                                       },
                                       {}};
    EXPECT_THROW(scanTitles(store, refusesSecond), std::runtime_error);
    EXPECT_EQ(appended, 2);
    EXPECT_EQ(store.titleTable[2], 3);
    EXPECT_EQ(store.titleTable[3], 0);
    EXPECT_EQ(store.logLoaded, 1);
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
