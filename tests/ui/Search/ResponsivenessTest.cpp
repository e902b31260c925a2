// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window keeps answering while the workers search: its event loop is probed while a folder
// search streams hits as fast as it can. Run alone (RUN_SERIAL), so that other suites do not
// take the processor from it.
//
// What the window itself spends between two turns of its loop is its own thread's processor
// time, and that is what is held to 50 ms. The wall-clock wait also holds whatever time the
// system gives to other programs (on a shared machine, 100 ms and more now and then), which
// no program can bound; it is recorded beside the result, and the benchmark reports it.

#include "EventLoopProbe.h"
#include "SearchFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <ctime>
#include <unistd.h>

namespace {

using kesto::testing::child;

class ResponsivenessTest : public kesto::testing::SearchTest {};

// The window's event loop is probed every 5 ms while the workers search 300 logs with a text
// found on most lines, so that hits stream in as fast as they can.
TEST_F(ResponsivenessTest, TheWindowNeverWorksMoreThan50MillisecondsBetweenTurnsOfItsLoop) {
    const QString logs = archive(300); // 300 logs of about 290 KB
    child<QAction>(mainWindow(), "searchFolderAction")->trigger();
    QTest::qWait(50); // the window's first showing is done before the probe starts
    kesto::testing::EventLoopProbe probe;
    probe.start();
    start(QStringLiteral("の"), SearchWindow::Scope::Folder, false, logs);
    ASSERT_TRUE(finish(60));
    probe.stop();

    EXPECT_LE(probe.longestWorkMs(), 50.0)
        << "most the window's thread worked between two turns, ms";
    RecordProperty("longest_wait_ms", static_cast<int>(probe.longestWaitMs()));
    RecordProperty("longest_work_ms", static_cast<int>(probe.longestWorkMs()));
    EXPECT_EQ(child<QProgressBar>(search(), "progressBar")->value(), 300);
    EXPECT_EQ(search().results().rowCount(), static_cast<int>(SearchWindow::MaxListedHits));
    EXPECT_TRUE(child<QLabel>(search(), "hitCount")
                    ->text()
                    .endsWith(QStringLiteral("（最初の 100,000 行を表示）")))
        << child<QLabel>(search(), "hitCount")->text().toStdString();
}

} // namespace
