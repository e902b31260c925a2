// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SearchRun.h"

#include "Archive.h"
#include "Library.h"
#include "LogTestSupport.h"
#include "TimingScale.h"
#include "ZipWriter.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace kesto {
namespace {

using testing::joinCrLf;
using testing::TempDir;

std::shared_ptr<const LineMatcher> matcherFor(const QString& text, bool folded = false) {
    MatcherOrProblem made = makeLineMatcher(text, folded);
    if (!made.matcher)
        throw std::runtime_error(made.problem.toStdString());
    return made.matcher;
}

struct Collected {
    std::vector<FileResult> files;
    std::vector<WalkFailure> walkFailures;
    std::size_t announced = 0;
    SearchSummary summary;
};

Collected search(const std::vector<std::string>& paths, const LineMatcher& matcher,
                 unsigned workers = 4) {
    Collected collected;
    SearchCallbacks callbacks;
    callbacks.started = [&](std::size_t files) { collected.announced = files; };
    callbacks.walkFailed = [&](const WalkFailure& f) { collected.walkFailures.push_back(f); };
    callbacks.fileDone = [&](FileResult&& r) { collected.files.push_back(std::move(r)); };
    const std::atomic<bool> cancel{false};
    collected.summary = runSearch(paths, matcher, callbacks, cancel, workers);
    return collected;
}

// Lines: 1 intro, 2 title 1 "LOG OUT", 3 body, 4 title 2, 5 body.
const std::string TwoTitles = "intro A\r\nLOG OUT\r\nsay A\r\nLOG OUT\r\n\x83\x41 A\r\n";

TEST(SearchRun, HitsNameTheTitleTheLineAndTheMatch) {
    TempDir dir;
    const std::string path = dir.write("one.log", TwoTitles);
    const Collected c = search({path}, *matcherFor("A"));
    ASSERT_EQ(c.files.size(), 1u);
    const std::vector<SearchHit>& hits = c.files[0].hits;
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].titleNumber, 0);
    EXPECT_EQ(hits[0].titleText, "");
    EXPECT_EQ(hits[0].lineNumber, 1);
    EXPECT_EQ(hits[0].offset, 6u);
    EXPECT_EQ(hits[1].titleNumber, 1);
    // ＞＞＞ ログアウト ＜＜＜, the display text of a logout line
    EXPECT_EQ(hits[1].titleText,
              "\x81\x84\x81\x84\x81\x84 \x83\x8d\x83\x4f\x83\x41\x83\x45\x83\x67 "
              "\x81\x83\x81\x83\x81\x83");
    EXPECT_EQ(hits[1].lineNumber, 3);
    // ア A: the A inside ア (83 41) is not a match, the one after the blank is
    EXPECT_EQ(hits[2].titleNumber, 2);
    EXPECT_EQ(hits[2].lineNumber, 5);
    EXPECT_EQ(hits[2].offset, 3u);
    EXPECT_EQ(hits[2].length, 1u);
    EXPECT_EQ(hits[2].lineBytes, "\x83\x41 A");
    EXPECT_EQ(hits[2].path, path);
    EXPECT_EQ(c.summary.matchingLines, 3u);
    EXPECT_EQ(c.summary.files, 1u);
}

// The lines are searched block by block as the file is read. A numbered title at the end of
// the first block of 64 KB takes its text from the line two below it, which only the next
// block brings: a hit on it still names the title as the whole log does.
TEST(SearchRun, AHitAtTheEndOfABlockNamesItsTitleAsTheWholeLogDoes) {
    TempDir dir;
    std::string text;
    while (text.size() + 100 <= 65500)
        text += std::string(98, 'x') + "\r\n";
    text += "#1/1 PCS12345 92/1/5 21:15\r\n"; // ends just before byte 65 536
    text += "----------------------------------------\r\n";
    text += "the subject\r\nbody PCS12345\r\n";
    ASSERT_LT(text.find("#1/1"), 65536u - 28);
    const std::string path = dir.write("block.log", text);
    Log whole;
    whole.load(path);
    ASSERT_EQ(whole.titleCount(), 1);
    const std::string titleText = whole.title(1).displayText;
    ASSERT_NE(titleText.find("the subject"), std::string::npos);

    const Collected c = search({path}, *matcherFor("PCS12345"));
    ASSERT_EQ(c.files.size(), 1u);
    const std::vector<SearchHit>& hits = c.files[0].hits;
    ASSERT_EQ(hits.size(), 2u);
    for (const SearchHit& hit : hits) {
        EXPECT_EQ(hit.titleNumber, 1);
        EXPECT_EQ(hit.titleText, titleText) << "line " << hit.lineNumber;
    }
}

