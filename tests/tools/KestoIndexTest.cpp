// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kesto-index end to end: the built program run on real files, its output compared byte for
// byte.

#include "KestoVersion.h"
#include "LogTestSupport.h"
#include "RunIndex.h"

namespace kesto {
namespace {

using testing::fileBytes;
using testing::joinCrLf;
using testing::Result;
using testing::runIndex;
using testing::TempDir;

// A small log: login, a numbered title whose display holds a TAB, a control byte, DEL, a
// backslash and ソ (83 5C, whose trail byte is a backslash), a join title and the logout.
const std::string SmallLog = " PCVAN\r\n"
                             "#12/34 \x82\x60\x82\x61\x81\x40X\r\n" // #12/34 ＡＢ　X
                             "body\r\n"
                             "S\t\x01\x7f\\\x83\x5c\r\n"
                             "12)=J HELLO\r\n"
                             "LOG OUT\r\n"
                             "tail";

TEST(KestoIndex, PrintsTheIndexAsBytes) {
    TempDir dir;
    const Result r = runIndex(dir, {dir.write("small.log", SmallLog)});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "lines\t7\n"
                     // ＜＜＜ ログイン ＞＞＞
                     "title\t1\t1\t1\t\x81\x83\x81\x83\x81\x83 \x83\x8D\x83\x4F\x83\x43\x83\x93 "
                     "\x81\x84\x81\x84\x81\x84\n"
                     "title\t2\t2\t4\t#12/34 \x82\x60\x82\x61\x81\x40S\\x09\\x01\\x7f\\\\\x83\\\\\n"
                     "title\t3\t5\t5\tHELLO\n"
                     // ＞＞＞ ログアウト ＜＜＜
                     "title\t4\t6\t7\t\x81\x84\x81\x84\x81\x84 \x83\x8D\x83\x4F\x83\x41\x83\x45\x83"
                     "\x67 \x81\x83\x81\x83\x81\x83\n"
                     "count\t4\n");
}

TEST(KestoIndex, PrintsTheIndexAsUtf8) {
    TempDir dir;
    const Result r = runIndex(dir, {"--utf8", dir.write("small.log", SmallLog)});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "lines\t7\n"
                     "title\t1\t1\t1\t＜＜＜ ログイン ＞＞＞\n"
                     "title\t2\t2\t4\t#12/34 ＡＢ　S\\x09\\x01\\x7f\\\\ソ\n"
                     "title\t3\t5\t5\tHELLO\n"
                     "title\t4\t6\t7\t＞＞＞ ログアウト ＜＜＜\n"
                     "count\t4\n");
}

TEST(KestoIndex, ReportsNoticesOnStandardError) {
    TempDir dir;
    const Result none = runIndex(dir, {dir.write("plain.log", "just\r\ntext\r\n")});
    EXPECT_EQ(none.exit, 0);
    EXPECT_EQ(none.out, "lines\t2\ncount\t0\n");
    EXPECT_EQ(none.err, "notice\tログと認識できませんでした！\n");

    // Said once for the log, however many titles are past the listed ones.
    const Result full =
        runIndex(dir, {dir.write("full.log", joinCrLf(2000, [](int) { return "LOG OUT"; }))});
    EXPECT_EQ(full.exit, 0);
    EXPECT_EQ(full.err, "notice\tタイトルテーブルがいっぱいになりました！\n");
    EXPECT_NE(full.out.find("title\t799\t799\t799\t"), std::string::npos);
    EXPECT_EQ(full.out.find("title\t800\t"), std::string::npos);
    EXPECT_TRUE(full.out.ends_with("count\t2000\n"));

    // A log cut at the store's 11999 lines says so once, before the titles are counted.
    const Result cut = runIndex(dir, {dir.write("long.log", joinCrLf(12001, [](int i) {
                                                    return i == 1 ? std::string(" PCVAN")
                                                                  : "L" + std::to_string(i);
                                                }))});
    EXPECT_EQ(cut.exit, 0);
    EXPECT_EQ(cut.err, "notice\t行テーブルがいっぱいになりました！\n");
    EXPECT_TRUE(cut.out.starts_with("lines\t11999\n"));
    EXPECT_TRUE(cut.out.ends_with("count\t1\n"));
}

std::string aozora(const char* name) {
    return fileBytes(std::string(KESTO_AOZORA_DIR) + "/" + name);
}

// The lines of a CR LF text as the store keeps them: each cut to 255 bytes.
std::string asStored(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        out += text.substr(start, std::min<std::size_t>(end - start, 255)) + "\r\n";
        start = end + 2;
    }
    return out;
}

