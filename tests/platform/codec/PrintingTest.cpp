/*
 * Prints lists of CP932 byte lines to PDF files in a temporary folder and judges the result from
 * the files written. Each test points a QPrinter at a file with ToPdf and prints through
 * PrintOutcome, which turns a thrown Failure into text that can be compared. Successful prints are
 * then checked by counting page objects in the PDF, against fixed numbers or against LaidOutPages,
 * which runs the layout separately with the same font and resolution. Refused prints are checked
 * by their exact message.
 */
#include "platform/Printing.h"

#include "Aozora.h"
#include "platform/Cp932.h"
#include "platform/Failure.h"

#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace kesto {
namespace {

QFont PrintFont() {
    return QFont(QStringLiteral("System"), 10);
}

void ToPdf(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
}

// Page objects, not the page tree ("/Type /Pages").
int PdfPageCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString pdf = QString::fromLatin1(file.readAll());
    // Latin-1 maps each byte to one character, so binary streams pass through without disturbing
    // the match. The lookahead rejects the tree node: "/Type /Pages" followed by two "/Type /Page"
    // counts 2.
    return static_cast<int>(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

// Returns "" when printed, the failure text otherwise.
QString PrintOutcome(QPrinter& printer, const std::vector<QByteArray>& lines) {
    try {
        PrintLines(printer, lines, PrintFont());
        // A null QString compares equal to an empty one, so callers test success against
        // QString().
        return {};
    } catch (const Failure& failure) {
        return QString::fromUtf8(failure.what());
    }
}

// The pages the layout gives for `lines` on a printer set up like `like`.
int LaidOutPages(const std::vector<QByteArray>& lines, const QString& scratchPdf) {
    QPrinter printer(QPrinter::HighResolution);
    ToPdf(printer, scratchPdf);
    // Metrics need a painter active on the printer, and that starts a PDF of its own; the scratch
    // path must therefore differ from the file being counted.
    QPainter painter(&printer);
    painter.setFont(PrintFont());
    std::vector<QString> decoded;
    for (const QByteArray& line : lines)
        decoded.push_back(DecodeCp932(line, ControlBytes::Keep));
    return LayoutForPrint(decoded, PrintMetricsOf(painter)).PageCount;
}

class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    QString PathOf(const char* name) const { return Dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir Dir;
};

TEST_F(PrintingTest, RealEntryPrintsItsPagesInAJapaneseFace) {
    const QByteArray text = testing::ReadAozora("4363_ruby_5763.txt");
    if (text.isEmpty())
        GTEST_SKIP() << "missing 4363_ruby_5763.txt";
    const std::vector<QByteArray> lines = testing::AozoraLines(text);
    QPrinter printer(QPrinter::HighResolution);
    ToPdf(printer, PathOf("entry.pdf"));

    ASSERT_EQ(PrintOutcome(printer, lines), QString());
    const int pages = PdfPageCount(PathOf("entry.pdf"));
    EXPECT_GT(pages, 5);
    EXPECT_EQ(pages, LaidOutPages(lines, PathOf("scratch.pdf")));

    // The words come back out of the PDF: the face held the glyphs.
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                   QStringLiteral("1"), PathOf("entry.pdf"), QStringLiteral("-")});
    // False also when the program could not start. The page checks above have already run by then,
    // so a skip loses only the text check.
    if (!extract.waitForFinished(30000) || extract.exitCode() != 0)
        GTEST_SKIP() << "pdftotext not available";
    const QString firstPage = QString::fromUtf8(extract.readAllStandardOutput());
    EXPECT_TRUE(firstPage.contains(QStringLiteral("踊る地平線")))
        << firstPage.left(200).toStdString();
    EXPECT_TRUE(firstPage.contains(DecodeCp932(lines[5]).trimmed()))
        << lines[5].toHex().toStdString();
}

TEST_F(PrintingTest, FormFeedBeginsAPage) {
    struct Case {
        std::vector<QByteArray> Lines;
        int Pages;
    };
    // Pages are form feeds plus one, even across lines: "\f" ends page 1, "a" is on page 2, page 3
    // is empty and "b" is on page 4.
    for (const Case& c : {Case{{"first", "second"}, 1}, Case{{"first", "sec\fond"}, 2},
                          Case{{"\f", "a\f\fb"}, 4}}) {
        QPrinter printer(QPrinter::HighResolution);
        ToPdf(printer, PathOf("ff.pdf"));
        ASSERT_EQ(PrintOutcome(printer, c.Lines), QString());
        EXPECT_EQ(PdfPageCount(PathOf("ff.pdf")), c.Pages) << c.Lines.back().toStdString();
    }
}

TEST_F(PrintingTest, PrinterThatCannotBeOpened) {
    QPrinter printer(QPrinter::HighResolution);
    ToPdf(printer, PathOf("no/such/folder/out.pdf"));
    EXPECT_EQ(PrintOutcome(printer, {"a"}), QStringLiteral("選択したプリンタは有効ではありません"));

    // The refused print leaves nothing running.
    ToPdf(printer, PathOf("after.pdf"));
    EXPECT_EQ(PrintOutcome(printer, {"a"}), QString());
}

TEST_F(PrintingTest, PrintStartedWhileOneRunsIsRefused) {
    // Events run between pages: a print asked for then finds the first still running.
    std::vector<QByteArray> lines;
    for (int i = 0; i < 200; ++i)
        lines.push_back("line " + QByteArray::number(i));
    // Differs from both success ("") and the expected refusal, so a timer that never fired fails
    // the comparison.
    QString nested = QStringLiteral("not attempted");
    // Nothing fires here: the timer waits until the print below processes events. PrintOutcome
    // catches the refusal inside the callback, so no exception passes through Qt's event loop.
    QTimer::singleShot(0, [&] {
        QPrinter second(QPrinter::HighResolution);
        ToPdf(second, PathOf("second.pdf"));
        nested = PrintOutcome(second, {"x"});
    });
    QPrinter printer(QPrinter::HighResolution);
    ToPdf(printer, PathOf("first.pdf"));
    ASSERT_EQ(PrintOutcome(printer, lines), QString());

    EXPECT_EQ(nested, QStringLiteral("印刷中"));
    EXPECT_EQ(PdfPageCount(PathOf("first.pdf")), LaidOutPages(lines, PathOf("scratch.pdf")));
    EXPECT_GT(PdfPageCount(PathOf("first.pdf")), 1);
}

} // namespace
} // namespace kesto
