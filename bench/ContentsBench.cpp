// The contents window with the largest entry a log can hold: 11999 lines of 255 bytes.
// ShowLargestEntry is measured against a bare QPlainTextEdit::setPlainText of the same decoded
// text, SaveLargestEntry against one write() of the same bytes.

#include "log/LogStore.h"
#include "platform/Boxes.h"
#include "platform/Cp932.h"
#include "platform/FileDialog.h"
#include "platform/LineTextArea.h"
#include "ui/Sub_a/Sub_a.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// One line of 255 bytes: kanji, kana and ASCII, never a double-byte character cut in two.
QByteArray LargestLine(int number) {
    // 日本語のテキスト
    const QByteArray japanese("\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67");
    const QByteArray ascii = " line " + QByteArray::number(number).rightJustified(5, '0') + " ";
    QByteArray line;
    while (line.size() + japanese.size() <= kesto::MaxLineBytes) {
        line += japanese;
        line += ascii.left(std::min<qsizetype>(ascii.size(), kesto::MaxLineBytes - line.size()));
    }
    return line.leftJustified(kesto::MaxLineBytes, '.', true);
}

// A store whose one title holds every line the log can store.
const kesto::LogStore& LargestStore() {
    static const std::unique_ptr<kesto::LogStore> store = [] {
        auto filled = std::make_unique<kesto::LogStore>();
        for (int n = 1; n <= kesto::MaxStoredLines; ++n) {
            const QByteArray line = LargestLine(n);
            unsigned char* buffer = filled->Allocator->Allocate();
            buffer[0] = static_cast<unsigned char>(line.size());
            std::copy(line.begin(), line.end(), buffer + 1);
            filled->LogLines[static_cast<std::size_t>(n)] = buffer;
        }
        filled->TitleTable[1] = 1;
        filled->LineEnd = kesto::MaxStoredLines + 1;
        filled->NextLine = filled->LineEnd;
        filled->LogLoaded = 1;
        return filled;
    }();
    return *store;
}

QString DecodedText() {
    QStringList lines;
    for (int n = 1; n <= kesto::MaxStoredLines; ++n)
        lines.append(kesto::DecodeCp932(kesto::LineText(LargestStore(), n)));
    return lines.join(QLatin1Char('\n'));
}

QFont WindowFont() {
    QFont font(QStringLiteral("System"));
    font.setPixelSize(13);
    return font;
}

// Any box during a benchmark is a failure of the measured path.
class FailingBoxes : public kesto::Boxes {
public:
    FailingBoxes() { kesto::SetBoxes(this); }
    ~FailingBoxes() override { kesto::SetBoxes(nullptr); }
    bool Confirm(QWidget*, const QString&) override { return Record(); }
    void Notice(QWidget*, const QString&) override { Record(); }
    void Error(QWidget*, const QString& text) override {
        LastText = text;
        Record();
    }
    int Count = 0;
    QString LastText;

private:
    bool Record() {
        ++Count;
        return true;
    }
};

// Every save dialog answers with one path.
class SavePathDialogs {
public:
    explicit SavePathDialogs(const QString& path) {
        kesto::FileDialog::SetRunner([path](QFileDialog&) { return std::optional<QString>(path); });
    }
    ~SavePathDialogs() { kesto::FileDialog::SetRunner({}); }
};

void ShowLargestEntry(benchmark::State& state) {
    FailingBoxes boxes;
    TForm1 form;
    form.show();
    for (auto _ : state) {
        if (!form.FillTitleContents(LargestStore(), 0)) {
            state.SkipWithError(boxes.LastText.toStdString().c_str());
            break;
        }
        QApplication::processEvents();
    }
    state.counters["lines"] = form.Memo1->LineCount();
}
BENCHMARK(ShowLargestEntry)->Unit(benchmark::kMillisecond);

void BareSetPlainText(benchmark::State& state) {
    const QString text = DecodedText();
    QPlainTextEdit edit;
    edit.setFont(WindowFont());
    edit.setReadOnly(true);
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.resize(614, 334);
    edit.show();
    for (auto _ : state) {
        edit.setPlainText(text);
        QApplication::processEvents();
    }
    state.counters["lines"] = edit.document()->blockCount();
}
BENCHMARK(BareSetPlainText)->Unit(benchmark::kMillisecond);

void SaveLargestEntry(benchmark::State& state) {
    FailingBoxes boxes;
    QTemporaryDir dir;
    SavePathDialogs dialogs(dir.filePath(QStringLiteral("saved.log")));
    TForm1 form;
    form.FillTitleContents(LargestStore(), 0);
    for (auto _ : state) {
        form.SpeedButton2Click();
        if (boxes.Count) {
            state.SkipWithError(boxes.LastText.toStdString().c_str());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * form.Memo1->WholeText().size());
}
BENCHMARK(SaveLargestEntry)->Unit(benchmark::kMillisecond);

void OneWriteOfTheSameBytes(benchmark::State& state) {
    FailingBoxes boxes;
    QTemporaryDir dir;
    TForm1 form;
    form.FillTitleContents(LargestStore(), 0);
    const QByteArray bytes = form.Memo1->WholeText();
    const QByteArray path = dir.filePath(QStringLiteral("written.log")).toLocal8Bit();
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const auto written = ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        ::close(fd);
        if (written != bytes.size()) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(OneWriteOfTheSameBytes)->Unit(benchmark::kMillisecond);

} // namespace
