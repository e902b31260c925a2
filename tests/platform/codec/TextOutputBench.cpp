// The display and save paths of the largest entry a log can hold: 11999 lines of 255 bytes.
// Compare LineTextArea with a bare QPlainTextEdit, and the safe save with one write(), in the
// same run.

#include "platform/Cp932.h"
#include "platform/LineTextArea.h"
#include "platform/SafeSave.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// One pass over all lines is 11999 * 255 = 3,059,745 bytes.
constexpr int LineCount = 11999;
constexpr int LineBytes = 255;

// Real Japanese text cut into 255-byte lines as the log store cuts them, so that some lines
// end in a cut-off lead byte. Falls back to a repeated sentence without the texts.
const std::vector<QByteArray>& Lines() {
    // Built once, on the first call, and kept until the program ends, so references and views into
    // it stay valid. The benchmarks make that first call before their timed loops.
    static const std::vector<QByteArray> lines = [] {
        QFile file(QString::fromUtf8(KESTO_AOZORA_DIR) + "/1872_ruby.txt");
        QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        text.replace("\r\n", "");
        // An unreadable file gives empty text and lands here too. The text must hold at least one
        // full line, or the cuts below would come out short. The fallback is 20 * 20 = 400 bytes,
        // room for one cut only, so all its lines are the same.
        if (text.size() < LineBytes)
            text = QByteArray::fromHex("8e8497b382cd8b4c985e82f0934f82b782e98142").repeated(20);
        std::vector<QByteArray> cut;
        qsizetype at = 0;
        while (static_cast<int>(cut.size()) < LineCount) {
            // Starts over rather than take a short tail, so each line has exactly LineBytes bytes
            // and the byte totals reported below hold.
            if (at + LineBytes > text.size())
                at = 0;
            cut.push_back(text.mid(at, LineBytes));
            at += LineBytes;
        }
        return cut;
    }();
    return lines;
}

// The views point into the static lines and own nothing.
std::vector<std::string_view> Views() {
    std::vector<std::string_view> views;
    for (const QByteArray& line : Lines())
        views.emplace_back(line.constData(), static_cast<std::size_t>(line.size()));
    return views;
}

// Puts line feeds between lines, not after the last one.
QString DecodedText() {
    QString text;
    for (const QByteArray& line : Lines()) {
        if (!text.isEmpty())
            text += QChar::LineFeed;
        text += kesto::DecodeCp932(line);
    }
    return text;
}

void Decode(benchmark::State& state) {
    const auto& lines = Lines();
    for (auto _ : state)
        for (const QByteArray& line : lines)
            benchmark::DoNotOptimize(kesto::DecodeCp932(line));
    state.SetBytesProcessed(state.iterations() * LineCount * LineBytes);
}
BENCHMARK(Decode)->Unit(benchmark::kMillisecond);

// ICU alone on the same bytes, one converter call per line, no checks.
void DecodeIcuOnly(benchmark::State& state) {
    const auto& lines = Lines();
    for (auto _ : state) {
        for (const QByteArray& line : lines) {
            // A fresh stateless decoder for each line keeps a cut-off lead byte from joining the
            // next line's first byte. Its construction is part of the measured time.
            QStringDecoder decoder("windows-31j", QStringConverter::Flag::Stateless);
            benchmark::DoNotOptimize(QString(decoder.decode(line)));
        }
    }
    state.SetBytesProcessed(state.iterations() * LineCount * LineBytes);
}
BENCHMARK(DecodeIcuOnly)->Unit(benchmark::kMillisecond);

// The message editor's save: a whole text of Japanese through the encoder and its checks.
void EncodeWholeText(benchmark::State& state) {
    // Characters cut in two can decode to U+FFFD, which code page 932 cannot express; left in, it
    // would make the encoding fail.
    const QString text = DecodedText().remove(QChar(0xFFFD));
    for (auto _ : state) {
        const kesto::Cp932Encoding encoded = kesto::EncodeCp932(text);
        if (!encoded.Ok())
            state.SkipWithError("text did not encode");
        benchmark::DoNotOptimize(encoded);
    }
    // Items are UTF-16 units, so this rate does not compare directly with the byte rates of the
    // decoders.
    state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(EncodeWholeText)->Unit(benchmark::kMillisecond);

void ShowInLineTextArea(benchmark::State& state) {
    const std::vector<std::string_view> views = Views();
    kesto::LineTextArea area;
    area.resize(614, 334);
    area.show();
    for (auto _ : state) {
        // Clearing is timed as well; without it the text would grow with each iteration.
        area.Clear();
        area.AppendLines(views);
        // Delivers the pending layout and paint events, so that their cost falls inside the
        // iteration.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(ShowInLineTextArea)->Unit(benchmark::kMillisecond);

void ShowInBarePlainTextEdit(benchmark::State& state) {
    // Decoded before timing starts, whereas AppendLines above is handed the raw bytes.
    const QString text = DecodedText();
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    // Same size as the LineTextArea above, so both have the same area to paint.
    edit.resize(614, 334);
    edit.show();
    for (auto _ : state) {
        edit.clear();
        edit.setPlainText(text);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(ShowInBarePlainTextEdit)->Unit(benchmark::kMillisecond);

// Each line gains two bytes for CR LF: 11999 * 257 = 3,083,743 bytes.
QByteArray WholeText() {
    QByteArray whole;
    for (const QByteArray& line : Lines())
        whole += line + "\r\n";
    return whole;
}

void SaveSafely(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("SAVED.LOG");
    const QByteArray bytes = WholeText();
    // The first iteration creates the file; later ones save over an existing one.
    for (auto _ : state)
        kesto::SaveFileSafely(path, bytes);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(SaveSafely)->Unit(benchmark::kMillisecond);

void SaveWithOneWrite(benchmark::State& state) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("SAVED.LOG"));
    const QByteArray bytes = WholeText();
    for (auto _ : state) {
        // The baseline: truncate and write in place, with no sync, so the data may still be in the
        // page cache when the iteration ends.
        const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(
            write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())));
        close(fd);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(SaveWithOneWrite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The widgets made in the benchmarks need a living QApplication. It also removes the Qt
    // options from argv before the benchmark library reads the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
