// The folder search in the search window against `kesto-index --search` on the same archive of
// about 300 MB of logs, and the longest time the window's event loop waited while it ran.
//
// The window's time runs from the press of its search button to the last hit listed and the
// final count shown; the command line's from its start to its exit, its output thrown away.
// Counters: window_s, cli_s, window_to_cli (target at most 1.3) and longest_wait_ms (target at
// most 50).

#include "SearchWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

constexpr int DistinctLogs = 8;
constexpr int ArchiveLogs = 150; // hard links to the distinct ones, about 2 MB each

QByteArray aozora(const char* name) {
    QFile file(QStringLiteral(KESTO_AOZORA_DIR "/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sessions of a board: numbered menu titles, each followed by a stretch of real text, up to
// the 11 999 lines a log stores.
QByteArray sessionLog(const std::vector<QByteArray>& texts, int seed) {
    QByteArray log = "CONNECT 9600\r\n";
    int lines = 1;
    int title = 1;
    std::size_t text = static_cast<std::size_t>(seed) % texts.size();
    qsizetype at = (seed * 7919) % std::max<qsizetype>(texts[text].size(), 1);
    while (lines < 11999) {
        const QByteArray number = QByteArray::number(title++).rightJustified(4, '0');
        log += number + ")=J TITLE " + number + "\r\n";
        ++lines;
        for (int i = 0; i < 40 && lines < 11999; ++i, ++lines) {
            qsizetype end = texts[text].indexOf("\r\n", at);
            if (end < 0) {
                text = (text + 1) % texts.size();
                at = 0;
                end = texts[text].indexOf("\r\n", at);
            }
            log += texts[text].mid(at, end - at) + "\r\n";
            at = end + 2;
        }
    }
    return log;
}

// Made once for the run; empty when the Aozora texts are missing.
const QString& archive() {
    static QTemporaryDir folder;
    static const QString path = [] {
        std::vector<QByteArray> texts;
        for (const char* name : {"1872_ruby.txt", "4363_ruby_5763.txt", "113_ruby_995.txt",
                                 "3798_ruby_27269.txt", "45630_txt_23610.txt"})
            if (QByteArray text = aozora(name); !text.isEmpty())
                texts.push_back(text);
        if (texts.empty() || !folder.isValid())
            return QString();
        QDir().mkpath(folder.filePath(QStringLiteral("logs")));
        for (int i = 0; i < ArchiveLogs; ++i) {
            const QString name =
                folder.filePath(QStringLiteral("logs/PCVAN%1.LOG").arg(i, 4, 10, QLatin1Char('0')));
            if (i < DistinctLogs) {
                QFile file(name);
                if (!file.open(QIODevice::WriteOnly) || file.write(sessionLog(texts, i)) < 0)
                    return QString();
            } else {
                const QString original =
                    folder.filePath(QStringLiteral("logs/PCVAN%1.LOG")
                                        .arg(i % DistinctLogs, 4, 10, QLatin1Char('0')));
                if (::link(QFile::encodeName(original).constData(),
                           QFile::encodeName(name).constData()) != 0)
                    return QString();
            }
        }
        return folder.filePath(QStringLiteral("logs"));
    }();
    return path;
}

double commandLineSeconds(const QString& text, bool folded, const QString& folder) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QStringList arguments{QStringLiteral("--search"), text};
    if (folded)
        arguments << QStringLiteral("--fold");
    arguments << folder;
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(KESTO_INDEX_BINARY), arguments);
    process.waitForFinished(-1);
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

struct WindowRun {
    double seconds = 0;
    qint64 longestWaitMs = 0;
};

WindowRun windowSeconds(SearchWindow& window, const QString& text, bool folded,
                        const QString& folder) {
    window.findChild<QLineEdit*>(QStringLiteral("searchText"))->setText(text);
    window.findChild<QCheckBox*>(QStringLiteral("foldOption"))->setChecked(folded);
    window.findChild<QLineEdit*>(QStringLiteral("folderPath"))->setText(folder);
    QApplication::processEvents();

    WindowRun run;
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        run.longestWaitMs = std::max(run.longestWaitMs, now - last);
        last = now;
    });
    clock.start();
    probe.start();
    window.findChild<QPushButton*>(QStringLiteral("searchButton"))->click();
    while (window.isSearching())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    run.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    probe.stop();
    run.longestWaitMs = std::max(run.longestWaitMs, clock.elapsed() - last);
    return run;
}

// Arguments: folded (0 or 1), and which text: 0 a rare word, 1 a syllable on most lines.
void windowFolderSearchAgainstCommandLine(benchmark::State& state) {
    const QString& folder = archive();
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
    for (auto _ : state) {
        const WindowRun run = windowSeconds(window, text, folded, folder);
        const double cli = commandLineSeconds(text, folded, folder);
        state.SetIterationTime(run.seconds);
        windowTotal += run.seconds;
        cliTotal += cli;
        longest = std::max(longest, run.longestWaitMs);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["window_s"] = windowTotal / runs;
    state.counters["cli_s"] = cliTotal / runs;
    state.counters["window_to_cli"] = windowTotal / cliTotal;
    state.counters["longest_wait_ms"] = static_cast<double>(longest);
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

} // namespace
