#include "LogTestSupport.h"

namespace kesto {
namespace {

using testing::Lines;
using testing::Recorder;
using testing::TempDir;

LineRange Extent(const LogStore& store, int n) {
    return TitleExtent(store, static_cast<std::int16_t>(n));
}

std::pair<int, int> Pair(LineRange range) {
    return {range.First, range.Last};
}

TEST(TitleExtent, RunsToTheLineBeforeTheNextTitle) {
    TempDir dir;
    LogStore store;
    Recorder recorder;
    // Titles on lines 2, 3 (consecutive) and 5; the log ends with line 7.
    ReadLog(store, dir.Write("log.log", "intro\r\nLOG OUT\r\nLOG OUT\r\nbody\r\nLOG OUT\r\nb\r\nc"),
            recorder.Callbacks());
    ASSERT_EQ(ScanTitles(store, recorder.Callbacks()), 3);
    EXPECT_EQ(Pair(Extent(store, 1)), std::make_pair(2, 2));
    EXPECT_EQ(Pair(Extent(store, 2)), std::make_pair(3, 4));
    EXPECT_EQ(Pair(Extent(store, 3)), std::make_pair(5, 7));
}

TEST(TitleExtent, LastListedTitleOfAFullTableEndsBeforeThe800th) {
    TempDir dir;
    LogStore store;
    Recorder recorder;
    ReadLog(store, dir.Write("full.log", Lines(1000, [](int) { return "LOG OUT"; }) + "tail\r\n"),
            recorder.Callbacks());
    ASSERT_EQ(ScanTitles(store, recorder.Callbacks()), 1000);
    EXPECT_EQ(Pair(Extent(store, 799)), std::make_pair(799, 799));
}

TEST(TitleExtent, NumbersOfNoListedTitleGiveNoLines) {
    TempDir dir;
    LogStore store;
    Recorder recorder;
    ReadLog(store, dir.Write("log.log", "LOG OUT\r\nbody\r\n"), recorder.Callbacks());
    ScanTitles(store, recorder.Callbacks());
    for (const int n : {0, -1, 2, 799, 800, 801, 32767}) {
        const LineRange range = Extent(store, n);
        EXPECT_GT(range.First, range.Last) << n;
    }
    EXPECT_EQ(Pair(Extent(store, 1)), std::make_pair(1, 2));
}

} // namespace
} // namespace kesto
