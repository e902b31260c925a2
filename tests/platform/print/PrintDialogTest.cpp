#include "PrintDialog.h"

#include "CaseName.h"
#include "ScriptedBoxes.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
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
    explicit Watchdog(int seconds)
        : m_thread([this, seconds] {
              for (int tick = 0; tick < seconds * 10; ++tick) {
                  if (m_done)
                      return;
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              }
              std::fputs("the print dialog hung\n", stderr);
              _exit(1);
          }) {}
    ~Watchdog() {
        m_done = true;
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

TEST_P(PrintDialogOutputTest, ANameThatIsNoFileIsRefusedBeforeQtOpensIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    ASSERT_TRUE(GetParam().make(path));
    testing::ScriptedBoxes boxes;
    QWidget window;
    PrintDialog dialog(&window, QStringLiteral("printDialog"));
    bool stayedOpen = false;
    bool choseAFile = false;
    PrintDialog::setRunner([&](QPrintDialog& shown, QPrinter&) {
        QTimer::singleShot(0, &shown, [&] {
            auto* printers = shown.findChild<QComboBox*>(QStringLiteral("printers"));
            auto* field = shown.findChild<QLineEdit*>(QStringLiteral("filename"));
            auto* buttons = shown.findChild<QDialogButtonBox*>();
            if (!printers || !field || !buttons) {
                shown.reject();
                return;
            }
            printers->setCurrentIndex(printers->count() - 1); // the PDF printer
            choseAFile = field->isEnabled();
            field->setText(path);
            buttons->button(QDialogButtonBox::Ok)->click();
            stayedOpen = shown.isVisible();
            if (stayedOpen)
                shown.reject();
        });
        return shown.exec() == QDialog::Accepted;
    });
    QPrinter* printer = nullptr;
    {
        const Watchdog watchdog(20);
        printer = dialog.execute();
    }
    PrintDialog::setRunner({});

    ASSERT_TRUE(choseAFile) << "the dialog offers no output file";
    const std::vector<QString> errors = boxes.textsOf(testing::ShownBox::Error);
    if (GetParam().refused) {
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(printer, nullptr);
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
                                     const QByteArray fifo = QFile::encodeName(path + ".fifo");
                                     return mkfifo(fifo.constData(), 0644) == 0 &&
                                            symlink(fifo.constData(),
                                                    QFile::encodeName(path).constData()) == 0;
                                 },
                                 true},
                      OutputCase{"Folder", [](const QString& path) { return QDir().mkdir(path); },
                                 true},
                      OutputCase{"NewFile", [](const QString&) { return true; }, false}),
    kesto::testing::CaseName());

} // namespace
} // namespace kesto
