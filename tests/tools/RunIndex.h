// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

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

// This process's environment with the locale replaced by `locale` (LC_ALL), so that what
// kesto-index prints by default does not depend on where the tests run.
inline std::vector<std::string> environmentWithLocale(const std::string& locale) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view text = *variable;
        if (!text.starts_with("LC_") && !text.starts_with("LANG=") &&
            !text.starts_with("LANGUAGE="))
            variables.emplace_back(text);
    }
    variables.push_back("LC_ALL=" + locale);
    return variables;
}

// Runs kesto-index with `args` under the locale `locale`, standard output and error going to
// files of `dir` (or standard output to `outPath`, such as a device, which is then not read
// back).
inline Result runIndexUnder(const std::string& locale, const TempDir& dir,
                            std::vector<std::string> args, const std::string& outPath = {}) {
    args.insert(args.begin(), KESTO_INDEX);
    const std::vector<std::string> environment = environmentWithLocale(locale);
    Result result = runProgram(std::move(args), outPath.empty() ? dir.path("stdout") : outPath,
                               dir.path("stderr"), &environment);
    if (!outPath.empty())
        result.out.clear();
    return result;
}

// The same under the "C" locale, where texts are printed as the bytes stored.
inline Result runIndex(const TempDir& dir, std::vector<std::string> args,
                       const std::string& outPath = {}) {
    return runIndexUnder("C", dir, std::move(args), outPath);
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
