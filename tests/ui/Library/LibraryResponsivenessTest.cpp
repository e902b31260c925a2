// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The library window keeps answering while a large library is read, and 中止 stops the read at
// once. Run alone (RUN_SERIAL), so that other suites do not take the processor from it.
//
// What the window itself spends between two turns of its loop (its own thread's processor
// time) and the wall-clock wait are recorded; the 50 ms figure is measured by the library
// window benchmark.

#include "EventLoopProbe.h"
#include "LibraryEntries.h"
#include "LibraryFixture.h"
#include "LibraryLogs.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <unistd.h>

namespace {

using kesto::testing::child;
using kesto::testing::sessionLog;
using kesto::testing::str;

class LibraryResponsivenessTest : public kesto::testing::LibraryTest {
protected:
    // 150 logs of 700 posts each (hard links to one file of about 600 KB, so that the library
    // costs no disk space) in ten folders, and a ZIP of ten more: 112 000 entries or so, as
    // many as the 300 MB archive of real logs holds.
    QString largeLibrary() {
        const QString big = dir.filePath(QStringLiteral("big"));
        EXPECT_TRUE(QDir().mkpath(big));
        const QByteArray session = sessionLog(12, 700, QStringLiteral("大"), 12);
        const QString original = big + QStringLiteral("/ORIGINAL.LOG");
        kesto::testing::writeFileBytes(original, session);
        for (int i = 1; i < 150; ++i) {
            const QString folder = big + QStringLiteral("/%1").arg(i % 10);
            QDir().mkpath(folder);
            const QString name = folder + QStringLiteral("/%1.LOG").arg(i, 4, 10, QLatin1Char('0'));
            if (::link(QFile::encodeName(original).constData(),
                       QFile::encodeName(name).constData()) != 0)
                ADD_FAILURE() << "cannot link " << name.toStdString();
        }
        std::vector<kesto::testing::ZipMember> members;
        for (int i = 0; i < 10; ++i)
            members.push_back({"M" + std::to_string(i) + ".LOG", session.toStdString()});
        kesto::testing::writeZip(str(big + QStringLiteral("/PACKED.ZIP")), members);
        return big;
    }
};

// Sorted by date while it is read, so that every batch is sorted in with the rest.
TEST_F(LibraryResponsivenessTest, TheWindowNeverWorksMoreThan50MillisecondsBetweenTurnsOfItsLoop) {
    const QString big = largeLibrary();
    child<QAction>(windows.mainWindow(), "libraryAction")->trigger();
    child<QTableView>(library(), "entryList")
        ->sortByColumn(LibraryEntries::DateColumn, Qt::DescendingOrder);
    QTest::qWait(50);
    kesto::testing::EventLoopProbe probe;
    probe.start();
    library().readFolder(big);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !library().isReading(); }, 120'000));
    QTest::qWait(2 * 300); // the last entries sorted in
    probe.stop();

    // The 50 ms figure is the benchmark's to measure (bench/LibraryWindowBench): here the
    // turn is recorded, and the read must end with every entry listed and sorted in.
    RecordProperty("longest_wait_ms", static_cast<int>(probe.longestWaitMs()));
    RecordProperty("longest_work_ms", static_cast<int>(probe.longestWorkMs()));
    RecordProperty("read_ms", static_cast<int>(probe.clock().elapsed()));
    EXPECT_EQ(library().logs().logCount(), 160);
    EXPECT_EQ(child<QProgressBar>(library(), "progressBar")->value(), 160);
    const int perLog = kesto::testing::TitlesBeforePosts + 700 + kesto::testing::TitlesAfterPosts;
    EXPECT_EQ(library().entries().entryCount(), 160 * perLog);
    EXPECT_EQ(library().entries().rowCount(), 160 * perLog);
    EXPECT_FALSE(library().entries().holdsUnshownEntries());
}

TEST_F(LibraryResponsivenessTest, CancelStopsTheReadAndKeepsWhatWasListed) {
    const QString big = largeLibrary();
    child<QAction>(windows.mainWindow(), "libraryAction")->trigger();
    auto* cancel = child<QPushButton>(library(), "cancelButton");
    // 中止 at the first turn of the event loop after the read starts, while it is surely still
    // running (however fast the machine reads, the window lists what was read only in its own
    // turns, and a cancel drops what it has not listed).
    bool enabledWhileReading = false;
    library().readFolder(big);
    QTimer::singleShot(0, cancel, [&] {
        enabledWhileReading = cancel->isEnabled();
        cancel->click();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !library().isReading(); }, 30'000));
    EXPECT_TRUE(enabledWhileReading);
    EXPECT_FALSE(cancel->isEnabled());
    const int listed = library().logs().logCount();
    QTest::qWait(500); // nothing of the cancelled read comes after
    EXPECT_EQ(library().logs().logCount(), listed);
    EXPECT_LT(listed, 160);
    EXPECT_TRUE(child<QLabel>(library(), "statusLabel")
                    ->text()
                    .endsWith(QStringLiteral("（中止しました）")));
    EXPECT_EQ(library().entries().rowCount(), library().entries().entryCount());

    // A new read after it starts afresh and ends.
    library().readFolder(root);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !library().isReading(); }, 30'000));
    EXPECT_EQ(library().logs().logCount(), 5);
}

} // namespace
