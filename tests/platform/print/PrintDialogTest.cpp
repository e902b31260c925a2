#include "PrintDialog.h"

#include <QAbstractButton>
#include <QPrintDialog>
#include <QPrinter>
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
    // The real dialog, looked at once it is up and then cancelled.
    struct LookThenCancel : PrintDialogRunner {
        bool run(QPrintDialog& shown, QPrinter&) override {
            QTimer::singleShot(0, &shown, [this, &shown] {
                showings.push_back(lookAt(shown));
                shown.reject();
            });
            return shown.exec() == QDialog::Accepted;
        }
        std::vector<SeenInDialog> showings;
    } looking;
    setPrintDialogRunner(&looking);
    EXPECT_EQ(dialog.execute(), nullptr);
    EXPECT_EQ(dialog.execute(), nullptr);
    setPrintDialogRunner(nullptr);
    const std::vector<SeenInDialog>& showings = looking.showings;

    ASSERT_EQ(showings.size(), 2U);
    for (const SeenInDialog& seen : showings) {
        EXPECT_GE(seen.choicesFound, 3); // at least the range and its two fields
        EXPECT_TRUE(seen.enabledChoices.isEmpty()) << seen.enabledChoices.join(u' ').toStdString();
        EXPECT_TRUE(seen.allChecked);
    }
}

} // namespace
} // namespace kesto
