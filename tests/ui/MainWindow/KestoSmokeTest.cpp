// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Starts the real program on the offscreen platform, lets it come up, and ends it; and its
// answers to --help, --version and a wrong command line, where there is no display at all.

#include "CaseName.h"
#include "KestoVersion.h"
#include "RunProgram.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

TEST(KestoSmokeTest, StartsStaysUpAndEndsOnTerminate) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char program[] = KESTO_BINARY;
    char* argv[] = {program, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program, nullptr, nullptr, argv, environ), 0);

    // A crash on the way up ends the process before this.
    int status = 0;
    pid_t ended = 0;
    for (int waited = 0; waited < 1500 && ended == 0; waited += 50) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ended = waitpid(pid, &status, WNOHANG);
    }
    ASSERT_EQ(ended, 0) << "kesto ended by itself, status " << status;

    ASSERT_EQ(kill(pid, SIGTERM), 0);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
}

// Runs kesto with `args` and only the environment `env`, its output going to files.
kesto::testing::ProgramOutput runKesto(std::vector<std::string> args,
                                       std::vector<std::string> env) {
    char folder[] = "/tmp/kesto-smoke-XXXXXX";
    if (!mkdtemp(folder))
        return {};
    const std::string outPath = std::string(folder) + "/out";
    const std::string errPath = std::string(folder) + "/err";
    args.insert(args.begin(), KESTO_BINARY);
    // A runtime folder of its own, private as Qt wants it.
    env.push_back(std::string("XDG_RUNTIME_DIR=") + folder);
    const kesto::testing::ProgramOutput answer =
        kesto::testing::runProgram(std::move(args), outPath, errPath, &env);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    rmdir(folder);
    return answer;
}

struct AnswerCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    int exit;
    std::string outStart; // what standard output begins with
    std::string errStart; // what standard error begins with
};

class KestoCommandLine : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(KestoCommandLine, AnswersWithoutOpeningAWindow) {
    const AnswerCase& sample = GetParam();
    const kesto::testing::ProgramOutput answer = runKesto(sample.args, sample.env);
    EXPECT_EQ(answer.exit, sample.exit);
    EXPECT_TRUE(answer.out.starts_with(sample.outStart)) << answer.out;
    EXPECT_TRUE(answer.err.starts_with(sample.errStart)) << answer.err;
    if (sample.outStart.empty()) {
        EXPECT_EQ(answer.out, "");
    }
    if (sample.errStart.empty()) {
        EXPECT_EQ(answer.err, "");
    }
}

const std::vector<std::string> NoDisplay = {"LANG=C.UTF-8"};
const std::vector<std::string> Offscreen = {"LANG=C.UTF-8", "QT_QPA_PLATFORM=offscreen"};
const std::string HelpStart = "使い方: kesto [オプション] [ファイル]\n";

INSTANTIATE_TEST_SUITE_P(
    Arguments, KestoCommandLine,
    ::testing::Values(
        AnswerCase{"Help", {"--help"}, NoDisplay, 0, HelpStart, ""},
        AnswerCase{"Version",
                   {"--version"},
                   NoDisplay,
                   0,
                   "kesto " KESTO_VERSION "\n" KESTO_LICENSE_TEXT,
                   ""},
        // Qt's own options are taken out before the program reads the rest.
        AnswerCase{
            "HelpAfterQtOption", {"-platform", "offscreen", "--help"}, Offscreen, 0, HelpStart, ""},
        AnswerCase{"TwoFiles",
                   {"a.LOG", "b.LOG"},
                   Offscreen,
                   2,
                   "",
                   "kesto: 開けるファイルは一つだけです\n" + HelpStart},
        AnswerCase{"UnknownOption",
                   {"--open", "a.LOG"},
                   Offscreen,
                   2,
                   "",
                   "kesto: 不明なオプションです: --open\n" + HelpStart}),
    kesto::testing::CaseName());

} // namespace
