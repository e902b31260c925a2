// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The contents window shown from a log: layout, caption, lines, back, reopen, placement.

#include "ContentsWindow.h"

#include "ChildWidgets.h"
#include "ContentsFixture.h"
#include "Cp932.h"
#include "FileBytes.h"
#include "FileDialog.h"
#include "LineTextArea.h"
#include "MessageEditor.h"
#include "ScriptedBoxes.h"
#include "SpeedButton.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QScreen>
#include <QTextBlock>
#include <gtest/gtest.h>

using kesto::testing::loadLog;
using kesto::testing::ModalWatchdog;
using kesto::testing::whenModal;

using kesto::testing::child;

namespace {

// Loads titles of the sample log into one contents window and checks what its child widgets then
// hold and show. Tests that need no visible window call fillTitleContents; the others call
// showTitleContents, which runs the window modally and returns once it is closed. For those, the
// checks sit in a whenModal callback that has to be set up before the call and has to close the
// window itself. The text area offers two views of the same lines, the stored bytes and the
// characters on screen, and the tests compare both. Text and placement stay in the window between
// showings, so several tests show it more than once.
class ContentsWindowTest : public kesto::testing::ContentsTest {
protected:
    // gtest builds a new fixture object for each test, so every test starts with its own copy of
    // the log. Being a member of the derived class, it is destroyed before the base's form.
    std::unique_ptr<kesto::testing::LoadedLog> log = loadLog(kesto::testing::sampleLog());

    QString screenLine(int index) const {
        return child<kesto::LineTextArea>(form, "textArea")->shownLine(index);
    }
};

TEST_F(ContentsWindowTest, IsCreatedHiddenWithItsLayout) {
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.size(), QSize(614, 367));
    EXPECT_EQ(form.font().family(), "System");
    EXPECT_EQ(form.font().pixelSize(), 13);
    EXPECT_EQ(child<kesto::LineTextArea>(form, "textArea")->lineCount(), 0);

    // Qt settles the geometry of laid-out children when their window is shown, so the panel and
    // the text area are measured between show and hide.
    form.show();
    EXPECT_EQ(child<QWidget>(form, "buttonPanel")->geometry(), QRect(0, 0, 614, 33));
    // The text area gets all the height the button panel leaves: 367 - 33 = 334 pixels, starting
    // at y = 33.
    EXPECT_EQ(child<kesto::LineTextArea>(form, "textArea")->geometry(),
              QRect(0, 33, 614, 367 - 33));
    form.hide();

    struct Button {
        kesto::SpeedButton* widget;
        QPoint at;
        QString hint;
    };
    // The buttons are 25 pixels wide but stand 24 apart, so neighbours share one pixel column: the
    // first covers x 8 to 32 and the second begins at 32.
    for (const Button& button :
         {Button{child<kesto::SpeedButton>(form, "backButton"), {8, 4}, "戻る"},
          Button{child<kesto::SpeedButton>(form, "saveButton"), {32, 4}, "保存"},
          Button{child<kesto::SpeedButton>(form, "messageButton"), {56, 4}, "ﾒｯｾｰｼﾞ"},
          Button{child<kesto::SpeedButton>(form, "printButton"), {80, 4}, "印刷"}}) {
        SCOPED_TRACE(button.hint.toStdString());
        // A child's geometry is relative to its parent, so the positions below mean something only
        // once the parent is known to be the panel.
        EXPECT_EQ(button.widget->parentWidget(), child<QWidget>(form, "buttonPanel"));
        EXPECT_EQ(button.widget->geometry(), QRect(button.at, QSize(25, 25)));
        EXPECT_EQ(button.widget->toolTip(), button.hint);
        EXPECT_FALSE(button.widget->icon().isNull())
            << "glyph " << button.widget->glyph().toStdString();
    }

