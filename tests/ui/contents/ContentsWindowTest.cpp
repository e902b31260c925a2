// The contents window shown from a log: layout, caption, lines, back, reopen, placement.

#include "ContentsFixture.h"
#include "platform/Cp932.h"
#include "platform/FileDialog.h"
#include "platform/LineTextArea.h"
#include "platform/SpeedButton.h"
#include "support/ScriptedBoxes.h"
#include "ui/Sub_a/Sub_a.h"
#include "ui/Sub_b/Sub_b.h"

#include <QApplication>
#include <QFileDialog>
#include <QFrame>
#include <QPrintDialog>
#include <QScreen>
#include <QTextBlock>
#include <gtest/gtest.h>

using kesto::testing::LoadLog;
using kesto::testing::ModalWatchdog;
using kesto::testing::WhenModal;

namespace {

// Tests reach the fixture's Form in two ways. FillTitleContents is called directly and its result
// checked at once. ShowTitleContents blocks in a modal loop until the window closes, so its checks
// are queued with WhenModal beforehand and have to end by closing the window.
class ContentsWindowTest : public kesto::testing::ContentsTest {
protected:
    // Built anew for each test, because gtest constructs one fixture object per test. The sample
    // holds four titles, at positions 0 to 3.
    std::unique_ptr<kesto::testing::LoadedLog> Log = LoadLog(kesto::testing::SampleLog());

