// kesto-index end to end: the built program run on real files, its output compared byte for
// byte.

#include "../log/LogTestSupport.h"

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace kesto {
namespace {

using testing::Lines;
using testing::TempDir;

struct Result {
    int Exit = -1;
    std::string Out;
    std::string Err;
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs kesto-index with `args`, standard output and error going to files of `dir` (or
// standard output to `outPath`).
Result RunIndex(const TempDir& dir, std::vector<std::string> args, std::string outPath = {}) {
    args.insert(args.begin(), KESTO_INDEX);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (outPath.empty())
        outPath = dir.Path("stdout");
    const std::string errPath = dir.Path("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    Result result;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.Exit = WEXITSTATUS(status);
    result.Out = outPath == dir.Path("stdout") ? Slurp(outPath) : std::string();
    result.Err = Slurp(errPath);
    return result;
}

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
    const Result r = RunIndex(dir, {dir.Write("small.log", SmallLog)});
    EXPECT_EQ(r.Exit, 0);
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out, "lines\t7\n"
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
    const Result r = RunIndex(dir, {"--utf8", dir.Write("small.log", SmallLog)});
    EXPECT_EQ(r.Exit, 0);
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out, "lines\t7\n"
                     "title\t1\t1\t1\t＜＜＜ ログイン ＞＞＞\n"
                     "title\t2\t2\t4\t#12/34 ＡＢ　S\\x09\\x01\\x7f\\\\ソ\n"
                     "title\t3\t5\t5\tHELLO\n"
                     "title\t4\t6\t7\t＞＞＞ ログアウト ＜＜＜\n"
                     "count\t4\n");
}

TEST(KestoIndex, ReportsNoticesOnStandardError) {
    TempDir dir;
    const Result none = RunIndex(dir, {dir.Write("plain.log", "just\r\ntext\r\n")});
    EXPECT_EQ(none.Exit, 0);
    EXPECT_EQ(none.Out, "lines\t2\ncount\t0\n");
    EXPECT_EQ(none.Err, "notice\tログと認識できませんでした！\n");

    const Result full =
        RunIndex(dir, {dir.Write("full.log", Lines(801, [](int) { return "LOG OUT"; }))});
    EXPECT_EQ(full.Exit, 0);
    EXPECT_EQ(full.Err, "notice\tタイトルテーブルがいっぱいになりました！\n"
                        "notice\tタイトルテーブルがいっぱいになりました！\n");
    EXPECT_NE(full.Out.find("title\t799\t799\t799\t"), std::string::npos);
    EXPECT_EQ(full.Out.find("title\t800\t"), std::string::npos);
    EXPECT_TRUE(full.Out.ends_with("count\t801\n"));
}

std::string Aozora(const char* name) {
    return Slurp(std::string(KESTO_AOZORA_DIR) + "/" + name);
}

// The lines of a CR LF text as the store keeps them: each cut to 255 bytes.
std::string AsStored(const std::string& text) {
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
    const std::string poem = Aozora("45630_txt_23610.txt");
    const std::string novel = Aozora("1872_ruby.txt"); // holds EB 81, which is not CP932
    if (poem.empty() || novel.empty())
        GTEST_SKIP() << "Aozora texts not found in " << KESTO_AOZORA_DIR;
    ASSERT_TRUE(poem.ends_with("\r\n"));
    const std::string lineEnd = novel.ends_with("\r\n") ? "" : "\r\n";
    TempDir dir;
    const std::string path = dir.Write("aozora.log", "LOG OUT\r\n" + poem + "LOG OUT\r\n" + novel +
                                                         lineEnd + "LOG OUT\r\nend");

    const Result first = RunIndex(dir, {"--contents", "1", path});
    EXPECT_EQ(first.Exit, 0);
    EXPECT_EQ(first.Err, "");
    EXPECT_TRUE(first.Out == "LOG OUT\r\n" + poem) << "first title differs";

    const Result second = RunIndex(dir, {"--contents", "2", path});
    EXPECT_EQ(second.Exit, 0);
    EXPECT_TRUE(second.Out == "LOG OUT\r\n" + AsStored(novel)) << "second title differs";

    const Result last = RunIndex(dir, {"--contents", "3", path});
    EXPECT_EQ(last.Out, "LOG OUT\r\nend\r\n");
}

struct UsageCase {
    const char* Name;
    std::vector<std::string> Args; // "LOG" stands for a readable log with one title
};

class KestoIndexUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(KestoIndexUsage, RefusesWithOneLineAndStatus2) {
    TempDir dir;
    const std::string log = dir.Write("one.log", "LOG OUT\r\nbody\r\n");
    std::vector<std::string> args = GetParam().Args;
    for (std::string& arg : args)
        if (arg == "LOG")
            arg = log;
    const Result r = RunIndex(dir, args);
    EXPECT_EQ(r.Exit, 2);
    EXPECT_EQ(r.Out, "");
    ASSERT_FALSE(r.Err.empty());
    EXPECT_EQ(r.Err.find('\n'), r.Err.size() - 1) << r.Err;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, KestoIndexUsage,
    ::testing::Values(UsageCase{"NoArguments", {}}, UsageCase{"TwoLogs", {"LOG", "LOG"}},
                      UsageCase{"UnknownOption", {"--bytes", "LOG"}},
                      UsageCase{"ContentsWithoutLog", {"--contents", "1"}},
                      UsageCase{"ContentsOfTitle0", {"--contents", "0", "LOG"}},
                      UsageCase{"ContentsPastTheList", {"--contents", "2", "LOG"}},
                      UsageCase{"ContentsNotANumber", {"--contents", "1x", "LOG"}},
                      UsageCase{"Utf8AndContents", {"--utf8", "--contents", "1", "LOG"}}),
    testing::CaseName());

TEST(KestoIndex, IoErrorsExitWith1) {
    TempDir dir;
    const Result missing = RunIndex(dir, {dir.Path("missing.log")});
    EXPECT_EQ(missing.Exit, 1);
    EXPECT_EQ(missing.Out, "");
    EXPECT_EQ(missing.Err, "error\tファイルが見つかりません。\n");

    const Result folder = RunIndex(dir, {"--contents", "1", dir.Folder().string()});
    EXPECT_EQ(folder.Exit, 1);
    EXPECT_EQ(folder.Err, "error\tファイルへのアクセスが拒否されました。\n");

    // Output that cannot be written is an error too, not a silent loss.
    const Result full = RunIndex(dir, {dir.Write("one.log", "LOG OUT\r\n")}, "/dev/full");
    EXPECT_EQ(full.Exit, 1);
    EXPECT_EQ(full.Err, "error\tディスクがいっぱいです。\n");
}

} // namespace
} // namespace kesto
