// The contents command from the main window: the contents button's enabled state, and a
// double click or the button showing the chosen title, in the windows the program creates.

#include "ContentsFixture.h"
#include "platform/LineTextArea.h"
#include "platform/SpeedButton.h"
#include "support/ScriptedBoxes.h"
#include "support/ScriptedFileDialogs.h"
#include "ui/Main/Main.h"
#include "ui/Main/Startup.h"
#include "ui/Sub_a/Sub_a.h"

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using kesto::testing::ModalWatchdog;
using kesto::testing::WhenModal;

namespace {

// Runs the program's own window creation, so MainForm and Form1 are connected as in real use. The
// scripted boxes and file dialogs are members, so they outlive the windows, which TearDown
// destroys first.
class MainWindowContentsTest : public ::testing::Test {
protected:
    kesto::testing::ScriptedBoxes Boxes;
    kesto::testing::ScriptedFileDialogs FileDialogs;
    QTemporaryDir Dir;

    // The windows must exist before Open uses MainForm. A failed ASSERT inside Open leaves only
    // Open, so the count of 4 also stops a test whose log was not loaded.
    void SetUp() override {
        CreateApplicationWindows();
        ASSERT_NE(MainForm, nullptr);
        ASSERT_NE(Form1, nullptr);
        Open("sample.log", kesto::testing::SampleLog());
        ASSERT_EQ(MainForm->ListBox1->count(), 4);
    }
    void TearDown() override { DestroyApplicationWindows(); }

    // Loads bytes through the normal open command. The path is queued before FileOpen runs,
    // because the scripted dialog needs its answer by then.
    void Open(const char* name, const QByteArray& bytes) {
        const QString path = Dir.filePath(QString::fromUtf8(name));
        ASSERT_TRUE(kesto::testing::WriteAll(path, bytes));
        FileDialogs.Answers.push_back(path);
        MainForm->FileOpen();
    }

    void DoubleClickRow(int row) {
        QListWidget* list = MainForm->ListBox1;
        const QPoint at = list->visualItemRect(list->item(row)).center();
        // A list view receives its mouse events on the viewport, and visualItemRect is in viewport
        // coordinates too.
        QWidget* viewport = list->viewport();
        // The order a window system delivers: press, release, press, double click, release.
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &doubleClick);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    }
};

TEST_F(MainWindowContentsTest, TheContentsButtonIsEnabledAtTheFirstChangeOfSelectionForGood) {
    // A log is already open here, so loading one does not enable the button by itself.
    EXPECT_FALSE(MainForm->SpeedButton3->isEnabled());
    MainForm->ListBox1->setFocus();
    // Nothing is selected yet, so this key press makes the first change of selection.
    QTest::keyClick(MainForm->ListBox1, Qt::Key_Down);
    EXPECT_GE(MainForm->ListBox1->currentRow(), 0);
    EXPECT_TRUE(MainForm->SpeedButton3->isEnabled());

    // Opening a file without titles empties the list and so drops the selection, but it does not
    // disable the button again.
    Open("plain.txt", "no title here\r\n");
    EXPECT_EQ(MainForm->ListBox1->count(), 0);
    EXPECT_TRUE(MainForm->SpeedButton3->isEnabled());

    // Nothing is listed, so the still enabled button has nothing to show.
    ModalWatchdog watchdog(2);
    MainForm->SpeedButton3->click();
    QApplication::processEvents();
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_EQ(Boxes.TextsOf(kesto::testing::ShownBox::Error), std::vector<QString>{});
}

TEST_F(MainWindowContentsTest, ADoubleClickOrTheContentsButtonShowsTheChosenTitle) {
    struct Case {
        const char* Way;
        int Row;
        QString Caption;
        int Lines;
    };
    // The rows mix both ways of opening with titles of 4, 3 and 1 lines. Lines includes the title
    // line itself.
    for (const Case& c : {
             Case{"double click", 1, "12)=J HELLO WORLD", 4},
             Case{"contents button", 3, "ABCD  (12/31) subject", 3},
             Case{"double click on a one-line title", 2, "LOG OUT", 1},
         }) {
        SCOPED_TRACE(c.Way);
        ModalWatchdog watchdog;
        bool shown = false;
        // Must be queued before the double click or button press, and must close the window, or
        // the code after it would not be reached.
        WhenModal([&] {
            shown = true;
            EXPECT_EQ(QApplication::activeModalWidget(), Form1);
            EXPECT_EQ(Form1->windowTitle(), c.Caption);
            EXPECT_EQ(Form1->Memo1->LineCount(), c.Lines);
            Form1->SpeedButton1->click();
        });
        if (std::string_view(c.Way) == "contents button") {
            // The button acts on the current row, so the row is set first; a double click selects
            // its row with its own first press.
            MainForm->ListBox1->setCurrentRow(c.Row);
            MainForm->SpeedButton3->click();
        } else {
            DoubleClickRow(c.Row);
        }
        EXPECT_TRUE(shown);
        EXPECT_FALSE(Form1->isVisible());
        // No active modal window means that the modal loop has really ended, not only that the
        // window is hidden.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(MainForm->ListBox1->currentRow(), c.Row) << "the selection stays";
        // The back button emptied the text, so each case starts from an empty window.
        EXPECT_EQ(Form1->Memo1->LineCount(), 0);
    }
}

} // namespace
