// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Running a program as a user would from a shell, its output kept byte for byte in files: for
// the suites of the command-line programs, without Qt.

#include "FileBytes.h"

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace kesto::testing {

struct ProgramOutput {
    int exit = -1; // -1 when the program did not start or did not exit
    std::string out;
    std::string err;
};

// Runs `args` (the program first, looked up in PATH when it names no folder) with standard
// output going to `outPath` and standard error to `errPath`; the same path for both keeps them
// together in one file. `environment`, when given, replaces this process's environment.
inline ProgramOutput runProgram(std::vector<std::string> args, const std::string& outPath,
                                const std::string& errPath,
                                const std::vector<std::string>* environment = nullptr) {
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = environment ? *environment : std::vector<std::string>{};
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    if (errPath == outPath)
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    pid_t pid = 0;
    ProgramOutput output;
    int status = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(),
                     environment ? envp.data() : environ) == 0 &&
        waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        output.exit = WEXITSTATUS(status);
    posix_spawn_file_actions_destroy(&actions);
    // The output may go to a device, which is not read back.
    output.out = fileBytesOrEmpty(outPath);
    if (errPath != outPath)
        output.err = fileBytesOrEmpty(errPath);
    return output;
}

} // namespace kesto::testing
