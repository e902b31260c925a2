// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's costs: opening a full log into the title list against the log index's own
// load and scan of the same file, and the program's start-up against a bare main window.

#include "Boxes.h"
#include "FileDialog.h"
#include "Log.h"
#include "MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <optional>
#include <vector>

namespace {

// 11999 lines holding 799 titles of the common kinds, with Japanese bodies between them.
const QString& fullLogPath() {
    // Static, and declared ahead of path, so the directory exists before the lambda writes into it
    // and is removed with its log when the program exits. Later calls return the same path without
    // writing again.
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("FULL.LOG"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return QString();
        // 雨ニモマケズ　風ニモマケズ
        const QByteArray body = "\x89\x4a\x83\x6a\x83\x82\x83\x7d\x83\x50\x83\x59\x81\x40"
                                "\x95\x97\x83\x6a\x83\x82\x83\x7d\x83\x50\x83\x59";
        int lines = 0;
        for (int title = 1; title <= 799; ++title) {
            const QByteArray number = QByteArray::number(title).rightJustified(4, '0');
            switch (title % 3) {
            case 0: // #0003/0799 PCS00003　91/12/31 ... subject two lines below
                // The literal is split after \x40 because a hex escape takes in every hex digit
                // that follows, so the 9 and 1 of the date would become part of it.
                out.write("#" + number + "/0799 PCS" + number + "\x81\x40" + "91/12/31 23:59\r\n" +
                          "----------------------------------------\r\n" + body + "\r\n");
                lines += 3;
                break;
            case 1:
                out.write(number + ")=J " + body + "\r\n");
                lines += 1;
                break;
            default: // 発信者：PCSnnnn
                out.write("\x94\xad\x90\x4d\x8e\xd2\x81\x46PCS" + number + "\r\n");
                lines += 1;
                break;
            }
            // Shares the lines still to be written among the titles still to come, this one
            // included. For title 1 that is (11999 - 1) / 799 = 15. Title 799 divides by 1 and
            // takes the whole remainder, so the total comes to exactly 11999 despite the rounding.
            const int bodyLines = (11999 - lines) / (800 - title);
            for (int i = 0; i < bodyLines; ++i)
                out.write("\x81\x40" + body + "\r\n");
            lines += bodyLines;
        }
        // Leaving the lambda destroys out, which flushes and closes the file before a caller can
        // open it.
        return file;
    }();
    return path;
}

// Answers a file dialog request with a fixed path and never runs the dialog, so openLog needs no
// user.
struct OnePath : kesto::FileDialogRunner {
    explicit OnePath(const QString& chosen) : path(chosen) {}
    std::optional<QString> run(QFileDialog&) override { return path; }
    QString path;
};

// Answers every question with yes and counts notices and errors instead of showing them, so that
// no box holds up the timed loop and openFullLog can still tell that one was raised.
struct SilentBoxes : kesto::Boxes {
    bool confirm(QWidget*, const QString&) override { return true; }
    void notice(QWidget*, const QString&) override { ++shown; }
    void error(QWidget*, const QString&) override { ++shown; }
    int shown = 0;
};

void openFullLog(benchmark::State& state) {
    const QString path = fullLogPath();
    SilentBoxes boxes;
    // Only the address of a local is handed over, here and for dialogs below, so both are set back
    // to null before the function returns.
    kesto::setBoxes(&boxes);
    OnePath dialogs(path);
    kesto::setFileDialogRunner(&dialogs);
    MainWindow form;
    for (auto _ : state) {
        form.openLog();
        benchmark::DoNotOptimize(
            form.findChild<QListWidget*>(QStringLiteral("titleList"))->count());
    }
    kesto::setFileDialogRunner(nullptr);
    kesto::setBoxes(nullptr);
    // The list count shows only the last opening, while shown adds up over all iterations, so a
    // message from an earlier one also fails the run.
    if (form.findChild<QListWidget*>(QStringLiteral("titleList"))->count() != 799 ||
        boxes.shown != 0)
        state.SkipWithError("the full log did not open to 799 titles");
}
BENCHMARK(openFullLog)->Unit(benchmark::kMillisecond);

void coreLoadAndScan(benchmark::State& state) {
    const std::string path = QFile::encodeName(fullLogPath()).toStdString();
    kesto::Log log;
    // Empty callbacks keep the time down to the load and scan themselves.
    const kesto::IndexCallbacks callbacks{[](std::string_view) {}, [](std::string_view) {}};
    kesto::LoadResult loaded;
    for (auto _ : state) {
        loaded = log.load(path, callbacks);
        benchmark::DoNotOptimize(loaded);
    }
    if (loaded.titles != 799 || loaded.lines != kesto::MaxStoredLines)
        state.SkipWithError("the full log is not 11999 lines with 799 titles");
}
BENCHMARK(coreLoadAndScan)->Unit(benchmark::kMillisecond);

// Each probe starts, shows its window and ends as soon as the window has been painted.
QString probePath(const char* name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("probes/") + name);
}

