// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's read: every log reaches it before the read is said to be over, in the walk's
// order, with what the workers prepared for the entries pane; the end is told once, and not
// after the workers have gone but as soon as the last log is handed over.

#include "LibraryReading.h"

#include "LibraryEntries.h"
#include "LibraryFixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <vector>

namespace {

struct ReadCase {
    const char* name;
    int logs;
};

class LibraryReadingCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(LibraryReadingCases, EveryLogComesBeforeTheEndWhichIsToldOnce) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (int n = 0; n < GetParam().logs; ++n)
        kesto::testing::writeFileBytes(
            folder.filePath(QStringLiteral("S%1.LOG").arg(n, 3, 10, QLatin1Char('0'))),
            kesto::testing::sessionLog(1 + n % 28, 3, QStringLiteral("会%1").arg(n)));

    LibraryReading reading;
    std::vector<kesto::LibraryLog> taken;
    int finishedCount = 0;
    bool cancelled = true;
    std::size_t takenAtFinish = 0;
    QObject::connect(&reading, &LibraryReading::logsRead, [&] {
        for (kesto::LibraryLog& log : reading.takeLogs())
            taken.push_back(std::move(log));
    });
    QEventLoop loop;
    QObject::connect(&reading, &LibraryReading::finished, [&](bool wasCancelled) {
        ++finishedCount;
        cancelled = wasCancelled;
        takenAtFinish = taken.size();
        loop.quit();
    });
    reading.start({QFile::encodeName(folder.path()).toStdString()});
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    // Long enough for the read's own thread to end and for a second end, were one sent, to
    // arrive.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    EXPECT_EQ(finishedCount, 1);
    EXPECT_FALSE(cancelled);
    EXPECT_FALSE(reading.isRunning());
    ASSERT_EQ(takenAtFinish, static_cast<std::size_t>(GetParam().logs));
    ASSERT_EQ(taken.size(), takenAtFinish);
    for (std::size_t n = 0; n < taken.size(); ++n) {
        EXPECT_EQ(taken[n].walkIndex, n);
        ASSERT_FALSE(taken[n].failure) << *taken[n].failure;
        ASSERT_FALSE(taken[n].entries.empty());
        EXPECT_EQ(taken[n].prepared, LibraryEntries::prepareTexts(taken[n].entries)) << "log " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Logs, LibraryReadingCases,
                         ::testing::Values(ReadCase{"NoLog", 0}, ReadCase{"OneLog", 1},
                                           ReadCase{"ManyLogs", 60}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
