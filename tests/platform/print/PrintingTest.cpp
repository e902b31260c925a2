// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Printing.h"

#include "Aozora.h"
#include "CaseName.h"
#include "ControlPictures.h"
#include "Cp932.h"
#include "Failure.h"
#include "FileBytes.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace kesto {
namespace {

QFont printFont() {
    return QFont(QStringLiteral("System"), 10);
}

void toPdf(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
}

// Page objects, not the page tree ("/Type /Pages").
int pdfPageCount(const QString& path) {
    const QString pdf = QString::fromLatin1(testing::fileBytes(path));
    return static_cast<int>(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

// Returns "" when printed, the failure text otherwise.
QString printOutcome(QPrinter& printer, const std::vector<QByteArray>& lines) {
    try {
        printLines(printer, lines, printFont());
        return {};
    } catch (const Failure& failure) {
        return QString::fromUtf8(failure.what());
    }
}

// The pages the layout gives for `lines` on a printer set up like `like`.
int laidOutPages(const std::vector<QByteArray>& lines, const QString& scratchPdf) {
    QPrinter printer(QPrinter::HighResolution);
    toPdf(printer, scratchPdf);
    QPainter painter(&printer);
    painter.setFont(printFont());
    std::vector<QString> decoded;
    for (const QByteArray& line : lines)
        decoded.push_back(decodeCp932(line, ControlBytes::Keep));
    return layoutForPrint(decoded, printMetricsOf(painter)).pageCount;
}

class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString pathOf(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

TEST_F(PrintingTest, RealEntryPrintsItsPagesInAJapaneseFace) {
    const QByteArray text = testing::readAozora("4363_ruby_5763.txt");
    ASSERT_FALSE(text.isEmpty());
    const std::vector<QByteArray> lines = testing::aozoraLines(text);
    QPrinter printer(QPrinter::HighResolution);
    toPdf(printer, pathOf("entry.pdf"));

    ASSERT_EQ(printOutcome(printer, lines), QString());
    const int pages = pdfPageCount(pathOf("entry.pdf"));
    EXPECT_GT(pages, 5);
    EXPECT_EQ(pages, laidOutPages(lines, pathOf("scratch.pdf")));

    // The words come back out of the PDF: the face held the glyphs.
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                   QStringLiteral("1"), pathOf("entry.pdf"), QStringLiteral("-")});
    if (!extract.waitForFinished(30000) || extract.exitCode() != 0)
        GTEST_SKIP() << "missing pdftotext (Debian: poppler-utils)";
    const QString firstPage = QString::fromUtf8(extract.readAllStandardOutput());
    EXPECT_TRUE(firstPage.contains(QStringLiteral("踊る地平線")))
        << firstPage.left(200).toStdString();
    EXPECT_TRUE(firstPage.contains(decodeCp932(lines[5]).trimmed()))
        << lines[5].toHex().toStdString();
}

TEST_F(PrintingTest, FormFeedBeginsAPage) {
    struct Case {
        std::vector<QByteArray> lines;
        int pages;
    };
    for (const Case& c : {Case{{"first", "second"}, 1}, Case{{"first", "sec\fond"}, 2},
                          Case{{"\f", "a\f\fb"}, 4}}) {
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, pathOf("ff.pdf"));
        ASSERT_EQ(printOutcome(printer, c.lines), QString());
        EXPECT_EQ(pdfPageCount(pathOf("ff.pdf")), c.pages) << c.lines.back().toStdString();
    }
}

struct UnwritableCase {
    const char* name;
    const char* target; // in the test folder, or an absolute path
    const char* error;
};

// A print to a file that cannot be written is a failure with the file's I/O error text, and
// what was there before stays as it was: no partly written file.
class PrintToUnwritableFile : public PrintingTest,
                              public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(PrintToUnwritableFile, ReportsTheIoErrorAndLeavesNoPartlyWrittenFile) {
    const UnwritableCase& c = GetParam();
    if (std::string_view(c.name) == "ReadOnlyFile" && testing::rerunUnprivileged())
        return;
    const QString target = c.target[0] == '/' ? QString::fromLatin1(c.target) : pathOf(c.target);
    if (std::string_view(c.name) == "ReadOnlyFile") {
        testing::writeFileBytes(target, "old");
        ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner));
    }
    if (c.target[0] == '/' && !QFileInfo::exists(target))
        GTEST_SKIP() << "missing " << c.target;
    QPrinter printer(QPrinter::HighResolution);
    toPdf(printer, target);
    std::vector<QByteArray> lines;
    for (int i = 0; i < 300; ++i)
        lines.push_back("line " + QByteArray::number(i));
    EXPECT_EQ(printOutcome(printer, lines), QString::fromUtf8(c.error));

    QStringList left =
        QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (std::string_view(c.name) == "ReadOnlyFile") {
        EXPECT_EQ(left, QStringList{QStringLiteral("old.pdf")});
        EXPECT_EQ(testing::fileBytes(target), "old");
    } else {
        EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
    }

    // The refused print leaves nothing running.
    toPdf(printer, pathOf("after.pdf"));
    EXPECT_EQ(printOutcome(printer, {"a"}), QString());
    EXPECT_EQ(pdfPageCount(pathOf("after.pdf")), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, PrintToUnwritableFile,
    ::testing::Values(
        UnwritableCase{"MissingFolder", "no/such/folder/out.pdf", "ファイルが見つかりません"},
        UnwritableCase{"FullDisk", "/dev/full", "ディスクがいっぱいです"},
        UnwritableCase{"ReadOnlyFile", "old.pdf", "ファイルへのアクセスが拒否されました"},
        UnwritableCase{"Folder", ".", "ファイルへのアクセスが拒否されました"}),
    kesto::testing::CaseName());

