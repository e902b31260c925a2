// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The library window's own costs: a keystroke in the filter and a sort of 70 000 entries, an
// entry of a 3 MB log shown, the longest turn of its event loop while a library is read, and
// the read of a 300 MB library against `kesto-index --search` for a rare word on the same
// files. Every time is the window thread's, with the entries table painted after each step.
//
// Targets: keystroke at most 16 ms, sort at most 100 ms, show at most 5 ms, longest_work_ms
// and longest_wait_ms at most 50, window_to_search at most 1.0.

#include "AozoraLog.h"
#include "EventLoopProbe.h"
#include "LibraryEntries.h"
#include "LibraryLogs.h"
#include "LibraryWindow.h"
#include "LineTextArea.h"
#include "WindowBenchArchive.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <string>
#include <vector>

namespace {

bool writeFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
}

// A session of `posts` numbered posts whose subjects are pieces of real text, each with
// `bodyLines` lines of it, dated through the year.
std::string sessionOfPosts(const std::vector<std::string>& pieces, unsigned seed, int posts,
                           int bodyLines) {
    std::string log = " PCVAN\r\n";
    std::size_t next = seed * 7919u % pieces.size();
    for (int post = 1; post <= posts; ++post) {
        const int month = 1 + post % 12;
        const int day = 1 + post % 28;
        // Appended piece by piece: gcc 12 takes "text" + std::to_string(n) for overlapping
        // copies and warns.
        const auto add = [&log](std::string_view text, long number) {
            log += text;
            log += std::to_string(number);
        };
        add("#", post);
        add("/", posts);
        add(" PCS", 10000 + (seed * 31 + static_cast<unsigned>(post)) % 90000);
        add(" 9", seed % 10);
        add("/", month);
        add("/", day);
        log += " 21:15\r\n";
        log += "----------------------------------------\r\n";
        log += pieces[next++ % pieces.size()].substr(0, 40) + "\r\n";
        for (int line = 0; line < bodyLines; ++line)
            log += pieces[next++ % pieces.size()] + "\r\n";
    }
    return log + "LOG OUT\r\n";
}

// 100 logs of 700 posts: 70 200 entries. Written once for the run; empty when the Aozora
// texts are missing.
const QString& entryLibrary() {
    static QTemporaryDir folder;
    static const QString path = [] {
        const std::vector<std::string> pieces = kesto::bench::aozoraPieces(KESTO_AOZORA_DIR);
        if (pieces.empty() || !folder.isValid())
            return QString();
        const QString root = folder.filePath(QStringLiteral("entries"));
        for (unsigned n = 0; n < 100; ++n) {
            const QString year = QStringLiteral("%1/%2").arg(root).arg(1990 + n / 20);
            QDir().mkpath(year);
            if (!writeFile(QStringLiteral("%1/S%2.LOG").arg(year).arg(n, 3, 10, QLatin1Char('0')),
                           sessionOfPosts(pieces, n + 1, 700, 2)))
                return QString();
        }
        return root;
    }();
    return path;
}

struct ReadRun {
    double seconds = 0;
    qint64 longestWaitMs = 0;  // wall clock between two turns of the event loop
    double longestWorkMs = 0;  // the window thread's own processor time between two turns
    double windowThreadMs = 0; // the window thread's processor time over the whole read
};