// A member whose bytes turn out damaged only at its end (a stored member's checksum) had its
// first blocks searched already: the member is a failure with no hits.
TEST(SearchRun, AReadThatFailsAfterItsFirstBlocksLeavesNoHits) {
    TempDir dir;
    const std::string zip = dir.path("damaged.zip");
    const std::string log = joinCrLf(3000, [](int) { return std::string(60, 'x') + " hit"; });
    testing::writeZip(zip, {{"DAMAGED.LOG", log}}, {/*stored=*/true});
    std::ifstream in(zip, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t middle = bytes.find(std::string(60, 'x'), bytes.size() / 2);
    ASSERT_NE(middle, std::string::npos);
    bytes[middle] = 'y'; // the checksum no longer holds
    dir.write("damaged.zip", bytes);

    const Collected c = search({zip}, *matcherFor("hit"));
    ASSERT_EQ(c.files.size(), 1u);
    EXPECT_TRUE(c.files[0].failure.has_value());
    EXPECT_TRUE(c.files[0].hits.empty());
    EXPECT_EQ(c.files[0].matchingLines, 0u);
    EXPECT_EQ(c.summary.matchingLines, 0u);
}

TEST(SearchRun, SearchesTheStoredLinesOnly) {
    TempDir dir;
    // byte 256 of a long line and line 12000 are not stored, so they are not searched
    const std::string longLine = std::string(255, 'x') + "QQ\r\n";
    const std::string many = joinCrLf(11999, [](int) { return "x"; }) + "QQ\r\n";
    const Collected c = search({dir.write("long.log", longLine), dir.write("many.log", many),
                                dir.write("ok.log", "QQ\r\n")},
                               *matcherFor("QQ"));
    ASSERT_EQ(c.files.size(), 3u);
    EXPECT_TRUE(c.files[0].hits.empty());
    EXPECT_TRUE(c.files[1].hits.empty());
    EXPECT_EQ(c.files[2].hits.size(), 1u);
}

TEST(SearchRun, ResultsComeInFileOrderAndFailuresInTheirPlace) {
    TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 60; ++i) {
        // files of very different sizes, so that workers finish out of order
        const int lines = (i % 7) * 1500 + 1;
        paths.push_back(dir.write("f" + std::to_string(i) + ".log", joinCrLf(lines, [i](int n) {
                                      return n == 1 ? "file " + std::to_string(i) : "line";
                                  })));
    }
    paths.insert(paths.begin() + 17, dir.path("absent.log"));
    const Collected c = search(paths, *matcherFor("file"), 8);
    ASSERT_EQ(c.files.size(), paths.size());
    ASSERT_EQ(c.announced, paths.size());
    for (std::size_t i = 0; i < c.files.size(); ++i) {
        EXPECT_EQ(c.files[i].fileIndex, i);
        EXPECT_EQ(c.files[i].path, paths[i]);
        if (i == 17) {
            EXPECT_EQ(c.files[i].failure, "ファイルが見つかりません");
            EXPECT_TRUE(c.files[i].hits.empty());
        } else {
            ASSERT_EQ(c.files[i].hits.size(), 1u) << i;
            const int number = static_cast<int>(i < 17 ? i : i - 1);
            EXPECT_EQ(c.files[i].hits[0].lineBytes, "file " + std::to_string(number));
        }
    }
    EXPECT_EQ(c.summary.failedFiles, 1u);
    EXPECT_EQ(c.summary.matchingLines, 60u);
    EXPECT_FALSE(c.summary.cancelled);
}

