// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "IoError.h"
#include "LogTestSupport.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <set>
#include <unistd.h>

namespace kesto {
namespace {

using testing::joinCrLf;
using testing::Recorder;
using testing::storedLines;
using testing::TempDir;
using namespace std::string_literals;

using ReadFile = std::function<ssize_t(int fd, void* buffer, std::size_t count)>;

const std::string OutOfMemory = "メモリ確保に失敗しました！";

// read(2), but never more than `chunk` bytes at a time: lines and line ends then straddle
// the blocks in every possible way.
ReadFile inPiecesOf(std::size_t chunk) {
    return [chunk](int fd, void* buffer, std::size_t count) {
        return ::read(fd, buffer, std::min(count, chunk));
    };
}

// The bytes of `text`, handed over `chunk` at a time, as an archive member is read.
ReadBytes fromMemory(const std::string& text, std::size_t chunk) {
    return [&text, chunk, offset = std::size_t{0}](void* buffer, std::size_t count) mutable {
        const std::size_t given = std::min({count, chunk, text.size() - offset});
        std::copy_n(text.data() + offset, given, static_cast<char*>(buffer));
        offset += given;
        return static_cast<ssize_t>(given);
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
        for (const bool fromFile : {true, false}) {
            SCOPED_TRACE(fromFile ? "from the file" : "from memory");
            Log log;
            Recorder recorder;
            const LoadResult result =
                fromFile ? log.load(path, recorder.callbacks(), inPiecesOf(chunk))
                         : log.loadFrom(fromMemory(c.file, chunk), recorder.callbacks());
            EXPECT_EQ(storedLines(log), c.expected);
            EXPECT_EQ(log.lineCount(), static_cast<int>(c.expected.size()));
            EXPECT_EQ(result.lines, log.lineCount());
            EXPECT_FALSE(result.linesCut);
            EXPECT_FALSE(result.linesLost);
            EXPECT_TRUE(recorder.notices.empty());
        }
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

const std::string FullLog = joinCrLf(11999, numberedLine);

// A log takes 11999 lines; a file holding more is cut there and the user told once, with the
// lines that fit stored. Only a line that was really left out counts: what follows the last
// line end, a Ctrl-Z and what comes after it are no lines.
const std::vector<CapacityCase> CapacityCases = {
    {"Exactly11999Lines", FullLog, false},
    {"Exactly11999LinesLastWithoutLineEnd", FullLog.substr(0, FullLog.size() - 2), false},
    {"Exactly11999LinesEndingInCrAlone", FullLog.substr(0, FullLog.size() - 1), false},
    {"CtrlZAfterTheLastLine", FullLog + "\x1a" + "L12000\r\n", false},
    {"OneEmptyLineMore", FullLog + "\r\n", true},
    {"OneLineMoreWithoutLineEnd", FullLog + "x", true},
    {"LfAfterCrAloneIsNoLine", FullLog.substr(0, FullLog.size() - 1) + "\nL12000", true},
    {"Lines12000", joinCrLf(12000, numberedLine), true},
    {"Lines12500", joinCrLf(12500, numberedLine), true},
};

class ReadLogCapacity : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(ReadLogCapacity, StoresAtMost11999LinesAndTellsOnceWhenLinesAreLeftOut) {
    const CapacityCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.write("big.log", c.file);
    for (const std::size_t chunk : {std::size_t{1 << 20}, std::size_t{1}, std::size_t{7}}) {
        SCOPED_TRACE("read in pieces of " + std::to_string(chunk));
        Log log;
        std::vector<std::string> events;
        const IndexCallbacks callbacks{
            [&events](std::string_view) { events.emplace_back("title"); },
            [&events, &log](std::string_view notice) {
                // The lines that fit are stored by the time the user is told.
                events.emplace_back(std::string(notice) + " after line " +
                                    std::string(log.line(log.lineCount())));
            }};
        const LoadResult result = log.load(path, callbacks, inPiecesOf(chunk));
        EXPECT_EQ(log.lineCount(), 11999);
        EXPECT_EQ(result.lines, 11999);
        EXPECT_EQ(result.linesCut, c.linesDropped);
        EXPECT_EQ(log.line(1), "L1");
        EXPECT_EQ(log.line(11999), "L11999");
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
    Log log;
    Recorder recorder;
    log.load(dir.write("long.log", joinCrLf(5000, numberedLine)), recorder.callbacks());
    const LoadResult result = log.load(
        dir.write("short.log", joinCrLf(100, [](int i) { return "S" + std::to_string(i); })),
        recorder.callbacks());
    EXPECT_EQ(result.lines, 100);
    EXPECT_EQ(log.lineCount(), 100);
    EXPECT_EQ(log.line(1), "S1");
    EXPECT_EQ(log.line(100), "S100");
}

// A log read part way is no log: whatever stops a load leaves the log empty, so that nothing
// can show or search half of a file or the lines of the log before it. Each case fails a
// load over a log that holds lines and a title.
struct FailureCase {
    const char* name;
    std::function<LoadResult(Log&, const TempDir&, const IndexCallbacks&)> load;
    int code;
};

int readCalls = 0;

// One interrupted read, which is simply retried, one block of the file, then an I/O error.
ssize_t failsAfterTheFirstBlock(int fd, void* buffer, std::size_t count) {
    if (++readCalls == 1) {
        errno = EINTR;
        return -1;
    }
    if (readCalls == 2)
        return ::read(fd, buffer, count);
    errno = EIO;
    return -1;
}

const std::vector<FailureCase> FailureCases = {
    {"OpenFails",
     [](Log& log, const TempDir& dir, const IndexCallbacks& callbacks) {
         return log.load(dir.path("missing.log"), callbacks);
     },
     2},
    {"ReadFailsPartWay",
     [](Log& log, const TempDir& dir, const IndexCallbacks& callbacks) {
         // The lines before the failure, and the unfinished "ne", are no lines read.
         return log.load(dir.write("new.log", "LOG OUT\r\nnew2\r\nnew3\r\nne"), callbacks,
                         failsAfterTheFirstBlock);
     },
     EIO},
    {"MemberReadFailsPartWay",
     [](Log& log, const TempDir&, const IndexCallbacks& callbacks) {
         return log.loadFrom(
             [](void* buffer, std::size_t count) -> ssize_t {
                 if (++readCalls == 1) {
                     static const std::string head = "LOG OUT\r\nmember\r\n";
                     const std::size_t given = std::min(count, head.size());
                     std::copy_n(head.data(), given, static_cast<char*>(buffer));
                     return static_cast<ssize_t>(given);
                 }
                 errno = EIO;
                 return -1;
             },
             callbacks);
     },
     EIO},
};

class ReadLogFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ReadLogFailure, LeavesTheLogEmpty) {
    TempDir dir;
    Log log;
    Recorder earlier;
    log.load(
        dir.write(
            "old.log",
            joinCrLf(10, [](int i) { return i == 3 ? "LOG OUT" : "old" + std::to_string(i); })),
        earlier.callbacks());
    ASSERT_TRUE(log.holdsTitles());

    Recorder recorder;
    readCalls = 0;
    try {
        GetParam().load(log, dir, recorder.callbacks());
        FAIL() << "no IoError";
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), GetParam().code);
        if (GetParam().code == EIO) {
            EXPECT_STREQ(error.what(), ("I/O エラー (" + std::to_string(EIO) + ")").c_str());
        }
    }
    EXPECT_EQ(log.lineCount(), 0);
    EXPECT_EQ(log.titleCount(), 0);
    EXPECT_FALSE(log.holdsTitles());
    EXPECT_TRUE(log.titleExtent(1).empty());
    EXPECT_EQ(log.titleOfLine(1), 0);
    // Nothing of the failed load reached the title list or the user.
    EXPECT_TRUE(recorder.titles.empty());
    EXPECT_TRUE(recorder.notices.empty());

    // The log takes the next file as if nothing had happened.
    log.load(dir.write("next.log", "LOG OUT\r\nnext\r\n"), recorder.callbacks());
    EXPECT_EQ(storedLines(log), (std::vector<std::string>{"LOG OUT", "next"}));
    EXPECT_EQ(log.titleCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Loads, ReadLogFailure, ::testing::ValuesIn(FailureCases),
                         testing::CaseName());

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
// lines are stored after the earlier ones, each in a buffer of its own.
TEST_P(ReadLogMemory, DropsTheLinesWithoutABufferAndSaysSoOnce) {
    TempDir dir;
    const std::string path = dir.write("five.log", "a\r\nb\r\nc\r\nd\r\ne\r\n");
    Log log(std::make_unique<FailingAllocator>(GetParam().fails));
    Recorder recorder;
    const LoadResult result = log.load(path, recorder.callbacks());
    EXPECT_EQ(storedLines(log), GetParam().expected);
    EXPECT_EQ(result.lines, log.lineCount());
    EXPECT_TRUE(result.linesLost);
    EXPECT_EQ(recorder.notices, std::vector<std::string>{OutOfMemory});
    std::set<const char*> buffers;
    for (int k = 1; k <= log.lineCount(); ++k)
        buffers.insert(log.line(k).data());
    EXPECT_EQ(buffers.size(), GetParam().expected.size());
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
    Log log(std::move(owned));
    Recorder recorder;
    log.load(dir.write("three.log", "a\r\nb\r\nc\r\n"), recorder.callbacks());
    log.load(dir.write("other.log", "x\r\ny\r\n"), recorder.callbacks());
    EXPECT_EQ(storedLines(log), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(allocator.calls, 3);
    EXPECT_TRUE(recorder.notices.empty());
}

struct ForgetCase {
    const char* name;
    void (Log::*forget)();
    int allocationsOfTheNextLoad; // for its two lines
};

class ForgetTheLog : public ::testing::TestWithParam<ForgetCase> {};

// Both leave an empty log that loads again; only releasing gives the buffers back, so that
// the next load must ask for new ones.
TEST_P(ForgetTheLog, LeavesAnEmptyLogThatLoadsAgain) {
    TempDir dir;
    auto owned = std::make_unique<FailingAllocator>([](int) { return false; });
    FailingAllocator& allocator = *owned;
    Log log(std::move(owned));
    Recorder recorder;
    const std::string path = dir.write("log.log", "LOG OUT\r\nbody\r\n");
    log.load(path, recorder.callbacks());
    ASSERT_TRUE(log.holdsTitles());
    (log.*GetParam().forget)();
    EXPECT_EQ(log.lineCount(), 0);
    EXPECT_EQ(log.titleCount(), 0);
    EXPECT_FALSE(log.holdsTitles());
    EXPECT_TRUE(log.titleExtent(1).empty());
    EXPECT_EQ(log.titleOfLine(1), 0);

    log.load(path, recorder.callbacks());
    EXPECT_EQ(storedLines(log), (std::vector<std::string>{"LOG OUT", "body"}));
    EXPECT_EQ(log.titleCount(), 1);
    EXPECT_EQ(allocator.calls, 2 + GetParam().allocationsOfTheNextLoad);
}

INSTANTIATE_TEST_SUITE_P(Ways, ForgetTheLog,
                         ::testing::Values(ForgetCase{"Clear", &Log::clear, 0},
                                           ForgetCase{"ReleaseLines", &Log::releaseLines, 2}),
                         testing::CaseName());

} // namespace
} // namespace kesto