ReadRun readInWindow(LibraryWindow& window, const QString& folder) {
    ReadRun run;
    kesto::testing::EventLoopProbe probe;
    probe.start();
    const double threadBefore = kesto::testing::threadMilliseconds();
    window.readFolder(folder);
    // Until every entry is listed: the read is over only once the window has taken it all.
    while (window.isReading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    run.seconds = static_cast<double>(probe.clock().nsecsElapsed()) / 1e9;
    run.windowThreadMs = kesto::testing::threadMilliseconds() - threadBefore;
    probe.stop();
    run.longestWaitMs = probe.longestWaitMs();
    run.longestWorkMs = probe.longestWorkMs();
    return run;
}

// The window with the entry library read, shown, for the filter and sort benchmarks.
LibraryWindow* readEntryWindow(benchmark::State& state) {
    const QString& folder = entryLibrary();
    if (folder.isEmpty()) {
        state.SkipWithError("the Aozora texts are missing");
        return nullptr;
    }
    static LibraryWindow* window = [&] {
        auto* made = new LibraryWindow;
        made->resize(1000, 640);
        made->openWindow();
        readInWindow(*made, folder);
        return made;
    }();
    return window;
}

// Typing a word into the filter, one keystroke at a time, then taking it out again: the
// time of each keystroke to the table painted. Arguments: folded, and the word (0 a word found
// in few titles, 1 a syllable found in many).
void libraryFilterKeystroke(benchmark::State& state) {
    LibraryWindow* window = readEntryWindow(state);
    if (!window)
        return;
    auto* filter = window->findChild<QLineEdit*>(QStringLiteral("filterText"));
    window->findChild<QCheckBox*>(QStringLiteral("filterFoldOption"))
        ->setChecked(state.range(0) != 0);
    const QString word = state.range(1) == 0 ? QStringLiteral("ロンドン") : QStringLiteral("のは");
    std::vector<QString> keystrokes;
    for (qsizetype length = 1; length <= word.size(); ++length)
        keystrokes.push_back(word.left(length));
    for (qsizetype length = word.size() - 1; length >= 0; --length)
        keystrokes.push_back(word.left(length));
    double longest = 0;
    double total = 0;
    for (auto _ : state) {
        for (const QString& text : keystrokes) {
            const double before = kesto::testing::threadMilliseconds();
            filter->setText(text);
            QApplication::processEvents();
            const double took = kesto::testing::threadMilliseconds() - before;
            longest = std::max(longest, took);
            total += took;
        }
    }
    state.counters["entries"] = window->entries().entryCount();
    state.counters["keystroke_ms"] =
        total / static_cast<double>(state.iterations() * keystrokes.size());
    state.counters["longest_keystroke_ms"] = longest;
}
BENCHMARK(libraryFilterKeystroke)
    ->ArgNames({"folded", "common"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Sorting every entry by a column (the argument), each way round, with the table painted.
void librarySort(benchmark::State& state) {
    LibraryWindow* window = readEntryWindow(state);
    if (!window)
        return;
    auto* table = window->findChild<QTableView*>(QStringLiteral("entryList"));
    const int column = static_cast<int>(state.range(0));
    double longest = 0;
    for (auto _ : state) {
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            const double before = kesto::testing::threadMilliseconds();
            // As a click on the header sorts (QTableView::sortByColumn would sort twice).
            table->horizontalHeader()->setSortIndicator(column, order);
            QApplication::processEvents();
            longest = std::max(longest, kesto::testing::threadMilliseconds() - before);
        }
    }
    table->sortByColumn(-1, Qt::AscendingOrder);
    state.counters["entries"] = window->entries().entryCount();
    state.counters["longest_sort_ms"] = longest;
}
BENCHMARK(librarySort)
    ->ArgName("column")
    ->DenseRange(LibraryEntries::LogColumn, LibraryEntries::LinesColumn)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Entries of two 3 MB logs shown one after another. Argument: 0 an entry near the start of
// the other log each time, 1 one near its end (the whole log read again), 2 the next entry of
// the same log (Down in the entries pane), 3 the last entry of the other log each time, the
// longest of its log (about 2 000 lines, 500 KB).
void libraryShowEntryOfA3MegabyteLog(benchmark::State& state) {
    const std::vector<std::string> pieces = kesto::bench::aozoraPieces(KESTO_AOZORA_DIR);
    QTemporaryDir folder;
    if (pieces.empty() || !folder.isValid()) {
        state.SkipWithError("the Aozora texts are missing");
        return;
    }
    for (unsigned n = 0; n < 2; ++n) {
        // 11 999 lines of about 250 bytes: 3 MB, a title every 40 lines.
        std::string log = " PCVAN\r\n";
        std::size_t next = n * 1000;
        for (int line = 2; line < 11999; ++line) {
            if (line % 40 == 0) {
                log += '#';
                log += std::to_string(line);
                log += "/1 PCS12345";
            }
            while (log.size() - log.rfind('\n') < 250)
                log += pieces[next++ % pieces.size()].substr(0, 40);
            log += "\r\n";
        }
        writeFile(folder.filePath(QStringLiteral("BIG%1.LOG").arg(n)), log);
    }
    LibraryWindow window;
    window.resize(1000, 640);
    window.openWindow();
    readInWindow(window, folder.path());
    // A user's first click comes a moment after the list appears: the window's idle work,
    // its glyphs for the reading pane, has had that moment.
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    auto* table = window.findChild<QTableView*>(QStringLiteral("entryList"));
    auto* area = window.findChild<kesto::LineTextArea*>();
    auto* pane = window.findChild<QPlainTextEdit*>(QStringLiteral("lineView"))->viewport();
    const int perLog = window.entries().rowCount() / 2;
    const auto where = state.range(0);
    int shownCount = 0;
    double longest = 0;
    double shown = 0;
    double painted = 0;
    double longestPainted = 0;
    double settled = 0;
    double first = 0;
    for (auto _ : state) {
        const int step = shownCount++;
        int row = 0;
        if (where == 2)
            row = step % perLog;
        else if (where == 3)
            row = (step % 2) * perLog + perLog - 1;
        else
            row = (step % 2) * perLog + (where == 0 ? step / 2 % 25 : perLog - 1 - step / 2 % 25);
        const double before = kesto::testing::threadMilliseconds();
        table->setCurrentIndex(window.entries().index(row, 0));
        const double filled = kesto::testing::threadMilliseconds();
        pane->repaint();
        const double seen = kesto::testing::threadMilliseconds();
        // The rest of a long entry goes into the view while the event loop is idle.
        do
            QApplication::processEvents();
        while (area->isFilling());
        const double after = kesto::testing::threadMilliseconds();
        shown += filled - before;
        painted += seen - before;
        settled += after - before;
        longest = std::max(longest, filled - before);
        longestPainted = std::max(longestPainted, seen - before);
        if (step == 0)
            first = seen - before;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["log_bytes"] = static_cast<double>(window.logs().log(0).bytes);
    // The log read again and the entry in the text area; then its first screen painted; then
    // every line of it in the view, with whatever else the event loop had to do.
    state.counters["show_ms"] = shown / runs;
    state.counters["longest_show_ms"] = longest;
    state.counters["painted_ms"] = painted / runs;
    state.counters["longest_painted_ms"] = longestPainted;
    state.counters["first_painted_ms"] = first;
    state.counters["settled_ms"] = settled / runs;
}
BENCHMARK(libraryShowEntryOfA3MegabyteLog)
    ->ArgName("where")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

double searchSeconds(const QString& folder) {
    return kesto::bench::kestoIndexSeconds(
        {QStringLiteral("--search"), QStringLiteral("ロンドン"), folder});
}

// The whole library of the 300 MB archive listed in the window, every entry in its table,
// against the command line's search for a rare word over the same files.
void libraryReadAgainstSearch(benchmark::State& state) {
    const QString& folder = kesto::bench::windowBenchArchive();
    if (folder.isEmpty()) {
        state.SkipWithError("the Aozora texts are missing");
        return;
    }
    LibraryWindow window;
    window.resize(1000, 640);
    window.openWindow();
    QApplication::processEvents();
    searchSeconds(folder); // the archive into the page cache
    double windowTotal = 0;
    double searchTotal = 0;
    qint64 longestWait = 0;
    double longestWork = 0;
    double windowThread = 0;
    for (auto _ : state) {
        const ReadRun run = readInWindow(window, folder);
        windowThread += run.windowThreadMs;
        const double search = searchSeconds(folder);
        state.SetIterationTime(run.seconds);
        windowTotal += run.seconds;
        searchTotal += search;
        longestWait = std::max(longestWait, run.longestWaitMs);
        longestWork = std::max(longestWork, run.longestWorkMs);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["entries"] = window.entries().entryCount();
    state.counters["window_s"] = windowTotal / runs;
    state.counters["search_s"] = searchTotal / runs;
    state.counters["window_to_search"] = windowTotal / searchTotal;
    state.counters["longest_wait_ms"] = static_cast<double>(longestWait);
    state.counters["longest_work_ms"] = longestWork;
    state.counters["window_thread_ms"] = windowThread / runs;
}
BENCHMARK(libraryReadAgainstSearch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
