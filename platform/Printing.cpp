#include "platform/Printing.h"

#include "platform/Cp932.h"
#include "platform/Failure.h"
#include "platform/PrintLayout.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace kesto {
namespace {

// One print at a time: events are processed between pages, so a second print can be asked
// for while the first is still producing its pages.
bool Printing = false;

class PrintingFlag {
public:
    PrintingFlag() { Printing = true; }
    ~PrintingFlag() { Printing = false; }
    PrintingFlag(const PrintingFlag&) = delete;
    PrintingFlag& operator=(const PrintingFlag&) = delete;
};

} // namespace

PrintMetrics PrintMetricsOf(const QPainter& painter) {
    const QFontMetrics font = painter.fontMetrics();
    PrintMetrics metrics;
    metrics.TextWidth = [font](const QString& text) { return font.horizontalAdvance(text); };
    metrics.TextHeight = font.height();
    // The character height is the size of the font on this device, without the room above
    // and below the glyphs that a written line takes.
    metrics.CharHeight = painter.fontInfo().pixelSize();
    metrics.AverageCharWidth = font.averageCharWidth();
    metrics.PageWidth = painter.device()->width();
    metrics.PageHeight = painter.device()->height();
    return metrics;
}

void PrintLines(QPrinter& printer, const std::vector<QByteArray>& lines, const QFont& font) {
    if (Printing)
        throw Failure(QStringLiteral("印刷中"));
    const PrintingFlag flag;

    // The lines are decoded before the first page, so the caller may change its own copy
    // while pages are produced.
    std::vector<QString> decoded;
    decoded.reserve(lines.size());
    for (const QByteArray& line : lines)
        decoded.push_back(DecodeCp932(line, ControlBytes::Keep));

    printer.setDocName(QString());
    QPainter painter;
    if (!painter.begin(&printer))
        throw Failure(QStringLiteral("選択したプリンタは有効ではありません"));
    painter.setFont(font);
    const QFontMetrics fontMetrics = painter.fontMetrics();
    const PrintPages pages = LayoutForPrint(decoded, PrintMetricsOf(painter));

    int page = 0;
    for (const PlacedRun& run : pages.Runs) {
        while (page < run.Page) {
            printer.newPage();
            ++page;
            QCoreApplication::processEvents();
        }
        painter.drawText(run.X, run.Y + fontMetrics.ascent(), run.Text);
    }
    painter.end();
}

} // namespace kesto