    EXPECT_TRUE(child<kesto::LineTextArea>(form, "textArea")->view().isReadOnly());
    EXPECT_EQ(child<kesto::LineTextArea>(form, "textArea")->view().frameShape(), QFrame::NoFrame);
    EXPECT_EQ(child<kesto::LineTextArea>(form, "textArea")->view().lineWrapMode(),
              QPlainTextEdit::NoWrap);
    EXPECT_EQ(child<kesto::LineTextArea>(form, "textArea")->view().horizontalScrollBarPolicy(),
              Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(child<kesto::LineTextArea>(form, "textArea")->view().verticalScrollBarPolicy(),
              Qt::ScrollBarAlwaysOn);
    // Making a QPlainTextEdit read-only leaves it selectable by mouse alone, so selecting with the
    // keyboard has to be enabled in addition.
    EXPECT_TRUE(child<kesto::LineTextArea>(form, "textArea")->view().textInteractionFlags() &
                Qt::TextSelectableByKeyboard);
}

TEST_F(ContentsWindowTest, SaveDialogOffersItsThreeFiltersAndReplacesWithoutAsking) {
    const QFileDialog& dialog = child<kesto::FileDialog>(form, "saveDialog")->dialog();
    EXPECT_EQ(dialog.nameFilters(), QStringList({"ユーザー指定 (*)", "ログファイル (*.LOG)",
                                                 "テキストファイル (*.TXT)"}));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    // With no default suffix a name typed without an extension is kept as typed, even under the
    // *.LOG or *.TXT filter.
    EXPECT_TRUE(dialog.defaultSuffix().isEmpty());
}

// The caption is the title line as stored, not the text the title list shows for it.
TEST_F(ContentsWindowTest, CaptionIsTheStoredTitleLine) {
    ASSERT_EQ(log->displayTexts.size(), 4u);
    struct Case {
        int titleNumber;
        QByteArray storedLine;
        // Counts the title line too, so a title with nothing below it has 1.
        int lines;
    };
    for (const Case& c : {
             Case{1, " PCVAN", 2},            // listed as the login marker
             Case{2, "12)=J HELLO WORLD", 4}, // listed shortened
             Case{3, "LOG OUT", 1},           // listed as the logout marker; one line
         }) {
        SCOPED_TRACE(c.storedLine.toStdString());
        // Titles count from 1 and displayTexts from 0, so title 2 is entry 1. If the listed and
        // the stored text were equal, the caption check below could not tell which one was used.
        ASSERT_NE(log->displayTexts[static_cast<std::size_t>(c.titleNumber - 1)], c.storedLine);
        ModalWatchdog watchdog;
        bool shown = false;
        const auto answer = whenModal([&](QWidget*) {
            shown = true;
            EXPECT_EQ(QApplication::activeModalWidget(), &form);
            EXPECT_EQ(form.windowTitle(), kesto::decodeCp932(c.storedLine));
            EXPECT_EQ(child<kesto::LineTextArea>(form, "textArea")->lineCount(), c.lines);
            EXPECT_EQ(child<kesto::LineTextArea>(form, "textArea")->line(0), c.storedLine);
            EXPECT_EQ(form.focusWidget(), &child<kesto::LineTextArea>(form, "textArea")->view());
            // Closing the window here is what lets showTitleContents return.
            child<kesto::SpeedButton>(form, "backButton")->click();
        });
        form.showTitleContents(log->log, c.titleNumber);
        // If the callback never ran, its expectations would be skipped in silence; this flag turns
        // that into a failure.
        EXPECT_TRUE(shown);
        EXPECT_FALSE(form.isVisible());
    }
}

TEST_F(ContentsWindowTest, EachStoredLineIsOneLineOnScreenAndKeepsItsBytes) {
    ASSERT_TRUE(form.fillTitleContents(log->log, 4));
    ASSERT_EQ(child<kesto::LineTextArea>(form, "textArea")->lineCount(), 3);
    // Only CR LF ends a stored line. The bare LF stays inside its line, which is why title 4 has
    // three lines and not four.
    EXPECT_EQ(child<kesto::LineTextArea>(form, "textArea")->line(1), QByteArray("x\ny"));
    EXPECT_EQ(child<kesto::LineTextArea>(form, "textArea")->line(2), QByteArray("tab\there"));
    EXPECT_EQ(screenLine(0), "ABCD  (12/31) subject");
    EXPECT_EQ(screenLine(1), kesto::decodeCp932(QByteArray("x\ny")));
    EXPECT_EQ(screenLine(2), "tab\there");

    ASSERT_TRUE(form.fillTitleContents(log->log, 1));
    // The eight code page 932 bytes of this line show as four characters. Filling again also
    // replaces title 4's lines.
    EXPECT_EQ(screenLine(1), "ようこそ");
}

TEST_F(ContentsWindowTest, BackEmptiesTheTextAreaAndCloses) {
    ModalWatchdog watchdog;
    const auto answer = whenModal([&](QWidget*) {
        EXPECT_EQ(child<kesto::LineTextArea>(form, "textArea")->lineCount(), 4);
        child<kesto::SpeedButton>(form, "backButton")->click();
    });
    form.showTitleContents(log->log, 2);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(child<kesto::LineTextArea>(form, "textArea")->lineCount(), 0);
    EXPECT_TRUE(child<kesto::LineTextArea>(form, "textArea")->view().toPlainText().isEmpty());
    // The view's text and the kept bytes are read separately, so emptying just one of them would
    // fail.
    EXPECT_TRUE(child<kesto::LineTextArea>(form, "textArea")->wholeText().isEmpty());
}

TEST_F(ContentsWindowTest, AfterTheCloseBoxTheNextTitleShowsAlone) {
    ModalWatchdog watchdog;
    const auto answer = whenModal([&](QWidget*) { form.close(); });
    form.showTitleContents(log->log, 2);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(child<kesto::LineTextArea>(form, "textArea")->lineCount(), 4)
        << "the close box leaves the text";

    const auto answer2 = whenModal([&](QWidget*) {
        EXPECT_EQ(form.windowTitle(), "ABCD  (12/31) subject");
        // Title 2 left its 4 lines behind, so appending instead of replacing would give 7 here.
        EXPECT_EQ(child<kesto::LineTextArea>(form, "textArea")->lineCount(), 3);
        EXPECT_EQ(child<kesto::LineTextArea>(form, "textArea")->wholeText(),
                  "ABCD  (12/31) subject\r\nx\ny\r\ntab\there\r\n");
        EXPECT_FALSE(
            child<kesto::LineTextArea>(form, "textArea")->view().toPlainText().contains("HELLO"));
        form.close();
    });
    form.showTitleContents(log->log, 4);
}

// Nothing chosen, or a position the title list no longer has: no window, nothing read.
TEST_F(ContentsWindowTest, APositionWithoutATitleDoesNothing) {
    const kesto::Log withoutTitles; // no line stored at all: reading one would crash
    struct Case {
        const char* name;
        const kesto::Log* log;
        int titleNumber;
    };
    for (const Case& c : {
             Case{"nothing selected", &log->log, 0},
             Case{"past the last title", &log->log, 5},
             Case{"past the title table", &log->log, 800},
             Case{"log without titles", &withoutTitles, 1},
             Case{"log without titles, nothing selected", &withoutTitles, 0},
         }) {
        SCOPED_TRACE(c.name);
        // Fills in a known title first, so that an unchanged caption and text can be told from
        // emptied ones.
        ASSERT_TRUE(form.fillTitleContents(log->log, 3));
        const QString caption = form.windowTitle();
        ModalWatchdog watchdog(2);
        form.showTitleContents(*c.log, c.titleNumber);
        // Runs events still in the queue, so that a showing posted for later would also be
        // noticed.
        QApplication::processEvents();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.windowTitle(), caption);
        EXPECT_EQ(child<kesto::LineTextArea>(form, "textArea")->wholeText(), "LOG OUT\r\n");
        EXPECT_TRUE(boxes.shown.empty());
    }
}

