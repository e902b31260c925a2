// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PrintDialog.h"

#include "CaseName.h"
#include "ClippedTexts.h"
#include "Printing.h"
#include "ScriptedBoxes.h"
#include "ScriptedPrintDialogs.h"
#include "Translations.h"
#include "TypedPaths.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kesto {
namespace {

// The choices of what to print in Qt's print dialog: each one must be unavailable, since the
// whole text is printed whatever is chosen there.
const char* const RangeChoices[] = {"printRange",       "from",           "to",
                                    "pagesRadioButton", "printSelection", "printCurrentPage"};

// What one showing of the dialog looked like, copied out as plain values so that the test can
// judge it after the dialog has closed.
struct SeenInDialog {
    QStringList enabledChoices;
    int choicesFound = 0;
    bool allChecked = false;
};

// Changes the dialog as well as reading it: the buttons marked ">>" are clicked first, so the
// options page is open when its parts are looked up by object name.
SeenInDialog lookAt(QPrintDialog& dialog) {
    SeenInDialog seen;
    // The options page, where the range sits, opened as a user would.
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->text().contains(QStringLiteral(">>")))
            button->click();
    for (const char* name : RangeChoices) {
        const auto* part = dialog.findChild<QWidget*>(QString::fromLatin1(name));
        // A part that is not found is skipped without being counted. The caller therefore checks
        // choicesFound too, since an empty enabledChoices would also result from finding nothing
        // at all.
        if (!part)
            continue;
        ++seen.choicesFound;
        if (part->isEnabled())
            seen.enabledChoices.append(QString::fromLatin1(name));
    }
    // A missing "printAll" button leaves allChecked false, so its absence fails the test just as
    // an unchecked button does.
    const auto* all = dialog.findChild<QAbstractButton*>(QStringLiteral("printAll"));
    seen.allChecked = all && all->isChecked();
    return seen;
}

TEST(PrintDialogChoices, PageRangeAndSelectionAreUnavailableAtEveryShowing) {
    QWidget window;
    PrintDialog dialog(&window, QStringLiteral("printDialog"));
    // The real dialog, looked at once it is up and then cancelled.
    struct LookThenCancel : PrintDialogRunner {
        bool run(QPrintDialog& shown, QPrinter&) override {
            // exec() blocks until the dialog closes, so the look has to be queued beforehand. The
            // zero timer fires once the event loop of exec() runs, and reject() then makes exec()
            // return, so run() gives false.
            QTimer::singleShot(0, &shown, [this, &shown] {
                showings.push_back(lookAt(shown));
                shown.reject();
            });
            return shown.exec() == QDialog::Accepted;
        }
        std::vector<SeenInDialog> showings;
    } looking;
    // The runner is a local object handed over by address, so it is taken out again before the
    // test ends.
    setPrintDialogRunner(&looking);
    // Run twice on the same PrintDialog: the ranges must still be unavailable at the second
    // showing, not just after construction. A cancelled dialog yields no printer.
    EXPECT_EQ(dialog.execute(), nullptr);
    EXPECT_EQ(dialog.execute(), nullptr);
    setPrintDialogRunner(nullptr);
    const std::vector<SeenInDialog>& showings = looking.showings;

    // Checked before the loop, which would pass without testing a thing if no showing had been
    // recorded.
    ASSERT_EQ(showings.size(), 2U);
    for (const SeenInDialog& seen : showings) {
        EXPECT_GE(seen.choicesFound, 3); // at least the range and its two fields
        EXPECT_TRUE(seen.enabledChoices.isEmpty()) << seen.enabledChoices.join(u' ').toStdString();
        EXPECT_TRUE(seen.allChecked);
    }
}

// At the size the dialog opens with, every text in it is whole, in Japanese as the program
// shows it: no label, button, check box or printer name is cut short. The options page is
// looked at too, opened as a user opens it.
TEST(PrintDialogLayout, EveryTextHasItsRoomAtTheDialogsOwnSize) {
    using testing::clippedTexts;
    // Installed before the dialog is built, so that the texts measured below are the Japanese
    // ones, whose widths differ from the English.
    installJapaneseTranslations();
    QWidget window;
    PrintDialog dialog(&window, QStringLiteral("printDialog"));
    struct LookThenCancel : PrintDialogRunner {
        bool run(QPrintDialog& shown, QPrinter&) override {
            QTimer::singleShot(0, &shown, [this, &shown] {
                // The layout has to come to rest before measuring, or a text could be reported as
                // cut short at a size the user never sees.
                testing::waitUntilSettled(shown);
                clipped = clippedTexts(shown);
                for (QAbstractButton* button : shown.findChildren<QAbstractButton*>())
                    if (button->text().contains(QStringLiteral(">>")))
                        button->click();
                // Opening the options changes the layout, so it must settle again. The second
                // result is kept apart from the first, which tells a failure on the opening page
                // from one with the options shown.
                testing::waitUntilSettled(shown);
                clippedWithOptions = clippedTexts(shown);
                shown.reject();
            });
            return shown.exec() == QDialog::Accepted;
        }
        QStringList clipped;
        QStringList clippedWithOptions;
    } looking;
    setPrintDialogRunner(&looking);
    EXPECT_EQ(dialog.execute(), nullptr);
    setPrintDialogRunner(nullptr);
    EXPECT_TRUE(looking.clipped.isEmpty()) << looking.clipped.join(u'\n').toStdString();
    EXPECT_TRUE(looking.clippedWithOptions.isEmpty())
        << looking.clippedWithOptions.join(u'\n').toStdString();
}

