// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Printing.h"

#include "CommandGuard.h"
#include "ControlPictures.h"
#include "Cp932.h"
#include "Failure.h"
#include "PrintDialog.h"
#include "PrintLayout.h"
#include "SafeSave.h"
#include "TabStops.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRectF>
#include <algorithm>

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

// Sets the printer to one copy in order and restores the choices when the print ends.
class ChoicesKept {
public:
    explicit ChoicesKept(QPrinter& printer)
        : m_printer(printer), m_copies(printer.copyCount()), m_collate(printer.collateCopies()),
          m_order(printer.pageOrder()) {
        printer.setCopyCount(1);
        printer.setPageOrder(QPrinter::FirstPageFirst);
    }
    ~ChoicesKept() {
        m_printer.setCopyCount(m_copies);
        m_printer.setCollateCopies(m_collate);
        m_printer.setPageOrder(m_order);
    }
    ChoicesKept(const ChoicesKept&) = delete;
    ChoicesKept& operator=(const ChoicesKept&) = delete;

private:
    QPrinter& m_printer;
    int m_copies;
    bool m_collate;
    QPrinter::PageOrder m_order;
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
    metrics.halfWidthAdvance = halfWidthAdvance(QFontMetricsF(painter.font(), painter.device()));
    metrics.pageWidth = painter.device()->width();
    metrics.pageHeight = painter.device()->height();
    return metrics;
}

namespace {

const QString InvalidPrinter = QStringLiteral("選択したプリンタは有効ではありません");

void drawRun(QPainter& painter, const PlacedRun& run, const PrintMetrics& metrics) {
    const QFontMetrics fontMetrics = painter.fontMetrics();
    if (!run.controlPicture) {
        painter.drawText(run.x, run.y + fontMetrics.ascent(), run.text);
        return;
    }
    // The cell the screen gives a picture: two columns wide, the font's ascent high.
    const QRectF cell(run.x, run.y, ControlPictureColumns * metrics.halfWidthAdvance,
                      fontMetrics.ascent());
    drawControlPicture(painter, cell, run.text.isEmpty() ? -1 : run.text.at(0).unicode(), Qt::black,
                       Qt::white, false);
}

void paintPages(QPagedPaintDevice& device, const std::vector<QString>& decoded, const QFont& font,
                const PrintCopies& copies) {
    QPainter painter;
    if (!painter.begin(&device))
        throw Failure(InvalidPrinter);
    painter.setFont(font);
    const PrintMetrics metrics = printMetricsOf(painter);
    const PrintPages pages = layoutForPrint(decoded, metrics);

    // Where each page's runs begin; the runs come in page order.
    std::vector<std::size_t> pageStarts(static_cast<std::size_t>(pages.pageCount) + 1,
                                        pages.runs.size());
    for (std::size_t i = pages.runs.size(); i-- > 0;)
        pageStarts[static_cast<std::size_t>(pages.runs[i].page)] = i;
    for (std::size_t page = pageStarts.size() - 1; page-- > 0;)
        pageStarts[page] = std::min(pageStarts[page], pageStarts[page + 1]);

    bool first = true;
    for (const int page : printedPageOrder(pages.pageCount, copies)) {
        if (!first) {
            device.newPage();
            QCoreApplication::processEvents();
        }
        first = false;
        if (page < 0)
            continue;
        const auto index = static_cast<std::size_t>(page);
        for (std::size_t run = pageStarts[index]; run < pageStarts[index + 1]; ++run)
            drawRun(painter, pages.runs[run], metrics);
    }
    painter.end();
}

// Qt's PDF printer ignores every error writing its file and leaves what it got written: a
// print to a missing folder, a full disk or a file that may not be written would pass for a
// success. So the document is made in memory, on the printer's page and resolution, and
// saved the safe way, which reports the I/O error and leaves no partly written file.
void printToPdfFile(const QPrinter& printer, const std::vector<QString>& decoded, const QFont& font,
                    const PrintCopies& copies) {
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&document);
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        writer.setCreator(printer.creator());
        writer.setTitle(printer.docName());
        paintPages(writer, decoded, font, copies);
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
    // Copies and their order are made here, the same way on every printer: a PDF file would
    // get one copy in order whatever was asked. The printer itself is then told to print
    // once, in order, and afterwards keeps the choices for the next showing of the dialog.
    const PrintCopies copies{printer.copyCount(), printer.collateCopies(),
                             printer.pageOrder() == QPrinter::LastPageFirst,
                             printer.duplex() != QPrinter::DuplexNone};
    const ChoicesKept kept(printer);
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        printToPdfFile(printer, decoded, font, copies);
    else
        paintPages(printer, decoded, font, copies);
}

void printEntryLines(QWidget* window, PrintDialog& dialog, const std::vector<QByteArray>& lines) {
    QPrinter* printer = dialog.execute();
    if (!printer)
        return;
    runCommand(window, [&] {
        printer->setDocName(QString());
        printLines(*printer, lines, QFont(QStringLiteral("System"), 10));
    });
}

} // namespace kesto
