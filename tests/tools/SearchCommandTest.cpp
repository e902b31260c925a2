// kesto-index --search end to end: the built program on real files and folders.

#include "LogTestSupport.h"
#include "RunIndex.h"
#include "Unprivileged.h"

#include <filesystem>
#include <sys/stat.h>

namespace kesto {
namespace {

using testing::CaseName;
using testing::Result;
using testing::runIndex;
using testing::TempDir;

// Line 1 before any title, line 2 the logout title (title 1), line 3 in title 1 with a TAB,
// a backslash, ソ (83 5C) and ア (83 41) holding a second-byte A, then a plain A.
const std::string Log = "intro A\r\n"
                        "LOG OUT\r\n"
                        "\t\\\x83\x5c\x83\x41 A\r\n";

TEST(SearchCommand, OneRowPerMatchingLineThenTheCount) {
    TempDir dir;
    std::filesystem::create_directories(dir.path("logs/sub"));
    dir.write("logs/b.log", Log);
    dir.write("logs/sub/a.TXT", "nothing here\r\n");
    dir.write("logs/skipped.dat", "A\r\n");
    const std::string named = dir.write("named.dat", "AAA\r\n");
    const std::string folder = dir.path("logs");

    const Result r = runIndex(dir, {"--search", "A", named, folder});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "match\t" + named + "\t0\t1\tAAA\n" + "match\t" + folder +
                         "/b.log\t0\t1\tintro A\n" + "match\t" + folder +
                         "/b.log\t1\t3\t\\x09\\\\\x83\\\\\x83\x41 A\n" + "matches\t3\t3\n");
}

TEST(SearchCommand, Utf8AndFoldedOutput) {
    TempDir dir;
    // ＡＢＣ (82 60 82 61 82 62), then ｶﾞｲﾄﾞ (B6 DE B2 C4 DE)
    const std::string path =
        dir.write("w.log", "x\x82\x60\x82\x61\x82\x62\r\n\xb6\xde\xb2\xc4\xde\r\n");
    const Result exact = runIndex(dir, {"--search", "abc", path});
    EXPECT_EQ(exact.out, "matches\t0\t1\n");
    const Result folded = runIndex(dir, {"--search", "abc", "--fold", "--utf8", path});
    EXPECT_EQ(folded.exit, 0);
    EXPECT_EQ(folded.out, "match\t" + path + "\t0\t1\txＡＢＣ\nmatches\t1\t1\n");
    const Result kana = runIndex(dir, {"--search", "ガイド", "--utf8", "--fold", path});
    EXPECT_EQ(kana.out, "match\t" + path + "\t0\t2\tｶﾞｲﾄﾞ\nmatches\t1\t1\n");
    // the look-alike 〜 (U+301C) is searched as CP932 writes it, 81 60
    const std::string wave = dir.write("wave.log", "1\x81\x60"
                                                   "2\r\n");
    EXPECT_EQ(runIndex(dir, {"--search", "〜", wave}).out, "match\t" + wave +
                                                               "\t0\t1\t1\x81\x60"
                                                               "2\nmatches\t1\t1\n");
}

TEST(SearchCommand, UnreadableFilesAreReportedAndTheSearchGoesOn) {
    TempDir dir;
    const std::string missing = dir.path("missing.log");
    const std::string good = dir.write("good.log", "A\r\n");
    const Result r = runIndex(dir, {"--search", "A", missing, good, dir.path("gone.txt")});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.out, "match\t" + good + "\t0\t1\tA\nmatches\t1\t1\n");
    EXPECT_EQ(r.err, "error\t" + missing + "\tファイルが見つかりません。\n" + "error\t" +
                         dir.path("gone.txt") + "\tファイルが見つかりません。\n");
}

TEST(SearchCommand, UnreadableFoldersAndFilesAreErrors) {
    if (testing::rerunUnprivileged())
        return;
    TempDir dir;
    std::filesystem::create_directories(dir.path("logs/locked"));
    dir.write("logs/locked/hidden.log", "A\r\n");
    dir.write("logs/open.log", "A\r\n");
    dir.write("logs/shut.log", "A\r\n");
    ASSERT_EQ(::chmod(dir.path("logs/locked").c_str(), 0), 0);
    ASSERT_EQ(::chmod(dir.path("logs/shut.log").c_str(), 0), 0);
    const Result r = runIndex(dir, {"--search", "A", dir.path("logs")});
    ::chmod(dir.path("logs/locked").c_str(), 0700);
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.out, "match\t" + dir.path("logs/open.log") + "\t0\t1\tA\nmatches\t1\t1\n");
    EXPECT_EQ(r.err, "error\t" + dir.path("logs/locked") +
                         "\tファイルへのアクセスが拒否されました。\n" + "error\t" +
                         dir.path("logs/shut.log") + "\tファイルへのアクセスが拒否されました。\n");
}

TEST(SearchCommand, OutputThatCannotBeWrittenIsAnError) {
    TempDir dir;
    const Result r = runIndex(dir, {"--search", "A", dir.write("a.log", "A\r\n")}, "/dev/full");
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.err, "error\tディスクがいっぱいです。\n");
}

TEST(SearchCommand, TheHelpDescribesIt) {
    TempDir dir;
    const Result help = runIndex(dir, {"--help"});
    for (const char* described :
         {"--search TEXT [--fold] [--utf8 | --cp932] PATH...", "--fold", "matches<TAB>K<TAB>F",
          "--library [--utf8 | --cp932] PATH...", "logs<TAB>L<TAB>E", "--cp932"})
        EXPECT_NE(help.out.find(described), std::string::npos) << described;
}

struct UsageCase {
    std::string name;
    std::vector<std::string> args; // "LOG" stands for a readable log
    std::string err;               // empty: the usage line
};

class SearchCommandUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(SearchCommandUsage, RefusesWithOneLineAndStatus2) {
    TempDir dir;
    const Result r = runIndexOnLog(dir, GetParam().args, "A\r\n");
    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.out, "");
    const std::string expected =
        GetParam().err.empty()
            ? "usage: kesto-index --search TEXT [--fold] [--utf8 | --cp932] PATH...\n"
            : GetParam().err;
    EXPECT_EQ(r.err, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, SearchCommandUsage,
    ::testing::Values(UsageCase{"NoText", {"--search"}, ""},
                      UsageCase{"NoPath", {"--search", "A"}, ""},
                      UsageCase{"OnlyOptions", {"--search", "A", "--fold"}, ""},
                      UsageCase{"UnknownOption", {"--search", "A", "--regex", "LOG"}, ""},
                      UsageCase{"EmptyText",
                                {"--search", "", "LOG"},
                                "kesto-index: 検索する文字列を入力してください\n"},
                      UsageCase{"Unencodable",
                                {"--search", "x😀", "LOG"},
                                "kesto-index: 検索できない文字があります: 「😀」\n"}),
    CaseName());

} // namespace
} // namespace kesto
