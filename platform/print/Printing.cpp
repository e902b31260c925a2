#include "Printing.h"

#include "Cp932.h"
#include "Failure.h"
#include "PrintLayout.h"
#include "SafeSave.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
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

namespace {

const QString InvalidPrinter = QStringLiteral("選択したプリンタは有効ではありません");

void paintPages(QPagedPaintDevice& device, const std::vector<QString>& decoded, const QFont& font) {
    QPainter painter;
    if (!painter.begin(&device))
        throw Failure(InvalidPrinter);
    painter.setFont(font);
    const QFontMetrics fontMetrics = painter.fontMetrics();
    const PrintPages pages = layoutForPrint(decoded, printMetricsOf(painter));

    int page = 0;
    for (const PlacedRun& run : pages.runs) {
        while (page < run.page) {
            device.newPage();
            ++page;
            QCoreApplication::processEvents();
        }
        painter.drawText(run.x, run.y + fontMetrics.ascent(), run.text);
    }
    painter.end();
}

// Qt's PDF printer ignores every error writing its file and leaves what it got written: a
// print to a missing folder, a full disk or a file that may not be written would pass for a
// success. So the document is made in memory, on the printer's page and resolution, and
// saved the safe way, which reports the I/O error and leaves no partly written file.
void printToPdfFile(const QPrinter& printer, const std::vector<QString>& decoded,
                    const QFont& font) {
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&document);
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        writer.setCreator(printer.creator());
        writer.setTitle(printer.docName());
        paintPages(writer, decoded, font);
    }
    document.close();
    saveFileReportingIoErrors(printer.outputFileName(), document.data());
}

} // namespace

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
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        printToPdfFile(printer, decoded, font);
    else
        paintPages(printer, decoded, font);
}

} // namespace kesto
