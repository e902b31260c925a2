#include "LogTestSupport.h"

namespace kesto {
namespace {

using testing::makeLines;
using testing::Recorder;
using testing::TempDir;

LineRange extent(const LogStore& store, int n) {
    return titleExtent(store, static_cast<std::int16_t>(n));
}

std::pair<int, int> pair(LineRange range) {
    return {range.first, range.last};
}

TEST(TitleExtent, RunsToTheLineBeforeTheNextTitle) {
    TempDir dir;
    LogStore store;
    Recorder recorder;
    // Titles on lines 2, 3 (consecutive) and 5; the log ends with line 7.
    readLog(store, dir.write("log.log", "intro\r\nLOG OUT\r\nLOG OUT\r\nbody\r\nLOG OUT\r\nb\r\nc"),
            recorder.callbacks());
    ASSERT_EQ(scanTitles(store, recorder.callbacks()), 3);
    EXPECT_EQ(pair(extent(store, 1)), std::make_pair(2, 2));
    EXPECT_EQ(pair(extent(store, 2)), std::make_pair(3, 4));
    EXPECT_EQ(pair(extent(store, 3)), std::make_pair(5, 7));
}

TEST(TitleExtent, LastListedTitleOfAFullTableEndsBeforeThe800th) {
    TempDir dir;
    LogStore store;
    Recorder recorder;
    readLog(store,
            dir.write("full.log", makeLines(1000, [](int) { return "LOG OUT"; }) + "tail\r\n"),
            recorder.callbacks());
    ASSERT_EQ(scanTitles(store, recorder.callbacks()), 1000);
    EXPECT_EQ(pair(extent(store, 799)), std::make_pair(799, 799));
}

TEST(TitleExtent, NumbersOfNoListedTitleGiveNoLines) {
    TempDir dir;
    LogStore store;
    Recorder recorder;
    readLog(store, dir.write("log.log", "LOG OUT\r\nbody\r\n"), recorder.callbacks());
    scanTitles(store, recorder.callbacks());
    for (const int n : {0, -1, 2, 799, 800, 801, 32767}) {
        const LineRange range = extent(store, n);
        EXPECT_GT(range.first, range.last) << n;
    }
    EXPECT_EQ(pair(extent(store, 1)), std::make_pair(1, 2));
}

} // namespace
} // namespace kesto