// On paper a control byte is drawn as on screen, in the cell the print layout gives it: two
// columns of the print face wide and its ascent high. Each of the 33 is told apart from the
// others there, drawn at the size of a page of 300 dots an inch.
TEST_F(PrintingTest, ControlPicturesDifferAtThePrintsSize) {
    QPrinter printer(QPrinter::HighResolution);
    toPdf(printer, pathOf("scratch.pdf"));
    printer.setResolution(300);
    QPainter painter(&printer);
    painter.setFont(printFont());
    const PrintMetrics metrics = printMetricsOf(painter);
    const QSizeF cell(ControlPictureColumns * metrics.halfWidthAdvance,
                      painter.fontMetrics().ascent());
    painter.end();
    ASSERT_GT(cell.width(), 20);

    std::vector<QImage> pictures;
    std::vector<int> controls;
    for (int control = 0; control < 0x20; ++control)
        if (control != '\t')
            controls.push_back(control);
    controls.push_back(0x7F);
    for (const int control : controls) {
        QImage image(cell.toSize() + QSize(2, 2), QImage::Format_Grayscale8);
        image.fill(Qt::white);
        QPainter drawing(&image);
        drawControlPicture(drawing, QRectF(QPointF(1, 1), cell), control, Qt::black, Qt::white,
                           false);
        drawing.end();
        for (std::size_t i = 0; i < pictures.size(); ++i)
            EXPECT_NE(image, pictures[i]) << controls[i] << " and " << control;
        pictures.push_back(image);
    }
    EXPECT_EQ(pictures.size(), 32U);
}

TEST_F(PrintingTest, PrintStartedWhileOneRunsIsRefused) {
    // Events run between pages: a print asked for then finds the first still running.
    std::vector<QByteArray> lines;
    for (int i = 0; i < 200; ++i)
        lines.push_back("line " + QByteArray::number(i));
    QString nested = QStringLiteral("not attempted");
    QTimer::singleShot(0, [&] {
        QPrinter second(QPrinter::HighResolution);
        toPdf(second, pathOf("second.pdf"));
        nested = printOutcome(second, {"x"});
    });
    QPrinter printer(QPrinter::HighResolution);
    toPdf(printer, pathOf("first.pdf"));
    ASSERT_EQ(printOutcome(printer, lines), QString());

    EXPECT_EQ(nested, QStringLiteral("印刷中"));
    EXPECT_EQ(pdfPageCount(pathOf("first.pdf")), laidOutPages(lines, pathOf("scratch.pdf")));
    EXPECT_GT(pdfPageCount(pathOf("first.pdf")), 1);
}

} // namespace
} // namespace kesto
