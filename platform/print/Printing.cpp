#include "Printing.h"

#include "Cp932.h"
#include "Failure.h"
#include "PrintLayout.h"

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

PrintMetrics printMetricsOf(const QPainter& painter) {
    const QFontMetrics font = painter.fontMetrics();
    PrintMetrics metrics;
    metrics.textWidth = [font](const QString& text) { return font.horizontalAdvance(text); };
    metrics.textHeight = font.height();
    // The character height is the size of the font on this device, without the room above
    // and below the glyphs that a written line takes.
    metrics.charHeight = painter.fontInfo().pixelSize();
    metrics.averageCharWidth = font.averageCharWidth();
    metrics.pageWidth = painter.device()->width();
    metrics.pageHeight = painter.device()->height();
    return metrics;
}

void printLines(QPrinter& printer, const std::vector<QByteArray>& lines, const QFont& font) {
    if (Printing)
        throw Failure(QStringLiteral("印刷中"));
    const PrintingFlag flag;

    // The lines are decoded before the first page, so the caller may change its own copy
    // while pages are produced.
    std::vector<QString> decoded;
    decoded.reserve(lines.size());
    for (const QByteArray& line : lines)
        decoded.push_back(decodeCp932(line, ControlBytes::Keep));

    printer.setDocName(QString());
    QPainter painter;
    if (!painter.begin(&printer))
        throw Failure(QStringLiteral("選択したプリンタは有効ではありません"));
    painter.setFont(font);
    const QFontMetrics fontMetrics = painter.fontMetrics();
    const PrintPages pages = layoutForPrint(decoded, printMetricsOf(painter));

    int page = 0;
    for (const PlacedRun& run : pages.runs) {
        while (page < run.page) {
            printer.newPage();
            ++page;
            QCoreApplication::processEvents();
        }
        painter.drawText(run.x, run.y + fontMetrics.ascent(), run.text);
    }
    painter.end();
}

} // namespace kesto