// The output name typed into the dialog's PDF printer: what does not stand for a file is
// refused before Qt's dialog opens it to try it, which a FIFO nobody reads would block for
// ever. The dialog stays open for another name.
struct OutputCase {
    const char* name;
    std::function<bool(const QString& path)> make; // what stands at the path; false: cannot
    bool refused;
};

class PrintDialogOutputTest : public ::testing::TestWithParam<OutputCase> {};

// Ends the test program when the dialog blocks: a hang becomes a failure.
class Watchdog {
public:
    // The thread looks at m_done every 100 ms, for seconds * 10 rounds: 20 seconds gives 200
    // rounds. If the flag is still unset after the last one, the process ends with status 1.
    explicit Watchdog(int seconds)
        : m_thread([this, seconds] {
              for (int tick = 0; tick < seconds * 10; ++tick) {
                  if (m_done)
                      return;
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              }
              std::fputs("the print dialog hung\n", stderr);
              // The main thread is stuck inside the dialog at this point, so the process leaves by
              // _exit, which runs no destructors or exit handlers that might wait for it.
              _exit(1);
          }) {}
    // The flag must be set before the join, or the join would wait until the time runs out and the
    // program is ended. The thread notices within about one 100 ms round.
    ~Watchdog() {
        m_done = true;
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    // Declared before m_thread, because members are initialised in that order and the thread reads
    // this flag as soon as it starts. It is atomic since two threads use it.
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

TEST_P(PrintDialogOutputTest, ANameThatIsNoFileIsRefusedBeforeQtOpensIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    // The obstacle has to stand at the path before the dialog is given the name. A case that
    // cannot create it stops here instead of testing an ordinary new file.
    ASSERT_TRUE(GetParam().make(path));
    testing::ScriptedBoxes boxes;
    QWidget window;
    PrintDialog dialog(&window, QStringLiteral("printDialog"));
    bool stayedOpen = false;
    bool choseAFile = false;
    struct FillAndPrint : PrintDialogRunner {
        // A local struct cannot use the test's local variables, so the steps come in as a function
        // that captures them by reference.
        std::function<bool(QPrintDialog&)> script;
        bool run(QPrintDialog& shown, QPrinter&) override { return script(shown); }
    } runner;
    runner.script = [&](QPrintDialog& shown) {
        QTimer::singleShot(0, &shown, [&] {
            auto* printers = shown.findChild<QComboBox*>(QStringLiteral("printers"));
            auto* field = shown.findChild<QLineEdit*>(QStringLiteral("filename"));
            auto* buttons = shown.findChild<QDialogButtonBox*>();
            // Closing the dialog lets exec() return when a part is missing. choseAFile then stays
            // false, and the assertion after the run reports it.
            if (!printers || !field || !buttons) {
                shown.reject();
                return;
            }
            printers->setCurrentIndex(printers->count() - 1); // the PDF printer
            // Read after the printer is switched, since whether the file field is enabled depends
            // on the printer selected.
            choseAFile = field->isEnabled();
            field->setText(path);
            buttons->button(QDialogButtonBox::Ok)->click();
            // click() runs its handlers before returning, so the visibility now shows whether OK
            // was accepted. A refused name leaves the dialog up, and it must then be cancelled for
            // exec() to end.
            stayedOpen = shown.isVisible();
            if (stayedOpen)
                shown.reject();
        });
        return shown.exec() == QDialog::Accepted;
    };
    setPrintDialogRunner(&runner);
    QPrinter* printer = nullptr;
    {
        // The block limits the watchdog to the dialog itself: its destructor stops the countdown
        // as soon as execute() has returned.
        const Watchdog watchdog(20);
        printer = dialog.execute();
    }
    // Done before the assertions, because a failing ASSERT returns at once and would leave the
    // pointer to a dead local runner installed.
    setPrintDialogRunner(nullptr);

    ASSERT_TRUE(choseAFile) << "the dialog offers no output file";
    const std::vector<QString> errors = boxes.textsOf(testing::ShownBox::Error);
    if (GetParam().refused) {
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(printer, nullptr);
        // Comparing the whole list requires exactly one error box, naming the path as typed, so a
        // second message for the same refusal fails too.
        EXPECT_EQ(errors, std::vector<QString>{QStringLiteral("ファイル ") + path +
                                               QStringLiteral(" を作成できません")});
    } else {
        EXPECT_FALSE(stayedOpen);
        ASSERT_NE(printer, nullptr);
        EXPECT_EQ(printer->outputFileName(), path);
        EXPECT_TRUE(errors.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, PrintDialogOutputTest,
    ::testing::Values(OutputCase{"Fifo",
                                 [](const QString& path) {
                                     return mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
                                 },
                                 true},
                      OutputCase{"LinkToAFifo",
                                 [](const QString& path) {
                                     // The FIFO stands beside the output name and the link stands
                                     // at the name itself, so the refusal has to look through the
                                     // link to what it points at.
                                     const QByteArray fifo = QFile::encodeName(path + ".fifo");
                                     return mkfifo(fifo.constData(), 0644) == 0 &&
                                            symlink(fifo.constData(),
                                                    QFile::encodeName(path).constData()) == 0;
                                 },
                                 true},
                      OutputCase{"Folder", [](const QString& path) { return QDir().mkdir(path); },
                                 true},
                      OutputCase{"NewFile", [](const QString&) { return true; }, false}),
    testing::CaseName());

// A path typed into the output file field never blocks the window.
TEST(PrintDialogTyping, APathThatBlocksAReaderDoesNotBlockTheWindow) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList paths = testing::blockingPaths(folder.path());
    QWidget window;
    PrintDialog dialog(&window, QStringLiteral("printDialog"));
    bool typed = false;
    testing::PrintDialogScript script([&](QPrintDialog& shown, QPrinter&) {
        QTimer::singleShot(0, &shown, [&] {
            auto* file = shown.findChild<QLineEdit*>(QStringLiteral("filename"));
            if (file && file->isEnabled()) {
                testing::typeWithoutBlocking(*file, paths);
                // Recorded so that a dialog without an enabled file field fails the test instead
                // of passing with no path typed.
                typed = true;
            }
            shown.reject();
        });
        return shown.exec() == QDialog::Accepted;
    });
    EXPECT_EQ(dialog.execute(), nullptr);
    script.uninstall();
    EXPECT_TRUE(typed);
}

// The page texts of a PDF file in order (pdftotext ends each page with a form feed).
QStringList pageTexts(const QString& pdf) {
    // An empty list means that the tool could not be started, took longer than 30 seconds or
    // reported an error.
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!extract.waitForFinished(30000) || extract.exitCode() != 0)
        return {};
    // "ONE\n\fTWO\n\f" splits into "ONE\n", "TWO\n" and "". Only that one last piece is dropped,
    // so a blank page elsewhere stays in the list as an empty string, and trimming leaves "ONE"
    // and "TWO".
    QStringList pages = QString::fromUtf8(extract.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    for (QString& page : pages)
        page = page.trimmed();
    return pages;
}

// One choice of settings, with the page texts expected in the PDF, repeats included, in printed
// order.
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
    testing::PrintDialogScript script([&](QPrintDialog& shown, QPrinter&) {
        QTimer::singleShot(0, &shown, [&] {
            auto* copies = shown.findChild<QSpinBox*>(QStringLiteral("copies"));
            auto* collate = shown.findChild<QCheckBox*>(QStringLiteral("collate"));
            auto* reverse = shown.findChild<QCheckBox*>(QStringLiteral("reverse"));
            auto* file = shown.findChild<QLineEdit*>(QStringLiteral("filename"));
            // Copies and reverse must be open to the user, while the collate box only has to
            // exist.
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
    // Taken out before the assertions, which may leave the test early while the script still
    // refers to its locals.
    script.uninstall();
    ASSERT_TRUE(choicesFound);
    ASSERT_NE(printer, nullptr);
    ASSERT_EQ(printer->outputFileName(), pdf);
    printLines(*printer, {"ONE\fTWO\fTHREE"}, QFont(QStringLiteral("System"), 10));

    const QStringList pages = pageTexts(pdf);
    // Skipped only when there is no text and the tool is not installed. With pdftotext present, an
    // empty result goes on to the comparison and fails there.
    if (pages.isEmpty() && QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "missing pdftotext";
    EXPECT_EQ(pages, c.pages);
    // The next showing offers the same choices again.
    EXPECT_EQ(printer->copyCount(), c.copies);
    EXPECT_EQ(printer->pageOrder() == QPrinter::LastPageFirst, c.reverse);
}

// Collated copies repeat the whole run, ONE TWO THREE twice. Uncollated ones repeat each page
// before the next, and in reverse that gives THREE THREE TWO TWO ONE ONE.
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
