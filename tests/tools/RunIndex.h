#pragma once
// Runs the built kesto-index as a program, its output kept byte for byte.

#include "LogTestSupport.h"
#include "RunProgram.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kesto::testing {

using Result = ProgramOutput;

// Runs kesto-index with `args`, standard output and error going to files of `dir` (or
// standard output to `outPath`, such as a device, which is then not read back).
inline Result runIndex(const TempDir& dir, std::vector<std::string> args,
                       const std::string& outPath = {}) {
    args.insert(args.begin(), KESTO_INDEX);
    Result result = runProgram(std::move(args), outPath.empty() ? dir.path("stdout") : outPath,
                               dir.path("stderr"));
    if (!outPath.empty())
        result.out.clear();
    return result;
}

// Runs kesto-index with `args` in which every "LOG" stands for a log of `logBytes` in `dir`:
// the way the usage tables name a readable log without writing one per case.
inline Result runIndexOnLog(const TempDir& dir, std::vector<std::string> args,
                            std::string_view logBytes) {
    const std::string log = dir.write("one.log", logBytes);
    for (std::string& arg : args)
        if (arg == "LOG")
            arg = log;
    return runIndex(dir, std::move(args));
}

} // namespace kesto::testing
