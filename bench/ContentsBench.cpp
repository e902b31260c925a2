// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The contents window with the largest entry a log can hold: 11999 lines of 255 bytes.
// showLargestEntry is measured against a bare QPlainTextEdit::setPlainText of the same decoded
// text, saveLargestEntry against one write() of the same bytes, findInLargestEntry (the find
// bar on it) against showLargestEntry; appendLinesWithControlPictures with eight control
// pictures a line against the same lines without them.

#include "Boxes.h"
#include "ContentsWindow.h"
#include "Cp932.h"
#include "FileDialog.h"
#include "FindBar.h"
#include "LineTextArea.h"
#include "Log.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// One line of 255 bytes: kanji, kana and ASCII, never a double-byte character cut in two.
QByteArray largestLine(int number) {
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

// A log whose one title holds every line a log can store: its first line begins with
// "LOG OUT", and no other line is a title.
const kesto::Log& largestStore() {
    static const std::unique_ptr<kesto::Log> log = [] {
        std::string bytes;
        for (int n = 1; n <= kesto::MaxStoredLines; ++n) {
            const QByteArray line =
                n == 1 ? ("LOG OUT" + largestLine(n)).left(kesto::MaxLineBytes) : largestLine(n);
            bytes.append(line.constData(), static_cast<std::size_t>(line.size()));
            bytes += "\r\n";
        }
        const std::string path =
            (std::filesystem::temp_directory_path() / "kesto-contents-bench.log").string();
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        auto filled = std::make_unique<kesto::Log>();
        filled->load(path);
        std::filesystem::remove(path);
        return filled;
    }();
    return *log;
}

QString decodedText() {
    QStringList lines;
    for (int n = 1; n <= kesto::MaxStoredLines; ++n)
        lines.append(kesto::decodeCp932(largestStore().line(n)));
    return lines.join(QLatin1Char('\n'));
}

QFont windowFont() {
    QFont font(QStringLiteral("System"));
    font.setPixelSize(13);
    return font;
}

// Any box during a benchmark is a failure of the measured path.
struct FailingBoxes : kesto::Boxes {
    FailingBoxes() { kesto::setBoxes(this); }
    ~FailingBoxes() override { kesto::setBoxes(nullptr); }
    bool confirm(QWidget*, const QString&) override { return record(); }
    void notice(QWidget*, const QString&) override { record(); }
    void error(QWidget*, const QString& text) override {
        lastText = text;
        record();
    }
    int count = 0;
    QString lastText;

private:
    bool record() {
        ++count;
        return true;
    }
};

// Every save dialog answers with one path.
class SavePathDialogs : public kesto::FileDialogRunner {
public:
    explicit SavePathDialogs(const QString& path) : m_path(path) {
        kesto::setFileDialogRunner(this);
    }
    ~SavePathDialogs() override { kesto::setFileDialogRunner(nullptr); }
    std::optional<QString> run(QFileDialog&) override { return m_path; }

private:
    QString m_path;
};

void showLargestEntry(benchmark::State& state) {
    FailingBoxes boxes;
    ContentsWindow form;
    form.show();
    for (auto _ : state) {
        if (!form.fillTitleContents(largestStore(), 0)) {
            state.SkipWithError(boxes.lastText.toStdString().c_str());
            break;
        }
        QApplication::processEvents();
    }
    state.counters["lines"] =
        form.findChild<kesto::LineTextArea*>(QStringLiteral("textArea"))->lineCount();
}
BENCHMARK(showLargestEntry)->Unit(benchmark::kMillisecond);

void bareSetPlainText(benchmark::State& state) {
    const QString text = decodedText();
    QPlainTextEdit edit;
    edit.setFont(windowFont());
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
BENCHMARK(bareSetPlainText)->Unit(benchmark::kMillisecond);

// The text area showing 11999 lines of 80 bytes, without control bytes (0) and with eight
// escape bytes a line (1), as a log of colour sequences has them: each is a control picture,
// an object of the document with a format of its own.
void appendLinesWithControlPictures(benchmark::State& state) {
    const bool escapes = state.range(0) != 0;
    std::vector<QByteArray> lines;
    for (int i = 0; i < kesto::MaxStoredLines; ++i) {
        QByteArray line;
        for (int part = 0; part < 4; ++part)
            line += (escapes ? QByteArray("\x1b[31m") : QByteArray("(31m)")) + "text" +
                    (escapes ? QByteArray("\x1b[0m") : QByteArray("(0m)")) + "   ";
        lines.push_back(line.leftJustified(80, '.', true));
    }
    std::vector<std::string_view> views;
    for (const QByteArray& line : lines)
        views.emplace_back(line.constData(), static_cast<std::size_t>(line.size()));
    kesto::LineTextArea area;
    area.setFont(windowFont());
    area.resize(614, 334);
    area.show();
    for (auto _ : state) {
        area.clear();
        area.appendLines(views);
        QApplication::processEvents();
    }
    state.counters["lines"] = area.lineCount();
}
BENCHMARK(appendLinesWithControlPictures)
    ->ArgName("escapes")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void saveLargestEntry(benchmark::State& state) {
    FailingBoxes boxes;
    QTemporaryDir dir;
    SavePathDialogs dialogs(dir.filePath(QStringLiteral("saved.log")));
    ContentsWindow form;
    form.fillTitleContents(largestStore(), 0);
    for (auto _ : state) {
        form.saveContents();
        if (boxes.count) {
            state.SkipWithError(boxes.lastText.toStdString().c_str());
            break;
        }
    }
    state.SetBytesProcessed(
        state.iterations() *
        form.findChild<kesto::LineTextArea*>(QStringLiteral("textArea"))->wholeText().size());
}
BENCHMARK(saveLargestEntry)->Unit(benchmark::kMillisecond);

void oneWriteOfTheSameBytes(benchmark::State& state) {
    FailingBoxes boxes;
    QTemporaryDir dir;
    ContentsWindow form;
    form.fillTitleContents(largestStore(), 0);
    const QByteArray bytes =
        form.findChild<kesto::LineTextArea*>(QStringLiteral("textArea"))->wholeText();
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
BENCHMARK(oneWriteOfTheSameBytes)->Unit(benchmark::kMillisecond);

// The find bar on the largest entry: "の" is on every line nine times, so every keystroke finds
// about 108 000 matches. Compare with showLargestEntry.
void findInLargestEntry(benchmark::State& state) {
    FailingBoxes boxes;
    ContentsWindow form;
    form.fillTitleContents(largestStore(), 0);
    form.show();
    auto* bar = form.findChild<FindBar*>(QStringLiteral("findBar"));
    const bool folded = state.range(0) != 0;
    for (auto _ : state) {
        bar->showMatchesAt(QStringLiteral("の"), folded, {0, 0, 0});
        QApplication::processEvents();
    }
    state.counters["matches"] = static_cast<double>(bar->matches().size());
}
BENCHMARK(findInLargestEntry)->ArgName("folded")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
