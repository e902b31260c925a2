// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FolderSearch.h"

#include "LogTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace kesto {
namespace {

using testing::joinCrLf;
using testing::TempDir;

std::shared_ptr<const LineMatcher> matcherFor(const QString& text) {
    return makeLineMatcher(text, false).matcher;
}

QString q(const std::string& path) {
    return QString::fromStdString(path);
}

// A folder of `count` logs, each with `lines` lines holding "needle" once, on its first line.
std::string makeFolder(const TempDir& dir, const std::string& name, int count, int lines) {
    std::filesystem::create_directories(dir.path(name));
    const std::string body =
        joinCrLf(lines, [](int n) { return n == 1 ? "needle" : "hay hay hay hay"; });
    for (int i = 0; i < count; ++i)
        dir.write(name + "/" + std::to_string(100 + i) + ".log", body);
    return dir.path(name);
}

TEST(FolderSearch, StreamsHitsFailuresAndProgressThenFinishes) {
    TempDir dir;
    const std::string folder = makeFolder(dir, "logs", 5, 10);
    FolderSearch search;
    QSignalSpy started(&search, &FolderSearch::started);
    QSignalSpy hits(&search, &FolderSearch::hitsFound);
    QSignalSpy failed(&search, &FolderSearch::fileFailed);
    QSignalSpy progress(&search, &FolderSearch::progress);
    QSignalSpy finished(&search, &FolderSearch::finished);
    search.start({q(folder), q(dir.path("absent.log"))}, matcherFor("needle"));
    EXPECT_TRUE(search.isRunning());
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(search.isRunning());
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0][0].toInt(), 6);
    EXPECT_EQ(hits.size(), 5);
    const auto first = hits[0][0].value<HitBatch>();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first.matchingLines(), 1u);
    EXPECT_EQ(first.at(0).path, folder + "/100.log");
    EXPECT_EQ(first.at(0).lineNumber, 1);
    EXPECT_EQ(first.at(0).lineBytes, "needle");
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0][0].toString(), q(dir.path("absent.log")));
    EXPECT_EQ(failed[0][1].toString(), QStringLiteral("ファイルが見つかりません"));
    ASSERT_EQ(progress.size(), 6);
    EXPECT_EQ(progress.last()[0].toInt(), 6);
    EXPECT_EQ(progress.last()[1].toInt(), 6);
    const auto summary = finished[0][0].value<SearchSummary>();
    EXPECT_EQ(summary.matchingLines, 5u);
    EXPECT_FALSE(summary.cancelled);
}

// Past the limit, in file order, a file's hits are counted and not delivered.
TEST(FolderSearch, HitsPastTheLimitAreCountedOnly) {
    TempDir dir;
    const std::string folder = makeFolder(dir, "logs", 6, 10);
    for (const std::size_t limit : {std::size_t{0}, std::size_t{4}, std::size_t{100}}) {
        FolderSearch search;
        search.setDeliveredHitLimit(limit);
        QSignalSpy hits(&search, &FolderSearch::hitsFound);
        QSignalSpy finished(&search, &FolderSearch::finished);
        search.start({q(folder)}, matcherFor("needle"));
        ASSERT_TRUE(finished.wait(10000));
        ASSERT_EQ(hits.size(), 6) << limit;
        std::size_t delivered = 0;
        for (int file = 0; file < hits.size(); ++file) {
            const auto batch = hits[file][0].value<HitBatch>();
            EXPECT_EQ(batch.matchingLines(), 1u);
            EXPECT_EQ(batch.size(), static_cast<std::size_t>(file) < limit ? 1u : 0u)
                << limit << " " << file;
            if (!batch.empty()) {
                EXPECT_EQ(batch.at(0).path, folder + "/" + std::to_string(100 + file) + ".log");
            }
            delivered += batch.size();
        }
        EXPECT_EQ(delivered, std::min<std::size_t>(limit, 6));
        EXPECT_EQ(finished[0][0].value<SearchSummary>().matchingLines, 6u);
    }
}

TEST(FolderSearch, ASecondSearchCancelsTheFirst) {
    TempDir dir;
    const std::string big = makeFolder(dir, "big", 300, 3000);
    const std::string small = makeFolder(dir, "small", 2, 5);
    FolderSearch search;
    QSignalSpy hits(&search, &FolderSearch::hitsFound);
    QSignalSpy finished(&search, &FolderSearch::finished);
    search.start({q(big)}, matcherFor("needle"));
    search.start({q(small)}, matcherFor("needle"));
    ASSERT_TRUE(finished.wait(10000));
    QTest::qWait(50); // anything of the first search would have arrived by now
    ASSERT_EQ(finished.size(), 1);
    for (const QList<QVariant>& signal : hits)
        EXPECT_TRUE(signal[0].value<HitBatch>().path().starts_with(small))
            << signal[0].value<HitBatch>().path();
    EXPECT_EQ(hits.size(), 2);
}

TEST(FolderSearch, CancelStopsDeliveryAndTheWorkers) {
    TempDir dir;
    const std::string big = makeFolder(dir, "big", 300, 3000);
    QElapsedTimer sinceCancel;
    {
        FolderSearch search;
        QSignalSpy progress(&search, &FolderSearch::progress);
        QSignalSpy finished(&search, &FolderSearch::finished);
        search.start({q(big)}, matcherFor("needle"));
        // Cancelled at once, while the workers surely still read (the batched pool gets through
        // 300 files quickly enough to be done before a first progress signal is waited for).
        QCoreApplication::processEvents();
        search.cancel();
        EXPECT_FALSE(search.isRunning());
        const qsizetype seen = progress.size();
        QTest::qWait(100);
        EXPECT_EQ(progress.size(), seen);
        EXPECT_LT(seen, 300);
        EXPECT_EQ(finished.size(), 0);
        sinceCancel.start();
        // the destructor waits for the workers: they stop within a line, not after 300 files
    }
    EXPECT_LT(sinceCancel.elapsed(), 2000);
}

// Closing the window (or the program) while a worker reads a file of one endless line, here
// 64 GiB of NUL bytes in a sparse file: the search object goes within 100 ms, its workers
// with it.
TEST(FolderSearch, GoesAtOnceWhileAWorkerReadsAnEndlessLine) {
    TempDir dir;
    const std::string endless = dir.path("endless.log");
    const int fd = ::open(endless.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{64} << 30), 0);
    ::close(fd);
    auto search = std::make_unique<FolderSearch>();
    QSignalSpy started(search.get(), &FolderSearch::started);
    search->start({q(endless)}, matcherFor("needle"));
    ASSERT_TRUE(started.wait(5000));
    QTest::qWait(200); // well into the file
    QElapsedTimer timer;
    timer.start();
    search.reset();
    EXPECT_LT(timer.elapsed(), 100);
}

} // namespace
} // namespace kesto
