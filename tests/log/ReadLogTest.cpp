#include "IoError.h"
#include "LogReading.h"
#include "LogTestSupport.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <set>
#include <unistd.h>

namespace kesto {
namespace {

using testing::makeLines;
using testing::Recorder;
using testing::storedLines;
using testing::TempDir;
using namespace std::string_literals;

const std::string OutOfMemory = "メモリ確保に失敗しました！";

// read(2), but never more than `chunk` bytes at a time: lines and line ends then straddle
// the blocks in every possible way.
ReadBytes inPiecesOf(std::size_t chunk) {
    return [chunk](int fd, void* buffer, std::size_t count) {
        return ::read(fd, buffer, std::min(count, chunk));
    };
}

struct LineCase {
    const char* name;
    std::string file;
    std::vector<std::string> expected;
};

const std::string A300(300, 'a');

const std::vector<LineCase> LineCases = {
    {"Empty", "", {}},
    {"LastLineWithoutLineEnd", "abc", {"abc"}},
    {"TwoLines", "abc\r\ndef", {"abc", "def"}},
    {"CrLfAtEndAddsNoLine", "abc\r\n", {"abc"}},
    {"CrLfCrLfAtEndAddsOneEmptyLine", "abc\r\n\r\n", {"abc", ""}},
    {"LfAloneIsAnOrdinaryByte", "a\nb\nc\n", {"a\nb\nc\n"}},
    {"CrAloneEndsALine", "a\rb\r", {"a", "b"}},
    {"OnlyTheLfRightAfterCrBelongsToTheLineEnd", "a\r\n\nb", {"a", "\nb"}},
    {"LfBeforeCrIsText", "a\n\rb", {"a\n", "b"}},
    {"LoneCr", "\r", {""}},
    {"CtrlZEndsTheFileMidLine",
     "ab\x1a"
     "cd\r\nef",
     {"ab"}},
    {"CtrlZAfterLineEnd", "ab\r\n\x1a\r\nmore", {"ab"}},
    {"CtrlZFirst",
     "\x1a"
     "abc",
     {}},
    {"CtrlZBetweenCrAndLf", "ab\r\x1a\n", {"ab"}},
    {"LongLineKeepsFirst255Bytes", A300 + "\r\nnext", {std::string(255, 'a'), "next"}},
    {"Exactly255Bytes", std::string(255, 'b') + "\r\n", {std::string(255, 'b')}},
    {"CtrlZInSkippedPartStillEndsTheFile",
     std::string(280, 'a') + "\x1a"
                             "aa\r\nX",
     {std::string(255, 'a')}},
    // 150 × "あ" (82 A0): the cut at 255 bytes leaves a lone lead byte 82 at the end.
    {"CutCanSplitADoubleByteCharacter",
     [] {
         std::string s;
         for (int i = 0; i < 150; ++i)
             s += "\x82\xA0";
         return s;
     }(),
     {[] {
         std::string s;
         for (int i = 0; i < 127; ++i)
             s += "\x82\xA0";
         return s + "\x82";
     }()}},
    {"BytesAreKeptAsTheyAre", "\0\t tail  \x7f\x81\x40\r\n"s, {"\0\t tail  \x7f\x81\x40"s}},
};

class ReadLogLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadLogLines, CutsTheFileIntoLines) {
    const LineCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.write("case.log", c.file);
    for (const std::size_t chunk : {std::size_t{1 << 20}, std::size_t{1}, std::size_t{7}}) {
        SCOPED_TRACE("read in pieces of " + std::to_string(chunk));
        LogStore store;
        Recorder recorder;
        readLog(store, path, recorder.callbacks(), inPiecesOf(chunk));
        EXPECT_EQ(storedLines(store), c.expected);
        EXPECT_EQ(store.lineEnd, static_cast<int>(c.expected.size()) + 1);
        EXPECT_EQ(store.nextLine, store.lineEnd);
        EXPECT_EQ(store.logLoaded, 1);
        EXPECT_TRUE(recorder.notices.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReadLogLines, ::testing::ValuesIn(LineCases),
                         testing::CaseName());

std::string numberedLine(int i) {
    return "L" + std::to_string(i);
}

const std::string LineTableFull = "行テーブルがいっぱいになりました！";

struct CapacityCase {
    const char* name;
    std::string file;
    bool linesDropped;
};

const std::string FullStore = makeLines(11999, numberedLine);

// The store takes 11999 lines; a file holding more is cut there and the user told once, with
// the lines that fit stored. Only a line that was really left out counts: what follows the
// last line end, a Ctrl-Z and what comes after it are no lines.
const std::vector<CapacityCase> CapacityCases = {
    {"Exactly11999Lines", FullStore, false},
    {"Exactly11999LinesLastWithoutLineEnd", FullStore.substr(0, FullStore.size() - 2), false},
    {"Exactly11999LinesEndingInCrAlone", FullStore.substr(0, FullStore.size() - 1), false},
    {"CtrlZAfterTheLastLine", FullStore + "\x1a" + "L12000\r\n", false},
    {"OneEmptyLineMore", FullStore + "\r\n", true},
    {"OneLineMoreWithoutLineEnd", FullStore + "x", true},
    {"LfAfterCrAloneIsNoLine", FullStore.substr(0, FullStore.size() - 1) + "\nL12000", true},
    {"Lines12000", makeLines(12000, numberedLine), true},
    {"Lines12500", makeLines(12500, numberedLine), true},
};

class ReadLogCapacity : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(ReadLogCapacity, StoresAtMost11999LinesAndTellsOnceWhenLinesAreLeftOut) {
    const CapacityCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.write("big.log", c.file);
    for (const std::size_t chunk : {std::size_t{1 << 20}, std::size_t{1}, std::size_t{7}}) {
        SCOPED_TRACE("read in pieces of " + std::to_string(chunk));
        LogStore store;
        std::vector<std::string> events;
        const IndexCallbacks callbacks{
            [&events](std::string_view) { events.emplace_back("title"); },
            [&events, &store](std::string_view notice) {
                // The lines that fit are stored by the time the user is told.
                events.emplace_back(std::string(notice) + " after line " +
                                    std::string(lineText(store, store.nextLine - 1)));
            }};
        readLog(store, path, callbacks, inPiecesOf(chunk));
        EXPECT_EQ(store.lineEnd, 12000);
        EXPECT_EQ(store.nextLine, 12000);
        EXPECT_EQ(lineText(store, 1), "L1");
        EXPECT_EQ(lineText(store, 11999), "L11999");
        EXPECT_EQ(store.logLines[12000], nullptr);
        const std::vector<std::string> expected =
            c.linesDropped ? std::vector<std::string>{LineTableFull + " after line L11999"}
                           : std::vector<std::string>{};
        EXPECT_EQ(events, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReadLogCapacity, ::testing::ValuesIn(CapacityCases),
                         testing::CaseName());

TEST(ReadLogReplacement, AShorterLogReplacesALongerOne) {
    TempDir dir;
    LogStore store;
    Recorder recorder;
    readLog(store, dir.write("long.log", makeLines(5000, numberedLine)), recorder.callbacks());
    readLog(store,
            dir.write("short.log", makeLines(100, [](int i) { return "S" + std::to_string(i); })),
            recorder.callbacks());
    EXPECT_EQ(store.lineEnd, 101);
    EXPECT_EQ(store.nextLine, 101);
    EXPECT_EQ(lineText(store, 1), "S1");
    EXPECT_EQ(lineText(store, 100), "S100");
}

TEST(ReadLogFailure, FailedOpenKeepsTheEarlierStateButTheClearedTable) {
    TempDir dir;
    LogStore store;
    Recorder recorder;
    readLog(store, dir.write("titles.log", "LOG OUT\r\nbody\r\n"), recorder.callbacks());
    ASSERT_EQ(scanTitles(store, recorder.callbacks()), 1);

    clearTitleTable(store);
    try {
        readLog(store, dir.path("missing.log"), recorder.callbacks());
        FAIL() << "no IoError";
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), 2);
    }
    EXPECT_EQ(store.logLoaded, 1);
    EXPECT_EQ(store.lineEnd, 3);
    EXPECT_EQ(store.nextLine, 3);
    EXPECT_TRUE(std::all_of(store.titleTable.begin(), store.titleTable.end(),
                            [](std::int16_t slot) { return slot == 0; }));
}

TEST(ReadLogFailure, ReadErrorPartWayKeepsTheLinesReadSoFar) {
    TempDir dir;
    LogStore store;
    Recorder recorder;
    readLog(store,
            dir.write("old.log", makeLines(10, [](int i) { return "old" + std::to_string(i); })),
            recorder.callbacks());
    store.logLoaded = 0; // as after a scan that found no title

    const std::string path = dir.write("new.log", "new1\r\nnew2\r\nnew3\r\nne");
    int calls = 0;
    const ReadBytes failsOnSecondBlock = [&calls](int fd, void* buffer,
                                                  std::size_t count) -> ssize_t {
        if (++calls == 1) {
            errno = EINTR; // interrupted reads are simply retried
            return -1;
        }
        if (calls == 2)
            return ::read(fd, buffer, count);
        errno = EIO;
        return -1;
    };
    try {
        readLog(store, path, recorder.callbacks(), failsOnSecondBlock);
        FAIL() << "no IoError";
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), EIO);
        EXPECT_STREQ(error.what(), ("I/O エラー (" + std::to_string(EIO) + ")").c_str());
    }
    EXPECT_EQ(store.nextLine, 4); // the unfinished "ne" is not a line read
    EXPECT_EQ(store.lineEnd, 11);
    EXPECT_EQ(store.logLoaded, 0);
    EXPECT_EQ(lineText(store, 3), "new3");
    EXPECT_EQ(lineText(store, 4), "old4");
}

// Hands out real buffers, but none for the calls listed as failing.
class FailingAllocator final : public LineAllocator {
public:
    explicit FailingAllocator(std::function<bool(int call)> failsAt) : fails(std::move(failsAt)) {}

