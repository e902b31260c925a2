// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Tests run as root in CI, and root ignores permission bits. A test about them runs itself
// again, alone, as an unprivileged user (uid and gid 65534, no groups):
//     if (kesto::testing::rerunUnprivileged()) return;
// returns true in the root process, once the child's verdict has been recorded, and false
// where the test should simply go on (not root, or already the child).
//
// A test that needs root to prepare its files (some owned by root, some by others) drops
// root only for the step under test, in a forked child, with dropToUnprivilegedUser().
//
// Both are the same user, uid and gid 65534 without groups; this header is the only place
// the suites drop root, and it needs only the standard library and setpriv (util-linux).

#include <cerrno>
#include <grp.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kesto::testing {

constexpr unsigned UnprivilegedId = 65534;

// Makes this process the unprivileged user for good; true when it is that user (or was never
// root). Call it in a forked child only.
inline bool dropToUnprivilegedUser() {
    if (::getuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(UnprivilegedId) == 0 &&
           ::setuid(UnprivilegedId) == 0;
}

inline bool rerunUnprivileged() {
    if (::geteuid() != 0)
        return false;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        ADD_FAILURE() << "cannot find the test program to run again";
        return true;
    }
    std::vector<std::string> arguments{
        "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--", self, filter};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int output[2];
    if (::pipe(output) != 0) {
        ADD_FAILURE() << "pipe failed";
        return true;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    ::posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, "setpriv", &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(output[0]);
        ADD_FAILURE() << "running as root and setpriv (util-linux) cannot be started";
        return true;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(output[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
    return true;
}

} // namespace kesto::testing