// Results heavy enough that a batch comes back in several parts and more is made than may wait
// (600 results of 64 KiB, a slow start on the caller's side), one in fifty failing in prepare:
// each comes whole, once, in file order, the failures in their place, with one worker or many.
TEST(SearchRun, HeavyResultsComeWholeInFileOrderAndFailuresInTheirPlace) {
    TempDir dir;
    std::filesystem::create_directories(dir.path("heavy"));
    for (int i = 0; i < 600; ++i)
        dir.write("heavy/" + std::to_string(1000 + i) + ".log", "line A\r\n");
    const auto matcher = matcherFor("A");
    const auto heavyText = [](std::size_t fileIndex) {
        return std::string(64 * 1024, static_cast<char>('a' + fileIndex % 26));
    };
    for (const unsigned workers : {1u, 3u, 8u}) {
        SCOPED_TRACE(workers);
        SearchCallbacks callbacks;
        callbacks.prepare = [&](FileResult& result) {
            if (result.fileIndex % 50 == 7)
                throw std::runtime_error("prepare failed");
            result.prepared = heavyText(result.fileIndex);
        };
        std::vector<FileResult> files;
        callbacks.fileDone = [&](FileResult&& result) {
            if (files.size() < 20)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            files.push_back(std::move(result));
        };
        const std::atomic<bool> cancel{false};
        const SearchSummary summary =
            runSearch({dir.path("heavy")}, *matcher, callbacks, cancel, workers);
        EXPECT_FALSE(summary.cancelled);
        EXPECT_EQ(summary.failedFiles, 12u);
        ASSERT_EQ(files.size(), 600u);
        for (std::size_t i = 0; i < files.size(); ++i) {
            ASSERT_EQ(files[i].fileIndex, i);
            ASSERT_EQ(files[i].path, dir.path("heavy/" + std::to_string(1000 + i) + ".log"));
            if (i % 50 == 7) {
                ASSERT_EQ(files[i].failure, "prepare failed");
                ASSERT_TRUE(files[i].prepared.empty());
            } else {
                ASSERT_FALSE(files[i].failure) << *files[i].failure;
                ASSERT_EQ(files[i].prepared, heavyText(i));
                ASSERT_EQ(files[i].hits.size(), 1u);
            }
        }
    }
}

TEST(SearchRun, CancelStopsTheWorkersAtOnce) {
    TempDir dir;
    std::filesystem::create_directories(dir.path("many"));
    const std::string body = joinCrLf(3000, [](int) { return "some line of text"; });
    for (int i = 0; i < 400; ++i)
        dir.write("many/" + std::to_string(1000 + i) + ".log", body);
    const auto matcher = matcherFor("text");
    std::atomic<bool> cancel{false};
    std::size_t delivered = 0;
    SearchCallbacks callbacks;
    callbacks.fileDone = [&](FileResult&&) {
        if (++delivered == 3)
            cancel = true;
    };
    const SearchSummary summary = runSearch({dir.path("many")}, *matcher, callbacks, cancel, 4);
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(delivered, 3u);
    EXPECT_EQ(summary.filesDone, 3u);
    EXPECT_EQ(summary.files, 400u);

    // A search cancelled before it starts reads nothing.
    std::size_t none = 0;
    callbacks.fileDone = [&](FileResult&&) { ++none; };
    EXPECT_TRUE(runSearch({dir.path("many")}, *matcher, callbacks, cancel, 4).cancelled);
    EXPECT_EQ(none, 0u);
}

// A file of one endless line (here 64 GiB of NUL bytes, a sparse file that takes no room) has
// no line end at which to look at the cancel flag: the read itself must stop.
std::string endlessLine(const TempDir& dir) {
    const std::string path = dir.path("endless.log");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const bool made = fd >= 0 && ::ftruncate(fd, off_t{64} << 30) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!made)
        throw std::runtime_error("cannot make a sparse file");
    return path;
}

TEST(SearchRun, CancelStopsAWorkerInTheMiddleOfAnEndlessLine) {
    TempDir dir;
    const std::string endless = endlessLine(dir);
    const auto matcher = matcherFor("A");
    std::atomic<bool> cancel{false};
    std::chrono::steady_clock::time_point cancelledAt;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancelledAt = std::chrono::steady_clock::now();
        cancel = true;
    });
    const SearchSummary summary = runSearch({endless}, *matcher, {}, cancel, 2);
    const auto returnedAt = std::chrono::steady_clock::now();
    canceller.join();
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(summary.filesDone, 0u);
    // The workers are joined before runSearch returns: they have stopped reading too.
    EXPECT_LT(returnedAt - cancelledAt, std::chrono::milliseconds(100));

    // The same for a file searched on its own.
    const std::atomic<bool> raised{true};
    const auto start = std::chrono::steady_clock::now();
    const FileResult alone = searchFile(endless, 0, *matcher, raised);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_TRUE(alone.hits.empty());
    EXPECT_FALSE(alone.failure);
}