    unsigned char* allocate() override {
        if (fails(++calls))
            return nullptr;
        Buffers.push_back(std::make_unique<unsigned char[]>(LineBufferSize));
        return Buffers.back().get();
    }
    void releaseAll() override { Buffers.clear(); }

    int calls = 0;

private:
    std::function<bool(int)> fails;
    std::vector<std::unique_ptr<unsigned char[]>> Buffers;
};

struct MemoryCase {
    const char* name;
    std::function<bool(int)> fails;
    std::vector<std::string> expected;
};

class ReadLogMemory : public ::testing::TestWithParam<MemoryCase> {};

// The line that gets no buffer is dropped; the notice comes once per load, and the later
// lines are stored in the next free slots.
TEST_P(ReadLogMemory, DropsTheLinesWithoutABufferAndSaysSoOnce) {
    TempDir dir;
    const std::string path = dir.write("five.log", "a\r\nb\r\nc\r\nd\r\ne\r\n");
    auto allocator = std::make_unique<FailingAllocator>(GetParam().fails);
    LogStore store(std::move(allocator));
    Recorder recorder;
    readLog(store, path, recorder.callbacks());
    EXPECT_EQ(storedLines(store), GetParam().expected);
    EXPECT_EQ(store.nextLine, store.lineEnd);
    EXPECT_EQ(recorder.notices, std::vector<std::string>{OutOfMemory});
    std::set<const unsigned char*> buffers(store.logLines.begin() + 1,
                                           store.logLines.begin() + store.lineEnd);
    EXPECT_EQ(buffers.size(), GetParam().expected.size());
    EXPECT_EQ(buffers.count(nullptr), 0u);
    EXPECT_EQ(store.logLines[static_cast<std::size_t>(store.lineEnd)], nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Allocators, ReadLogMemory,
    ::testing::Values(
        MemoryCase{"FromTheThirdOn", [](int call) { return call >= 3; }, {"a", "b"}},
        MemoryCase{"OnlyTheSecond", [](int call) { return call == 2; }, {"a", "c", "d", "e"}},
        MemoryCase{"Always", [](int) { return true; }, {}}),
    testing::CaseName());

TEST(ReadLogMemory, ALaterLoadReusesTheBuffersItAlreadyHas) {
    TempDir dir;
    auto owned = std::make_unique<FailingAllocator>([](int call) { return call > 3; });
    FailingAllocator& allocator = *owned;
    LogStore store(std::move(owned));
    Recorder recorder;
    readLog(store, dir.write("three.log", "a\r\nb\r\nc\r\n"), recorder.callbacks());
    readLog(store, dir.write("other.log", "x\r\ny\r\n"), recorder.callbacks());
    EXPECT_EQ(storedLines(store), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(allocator.calls, 3);
    EXPECT_TRUE(recorder.notices.empty());
}

TEST(ReleaseLines, LeavesAnEmptyStoreThatCanLoadAgain) {
    TempDir dir;
    LogStore store;
    Recorder recorder;
    const std::string path = dir.write("log.log", "LOG OUT\r\nbody\r\n");
    readLog(store, path, recorder.callbacks());
    scanTitles(store, recorder.callbacks());
    releaseLines(store);
    EXPECT_EQ(store.lineEnd, 1);
    EXPECT_EQ(store.logLoaded, 0);
    EXPECT_EQ(store.titleTable[1], 0);
    EXPECT_TRUE(std::all_of(store.logLines.begin(), store.logLines.end(),
                            [](const unsigned char* slot) { return slot == nullptr; }));
    readLog(store, path, recorder.callbacks());
    EXPECT_EQ(storedLines(store), (std::vector<std::string>{"LOG OUT", "body"}));
}

} // namespace
} // namespace kesto