TEST_F(ContentsWindowTest, CentredAtTheFirstShowingThenWhereTheUserLeftIt) {
    ModalWatchdog watchdog;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const auto answer = whenModal([&](QWidget*) {
        const QPoint centre = form.frameGeometry().center();
        // The distance is horizontal plus vertical pixels; the 2 leaves room for whole-number
        // rounding of the two centres.
        EXPECT_LE((centre - screen.center()).manhattanLength(), 2)
            << centre.x() << "," << centre.y();
        form.move(screen.topLeft() + QPoint(17, 23));
        form.resize(500, 280);
        form.close();
    });
    form.showTitleContents(log->log, 1);

    // Shows titles 2 and 3. The first round follows a close by form.close(), the second one by the
    // back button, so the placement has to survive both ways out.
    for (int showing = 0; showing < 2; ++showing) {
        const auto answer2 = whenModal([&](QWidget*) {
            EXPECT_EQ(form.pos(), screen.topLeft() + QPoint(17, 23));
            EXPECT_EQ(form.size(), QSize(500, 280));
            child<kesto::SpeedButton>(form, "backButton")->click();
        });
        form.showTitleContents(log->log, showing + 2);
    }
}

TEST_F(ContentsWindowTest, MessageButtonWithoutAnEditorDoesNothing) {
    ASSERT_TRUE(form.fillTitleContents(log->log, 2));
    ModalWatchdog watchdog(2);
    child<kesto::SpeedButton>(form, "messageButton")->click();
    EXPECT_EQ(child<kesto::LineTextArea>(form, "textArea")->lineCount(), 4);
}