// A member of one endless line that inflates past the most bytes read from a member (64 MiB
// from a few hundred KB): the read of it must stop at a cancel, not run on to its end.
const std::string& endlessMemberZip() {
    static const TempDir dir;
    static const std::string path = [] {
        const std::string zip = dir.path("endless.zip");
        testing::writeZip(zip, {{"ENDLESS.LOG", std::string(MaxMemberBytes + 1, 'x')}});
        return zip;
    }();
    return path;
}

// Each way a member is read, run until `cancel`; returns whether it gave up (nothing read).
struct MemberReading {
    const char* name;
    std::function<bool(const std::string& zip, const std::atomic<bool>& cancel)> read;
};

const MemberReading MemberReadings[] = {
    {"the search's workers",
     [](const std::string& zip, const std::atomic<bool>& cancel) {
         const auto matcher = matcherFor("A");
         return runSearch({zip}, *matcher, {}, cancel, 2).cancelled;
     }},
    {"the library's workers",
     [](const std::string& zip, const std::atomic<bool>& cancel) {
         std::size_t delivered = 0;
         LibraryCallbacks callbacks;
         callbacks.logDone = [&](LibraryLog&&) { ++delivered; };
         readLibrary({zip}, callbacks, cancel, 2);
         return delivered == 0;
     }},
    {"a member opened on its own",
     [](const std::string& zip, const std::atomic<bool>& cancel) {
         Log log;
         SourceRead read;
         read.stop = [&cancel] { return cancel.load(); };
         loadLogSource(log, {zip, std::string("ENDLESS.LOG")}, {}, read);
         return cancel.load();
     }},
};

TEST(SearchRun, CancelStopsAReadInsideAnArchiveMemberWithinATenthOfASecond) {
    using Clock = std::chrono::steady_clock;
    const std::string& zip = endlessMemberZip();
    const auto cancelAfter = std::chrono::milliseconds(20);
    const auto bound = std::chrono::milliseconds(100) * kesto::testing::TimingScale;
    // Read to its end, the member takes longer than the cancel and the bound together, or the
    // test shows nothing (the sanitizers' bound is longer than any read).
    {
        const auto start = Clock::now();
        Log log;
        EXPECT_TRUE(loadLogSource(log, {zip, std::string("ENDLESS.LOG")}).linesCut);
        if (kesto::testing::TimingScale == 1) {
            EXPECT_GT(Clock::now() - start, cancelAfter + bound);
        }
    }
    for (const MemberReading& reading : MemberReadings) {
        SCOPED_TRACE(reading.name);
        std::atomic<bool> cancel{false};
        Clock::time_point cancelledAt;
        std::thread canceller([&] {
            std::this_thread::sleep_for(cancelAfter);
            cancelledAt = Clock::now();
            cancel = true;
        });
        const bool gaveUp = reading.read(zip, cancel);
        const auto returnedAt = Clock::now();
        canceller.join();
        EXPECT_TRUE(gaveUp);
        // The workers are joined before the read returns: they have stopped reading too.
        EXPECT_LT(returnedAt - cancelledAt, bound);
    }
}

TEST(SearchRun, FoldedSearchFindsTheOtherWidths) {
    TempDir dir;
    // ｶﾞｲﾄﾞ (B6 DE B2 C4 DE), ガイド (83 4B 83 43 83 68)
    const std::string path =
        dir.write("kana.log", "\xb6\xde\xb2\xc4\xde\r\n\x83\x4b\x83\x43\x83\x68\r\n");
    const Collected c = search({path}, *matcherFor(QStringLiteral("ｶﾞｲﾄﾞ"), true));
    ASSERT_EQ(c.files.size(), 1u);
    ASSERT_EQ(c.files[0].hits.size(), 2u);
    EXPECT_EQ(c.files[0].hits[1].length, 6u);
}

} // namespace
} // namespace kesto
