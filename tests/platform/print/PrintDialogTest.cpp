#include "PrintDialog.h"

#include "CaseName.h"
#include "Printing.h"
#include "TypedPaths.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFont>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace kesto {
namespace {

// The choices of what to print in Qt's print dialog: each one must be unavailable, since the
// whole text is printed whatever is chosen there.
const char* const RangeChoices[] = {"printRange",       "from",           "to",
                                    "pagesRadioButton", "printSelection", "printCurrentPage"};

struct SeenInDialog {
    QStringList enabledChoices;
    int choicesFound = 0;
    bool allChecked = false;
};

SeenInDialog lookAt(QPrintDialog& dialog) {
    SeenInDialog seen;
    // The options page, where the range sits, opened as a user would.
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->text().contains(QStringLiteral(">>")))
            button->click();
    for (const char* name : RangeChoices) {
        const auto* part = dialog.findChild<QWidget*>(QString::fromLatin1(name));
        if (!part)
            continue;
        ++seen.choicesFound;
        if (part->isEnabled())
            seen.enabledChoices.append(QString::fromLatin1(name));
    }
    const auto* all = dialog.findChild<QAbstractButton*>(QStringLiteral("printAll"));
    seen.allChecked = all && all->isChecked();
    return seen;
}

TEST(PrintDialogChoices, PageRangeAndSelectionAreUnavailableAtEveryShowing) {
    QWidget window;
    PrintDialog dialog(&window, QStringLiteral("printDialog"));
    std::vector<SeenInDialog> showings;
    PrintDialog::setRunner([&showings](QPrintDialog& shown, QPrinter&) {
        QTimer::singleShot(0, &shown, [&showings, &shown] {
            showings.push_back(lookAt(shown));
            shown.reject();
        });
        return shown.exec() == QDialog::Accepted;
    });
    EXPECT_EQ(dialog.execute(), nullptr);
    EXPECT_EQ(dialog.execute(), nullptr);
    PrintDialog::setRunner({});

    ASSERT_EQ(showings.size(), 2U);
    for (const SeenInDialog& seen : showings) {
        EXPECT_GE(seen.choicesFound, 3); // at least the range and its two fields
        EXPECT_TRUE(seen.enabledChoices.isEmpty()) << seen.enabledChoices.join(u' ').toStdString();
        EXPECT_TRUE(seen.allChecked);
    }
}

// A path typed into the output file field never blocks the window.
TEST(PrintDialogTyping, APathThatBlocksAReaderDoesNotBlockTheWindow) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList paths = testing::blockingPaths(folder.path());
    QWidget window;
    PrintDialog dialog(&window, QStringLiteral("printDialog"));
    bool typed = false;
    PrintDialog::setRunner([&](QPrintDialog& shown, QPrinter&) {
        QTimer::singleShot(0, &shown, [&] {
            auto* file = shown.findChild<QLineEdit*>(QStringLiteral("filename"));
            if (file && file->isEnabled()) {
                testing::typeWithoutBlocking(*file, paths);
                typed = true;
            }
            shown.reject();
        });
        return shown.exec() == QDialog::Accepted;
    });
    EXPECT_EQ(dialog.execute(), nullptr);
    PrintDialog::setRunner({});
    EXPECT_TRUE(typed);
}

// The page texts of a PDF file in order (pdftotext ends each page with a form feed).
QStringList pageTexts(const QString& pdf) {
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!extract.waitForFinished(30000) || extract.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(extract.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    for (QString& page : pages)
        page = page.trimmed();
    return pages;
}

struct CopiesCase {
    const char* name;
    int copies;
    bool collate;
    bool reverse;
    QStringList pages;
};

class PrintDialogCopies : public ::testing::TestWithParam<CopiesCase> {};

// The copies and the reverse order chosen in Qt's own dialog are what comes out: a log of
// three pages printed to a PDF file.
TEST_P(PrintDialogCopies, PrintsTheCopiesInTheOrderAsked) {
    const CopiesCase& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("copies.pdf"));
    QWidget window;
    PrintDialog dialog(&window, QStringLiteral("printDialog"));
    bool choicesFound = false;
    PrintDialog::setRunner([&](QPrintDialog& shown, QPrinter&) {
        QTimer::singleShot(0, &shown, [&] {
            auto* copies = shown.findChild<QSpinBox*>(QStringLiteral("copies"));
            auto* collate = shown.findChild<QCheckBox*>(QStringLiteral("collate"));
            auto* reverse = shown.findChild<QCheckBox*>(QStringLiteral("reverse"));
            auto* file = shown.findChild<QLineEdit*>(QStringLiteral("filename"));
            choicesFound =
                copies && collate && reverse && file && copies->isEnabled() && reverse->isEnabled();
            if (!choicesFound) {
                shown.reject();
                return;
            }
            copies->setValue(c.copies);
            collate->setChecked(c.collate);
            reverse->setChecked(c.reverse);
            file->setText(pdf);
            shown.accept();
        });
        return shown.exec() == QDialog::Accepted;
    });
    QPrinter* printer = dialog.execute();
    PrintDialog::setRunner({});
    ASSERT_TRUE(choicesFound);
    ASSERT_NE(printer, nullptr);
    ASSERT_EQ(printer->outputFileName(), pdf);
    printLines(*printer, {"ONE\fTWO\fTHREE"}, QFont(QStringLiteral("System"), 10));

    const QStringList pages = pageTexts(pdf);
    if (pages.isEmpty() && QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_EQ(pages, c.pages);
    // The next showing offers the same choices again.
    EXPECT_EQ(printer->copyCount(), c.copies);
    EXPECT_EQ(printer->pageOrder() == QPrinter::LastPageFirst, c.reverse);
}

INSTANTIATE_TEST_SUITE_P(
    PrintDialog, PrintDialogCopies,
    ::testing::Values(
        CopiesCase{"OneCopy", 1, true, false, {"ONE", "TWO", "THREE"}},
        CopiesCase{"Reversed", 1, true, true, {"THREE", "TWO", "ONE"}},
        CopiesCase{"TwoCollated", 2, true, false, {"ONE", "TWO", "THREE", "ONE", "TWO", "THREE"}},
        CopiesCase{"TwoUncollatedReversed",
                   2,
                   false,
                   true,
                   {"THREE", "THREE", "TWO", "TWO", "ONE", "ONE"}}),
    kesto::testing::CaseName());

} // namespace
} // namespace kesto
