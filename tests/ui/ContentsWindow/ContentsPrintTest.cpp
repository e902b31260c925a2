// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Printing the contents window's lines: to PDF files whose pages are counted, through the
// real print dialog, and the failures of the print command.

#include "ChildWidgets.h"
#include "ContentsFixture.h"
#include "ContentsWindow.h"
#include "Cp932.h"
#include "LineTextArea.h"
#include "PrintDialog.h"
#include "ScriptedBoxes.h"
#include "SpeedButton.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using kesto::testing::fileBytes;
using kesto::testing::loadLog;
using kesto::testing::ModalWatchdog;
using kesto::testing::whenModal;

using kesto::testing::child;

namespace {

int pageCount(const QByteArray& pdf) {
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return static_cast<int>(QString::fromLatin1(pdf).count(page));
}

// The text of one page of a PDF file, or nothing when pdftotext is not installed.
std::optional<QString> pageText(const QString& pdf, int page) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        return std::nullopt;
    QProcess process;
    process.start("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), "-enc",
                                "UTF-8", pdf, "-"});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

class ContentsPrintTest : public kesto::testing::ContentsTest {
protected:
    QPrinter pdf{QPrinter::HighResolution};

    QString pdfPath() const { return dir.filePath("printed.pdf"); }

    void SetUp() override {
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(pdfPath());
        pdf.setPageSize(QPageSize(QPageSize::A4));
    }

    // The text lines of an aozora file, as a log of one title.
    std::unique_ptr<kesto::testing::LoadedLog> aozoraEntry(const char* name, int lines) {
        QList<QByteArray> text = fileBytes(QStringLiteral(KESTO_AOZORA_DIR "/") + name).split('\n');
        std::vector<QByteArray> entry{"LOG OUT"};
        for (int i = 0; i < lines && i < text.size(); ++i)
            entry.push_back(text[i].chopped(text[i].endsWith('\r') ? 1 : 0));
        return loadLog(kesto::testing::joinCrLf(entry));
    }
};

// Short real lines that never wrap, with two form feeds: exactly three pages, each beginning
// with the line after its form feed.
TEST_F(ContentsPrintTest, FormFeedsBeginPagesOfARealEntry) {
    // 『春と修羅』 lines of the short poem, all well within the printable width.
    const QList<QByteArray> poem =
        fileBytes(QStringLiteral(KESTO_AOZORA_DIR "/45630_txt_23610.txt")).split('\n');
    std::vector<QByteArray> lines;
    for (int i = 0; i < 4; ++i)
        lines.push_back(poem[i].chopped(1));
    // One title: the poem's first line behind a board title's head.
    const auto log = kesto::testing::loadLog(kesto::testing::joinCrLf<QByteArray>(
        {"01)=J " + lines[0], lines[1], "\x0c" + lines[2], "\x0c" + lines[3]}));
    ASSERT_TRUE(form.fillTitleContents(log->log, 1));
    printDialogs.pdfPath = pdf.outputFileName();
    child<kesto::SpeedButton>(form, "printButton")->click();

    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(pageCount(fileBytes(pdfPath())), 3);
    const auto second = pageText(pdfPath(), 2);
    if (!second)
        GTEST_SKIP()
            << "missing pdftotext (Debian: poppler-utils); the page texts were not checked";
    const QString third = *pageText(pdfPath(), 3);
    EXPECT_TRUE(second->trimmed().startsWith(kesto::decodeCp932(lines[2]).trimmed()))
        << second->toStdString();
    EXPECT_TRUE(third.trimmed().startsWith(kesto::decodeCp932(lines[3]).trimmed()))
        << third.toStdString();
    EXPECT_TRUE(pageText(pdfPath(), 1)->contains(kesto::decodeCp932(lines[1]).trimmed()));
}

