// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The folder search in the window: which files it reads, unreadable files listed, hits
// streamed in file order, cancel and a second search stopping the workers, and a window that
// keeps answering while the workers run.

#include "FolderSearch.h"

#include "IoError.h"
#include "SearchFixture.h"
#include "TimingScale.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>
#include <unistd.h>

namespace {

using kesto::testing::child;
using kesto::testing::fileBytesOrEmpty;
using kesto::testing::joinCrLf;

// Threads of this process that carry no name of their own: the main thread and the threads
// the search starts. Qt's own threads (and those it starts lazily) are named.
int unnamedThreadCount() {
    // A thread may end between the listing and the read.
    auto nameOf = [](const QString& task) {
        return fileBytesOrEmpty(QStringLiteral("/proc/self/task/%1/comm").arg(task));
    };
    const QByteArray mainName = nameOf(QString::number(::getpid()));
    int count = 0;
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (nameOf(task) == mainName)
            ++count;
    return count;
}

class FolderSearchTest : public kesto::testing::SearchTest {
protected:
    QString countText() const { return child<QLabel>(search(), "hitCount")->text(); }
    QProgressBar& progress() const { return *child<QProgressBar>(search(), "progressBar"); }
};

TEST_F(FolderSearchTest, ReadsTheLogFilesBelowTheFolderInPathOrderAndListsTheUnreadable) {
    if (kesto::testing::rerunUnprivileged())
        return;
    const QByteArray withHit = joinCrLf<QByteArray>({"0001)=J TITLE 0001", "hit here"});
    write("logs/b.txt", withHit);
    write("logs/a.LOG", withHit);
    write("logs/c.dat", withHit);     // not a log name: not read
    write("logs/sub/d.Log", withHit); // any depth, any case
    const QString locked = write("logs/e.LOG", withHit);
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));

    run(QStringLiteral("hit"), SearchWindow::Scope::Folder, false, folder.filePath("logs"));

    QStringList files;
    for (int row = 0; row < search().results().rowCount(); ++row)
        files << cell(row, SearchResults::FileColumn);
    EXPECT_EQ(files, (QStringList{"a.LOG", "b.txt", "sub/d.Log"}));
    EXPECT_EQ(cell(0, SearchResults::TitleColumn), QStringLiteral("TITLE 0001"));
    EXPECT_EQ(cell(0, SearchResults::LineNumberColumn), QStringLiteral("2"));

    auto* errors = child<QTreeWidget>(search(), "errorList");
    EXPECT_TRUE(errors->isVisible());
    ASSERT_EQ(errors->topLevelItemCount(), 1);
    EXPECT_EQ(errors->topLevelItem(0)->text(0), QStringLiteral("e.LOG"));
    EXPECT_EQ(errors->topLevelItem(0)->text(1),
              QString::fromStdString(kesto::ioErrorText(5)) + QStringLiteral("。"));
    EXPECT_EQ(countText(), QStringLiteral("該当 3 行　4 ファイルを検索しました"));
    EXPECT_EQ(progress().value(), 4);
    EXPECT_EQ(progress().maximum(), 4);
}

TEST_F(FolderSearchTest, CancelStopsTheWorkersAndNothingArrivesAfterIt) {
    // Searching all of it would take seconds (the copies are hard links: made at once).
    constexpr int Copies = 12000;
    const QString logs = archive(Copies);
    const int threadsBefore = unnamedThreadCount();
    // Folded, so that every line is decoded and normalised: the slow kind of search.
    start(QStringLiteral("の"), SearchWindow::Scope::Folder, true, logs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress().value() > 0; }, 10000));
    EXPECT_GT(unnamedThreadCount(), threadsBefore);

    child<QPushButton>(search(), "cancelButton")->click();
    EXPECT_FALSE(search().isSearching());
    EXPECT_FALSE(child<QPushButton>(search(), "cancelButton")->isEnabled());
    EXPECT_TRUE(countText().startsWith(QStringLiteral("中止しました")));
    const int rows = search().results().rowCount();
    const int done = progress().value();
    EXPECT_GT(rows, 0); // the hits of the files done came while the search ran
    EXPECT_LT(done, Copies / 2);

    EXPECT_TRUE(QTest::qWaitFor([&] { return unnamedThreadCount() <= threadsBefore; },
                                500 * kesto::testing::TimingScale))
        << unnamedThreadCount() << " threads, " << threadsBefore << " before the search";
    QTest::qWait(100);
    EXPECT_EQ(search().results().rowCount(), rows);
    EXPECT_EQ(progress().value(), done);
}

TEST_F(FolderSearchTest, ASecondSearchCancelsTheFirst) {
    const QString logs = archive(3000);
    write("small/one.LOG", joinCrLf<QByteArray>({"0001)=J TITLE 0001", "needle"}));

    start(QStringLiteral("の"), SearchWindow::Scope::Folder, true, logs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return search().results().rowCount() > 0; }, 10000));
    run(QStringLiteral("needle"), SearchWindow::Scope::Folder, false, folder.filePath("small"));

    QTest::qWait(200); // anything the first search still had on its way would come now
    ASSERT_EQ(search().results().rowCount(), 1);
    EXPECT_EQ(cell(0, SearchResults::FileColumn), QStringLiteral("one.LOG"));
    EXPECT_EQ(countText(), QStringLiteral("該当 1 行　1 ファイルを検索しました"));
}

} // namespace
