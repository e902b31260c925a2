// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The code page 932 boundary on the largest entry a log can hold: 11999 lines of 255 bytes,
// decoded for the screen (against ICU alone on the same bytes) and, for the message editor,
// encoded back as one text.

#include "Cp932.h"

#include <QFile>
#include <QStringDecoder>
#include <benchmark/benchmark.h>

namespace {

constexpr int LineCount = 11999;
constexpr int LineBytes = 255;

// Real Japanese text cut into 255-byte lines as the log store cuts them, so that some lines
// end in a cut-off lead byte. Falls back to a repeated sentence without the texts.
const std::vector<QByteArray>& lines() {
    static const std::vector<QByteArray> lines = [] {
        QFile file(QString::fromUtf8(KESTO_AOZORA_DIR) + "/1872_ruby.txt");
        QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        text.replace("\r\n", "");
        if (text.size() < LineBytes)
            text = QByteArray::fromHex("8e8497b382cd8b4c985e82f0934f82b782e98142").repeated(20);
        std::vector<QByteArray> cut;
        qsizetype at = 0;
        while (static_cast<int>(cut.size()) < LineCount) {
            if (at + LineBytes > text.size())
                at = 0;
            cut.push_back(text.mid(at, LineBytes));
            at += LineBytes;
        }
        return cut;
    }();
    return lines;
}

QString decodedText() {
    QString text;
    for (const QByteArray& line : lines()) {
        if (!text.isEmpty())
            text += QChar::LineFeed;
        text += kesto::decodeCp932(line);
    }
    return text;
}

void decode(benchmark::State& state) {
    const auto& cutLines = lines();
    for (auto _ : state)
        for (const QByteArray& line : cutLines)
            benchmark::DoNotOptimize(kesto::decodeCp932(line));
    state.SetBytesProcessed(state.iterations() * LineCount * LineBytes);
}
BENCHMARK(decode)->Unit(benchmark::kMillisecond);

// ICU alone on the same bytes, one converter call per line, no checks.
void decodeIcuOnly(benchmark::State& state) {
    const auto& cutLines = lines();
    for (auto _ : state) {
        for (const QByteArray& line : cutLines) {
            QStringDecoder decoder("windows-31j", QStringConverter::Flag::Stateless);
            benchmark::DoNotOptimize(QString(decoder.decode(line)));
        }
    }
    state.SetBytesProcessed(state.iterations() * LineCount * LineBytes);
}
BENCHMARK(decodeIcuOnly)->Unit(benchmark::kMillisecond);

// The message editor's save: a whole text of Japanese through the encoder and its checks.
void encodeWholeText(benchmark::State& state) {
    const QString text = decodedText().remove(QChar(0xFFFD));
    for (auto _ : state) {
        const kesto::Cp932Encoding encoded = kesto::encodeCp932(text);
        if (!encoded.ok())
            state.SkipWithError("text did not encode");
        benchmark::DoNotOptimize(encoded);
    }
    state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(encodeWholeText)->Unit(benchmark::kMillisecond);

} // namespace