// A long real entry takes as many pages as its lines need at least, and nothing is lost to a
// single page.
TEST_F(ContentsPrintTest, ALongRealEntryRunsOverManyPages) {
    const auto log = aozoraEntry("4363_ruby_5763.txt", 400);
    ASSERT_TRUE(form.fillTitleContents(log->log, 1));
    const int lines = child<kesto::LineTextArea>(form, "textArea")->lineCount();
    ASSERT_GT(lines, 300);
    printDialogs.pdfPath = pdf.outputFileName();
    child<kesto::SpeedButton>(form, "printButton")->click();
    EXPECT_TRUE(boxes.shown.empty());

    QFont font(QStringLiteral("System"), 10);
    const QFontMetrics metrics(font, &pdf);
    const int height = pdf.pageRect(QPrinter::DevicePixel).toRect().height();
    const int atMostPerPage = height / metrics.height() + 1;
    const int pages = pageCount(fileBytes(pdfPath()));
    EXPECT_GE(pages, (lines + atMostPerPage - 1) / atMostPerPage);
    // Each stored line of at most 255 bytes wraps into a handful of printed lines at most.
    EXPECT_LE(pages, lines * 8 / (atMostPerPage / 2) + 1);
}

TEST_F(ContentsPrintTest, CancellingPrintsAndReportsNothing) {
    const auto log = loadLog(kesto::testing::sampleLog());
    ASSERT_TRUE(form.fillTitleContents(log->log, 2));
    child<kesto::SpeedButton>(form, "printButton")->click(); // no printer scripted: cancel
    EXPECT_EQ(printDialogs.runs(), 1);
    EXPECT_FALSE(QFile::exists(pdfPath()));
    EXPECT_TRUE(boxes.shown.empty());
}

// A print to a file that cannot be made is reported with the I/O error, not as a success.
TEST_F(ContentsPrintTest, APrintToAMissingFolderReportsTheIoError) {
    const auto log = loadLog(kesto::testing::sampleLog());
    ASSERT_TRUE(form.fillTitleContents(log->log, 2));
    pdf.setOutputFileName(dir.filePath("missing/printed.pdf"));
    printDialogs.pdfPath = pdf.outputFileName();
    child<kesto::SpeedButton>(form, "printButton")->click();
    EXPECT_EQ(boxes.textsOf(kesto::testing::ShownBox::Error),
              std::vector<QString>{"ファイルが見つかりません"});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
    EXPECT_EQ(child<kesto::LineTextArea>(form, "textArea")->lineCount(), 4);
}

// The real dialog offers only what the print command honours; on a machine without printers
// its PDF printer stays available, and printing through it writes the file.
TEST_F(ContentsPrintTest, ThePrintDialogKeepsThePdfPrinterWhenThereIsNoOther) {
    kesto::setPrintDialogRunner(nullptr); // the real dialog
    const auto log = loadLog(kesto::testing::sampleLog());
    ASSERT_TRUE(form.fillTitleContents(log->log, 4));
    const bool noPrinters = QPrinterInfo::availablePrinters().isEmpty();
    ModalWatchdog watchdog(20);
    const auto answer = whenModal([&](QWidget*) {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_EQ(dialog, child<QPrintDialog>(form, "printDialog"));
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintSelection));
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintCurrentPage));
        EXPECT_EQ(dialog->testOption(QAbstractPrintDialog::PrintToFile), noPrinters);
        if (!noPrinters) {
            static_cast<QDialog*>(dialog)->reject();
            return;
        }
        auto* printers = dialog->findChild<QComboBox*>("printers");
        auto* fileName = dialog->findChild<QLineEdit*>("filename");
        ASSERT_NE(printers, nullptr);
        ASSERT_NE(fileName, nullptr);
        printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
        fileName->setText(pdfPath());
        static_cast<QDialog*>(dialog)->accept();
    });
    child<kesto::SpeedButton>(form, "printButton")->click();
    if (!noPrinters)
        GTEST_SKIP() << "this machine has printers; the PDF printer is hidden as it should be";
    EXPECT_TRUE(boxes.shown.empty());
    const QPrinter* printer = child<kesto::PrintDialog>(form, "printDialog")->printer();
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(pageCount(fileBytes(pdfPath())), 1);
}

} // namespace
