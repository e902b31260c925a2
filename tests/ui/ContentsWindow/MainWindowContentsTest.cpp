// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The contents command from the main window: the contents button's enabled state, and a
// double click or the button showing the chosen title, in the windows the program creates.

#include "ChildWidgets.h"
#include "ContentsFixture.h"
#include "ContentsWindow.h"
#include "LineTextArea.h"
#include "MainWindow.h"
#include "ScriptedBoxes.h"
#include "ScriptedFileDialogs.h"
#include "SpeedButton.h"
#include "Startup.h"

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using kesto::testing::ModalWatchdog;
using kesto::testing::whenModal;

using kesto::testing::child;

namespace {

// Every test starts with the program's own pair of windows and a four-title sample log already
// opened through the main window. The tests drive the title list and the contents button and then
// look at the contents window, so the two windows must be wired together as the program wires
// them.
class MainWindowContentsTest : public ::testing::Test {
protected:
    kesto::testing::ScriptedBoxes boxes;
    kesto::testing::ScriptedFileDialogs fileDialogs;
    QTemporaryDir dir;

    // Owns both windows. The two raw pointers below only borrow from it and dangle once TearDown
    // resets it, while the scripted boxes and dialogs are still there.
    std::unique_ptr<ApplicationWindows> windows;
    MainWindow* mainWindow = nullptr;
    ContentsWindow* contentsWindow = nullptr;

    void SetUp() override {
        windows = std::make_unique<ApplicationWindows>();
        mainWindow = &windows->mainWindow();
        contentsWindow = &windows->contentsWindow();
        Open("sample.log", kesto::testing::sampleLog());
        // Rows 0 to 3 must exist, because the tests pick rows by number. A fatal failure here
        // keeps the test body from running.
        ASSERT_EQ(child<QListWidget>(*mainWindow, "titleList")->count(), 4);
    }
    void TearDown() override { windows.reset(); }

    // Opens a log the way a user does: the bytes go to a real file, and its path is queued as the
    // file dialog's answer. The answer has to be queued before openLog(), which asks for it.
    void Open(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        kesto::testing::writeFileBytes(path, bytes);
        fileDialogs.answers.push_back(path);
        mainWindow->openLog();
    }

    // The row must exist, since item() gives null past the end. visualItemRect() is in viewport
    // coordinates, so the events go to the viewport and not to the list itself.
    void doubleClickRow(int row) {
        QListWidget* list = child<QListWidget>(*mainWindow, "titleList");
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QWidget* viewport = list->viewport();
        // The order a window system delivers: press, release, press, double click, release.
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // sendEvent() returns only after the event is handled, so a modal window run by the
        // handler opens and closes within this call, before the last release.
        QApplication::sendEvent(viewport, &doubleClick);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    }
};

TEST_F(MainWindowContentsTest, TheContentsButtonIsEnabledAtTheFirstChangeOfSelectionForGood) {
    // Four titles are listed by now, so a filled list alone does not enable the button.
    EXPECT_FALSE(child<kesto::SpeedButton>(*mainWindow, "contentsButton")->isEnabled());
    child<QListWidget>(*mainWindow, "titleList")->setFocus();
    QTest::keyClick(child<QListWidget>(*mainWindow, "titleList"), Qt::Key_Down);
    // currentRow() is -1 while nothing is current. Which row the key lands on does not matter
    // here.
    EXPECT_GE(child<QListWidget>(*mainWindow, "titleList")->currentRow(), 0);
    EXPECT_TRUE(child<kesto::SpeedButton>(*mainWindow, "contentsButton")->isEnabled());

    // A log without titles empties the list, yet the button must not go back to disabled.
    Open("plain.txt", "no title here\r\n");
    EXPECT_EQ(child<QListWidget>(*mainWindow, "titleList")->count(), 0);
    EXPECT_TRUE(child<kesto::SpeedButton>(*mainWindow, "contentsButton")->isEnabled());

    // Nothing is listed, so the still enabled button has nothing to show.
    ModalWatchdog watchdog(2);
    child<kesto::SpeedButton>(*mainWindow, "contentsButton")->click();
    // Lets posted events run, so that a window opened late would still be noticed.
    QApplication::processEvents();
    EXPECT_FALSE(contentsWindow->isVisible());
    EXPECT_EQ(boxes.textsOf(kesto::testing::ShownBox::Error), std::vector<QString>{});
}

TEST_F(MainWindowContentsTest, ADoubleClickOrTheContentsButtonShowsTheChosenTitle) {
    struct Case {
        const char* way;
        int row;
        QString caption;
        int lines;
    };
    for (const Case& c : {
             Case{"double click", 1, "12)=J HELLO WORLD", 4},
             Case{"contents button", 3, "ABCD  (12/31) subject", 3},
             Case{"double click on a one-line title", 2, "LOG OUT", 1},
         }) {
        SCOPED_TRACE(c.way);
        ModalWatchdog watchdog;
        bool shown = false;
        const auto answer = whenModal([&](QWidget*) {
            shown = true;
            EXPECT_EQ(QApplication::activeModalWidget(), contentsWindow);
            EXPECT_EQ(contentsWindow->windowTitle(), c.caption);
            EXPECT_EQ(child<kesto::LineTextArea>(*contentsWindow, "textArea")->lineCount(),
                      c.lines);
            // Closes the modal window from inside, so that the click that opened it can return and
            // the checks after it can run.
            child<kesto::SpeedButton>(*contentsWindow, "backButton")->click();
        });
        // The way is both the trace label and the selector. The string_view compares characters
        // where a bare == would compare pointers, and both double click cases take the else
        // branch.
        if (std::string_view(c.way) == "contents button") {
            child<QListWidget>(*mainWindow, "titleList")->setCurrentRow(c.row);
            child<kesto::SpeedButton>(*mainWindow, "contentsButton")->click();
        } else {
            doubleClickRow(c.row);
        }
        // Without this, a window that never appeared would pass unnoticed, as the expectations in
        // the callback would not have run.
        EXPECT_TRUE(shown);
        EXPECT_FALSE(contentsWindow->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(child<QListWidget>(*mainWindow, "titleList")->currentRow(), c.row)
            << "the selection stays";
        // Going back also empties the text, so the next case's line count cannot come from this
        // one.
        EXPECT_EQ(child<kesto::LineTextArea>(*contentsWindow, "textArea")->lineCount(), 0);
    }
}

} // namespace