TEST_F(ContentsWindowTest, MessageButtonShowsTheEditorAndComesBackToTheSameText) {
    auto editor = std::make_unique<MessageEditor>();
    // The window gets a plain pointer; the editor still belongs to this test.
    form.setMessageEditor(editor.get());
    ModalWatchdog watchdog;
    bool editorShown = false;
    const auto answer = whenModal([&](QWidget*) {
        // Set up inside the outer callback and before the click, because the click returns only
        // after the editor has been closed.
        const auto answer2 = whenModal([&](QWidget*) {
            editorShown = QApplication::activeModalWidget() == editor.get();
            editor->close();
        });
        child<kesto::SpeedButton>(form, "messageButton")->click();
        EXPECT_TRUE(editorShown);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), &form);
        EXPECT_EQ(child<kesto::LineTextArea>(form, "textArea")->lineCount(), 4);
        form.close();
    });
    form.showTitleContents(log->log, 2);
    // The editor is destroyed when this test body ends, while form lives on in the fixture, so the
    // pointer is taken back first.
    form.setMessageEditor(nullptr);
}

} // namespace

namespace {

// What is copied from the contents window is the log's text itself, so the message editor
// takes it and saves it: an LF byte comes over as a line break, a tab as a tab, where the
// screen shows symbols for control bytes.
TEST_F(ContentsWindowTest, CopiedLinesPasteIntoTheMessageEditorAndSave) {
    ASSERT_TRUE(form.fillTitleContents(log->log, 4));
    auto* view = child<QPlainTextEdit>(form, "lineView");
    ASSERT_EQ(child<kesto::LineTextArea>(form, "textArea")->shownLine(1),
              QString::fromUtf16(u"x\u240Ay"));
    // Emptied so that text left from an earlier copy cannot satisfy the check below.
    QGuiApplication::clipboard()->clear();
    view->selectAll();
    view->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("ABCD  (12/31) subject\nx\ny\ntab\there"));

    MessageEditor editor;
    auto* area = child<QPlainTextEdit>(editor, "textArea");
    // Selecting everything makes the paste replace whatever the editor already holds.
    area->selectAll();
    area->paste();
    const QString path = dir.filePath(QStringLiteral("pasted.TXT"));
    // The path must be queued before saveMessage, which takes it as the save dialog's answer.
    saveDialogs.answers.push_back(path);
    editor.saveMessage();
    EXPECT_TRUE(boxes.shown.empty());
    // The LF inside the stored line has become a real line break, so three stored lines are saved
    // as four. The last has no CR LF, since the copied text ended without a break.
    EXPECT_EQ(kesto::testing::fileBytes(path), "ABCD  (12/31) subject\r\nx\r\ny\r\ntab\there");
}

} // namespace
