// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kesto-index --search end to end: the built program on real files and folders.

#include "DeepFolder.h"
#include "LogTestSupport.h"
#include "RunIndex.h"
#include "Unprivileged.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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

// More files than workers, so that each worker reads many in turn: every row names the file of
// its own line, in the files' order.
TEST(SearchCommand, EveryRowNamesItsOwnFile) {
    TempDir dir;
    std::string expected;
    for (int n = 0; n < 200; ++n) {
        const std::string name = "logs/" + std::to_string(1000 + n) + ".log";
        const std::string path = dir.write(name, "A " + std::to_string(n) + "\r\nB\r\nA\r\n");
        expected += "match\t" + path + "\t0\t1\tA " + std::to_string(n) + "\n";
        expected += "match\t" + path + "\t0\t3\tA\n";
    }
    for (const char* mode : {"--cp932", "--utf8"}) {
        SCOPED_TRACE(mode);
        const Result r = runIndex(dir, {"--search", "A", mode, dir.path("logs")});
        EXPECT_EQ(r.exit, 0);
        EXPECT_EQ(r.out, expected + "matches\t400\t200\n");
    }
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

TEST(SearchCommand, AFolderPastTheSystemsPathLengthIsAnError) {
    TempDir dir;
    const testing::DeepFolder deep(dir.folder().string());
    const std::string near = dir.write("near.log", "A\r\n");
    const Result r = runIndex(dir, {"--search", "A", dir.folder().string()});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.out, "match\t" + near + "\t0\t1\tA\nmatches\t1\t1\n");
    EXPECT_EQ(r.err, "error\t" + deep.bottom() + "\t不正なファイル名です。\n");
}

// Output that cannot be written ends the search, and the workers with it, even one in the
// middle of a file of one endless line (64 GiB of NUL bytes, sparse).
TEST(SearchCommand, AFailedWriteStopsTheReadingAtOnce) {
    TempDir dir;
    std::filesystem::create_directories(dir.path("logs"));
    dir.write("logs/a.log", testing::joinCrLf(2000, [](int) { return "A"; }));
    const std::string endless = dir.path("logs/b.log");
    const int fd = ::open(endless.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{64} << 30), 0);
    ::close(fd);
    const auto start = std::chrono::steady_clock::now();
    const Result r = runIndex(dir, {"--search", "A", dir.path("logs")}, "/dev/full");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.err, "error\tディスクがいっぱいです。\n");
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

// Every row names its file on one line, whatever bytes the name holds: control bytes as \xHH,
// the backslash doubled (also the second byte of ソ, 83 5C), other bytes as they are.
struct NameCase {
    std::string name;
    std::string file;    // the file name's bytes
    std::string escaped; // as every row shows it
};

class EscapedNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(EscapedNames, EveryRowStaysOneLine) {
    const NameCase& c = GetParam();
    TempDir dir;
    std::filesystem::create_directories(dir.path("logs"));
    const std::string log = dir.write("logs/" + c.file + ".log", "LOG OUT\r\nA\r\n");
    const std::string plain = dir.write(c.file + ".txt", "no title\r\n");
    const std::string shownLog = dir.path("logs/" + c.escaped + ".log");
    const std::string shownPlain = dir.path(c.escaped + ".txt");

    const Result found = runIndex(dir, {"--search", "A", dir.path("logs")});
    EXPECT_EQ(found.out, "match\t" + shownLog + "\t1\t2\tA\nmatches\t1\t1\n");

    const Result missing = runIndex(dir, {"--search", "A", dir.path(c.file)});
    EXPECT_EQ(missing.err, "error\t" + dir.path(c.escaped) + "\tファイルが見つかりません。\n");

    const Result indexes = runIndex(dir, {log, plain, dir.path(c.file)});
    EXPECT_TRUE(indexes.out.starts_with("file\t" + shownLog + "\nlines\t2\n")) << indexes.out;
    EXPECT_NE(indexes.out.find("\nfile\t" + shownPlain + "\nlines\t1\ncount\t0\n"),
              std::string::npos)
        << indexes.out;
    EXPECT_EQ(indexes.err, "notice\t" + shownPlain + "\tログと認識できませんでした！\n" +
                               "error\t" + dir.path(c.escaped) + "\tファイルが見つかりません。\n");
}

INSTANTIATE_TEST_SUITE_P(
    Names, EscapedNames,
    ::testing::Values(NameCase{"Tab", "a\tb", "a\\x09b"}, NameCase{"LineFeed", "a\nb", "a\\x0ab"},
                      NameCase{"CarriageReturn", "a\rb", "a\\x0db"},
                      NameCase{"Escape", "a\x1b[31mb", "a\\x1b[31mb"},
                      NameCase{"ControlByte",
                               "a\x01"
                               "b",
                               "a\\x01b"},
                      NameCase{"Delete", "a\x7f", "a\\x7f"},
                      NameCase{"Backslash", "a\\b", "a\\\\b"},
                      // ソ (83 5C), then ログ (83 8D 83 4F) as old disks wrote it
                      NameCase{"Cp932WithBackslashByte", "\x83\x5c\x83\x8d\x83\x4f",
                               "\x83\\\\\x83\x8d\x83\x4f"}),
    CaseName());

} // namespace
} // namespace kesto
