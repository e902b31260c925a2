// The code page 932 boundary on the largest entry a log can hold: 11999 lines of 255 bytes,
// decoded for the screen (against ICU alone on the same bytes) and, for the message editor,
// encoded back as one text.

#include "platform/Cp932.h"

#include <QFile>
#include <QStringDecoder>
#include <benchmark/benchmark.h>

namespace {

constexpr int LineCount = 11999;
constexpr int LineBytes = 255;

// Real Japanese text cut into 255-byte lines as the log store cuts them, so that some lines
// end in a cut-off lead byte. Falls back to a repeated sentence without the texts.
const std::vector<QByteArray>& Lines() {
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
            QStringDecoder decoder("windows-31j", QStringConverter::Flag::Stateless);
            benchmark::DoNotOptimize(QString(decoder.decode(line)));
        }
    }
    state.SetBytesProcessed(state.iterations() * LineCount * LineBytes);
}
BENCHMARK(DecodeIcuOnly)->Unit(benchmark::kMillisecond);

// The message editor's save: a whole text of Japanese through the encoder and its checks.
void EncodeWholeText(benchmark::State& state) {
    const QString text = DecodedText().remove(QChar(0xFFFD));
    for (auto _ : state) {
        const kesto::Cp932Encoding encoded = kesto::EncodeCp932(text);
        if (!encoded.Ok())
            state.SkipWithError("text did not encode");
        benchmark::DoNotOptimize(encoded);
    }
    state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(EncodeWholeText)->Unit(benchmark::kMillisecond);

} // namespace
