// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The search command's peak resident size with many more workers than cores over a volume of
// more than a million hits: the workers are bounded by what they hold, so the program stays
// under 100 MB whatever the machine says its cores are.

#include "LogTestSupport.h"
#include "TimingScale.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace kesto {
namespace {

using testing::TempDir;

struct Measured {
    int exit = -1;
    long peakKib = 0; // ru_maxrss
};

// Runs the probe with `args`, standard output to `outPath`, and measures its peak.
Measured runProbe(std::vector<std::string> args, const std::string& outPath) {
    args.insert(args.begin(), KESTO_SEARCH_MEMORY_PROBE);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    Measured measured;
    pid_t pid = 0;
    int status = 0;
    rusage usage{};
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
        ::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
        measured.exit = WEXITSTATUS(status);
        measured.peakKib = usage.ru_maxrss;
    }
    posix_spawn_file_actions_destroy(&actions);
    return measured;
}

// The last line of a file too large to be read whole here.
std::string lastLine(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    const std::streamoff from = std::max<std::streamoff>(0, size - 256);
    in.seekg(from);
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    const std::size_t start = tail.rfind('\n', tail.size() - 2);
    return start == std::string::npos ? tail : tail.substr(start + 1);
}

TEST(SearchMemory, ManyWorkersAndMillionsOfHitsStayUnder100Megabytes) {
    TempDir dir;
    // 128 full logs (the most lines a log stores) in 8 folders, every line a hit.
    constexpr int Logs = 128;
    std::string log;
    for (int line = 0; line < MaxStoredLines; ++line) {
        char text[40];
        std::snprintf(text, sizeof text, "#%d/9 PCS123 hit %05d\r\n", line % 9 + 1, line);
        log += text;
    }
    for (int n = 0; n < Logs; ++n) {
        const std::string folder = "volume/d" + std::to_string(n / 16);
        std::filesystem::create_directories(dir.path(folder));
        dir.write(folder + "/L" + std::to_string(1000 + n) + ".LOG", log);
    }
    const std::string out = dir.path("out");
    const Measured measured = runProbe({"64", "PCS123", dir.path("volume")}, out);
    ASSERT_EQ(measured.exit, 0);
    EXPECT_EQ(lastLine(out), "matches\t" + std::to_string(Logs * MaxStoredLines) + "\t" +
                                 std::to_string(Logs) + "\n");
    RecordProperty("peakResidentKiB", static_cast<int>(measured.peakKib));
    std::printf("peak resident size with 64 workers: %ld KiB\n", measured.peakKib);
    // Under the sanitizers (the builds whose timing is scaled) every allocation has its shadow
    // and its quarantine: the bound is the plain build's.
    if (testing::TimingScale == 1) {
        EXPECT_LT(measured.peakKib * 1024, 100'000'000);
    }
}

} // namespace
} // namespace kesto
