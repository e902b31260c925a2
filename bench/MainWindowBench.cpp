// The main window's costs: opening a full log into the title list against the log index's own
// load and scan of the same file, and the program's start-up against a bare main window.

#include "log/LogIndex.h"
#include "platform/Boxes.h"
#include "platform/FileDialog.h"
#include "ui/Main/Main.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

// 11999 lines holding 799 titles of the common kinds, with Japanese bodies between them.
const QString& FullLogPath() {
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
            const int bodyLines = (11999 - lines) / (800 - title);
            for (int i = 0; i < bodyLines; ++i)
                out.write("\x81\x40" + body + "\r\n");
            lines += bodyLines;
        }
        return file;
    }();
    return path;
}

class SilentBoxes : public kesto::Boxes {
public:
    bool Confirm(QWidget*, const QString&) override { return true; }
    void Notice(QWidget*, const QString&) override { ++Shown; }
    void Error(QWidget*, const QString&) override { ++Shown; }
    int Shown = 0;
};

void OpenFullLog(benchmark::State& state) {
    const QString path = FullLogPath();
    SilentBoxes boxes;
    kesto::SetBoxes(&boxes);
    kesto::FileDialog::SetRunner([&path](QFileDialog&) { return std::optional<QString>(path); });
    TMainForm form;
    for (auto _ : state) {
        form.FileOpen();
        benchmark::DoNotOptimize(form.ListBox1->count());
    }
    kesto::FileDialog::SetRunner({});
    kesto::SetBoxes(nullptr);
    if (form.ListBox1->count() != 799 || boxes.Shown != 0)
        state.SkipWithError("the full log did not open to 799 titles");
}
BENCHMARK(OpenFullLog)->Unit(benchmark::kMillisecond);

void CoreLoadAndScan(benchmark::State& state) {
    const std::string path = QFile::encodeName(FullLogPath()).toStdString();
    kesto::LogStore store;
    const kesto::IndexCallbacks callbacks{[](std::string_view) {}, [](std::string_view) {}};
    std::int16_t count = 0;
    for (auto _ : state) {
        kesto::ClearTitleTable(store);
        kesto::ReadLog(store, path, callbacks);
        count = kesto::ScanTitles(store, callbacks);
        benchmark::DoNotOptimize(count);
    }
    if (count != 799 || store.LineEnd != 12000)
        state.SkipWithError("the full log is not 11999 lines with 799 titles");
}
BENCHMARK(CoreLoadAndScan)->Unit(benchmark::kMillisecond);

// Each probe starts, shows its window and ends as soon as the window has been painted.
void StartProbe(benchmark::State& state, const char* name) {
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("probes/") + name);
    if (!QFile::exists(program)) {
        state.SkipWithError("start-up probe not built (bench/probes)");
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto _ : state) {
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(program, {});
        if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit ||
            probe.exitCode() != 0) {
            state.SkipWithError("start-up probe failed");
            return;
        }
    }
}

void StartupKesto(benchmark::State& state) {
    StartProbe(state, "kesto_startup_probe");
}
void StartupBareMainWindow(benchmark::State& state) {
    StartProbe(state, "bare_startup_probe");
}
void StartupBareMainWindowWithText(benchmark::State& state) {
    StartProbe(state, "bare_text_startup_probe");
}
BENCHMARK(StartupKesto)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StartupBareMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StartupBareMainWindowWithText)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