    // Reads what is displayed, while Memo1->Line() gives the stored bytes; comparing both shows
    // whether a stored line was split or altered on its way to the screen. An index past the last
    // block gives an empty string.
    QString ScreenLine(int index) const {
        return Form.Memo1->document()->findBlockByNumber(index).text();
    }
};

TEST_F(ContentsWindowTest, IsCreatedHiddenWithItsLayout) {
    // Form1 is a global, and it has to point at the window the fixture created.
    EXPECT_EQ(Form1, &Form);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(Form.windowTitle(), "Form1");
    EXPECT_EQ(Form.size(), QSize(614, 367));
    EXPECT_EQ(Form.font().family(), "System");
    EXPECT_EQ(Form.font().pixelSize(), 13);
    EXPECT_EQ(Form.Memo1->LineCount(), 0);

    // Qt delivers pending resize and layout events at the latest when a window is shown, so the
    // children's geometry is compared only after this.
    Form.show();
    EXPECT_EQ(Form.Panel2->geometry(), QRect(0, 0, 614, 33));
    // The panel takes the top 33 pixels and the text area the remaining 367 - 33 = 334, at full
    // width.
    EXPECT_EQ(Form.Memo1->geometry(), QRect(0, 33, 614, 367 - 33));
    Form.hide();

    struct Button {
        kesto::SpeedButton* Widget;
        QPoint At;
        QString Hint;
    };
    // The buttons are 25 pixels wide but placed 24 apart, so neighbours share one pixel column:
    // the first covers x 8 to 32 and the second starts at 32.
    for (const Button& button :
         {Button{Form.SpeedButton1, {8, 4}, "戻る"}, Button{Form.SpeedButton2, {32, 4}, "保存"},
          Button{Form.SpeedButton3, {56, 4}, "ﾒｯｾｰｼﾞ"},
          Button{Form.SpeedButton4, {80, 4}, "印刷"}}) {
        SCOPED_TRACE(button.Hint.toStdString());
        EXPECT_EQ(button.Widget->parentWidget(), Form.Panel2);
        EXPECT_EQ(button.Widget->geometry(), QRect(button.At, QSize(25, 25)));
        EXPECT_EQ(button.Widget->toolTip(), button.Hint);
        // A null icon means the glyph gave no picture, so the failure message names the glyph.
        EXPECT_FALSE(button.Widget->icon().isNull())
            << "glyph " << button.Widget->Glyph().toStdString();
    }

    EXPECT_TRUE(Form.Memo1->isReadOnly());
    EXPECT_EQ(Form.Memo1->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(Form.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(Form.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(Form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(Form.Memo1->textInteractionFlags() & Qt::TextSelectableByKeyboard);
}

TEST_F(ContentsWindowTest, SaveDialogOffersItsThreeFiltersAndReplacesWithoutAsking) {
    // The dialog object can be examined without being run, so this test needs no modal loop.
    const QFileDialog& dialog = Form.SaveDialog1->Dialog();
    EXPECT_EQ(dialog.nameFilters(), QStringList({"ユーザー指定 (*)", "ログファイル (*.LOG)",
                                                 "テキストファイル (*.TXT)"}));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    // Without this option Qt asks before an existing file is replaced.
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    // With no default suffix, a name typed without an extension is not given one.
    EXPECT_TRUE(dialog.defaultSuffix().isEmpty());
}

// The caption is the title line as stored, not the text the title list shows for it.
TEST_F(ContentsWindowTest, CaptionIsTheStoredTitleLine) {
    ASSERT_EQ(Log->DisplayTexts.size(), 4u);
    struct Case {
        std::int16_t Position;
        QByteArray StoredLine;
        int Lines;
    };
    for (const Case& c : {
             Case{0, " PCVAN", 2},            // listed as the login marker
             Case{1, "12)=J HELLO WORLD", 4}, // listed shortened
             Case{2, "LOG OUT", 1},           // listed as the logout marker; one line
         }) {
        SCOPED_TRACE(c.StoredLine.toStdString());
        // Guards the case itself: if the listed text equalled the stored line, the caption check
        // below could not tell which of the two was used.
        ASSERT_NE(Log->DisplayTexts[static_cast<std::size_t>(c.Position)], c.StoredLine);
        ModalWatchdog watchdog;
        bool shown = false;
        // Queued before the call because ShowTitleContents returns only once the window has
        // closed, which the click at the end brings about. The shown flag proves that these checks
        // ran at all.
        WhenModal([&] {
            shown = true;
            EXPECT_EQ(QApplication::activeModalWidget(), &Form);
            // The blank in front of PCVAN is part of the caption, so trimming the line would fail
            // here.
            EXPECT_EQ(Form.windowTitle(), kesto::DecodeCp932(c.StoredLine));
            EXPECT_EQ(Form.Memo1->LineCount(), c.Lines);
            EXPECT_EQ(Form.Memo1->Line(0), c.StoredLine);
            EXPECT_EQ(Form.focusWidget(), Form.Memo1);
            Form.SpeedButton1->click();
        });
        Form.ShowTitleContents(Log->Store, c.Position);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(Form.isVisible());
    }
}

TEST_F(ContentsWindowTest, EachStoredLineIsOneLineOnScreenAndKeepsItsBytes) {
    ASSERT_TRUE(Form.FillTitleContents(Log->Store, 3));
    // The second line holds a bare line feed and still counts as one line; splitting there would
    // give 4 instead of 3.
    ASSERT_EQ(Form.Memo1->LineCount(), 3);
    EXPECT_EQ(Form.Memo1->Line(1), QByteArray("x\ny"));
    EXPECT_EQ(Form.Memo1->Line(2), QByteArray("tab\there"));
    EXPECT_EQ(ScreenLine(0), "ABCD  (12/31) subject");
    // The expected text goes through the decoder, so this fixes only that the whole line stays in
    // one block, not how the line feed looks.
    EXPECT_EQ(ScreenLine(1), kesto::DecodeCp932(QByteArray("x\ny")));
    EXPECT_EQ(ScreenLine(2), "tab\there");

    ASSERT_TRUE(Form.FillTitleContents(Log->Store, 0));
    EXPECT_EQ(ScreenLine(1), "ようこそ");
}

TEST_F(ContentsWindowTest, BackEmptiesTheTextAreaAndCloses) {
    ModalWatchdog watchdog;
    WhenModal([&] {
        // Four lines before the click make the zero afterwards the effect of the button.
        EXPECT_EQ(Form.Memo1->LineCount(), 4);
        Form.SpeedButton1->click();
    });
    Form.ShowTitleContents(Log->Store, 1);
    EXPECT_FALSE(Form.isVisible());
    // Line count, displayed text and stored bytes are checked separately, so bytes left behind
    // under an empty display would be noticed.
    EXPECT_EQ(Form.Memo1->LineCount(), 0);
    EXPECT_TRUE(Form.Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(Form.Memo1->WholeText().isEmpty());
}

TEST_F(ContentsWindowTest, AfterTheCloseBoxTheNextTitleShowsAlone) {
    ModalWatchdog watchdog;
    // close() skips the back button's handler, which is what empties the text area.
    WhenModal([&] { Form.close(); });
    Form.ShowTitleContents(Log->Store, 1);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(Form.Memo1->LineCount(), 4) << "the close box leaves the text";

    WhenModal([&] {
        EXPECT_EQ(Form.windowTitle(), "ABCD  (12/31) subject");
        // The four lines left from the first showing must be gone: appending would give 7.
        EXPECT_EQ(Form.Memo1->LineCount(), 3);
        // Each stored line ends in CR LF, the last one included, while the line feed inside the
        // second line stays bare.
        EXPECT_EQ(Form.Memo1->WholeText(), "ABCD  (12/31) subject\r\nx\ny\r\ntab\there\r\n");
        EXPECT_FALSE(Form.Memo1->toPlainText().contains("HELLO"));
        Form.close();
    });
    Form.ShowTitleContents(Log->Store, 3);
}

// Nothing chosen, or a position the title list no longer has: no window, nothing read.
TEST_F(ContentsWindowTest, APositionWithoutATitleDoesNothing) {
    kesto::LogStore withoutTitles; // no line stored at all: reading one would crash
    kesto::testing::FillStore(withoutTitles, {}, {});
    struct Case {
        const char* Name;
        const kesto::LogStore* Store;
        std::int16_t Position;
    };
    // The sample's titles occupy positions 0 to 3, so 4 is the first position without one.
    for (const Case& c : {
             Case{"nothing selected", &Log->Store, -1},
             Case{"past the last title", &Log->Store, 4},
             Case{"past the title table", &Log->Store, 799},
             Case{"log without titles", &withoutTitles, 0},
             Case{"log without titles, nothing selected", &withoutTitles, -1},
         }) {
        SCOPED_TRACE(c.Name);
        // A known title is loaded first, so an unchanged caption and text prove that the refused
        // call touched neither.
        ASSERT_TRUE(Form.FillTitleContents(Log->Store, 2));
        const QString caption = Form.windowTitle();
        ModalWatchdog watchdog(2);
        Form.ShowTitleContents(*c.Store, c.Position);
        // Gives a window that was opened through a queued event the chance to appear before the
        // checks.
        QApplication::processEvents();
        EXPECT_FALSE(Form.isVisible());
        EXPECT_EQ(Form.windowTitle(), caption);
        EXPECT_EQ(Form.Memo1->WholeText(), "LOG OUT\r\n");
        EXPECT_TRUE(Boxes.Shown.empty());
    }
}

TEST_F(ContentsWindowTest, CentredAtTheFirstShowingThenWhereTheUserLeftIt) {
    ModalWatchdog watchdog;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    WhenModal([&] {
        const QPoint centre = Form.frameGeometry().center();
        // Sizes and centres are whole pixels, so halving can shift the centre slightly; the
        // tolerance of 2 covers x and y together.
        EXPECT_LE((centre - screen.center()).manhattanLength(), 2)
            << centre.x() << "," << centre.y();
        // Moves the window clearly off centre, so that centring it again at a later showing would
        // be seen.
        Form.move(screen.topLeft() + QPoint(17, 23));
        Form.resize(500, 280);
        Form.close();
    });
    Form.ShowTitleContents(Log->Store, 0);

    // Two further showings, because a placement lost when the back button closes the window would
    // only be seen at the one after.
    for (int showing = 0; showing < 2; ++showing) {
        WhenModal([&] {
            EXPECT_EQ(Form.pos(), screen.topLeft() + QPoint(17, 23));
            EXPECT_EQ(Form.size(), QSize(500, 280));
            Form.SpeedButton1->click();
        });
        Form.ShowTitleContents(Log->Store, static_cast<std::int16_t>(showing + 1));
    }
}

TEST_F(ContentsWindowTest, MessageButtonWithoutAnEditorDoesNothing) {
    // Form2 is a global, so its value is kept and put back at the end.
    TForm2* editor = Form2;
    Form2 = nullptr;
    ASSERT_TRUE(Form.FillTitleContents(Log->Store, 1));
    ModalWatchdog watchdog(2);
    Form.SpeedButton3->click();
    EXPECT_EQ(Form.Memo1->LineCount(), 4);
    Form2 = editor;
}

TEST_F(ContentsWindowTest, MessageButtonShowsTheEditorAndComesBackToTheSameText) {
    // The constructor stores the new editor in Form2, as the next line checks.
    auto editor = std::make_unique<TForm2>();
    ASSERT_EQ(Form2, editor.get());
    ModalWatchdog watchdog;
    bool editorShown = false;
    WhenModal([&] {
        // The inner steps are queued before the click, because the click blocks while the editor
        // is shown. They close the editor, the click returns, and the outer steps go on in the
        // contents window.
        WhenModal([&] {
            editorShown = QApplication::activeModalWidget() == editor.get();
            editor->close();
        });
        Form.SpeedButton3->click();
        EXPECT_TRUE(editorShown);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), &Form);
        EXPECT_EQ(Form.Memo1->LineCount(), 4);
        Form.close();
    });
    Form.ShowTitleContents(Log->Store, 1);
    editor.reset();
    // The global must not keep the address of the editor just destroyed.
    Form2 = nullptr;
}

} // namespace
