#pragma once
// Runs the built kesto-index as a program, its output kept byte for byte.

#include "LogTestSupport.h"

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace kesto::testing {

struct Result {
    int exit = -1;
    std::string out;
    std::string err;
};

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs kesto-index with `args`, standard output and error going to files of `dir` (or
// standard output to `outPath`).
inline Result runIndex(const TempDir& dir, std::vector<std::string> args,
                       std::string outPath = {}) {
    args.insert(args.begin(), KESTO_INDEX);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (outPath.empty())
        outPath = dir.path("stdout");
    const std::string errPath = dir.path("stderr");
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
        result.exit = WEXITSTATUS(status);
    result.out = outPath == dir.path("stdout") ? slurp(outPath) : std::string();
    result.err = slurp(errPath);
    return result;
}

} // namespace kesto::testing