TEST(KestoIndex, ContentsAreTheLinesBytesWithCrLf) {
    const std::string poem = aozora("45630_txt_23610.txt");
    const std::string novel = aozora("1872_ruby.txt"); // holds EB 81, which is not CP932
    ASSERT_FALSE(poem.empty() || novel.empty()) << "cannot read the texts in " << KESTO_AOZORA_DIR;
    ASSERT_TRUE(poem.ends_with("\r\n"));
    const std::string lineEnd = novel.ends_with("\r\n") ? "" : "\r\n";
    TempDir dir;
    const std::string path = dir.write("aozora.log", "LOG OUT\r\n" + poem + "LOG OUT\r\n" + novel +
                                                         lineEnd + "LOG OUT\r\nend");

    const Result first = runIndex(dir, {"--contents", "1", path});
    EXPECT_EQ(first.exit, 0);
    EXPECT_EQ(first.err, "");
    EXPECT_TRUE(first.out == "LOG OUT\r\n" + poem) << "first title differs";

    const Result second = runIndex(dir, {"--contents", "2", path});
    EXPECT_EQ(second.exit, 0);
    EXPECT_TRUE(second.out == "LOG OUT\r\n" + asStored(novel)) << "second title differs";

    const Result last = runIndex(dir, {"--contents", "3", path});
    EXPECT_EQ(last.out, "LOG OUT\r\nend\r\n");
}

// The one line kesto-index prints for a command line it cannot take: every mode in it.
const std::string UsageLine =
    "usage: kesto-index [--utf8 | --cp932] LOG... | --contents N LOG | --search TEXT [--fold] "
    "[--utf8 | --cp932] PATH... | --library [--utf8 | --cp932] PATH... | --export FORMAT "
    "--output DIR PATH... | --verify BAG | --help | --version\n";

struct UsageCase {
    const char* name;
    std::vector<std::string> args; // "LOG" stands for a readable log with one title
    std::string err = {};          // empty: the usage line
};

class KestoIndexUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(KestoIndexUsage, RefusesWithOneLineAndStatus2) {
    TempDir dir;
    const Result r = runIndexOnLog(dir, GetParam().args, "LOG OUT\r\nbody\r\n");
    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.out, "");
    if (!GetParam().err.empty()) {
        EXPECT_EQ(r.err, GetParam().err);
    } else if (r.err.starts_with("usage:")) {
        EXPECT_EQ(r.err, UsageLine);
    } else { // a title number the log does not list
        EXPECT_TRUE(r.err.starts_with("kesto-index: no title ")) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, KestoIndexUsage,
    ::testing::Values(UsageCase{"NoArguments", {}}, UsageCase{"UnknownOption", {"--bytes", "LOG"}},
                      UsageCase{"UnknownOptionAfterALog", {"LOG", "--bytes"}},
                      UsageCase{"HelpWithALog", {"--help", "LOG"}},
                      UsageCase{"VersionAfterUtf8", {"--utf8", "--version"}},
                      UsageCase{"FoldWithoutSearch", {"--fold", "LOG"}},
                      UsageCase{"ContentsOfTwoLogs", {"--contents", "1", "LOG", "LOG"}},
                      UsageCase{"ContentsWithoutLog", {"--contents", "1"}},
                      UsageCase{"ContentsTwice", {"--contents", "1", "LOG", "--contents", "1"}},
                      UsageCase{"ContentsAndSearch", {"--contents", "1", "--search", "A", "LOG"}},
                      UsageCase{"ContentsOfTitle0", {"--contents", "0", "LOG"}},
                      UsageCase{"ContentsPastTheList", {"--contents", "2", "LOG"}},
                      UsageCase{"ContentsNotANumber", {"--contents", "1x", "LOG"}},
                      UsageCase{"ContentsNegative", {"--contents", "-1", "LOG"}},
                      UsageCase{"ContentsPastAnyTitle", {"--contents", "99999", "LOG"}},
                      UsageCase{"Utf8AndContents", {"--utf8", "--contents", "1", "LOG"}},
                      UsageCase{"ContentsNumberWithAControlByte",
                                {"--contents", "1\n2", "LOG"},
                                "kesto-index: no title 1\\x0a2 (the log lists 1)\n"},
                      UsageCase{"SearchWithoutText", {"--search"}},
                      UsageCase{"SearchWithoutPath", {"--search", "A"}},
                      UsageCase{"SearchWithOnlyOptions", {"--search", "A", "--fold"}},
                      UsageCase{"SearchUnknownOption", {"--search", "A", "--regex", "LOG"}},
                      UsageCase{"SearchTwice", {"--search", "A", "--search", "B", "LOG"}},
                      UsageCase{"SearchEmptyText",
                                {"--search", "", "LOG"},
                                "kesto-index: 検索する文字列を入力してください\n"},
                      UsageCase{"SearchUnencodable",
                                {"--search", "x😀", "LOG"},
                                "kesto-index: 検索できない文字があります: 「😀」\n"},
                      // a byte order mark is a character like any other, not a header to drop
                      UsageCase{"SearchStartingWithAByteOrderMark",
                                {"--search",
                                 "\xef\xbb\xbf"
                                 "A",
                                 "LOG"},
                                "kesto-index: 検索できない文字があります: 「\xef\xbb\xbf」\n"}),
    testing::CaseName());

