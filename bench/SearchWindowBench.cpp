// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The folder search in the search window against `kesto-index --search` on the same archive of
// 300 MB of session logs, and the longest time the window's event loop waited while it ran.
//
// The window's time runs from the press of its search button to the last hit listed and the
// final count shown; the command line's from its start to its exit, its output thrown away.
// Counters: window_s, cli_s, window_to_cli (target at most 1.3), longest_wait_ms (target at
// most 50; it holds the time the system gave other programs too) and longest_work_ms (the
// window thread's own processor time between two turns of its loop).

#include "EventLoopProbe.h"
#include "SearchWindow.h"
#include "WindowBenchArchive.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double commandLineSeconds(const QString& text, bool folded, const QString& folder) {
    QStringList arguments{QStringLiteral("--search"), text};
    if (folded)
        arguments << QStringLiteral("--fold");
    arguments << folder;
    return kesto::bench::kestoIndexSeconds(arguments);
}

struct WindowRun {
    double seconds = 0;
    qint64 longestWaitMs = 0; // wall clock between two turns of the event loop
    double longestWorkMs = 0; // the window thread's own processor time between two turns
};

WindowRun windowSeconds(SearchWindow& window, const QString& text, bool folded,
                        const QString& folder) {
    window.findChild<QLineEdit*>(QStringLiteral("searchText"))->setText(text);
    window.findChild<QCheckBox*>(QStringLiteral("foldOption"))->setChecked(folded);
    window.findChild<QLineEdit*>(QStringLiteral("folderPath"))->setText(folder);
    QApplication::processEvents();

    WindowRun run;
    kesto::testing::EventLoopProbe probe;
    probe.start();
    window.findChild<QPushButton*>(QStringLiteral("searchButton"))->click();
    while (window.isSearching())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    run.seconds = static_cast<double>(probe.clock().nsecsElapsed()) / 1e9;
    probe.stop();
    run.longestWaitMs = probe.longestWaitMs();
    run.longestWorkMs = probe.longestWorkMs();
    return run;
}

// Arguments: folded (0 or 1), and which text: 0 a rare word, 1 a syllable on most lines.
void windowFolderSearchAgainstCommandLine(benchmark::State& state) {
    const QString& folder = kesto::bench::windowBenchArchive();
    if (folder.isEmpty()) {
        state.SkipWithError("the Aozora texts are missing");
        return;
    }
    const bool folded = state.range(0) != 0;
    const QString text = state.range(1) == 0 ? QStringLiteral("ロンドン") : QStringLiteral("の");
    SearchWindow window;
    window.openFor(SearchWindow::Scope::Folder);
    QApplication::processEvents();
    commandLineSeconds(text, folded, folder); // the archive into the page cache

    double windowTotal = 0;
    double cliTotal = 0;
    qint64 longest = 0;
    double longestWork = 0;
    for (auto _ : state) {
        const WindowRun run = windowSeconds(window, text, folded, folder);
        const double cli = commandLineSeconds(text, folded, folder);
        state.SetIterationTime(run.seconds);
        windowTotal += run.seconds;
        cliTotal += cli;
        longest = std::max(longest, run.longestWaitMs);
        longestWork = std::max(longestWork, run.longestWorkMs);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["window_s"] = windowTotal / runs;
    state.counters["cli_s"] = cliTotal / runs;
    state.counters["window_to_cli"] = windowTotal / cliTotal;
    state.counters["longest_wait_ms"] = static_cast<double>(longest);
    state.counters["longest_work_ms"] = longestWork;
    window.close();
}

BENCHMARK(windowFolderSearchAgainstCommandLine)
    ->ArgNames({"folded", "common"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The resident set of this process in MiB, from /proc/self/statm (its second field, pages).
double residentMib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// Runs one folder search in the window to its end; while it runs, the largest resident size
// seen every 20 ms goes into `peak`.
void searchToTheEnd(SearchWindow& window, const QString& text, const QString& folder,
                    double& peak) {
    window.findChild<QLineEdit*>(QStringLiteral("searchText"))->setText(text);
    window.findChild<QCheckBox*>(QStringLiteral("foldOption"))->setChecked(false);
    window.findChild<QLineEdit*>(QStringLiteral("folderPath"))->setText(folder);
    QTimer sampler;
    sampler.setInterval(20);
    QObject::connect(&sampler, &QTimer::timeout, [&peak] { peak = std::max(peak, residentMib()); });
    sampler.start();
    window.findChild<QPushButton*>(QStringLiteral("searchButton"))->click();
    while (window.isSearching())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    sampler.stop();
    peak = std::max(peak, residentMib());
}

// Lets the window's loop run for `ms` milliseconds (the hits of the search before are given
// back in the background meanwhile).
void idle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The resident size of the window's process around a search of millions of hits (a syllable
// on most lines of the archive): before it, the most while it runs, once it has ended (the
// first 100 000 hits listed), and once its results are gone (a search that finds nothing
// replaced them). Counters in MiB: before_mib, peak_mib, listed_mib, gone_mib.
void windowMemoryAroundMillionsOfHits(benchmark::State& state) {
    const QString& folder = kesto::bench::windowBenchArchive();
    if (folder.isEmpty()) {
        state.SkipWithError("the Aozora texts are missing");
        return;
    }
    SearchWindow window;
    window.openFor(SearchWindow::Scope::Folder);
    QApplication::processEvents();
    commandLineSeconds(QStringLiteral("の"), false, folder); // the archive into the page cache
    double before = 0;
    double peak = 0;
    double listed = 0;
    double gone = 0;
    for (auto _ : state) {
        before = residentMib();
        peak = before;
        searchToTheEnd(window, QStringLiteral("の"), folder, peak);
        idle(1000);
        listed = residentMib();
        state.SetLabel(window.findChild<QLabel*>(QStringLiteral("hitCount"))->text().toStdString());
        double unused = 0;
        searchToTheEnd(window, QStringLiteral("存在しない語"), folder, unused);
        idle(2000);
        gone = residentMib();
    }
    state.counters["before_mib"] = before;
    state.counters["peak_mib"] = peak;
    state.counters["listed_mib"] = listed;
    state.counters["gone_mib"] = gone;
    window.close();
}

BENCHMARK(windowMemoryAroundMillionsOfHits)->Unit(benchmark::kSecond)->Iterations(2);

} // namespace