// Runs the probe once; its wall time in milliseconds, or nothing when it failed.
std::optional<double> runProbe(const QString& program) {
    // Starts from a copy of this process's environment, so the probe keeps settings such as
    // library paths and only the Qt platform is replaced. The offscreen platform needs no display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess probe;
    probe.setProcessEnvironment(environment);
    QElapsedTimer clock;
    // Started before the process is, so the time covers its creation as well as its exit.
    clock.start();
    probe.start(program, {});
    // waitForFinished is also false when the program could not be started or is still running
    // after 10 seconds. A crash or a nonzero exit code counts as failure too.
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
        return std::nullopt;
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

void startProbe(benchmark::State& state, const char* name) {
    const QString program = probePath(name);
    if (!QFile::exists(program)) {
        state.SkipWithError("start-up probe not built (bench/probes)");
        return;
    }
    // The time runProbe returns is used only as a sign of success here; the figure reported is the
    // library's own timing of the loop.
    for (auto _ : state) {
        if (!runProbe(program)) {
            state.SkipWithError("start-up probe failed");
            return;
        }
    }
}

// Takes a copy, so sorting leaves the caller's samples in order. An even count gives the upper of
// the two middle values: 40 samples give index 20, the 21st smallest. No samples give 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The program's start-up and the bare window drawing one line of Japanese, run by turns, so
// that a machine busy with other work slows both alike: the ratio of their medians is the
// figure to read.
void startupAgainstBareText(benchmark::State& state) {
    const QString kesto = probePath("kesto_startup_probe");
    const QString bare = probePath("bare_text_startup_probe");
    if (!QFile::exists(kesto) || !QFile::exists(bare)) {
        state.SkipWithError("start-up probes not built (bench/probes)");
        return;
    }
    std::vector<double> kestoTimes;
    std::vector<double> bareTimes;
    for (auto _ : state) {
        const std::optional<double> kestoTime = runProbe(kesto);
        const std::optional<double> bareTime = runProbe(bare);
        // Either failure ends the run before anything is stored, so both vectors always hold the
        // same number of samples.
        if (!kestoTime || !bareTime) {
            state.SkipWithError("start-up probe failed");
            return;
        }
        kestoTimes.push_back(*kestoTime);
        bareTimes.push_back(*bareTime);
    }
    const double bareMedian = median(bareTimes);
    state.counters["kesto_ms"] = median(kestoTimes);
    state.counters["bare_text_ms"] = bareMedian;
    state.counters["ratio"] = bareMedian > 0 ? median(kestoTimes) / bareMedian : 0.0;
}

void startupKesto(benchmark::State& state) {
    startProbe(state, "kesto_startup_probe");
}
void startupBareMainWindow(benchmark::State& state) {
    startProbe(state, "bare_startup_probe");
}
void startupBareMainWindowWithText(benchmark::State& state) {
    startProbe(state, "bare_text_startup_probe");
}
// The work happens in a child process, which this process's CPU time would miss, hence real time
// for all the start-up benchmarks.
BENCHMARK(startupKesto)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(startupBareMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(startupBareMainWindowWithText)->Unit(benchmark::kMillisecond)->UseRealTime();
// A fixed 40 iterations gives each median 40 samples, whatever the speed of the machine. The time
// reported per iteration covers both probes together, so the counters carry the separate figures.
BENCHMARK(startupAgainstBareText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

} // namespace
