// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LogTestSupport.h"

#include <ostream>

namespace kesto {

// Checks which lines belong to a title: from its own line to the one before the next title, or to
// the end of the log. Each test writes a log, loads it and compares titleExtent with an inclusive
// range counted from 1. PrintTo gives googletest a readable form of such a range for a failed
// comparison.
static void PrintTo(const LineRange& range, std::ostream* out) {
    *out << "lines " << range.first << ".." << range.last;
}

namespace {

using testing::joinCrLf;
using testing::Recorder;
using testing::TempDir;

TEST(TitleExtent, RunsToTheLineBeforeTheNextTitle) {
    TempDir dir;
    Log log;
    Recorder recorder;
    // Titles on lines 2, 3 (consecutive) and 5; the log ends with line 7.
    log.load(dir.write("log.log", "intro\r\nLOG OUT\r\nLOG OUT\r\nbody\r\nLOG OUT\r\nb\r\nc"),
             recorder.callbacks());
    ASSERT_EQ(log.titleCount(), 3);
    EXPECT_EQ(log.titleExtent(1), (LineRange{2, 2}));
    EXPECT_EQ(log.titleExtent(2), (LineRange{3, 4}));
    // No title follows, so the entry runs to the last line, which counts although it has no line
    // break.
    EXPECT_EQ(log.titleExtent(3), (LineRange{5, 7}));
    // The lines of an entry, as saving and printing take them.
    EXPECT_EQ(log.lines(log.titleExtent(2)), (std::vector<std::string_view>{"LOG OUT", "body"}));
    EXPECT_EQ(log.lines(log.titleExtent(3)), (std::vector<std::string_view>{"LOG OUT", "b", "c"}));
    EXPECT_TRUE(log.lines(LineRange{}).empty());
}

TEST(TitleExtent, LastListedTitleOfAFullListEndsBeforeThe800th) {
    TempDir dir;
    Log log;
    Recorder recorder;
    const LoadResult result =
        log.load(dir.write("full.log", joinCrLf(1000, [](int) { return "LOG OUT"; }) + "tail\r\n"),
                 recorder.callbacks());
    EXPECT_EQ(result.titles, 1000);
    ASSERT_EQ(log.titleCount(), 799);
    EXPECT_EQ(log.titleExtent(799), (LineRange{799, 799}));
    EXPECT_EQ(log.title(799).lines, (LineRange{799, 799}));
}

TEST(TitleExtent, NumbersOfNoListedTitleGiveNoLines) {
    TempDir dir;
    Log log;
    Recorder recorder;
    EXPECT_TRUE(log.titleExtent(1).empty()) << "a log never loaded";
    log.load(dir.write("log.log", "LOG OUT\r\nbody\r\n"), recorder.callbacks());
    // Only title 1 exists here, so 799 to 801, around the limit of the list, must give nothing as
    // well.
    for (const int n : {0, -1, 2, 799, 800, 801, 32767})
        EXPECT_TRUE(log.titleExtent(n).empty()) << n;
    EXPECT_EQ(log.titleExtent(1), (LineRange{1, 2}));
}

} // namespace
} // namespace kesto