// Options stand anywhere before "--", as GNU tools take them: every order gives the output of
// the plain one. After "--", an argument that looks like an option is a path.
TEST(KestoIndex, OptionsAnywhereBeforeTheEndOfOptions) {
    TempDir dir;
    const std::string log = dir.write("one.log", SmallLog);
    struct Order {
        std::vector<std::string> plain;
        std::vector<std::vector<std::string>> others;
    };
    const std::vector<Order> orders = {
        {{"--utf8", log, log}, {{log, "--utf8", log}, {log, log, "--utf8"}}},
        {{"--contents", "2", log}, {{log, "--contents", "2"}, {"--contents=2", log}}},
        {{"--search", "ＡＢ", "--fold", "--utf8", log},
         {{"--utf8", "--search", "ＡＢ", log, "--fold"},
          {log, "--fold", "--search=ＡＢ", "--utf8"},
          {"--fold", "--utf8", "--search", "ＡＢ", "--", log}}},
    };
    for (const Order& order : orders) {
        const Result plain = runIndex(dir, order.plain);
        ASSERT_EQ(plain.exit, 0) << plain.err;
        ASSERT_NE(plain.out, "");
        for (const std::vector<std::string>& other : order.others) {
            const Result r = runIndex(dir, other);
            EXPECT_EQ(r.exit, 0) << other.front() << " " << r.err;
            EXPECT_EQ(r.out, plain.out) << other.front();
        }
    }
    // The text of --search is the argument after it, whatever it looks like.
    const std::string dashes = dir.write("dashes.log", "x --fold y\r\n");
    EXPECT_EQ(runIndex(dir, {"--search", "--fold", dashes}).out,
              "match\t" + dashes + "\t0\t1\tx --fold y\nmatches\t1\t1\n");
    // After "--" nothing is an option.
    const Result after = runIndex(dir, {"--search", "A", log, "--", "--fold"});
    EXPECT_EQ(after.exit, 1);
    EXPECT_EQ(after.err, "error\t--fold\tファイルが見つかりません。\n");
}

TEST(KestoIndex, HelpAndVersionGoToStandardOutputWithStatus0) {
    TempDir dir;
    for (const char* option : {"--help", "-h"}) {
        const Result help = runIndex(dir, {option});
        EXPECT_EQ(help.exit, 0) << option;
        EXPECT_EQ(help.err, "");
        EXPECT_TRUE(help.out.starts_with("usage: kesto-index [--utf8 | --cp932] LOG...\n"))
            << help.out;
        for (const char* described :
             {"--utf8", "--contents N", "--help", "--version", "file<TAB>PATH"})
            EXPECT_NE(help.out.find(described), std::string::npos) << described;
    }
    const Result version = runIndex(dir, {"--version"});
    EXPECT_EQ(version.exit, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.out, "kesto-index " KESTO_VERSION "\n" KESTO_LICENSE_TEXT);
}

// Each index as one log alone prints it, under a row naming the log; a log that cannot be
// read is named on standard error, the others still follow, and the status tells at the end.
TEST(KestoIndex, SeveralLogsEachUnderAFileRow) {
    TempDir dir;
    const std::string small = dir.write("small.log", SmallLog);
    const std::string plain = dir.write("plain.log", "just\r\ntext\r\n");
    const std::string missing = dir.path("missing.log");
    const std::string tabbed = dir.write("tab\tbed.log", "LOG OUT\r\n");
    const std::string smallAlone = runIndex(dir, {"--utf8", small}).out;
    ASSERT_TRUE(smallAlone.starts_with("lines\t7\n"));

    const Result r = runIndex(dir, {"--utf8", small, missing, plain, "--", tabbed});
    EXPECT_EQ(r.exit, 1);
    const std::string tabbedEscaped = dir.path("tab\\x09bed.log");
    EXPECT_EQ(r.out, "file\t" + small + "\n" + smallAlone + "file\t" + plain +
                         "\nlines\t2\ncount\t0\n"
                         "file\t" +
                         tabbedEscaped +
                         "\nlines\t1\n"
                         "title\t1\t1\t1\t＞＞＞ ログアウト ＜＜＜\ncount\t1\n");
    EXPECT_EQ(r.err, "error\t" + missing +
                         "\tファイルが見つかりません。\n"
                         "notice\t" +
                         plain + "\tログと認識できませんでした！\n");

    const Result allRead = runIndex(dir, {small, small});
    EXPECT_EQ(allRead.exit, 0);
    EXPECT_EQ(allRead.err, "");
}

TEST(KestoIndex, IoErrorsExitWith1) {
    TempDir dir;
    const Result missing = runIndex(dir, {dir.path("missing.log")});
    EXPECT_EQ(missing.exit, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "error\tファイルが見つかりません。\n");

    const Result folder = runIndex(dir, {"--contents", "1", dir.folder().string()});
    EXPECT_EQ(folder.exit, 1);
    EXPECT_EQ(folder.err, "error\tファイルへのアクセスが拒否されました。\n");

    // Output that cannot be written is an error too, not a silent loss.
    const Result full = runIndex(dir, {dir.write("one.log", "LOG OUT\r\n")}, "/dev/full");
    EXPECT_EQ(full.exit, 1);
    EXPECT_EQ(full.err, "error\tディスクがいっぱいです。\n");
}

} // namespace
} // namespace kesto
