// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kesto-index --library end to end, its rows checked against the plain index of the same logs;
// archive members in --search; texts in UTF-8 by default under a UTF-8 locale.

#include "LogTestSupport.h"
#include "RunIndex.h"
#include "ZipWriter.h"

#include <filesystem>
#include <sstream>

namespace kesto {
namespace {

using testing::joinCrLf;
using testing::Result;
using testing::runIndex;
using testing::runIndexUnder;
using testing::TempDir;
namespace fs = std::filesystem;

// Generated logs are written to a temporary folder, some of them packed into ZIP archives, and the
// program's output on them is compared as whole strings or as rows split at tabs. The log
// generator repeats one fixed session, so title numbers, line numbers and totals can be worked out
// by hand. For library rows the reference is a second run, the plain index of the same bytes. Runs
// whose texts are compared fix the encoding by an option or by the locale, so the machine's own
// locale does not decide the result.
const std::string Utf8Locale = "C.UTF-8";

// 九一年一月.LOG and 九一年二月.TXT in code page 932, and the first in UTF-8.
const std::string January = "\x8b\xe3\x88\xea\x94\x4e\x88\xea\x8c\x8e.LOG";
const std::string February = "\x8b\xe3\x88\xea\x94\x4e\x93\xf1\x8c\x8e.TXT";
// What --utf8 must print for the January bytes. The two spellings have to stay the same name,
// since one goes into the archive and the other is expected in the output.
const std::string JanuaryUtf8 = "九一年一月.LOG";

// A log with a title of each kind, texts with escapes, and dates in the lines below titles.
std::string richLog(int sessions) {
    std::string log;
    for (int s = 1; s <= sessions; ++s) {
        log += " PCVAN\r\n";
        // The day is s % 28 + 1, which stays within 1 to 28: session 1 gives 91/01/2, session 27
        // gives 28 and session 28 gives 1.
        log += "#" + std::to_string(s) + "/9 \x82\x60\x82\x61\x81\x40X 91/01/" +
               std::to_string(s % 28 + 1) + " 12:00\r\n"; // #n/9 ＡＢ　X ...
        log += "body\r\n";
        // This line's text takes the place of the X in the article's title, and its tab and
        // backslash come out escaped, as S\x09\\ソ.
        log += "S\t\\\x83\x5c\r\n"; // a TAB, a backslash and ソ (83 5C)
        log += "12)=J BOARD\r\n";
        log += "\x81\x96\x81\x96\x81\x96\x81\x96\x81\x40notice 3/4\r\n"; // ＊＊＊＊　notice
        log += "\x94\xad\x90\x4d\x8e\xd2 someone\r\n";                   // 発信者 someone
        log += "LOG OUT\r\n";
    }
    return log;
}

// Splits output into rows at line ends and into fields at tabs. Empty fields are kept, so an entry
// without a date still has its eight fields and the later ones keep their index. A tab inside a
// title is printed as \x09 and cannot split a field.
std::vector<std::vector<std::string>> rowsOf(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', start);
            // For the last field tab is npos, so the length is a huge number that substr cuts to
            // the end of the line.
            fields.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        rows.push_back(std::move(fields));
    }
    return rows;
}

TEST(LibraryCommand, RowsAgreeWithThePlainIndexOfTheSameLogs) {
    TempDir dir;
    // The third log has 13000 lines with a login at 1, 101, 201 and so on. Cut at 11999 lines, its
    // last login is at 11901, which leaves 120 titles.
    const std::vector<std::string> logs = {richLog(3), richLog(40), joinCrLf(13000, [](int i) {
                                               return i % 100 == 1 ? std::string(" PCVAN")
                                                                   : "L" + std::to_string(i);
                                           })};
    const std::vector<std::string> names = {January, February, "a/LONG.LOG"};
    std::vector<testing::ZipMember> members;
    for (std::size_t i = 0; i < logs.size(); ++i)
        members.push_back({names[i], logs[i], 700'000'000 + static_cast<std::time_t>(i)});
    const std::string zip = dir.path("logs.zip");
    testing::writeZip(zip, members);

    // With --cp932 the names and titles come out as their stored bytes, so they can be compared
    // directly with the names given to the archive.
    const Result library = runIndex(dir, {"--library", "--cp932", zip});
    EXPECT_EQ(library.exit, 0);
    // The first two logs have 24 and 320 lines and fit the line table, so the long one alone
    // brings a notice, named by archive path and member name.
    EXPECT_EQ(library.err, "notice\t" + zip + "/a/LONG.LOG\t行テーブルがいっぱいになりました！\n");
    const auto rows = rowsOf(library.out);

    // Runs through the library rows across all the logs and is not reset between them: one log
    // row, then that log's entries, then the next log.
    std::size_t at = 0;
    std::size_t entries = 0;
    for (std::size_t i = 0; i < logs.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string path = zip + "/" + names[i];
        const auto plain = rowsOf(runIndex(dir, {"--cp932", dir.write("plain.log", logs[i])}).out);
        ASSERT_LT(at, rows.size());
        ASSERT_EQ(rows[at].size(), 7u);
        EXPECT_EQ(rows[at][0], "log");
        EXPECT_EQ(rows[at][1], path);
        // The size is that of the whole log, even for the long one whose lines are cut.
        EXPECT_EQ(rows[at][2], std::to_string(logs[i].size()));
        EXPECT_EQ(rows[at][4], plain.front()[1]);                 // lines
        // The plain index has a lines row before its titles and a count row after them, hence the
        // 2 taken off.
        EXPECT_EQ(rows[at][5], std::to_string(plain.size() - 2)); // listed titles
        // One login line per session of the generated logs.
        const int sessions = i == 0 ? 3 : i == 1 ? 40 : 120;
        EXPECT_EQ(rows[at][6], std::to_string(sessions));
        ++at;
        // Starts past the lines row and stops before the count row. Fields 3 and 4 of an entry,
        // its kind and date, have no counterpart in the plain index and are checked in the UTF-8
        // run below.
        for (std::size_t t = 1; t + 1 < plain.size(); ++t, ++at, ++entries) {
            ASSERT_LT(at, rows.size());
            const auto& entry = rows[at];
            const auto& title = plain[t]; // title N FIRST LAST TEXT
            ASSERT_EQ(entry.size(), 8u);
            EXPECT_EQ(entry[0], "entry");
            EXPECT_EQ(entry[1], path);
            EXPECT_EQ(entry[2], title[1]);
            EXPECT_EQ(entry[5], title[2]);
            EXPECT_EQ(entry[6], title[3]);
            EXPECT_EQ(entry[7], title[4]);
        }
    }
    // One row must be left, the totals. Their entry count is 18 + 240 + 120 = 378.
    ASSERT_EQ(at + 1, rows.size());
    EXPECT_EQ(rows[at], (std::vector<std::string>{"logs", "3", std::to_string(entries)}));

    // The kinds and dates of the first log, in UTF-8.
    const Result utf8 = runIndex(dir, {"--library", "--utf8", zip});
    const auto utf8Rows = rowsOf(utf8.out);
    ASSERT_GT(utf8Rows.size(), 7u);
    EXPECT_EQ(utf8Rows[0][1], zip + "/" + JanuaryUtf8);
    // The fields are the row type, path, title number, kind, date, first line, last line and text.
    // The date is empty where the title's lines hold none.
    const std::vector<std::vector<std::string>> firstSession = {
        {"entry", zip + "/" + JanuaryUtf8, "1", "ログイン", "", "1", "1", "＜＜＜ ログイン ＞＞＞"},
        {"entry", zip + "/" + JanuaryUtf8, "2", "書き込み", "91/01/2 12:00", "2", "4",
         "#1/9 ＡＢ　S\\x09\\\\ソ"},
        {"entry", zip + "/" + JanuaryUtf8, "3", "ボード", "", "5", "5", "BOARD"},
        {"entry", zip + "/" + JanuaryUtf8, "4", "お知らせ", "3/4", "6", "6",
         "＊＊＊＊　notice 3/4"},
        {"entry", zip + "/" + JanuaryUtf8, "5", "メール", "", "7", "7", "発信者 someone"},
        {"entry", zip + "/" + JanuaryUtf8, "6", "ログアウト", "", "8", "8",
         "＞＞＞ ログアウト ＜＜＜"},
    };
    for (std::size_t i = 0; i < firstSession.size(); ++i)
        EXPECT_EQ(utf8Rows[i + 1], firstSession[i]);
}

TEST(LibraryCommand, BadArchivesAndLogsAreErrorsAndTheRestIsListed) {
    TempDir dir;
    fs::create_directories(dir.path("logs/sub"));
    dir.write("logs/A.LOG", richLog(1));
    dir.write("logs/sub/garbage.zip", "not a zip");
    // One member climbs out of the archive by its name and is refused, while its neighbour must
    // still be listed.
    testing::writeZip(dir.path("logs/sub/bad.zip"),
                      {{"../UP.LOG", richLog(1)}, {"OK.TXT", richLog(1)}});
    const std::string root = dir.path("logs");
    const Result r = runIndex(dir, {"--library", "--utf8", root, dir.path("missing.log")});
    EXPECT_EQ(r.exit, 1);
    // The whole of standard error is compared, so the order counts too: garbage.zip, then the
    // member of bad.zip, then the missing path. Any one of these errors makes the status 1
    // although the other logs are listed.
    EXPECT_EQ(r.err, "error\t" + root +
                         "/sub/garbage.zip\t"
                         "書庫を読めません（壊れているか、ZIP・LZH の書庫ではありません）。\n"
                         "error\t" +
                         root +
                         "/sub/bad.zip/../UP.LOG\t"
                         "メンバー名に「../」か絶対パスが含まれているため読みません。\n"
                         "error\t" +
                         dir.path("missing.log") + "\tファイルが見つかりません。\n");
    const auto rows = rowsOf(r.out);
    std::vector<std::string> logRows;
    for (const auto& row : rows)
        if (row[0] == "log")
            logRows.push_back(row[1]);
    EXPECT_EQ(logRows, (std::vector<std::string>{root + "/A.LOG", root + "/sub/bad.zip/OK.TXT"}));
    // Two logs of one session each, at six titles a session, make 12 entries.
    EXPECT_EQ(rows.back(), (std::vector<std::string>{"logs", "2", "12"}));
    // Nothing was written beside the archives.
    EXPECT_EQ(std::distance(fs::directory_iterator(root + "/sub"), fs::directory_iterator()), 2);

    // The first list spells out its type because the type of the outer list is deduced from it;
    // the bare inner braces could not supply one.
    for (const std::vector<std::string>& usage : {std::vector<std::string>{"--library"},
                                                  {"--library", "--utf8"},
                                                  {"--library", "--utf8", "--cp932", root},
                                                  {"--library", "--fold", root}}) {
        const Result refused = runIndex(dir, usage);
        EXPECT_EQ(refused.exit, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, "usage: kesto-index --library [--utf8 | --cp932] PATH...\n");
    }
}

TEST(LibraryCommand, TheSearchReadsArchiveMembersAndNamesThemBelowTheArchive) {
    TempDir dir;
    fs::create_directories(dir.path("logs"));
    // The upper-case extension checks that the archive is recognised in a folder whatever the case
    // of its name.
    testing::writeZip(dir.path("logs/old.ZIP"), {{January, richLog(2)}});
    const std::string zip = dir.path("logs/old.ZIP");
    const Result bytes = runIndex(dir, {"--search", "BOARD", "--cp932", dir.path("logs")});
    EXPECT_EQ(bytes.exit, 0);
    EXPECT_EQ(bytes.out, "match\t" + zip + "/" + January + "\t3\t5\t12)=J BOARD\n" + "match\t" +
                             zip + "/" + January + "\t9\t13\t12)=J BOARD\nmatches\t2\t1\n");
    const Result utf8 = runIndex(dir, {"--search", "BOARD", "--utf8", zip});
    EXPECT_TRUE(utf8.out.starts_with("match\t" + zip + "/" + JanuaryUtf8 + "\t3\t5\t")) << utf8.out;
}

// What each mode prints by default under each locale, and the options that choose.
TEST(LibraryCommand, TextsAreUtf8ByDefaultUnderAUtf8LocaleAndBytesOtherwise) {
    TempDir dir;
    const std::string log = dir.write("a.log", richLog(1));
    const std::string login = "＜＜＜ ログイン ＞＞＞";
    const std::string loginBytes =
        "\x81\x83\x81\x83\x81\x83 \x83\x8D\x83\x4F\x83\x43\x83\x93 \x81\x84\x81\x84\x81\x84";
    struct Case {
        std::string locale;
        std::vector<std::string> options;
        bool utf8;
    };
    // The locale decides when no option is given, and an option wins over it in both directions.
    const Case cases[] = {
        {Utf8Locale, {}, true},  {"C", {}, false},     {Utf8Locale, {"--cp932"}, false},
        {"C", {"--utf8"}, true}, {"POSIX", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale + (c.options.empty() ? "" : " " + c.options.front()));
        const std::string expected = c.utf8 ? login : loginBytes;
        std::vector<std::string> index = c.options;
        index.push_back(log);
        EXPECT_NE(
            runIndexUnder(c.locale, dir, index).out.find("title\t1\t1\t1\t" + expected + "\n"),
            std::string::npos);
        std::vector<std::string> library = {"--library"};
        library.insert(library.end(), c.options.begin(), c.options.end());
        library.push_back(log);
        // Matches the end of the entry row, from its first and last line on, which leaves out the
        // path, kind and date before them.
        EXPECT_NE(runIndexUnder(c.locale, dir, library).out.find("\t1\t1\t" + expected + "\n"),
                  std::string::npos);
        std::vector<std::string> search = {"--search", "PCVAN"};
        search.insert(search.end(), c.options.begin(), c.options.end());
        search.push_back(log);
        EXPECT_EQ(runIndexUnder(c.locale, dir, search).exit, 0);
    }
    // A search row shows the line itself, which is ASCII here: the mode shows in a kana line.
    const std::string kana = dir.write("kana.log", "\xb6\xde\xb2\xc4\xde\r\n"); // ｶﾞｲﾄﾞ
    // With --fold the full-width search text finds the half-width line, where ガ is stored as two
    // bytes, b6 de. The title number is 0 because no title stands above the line.
    EXPECT_EQ(runIndexUnder(Utf8Locale, dir, {"--search", "ガイド", "--fold", kana}).out,
              "match\t" + kana + "\t0\t1\tｶﾞｲﾄﾞ\nmatches\t1\t1\n");
    // The same UTF-8 search text must match under the C locale too; the locale changes how the
    // line is printed, not what is found.
    EXPECT_EQ(runIndexUnder("C", dir, {"--search", "ガイド", "--fold", kana}).out,
              "match\t" + kana + "\t0\t1\t\xb6\xde\xb2\xc4\xde\nmatches\t1\t1\n");
    // The contents are the saved bytes whatever the locale.
    EXPECT_EQ(runIndexUnder(Utf8Locale, dir, {"--contents", "1", log}).out, " PCVAN\r\n");
}

} // namespace
} // namespace kesto
