// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The export: the conversion of stored lines to UTF-8 on one core, and the export window on a
// generated archive of 100 MB of session logs: the longest time its event loop waited while
// the export ran (target at most 50 ms) and the time from 中止 to the export's end (target at
// most 100 ms). The whole export against iconv and sha256sum is bench/export_vs_iconv.sh.

#include "AozoraLog.h"
#include "ExportDialog.h"
#include "FileDialog.h"
#include "LineConversion.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

constexpr int ArchiveMegabytes = 100;

struct Archive {
    QString root;
    std::vector<kesto::LogSource> logs;
};

// Session logs of real text, written once for the run; empty when the Aozora texts are missing.
const Archive& archive() {
    static QTemporaryDir folder;
    static const Archive made = [] {
        Archive result;
        const std::vector<std::string> pieces = kesto::bench::aozoraPieces(KESTO_AOZORA_DIR);
        if (pieces.empty() || !folder.isValid())
            return result;
        result.root = folder.path();
        QDir().mkpath(folder.filePath(QStringLiteral("logs")));
        std::size_t written = 0;
        for (unsigned n = 0; written < std::size_t{ArchiveMegabytes} * 1024 * 1024; ++n) {
            const std::string log = kesto::bench::aozoraLog(pieces, n + 1, 11000);
            const QString path =
                folder.filePath(QStringLiteral("logs/S%1.LOG").arg(n, 5, 10, QLatin1Char('0')));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(log.data(), static_cast<qint64>(log.size())) !=
                    static_cast<qint64>(log.size()))
                return Archive{};
            result.logs.push_back({QFile::encodeName(path).toStdString(), std::nullopt});
            written += log.size();
        }
        return result;
    }();
    return made;
}

void lineConversion(benchmark::State& state) {
    const std::vector<std::string> pieces = kesto::bench::aozoraPieces(KESTO_AOZORA_DIR);
    if (pieces.empty()) {
        state.SkipWithError("the Aozora texts are missing");
        return;
    }
    const kesto::ConversionOptions options{state.range(0) != 0, false};
    std::size_t bytes = 0;
    for (const std::string& piece : pieces)
        bytes += piece.size();
    std::string out;
    for (auto _ : state) {
        out.clear();
        for (const std::string& piece : pieces)
            kesto::appendLineAsUtf8(piece, options, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(lineConversion)->ArgName("jisForms")->Arg(0)->Arg(1);

// Answers the export window's folder dialog with one folder.
class FolderAnswer : public kesto::FileDialogRunner {
public:
    explicit FolderAnswer(QString folder) : m_folder(std::move(folder)) {
        kesto::setFileDialogRunner(this);
    }
    ~FolderAnswer() override { kesto::setFileDialogRunner(nullptr); }
    std::optional<QString> run(QFileDialog&) override { return m_folder; }

private:
    QString m_folder;
};

struct WindowRun {
    double seconds = 0;
    qint64 longestWaitMs = 0; // wall clock between two turns of the event loop
    double stopMs = -1;       // from the press of 中止 to the export's end
};

// Exports the archive as text through the window into an emptied folder; with `stopAfterMs`
// presses 中止 that long after the start.
WindowRun windowExport(const Archive& source, int stopAfterMs) {
    const QString target = source.root + QStringLiteral("/out");
    QDir(target).removeRecursively();
    const FolderAnswer answer(target);
    ExportDialog dialog;
    WindowRun run;
    QElapsedTimer clock;
    QElapsedTimer sinceStop;
    qint64 last = 0;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        run.longestWaitMs = std::max(run.longestWaitMs, now - last);
        last = now;
        if (stopAfterMs >= 0 && !sinceStop.isValid() && now >= stopAfterMs) {
            sinceStop.start();
            dialog.findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        }
    });
    QObject::connect(&dialog, &ExportDialog::exportEnded, &dialog, [&] {
        run.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        if (sinceStop.isValid())
            run.stopMs = static_cast<double>(sinceStop.nsecsElapsed()) / 1e6;
        probe.stop();
        dialog.reject();
    });
    QTimer::singleShot(0, &dialog, [&] {
        dialog.findChild<QRadioButton*>(QStringLiteral("textFormatButton"))->setChecked(true);
        clock.start();
        probe.start();
        dialog.findChild<QPushButton*>(QStringLiteral("exportButton"))->click();
        // The loop's waits count from here: the click made the folder dialog (at its first
        // use, as a user meets it), which is no part of the export.
        last = clock.elapsed();
    });
    dialog.exportLogs(source.logs);
    return run;
}

// Argument: 0 runs the export to its end, 1 stops it a quarter of a second in.
void exportWindow(benchmark::State& state) {
    const Archive& source = archive();
    if (source.logs.empty()) {
        state.SkipWithError("the Aozora texts are missing");
        return;
    }
    const bool stop = state.range(0) != 0;
    qint64 longest = 0;
    double longestStop = 0;
    for (auto _ : state) {
        const WindowRun run = windowExport(source, stop ? 250 : -1);
        state.SetIterationTime(run.seconds);
        longest = std::max(longest, run.longestWaitMs);
        longestStop = std::max(longestStop, run.stopMs);
    }
    state.counters["longest_wait_ms"] = static_cast<double>(longest);
    if (stop)
        state.counters["stop_ms"] = longestStop;
}
BENCHMARK(exportWindow)
    ->ArgName("stopped")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
