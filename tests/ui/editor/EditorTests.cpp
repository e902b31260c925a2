// The message editor on the offscreen platform: what it saves, when it asks, what survives.

#include "platform/Cp932.h"
#include "platform/FileDialog.h"
#include "platform/SpeedButton.h"
#include "support/ScriptedBoxes.h"
#include "support/ScriptedFileDialogs.h"
#include "tests/support/Cp932Preference.h"
#include "ui/Sub_a/Sub_a.h"
#include "ui/Sub_b/Sub_b.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

using kesto::testing::Preference;
using kesto::testing::ScriptedBoxes;
using kesto::testing::ScriptedFileDialogs;
using kesto::testing::ShownBox;

// Compared as a whole with the box's text, so the CR LF between the two sentences has to match as
// well.
const QString CancelQuestion = QStringLiteral("編集されています。\r\n中止してよろしいですか？");

// Turns bytes into spaced hex so that a mismatch in CP932 text can be read in the failure message,
// for example "93 FA" for the two bytes of one kanji.
std::string Hex(const QByteArray& bytes) {
    return bytes.toHex(' ').toUpper().toStdString();
}

// A file that cannot be opened gives a marker instead of an empty array, so it cannot pass for the
// empty file that the EverythingDeleted case expects.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<no file>");
    return file.readAll();
}

// Opening with WriteOnly alone truncates, so the file holds exactly these bytes afterwards.
// ASSERT_TRUE needs a function returning void, and on failure it leaves only this one.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What the platform's Japanese input hands the text control: a composition, then the
// committed text.
void CommitText(QWidget* widget, const QString& text) {
    // The composition is only preedit text and does not enter the document. The commit replaces
    // it, so the text is inserted once although it is sent twice.
    QInputMethodEvent composing(text, {});
    QCoreApplication::sendEvent(widget, &composing);
    QInputMethodEvent committed;
    committed.setCommitString(text);
    QCoreApplication::sendEvent(widget, &committed);
}

// Gives a parameterized test its name from the case's Name member. gtest accepts only letters,
// digits and underscores there, and the names within a suite have to be unique.
template <class Case> std::string NameOf(const ::testing::TestParamInfo<Case>& named) {
    return named.param.Name;
}

void SetClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

QString ClipboardText() {
    return QGuiApplication::clipboard()->text();
}

// The first setPosition moves both ends, the second only the caret. The anchor may lie behind the
// caret, as in (7, 3), and equal values such as (2, 2) clear the selection. textCursor() returns a
// copy, so nothing changes until setTextCursor.
void SelectRange(QPlainTextEdit* memo, int anchor, int position) {
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
}

// Drives one editor per test with scripted boxes and dialogs. Show() is enough when a handler's
// effect can be checked directly; ShowModally() runs the editor's own modal loop and also tells
// whether the steps closed it.
class EditorTest : public ::testing::Test {
protected:
    // The clipboard belongs to the application and outlives a test, so text left by an earlier one
    // would otherwise decide the paste checks.
    void SetUp() override { QGuiApplication::clipboard()->clear(); }

    QString PathOf(const QString& name) const { return Dir.filePath(name); }
    bool Modified() const { return Editor.Memo1->document()->isModified(); }
    QString Text() const { return Editor.Memo1->toPlainText(); }
    void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Shown as a plain window, so that handlers can be driven without a modal loop; active,
    // so that keys take the same way as the user's.
    void Show() {
        Editor.show();
        Editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Editor));
    }

    // Shows the editor modally, as the contents window's message button does, runs `steps`
    // while it is shown and tells whether the steps closed it (it is closed afterwards in
    // any case). A box or dialog left open is closed by the watchdog and fails the test.
    bool ShowModally(const std::function<void()>& steps) {
        bool closedBySteps = false;
        // The timer also fires inside the loop of a nested box or dialog, which is where the steps
        // would hang. It repeats, so a second box opened after the first is closed as well.
        QTimer watchdog;
        watchdog.setInterval(5000);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            // The editor itself is expected to be modal and is left alone.
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &Editor) {
                ADD_FAILURE() << "a modal window stayed open: " << modal->metaObject()->className();
                modal->close();
            }
        });
        watchdog.start();
        // A zero timer fires only once an event loop runs, so the steps start inside exec() below,
        // with the editor already modal.
        QTimer::singleShot(0, &Editor, [&] {
            Editor.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&Editor));
            steps();
            // Read before the clean-up below hides the editor, otherwise the result would always
            // be true.
            closedBySteps = !Editor.isVisible();
            // A failed ASSERT inside the steps returns from the steps only, so the editor is still
            // ended here and exec() can return.
            if (Editor.isVisible())
                Editor.done(QDialog::Rejected);
        });
        Editor.exec();
        return closedBySteps;
    }

    QTemporaryDir Dir;
    ScriptedBoxes Boxes;
    ScriptedFileDialogs Dialogs; // the save dialog's answers; none left: cancel
    // Declared last, so it is destroyed first, while the scripted boxes and dialogs are still in
    // place.
    TForm2 Editor;
};

TEST_F(EditorTest, FreshEditorSavesNothingAndClosesWithoutAQuestion) {
    EXPECT_TRUE(ShowModally([&] {
        // With nothing typed the save button neither opens the dialog nor closes the editor.
        Click(Editor.SpeedButton2);
        EXPECT_TRUE(Editor.isVisible());
        EXPECT_TRUE(Dialogs.Offered.empty()) << "the save dialog ran";
        Click(Editor.SpeedButton1);
    }));
    EXPECT_TRUE(Boxes.Shown.empty());
    // A fresh editor is not empty: it holds one line break, which is why text typed at the start
    // is followed by a break in the other tests.
    EXPECT_EQ(Text(), QStringLiteral("\n"));
    EXPECT_FALSE(Modified());

    // These steps close nothing, so false shows that the second showing stays open by itself.
    EXPECT_FALSE(ShowModally([&] { EXPECT_EQ(Text(), QStringLiteral("\n")); }));
}

// Edit changes a shown editor the way a user would, and Expected is the exact content of the saved
// file in CP932 with CR LF line ends.
struct SaveCase {
    const char* Name;
    std::function<void(TForm2&)> Edit;
    QByteArray Expected;
};

// gtest finds this by argument-dependent lookup and prints the name in its messages; without it
// the case would appear as a dump of its bytes.
void PrintTo(const SaveCase& named, std::ostream* out) {
    *out << named.Name;
}

class SavedBytes : public EditorTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SavedBytes, AreTheTextWithCrLfBetweenLines) {
    const QString path = PathOf(QStringLiteral("MESSAGE.UP"));
    // A longer file already there: the save replaces it, without a question.
    WriteFile(path, QByteArray(64, 'z'));
    Show();
    GetParam().Edit(Editor);
    // Queued before the click, since the save dialog runs inside it; with no answer left it would
    // count as cancelled.
    Dialogs.Answers.push_back(path);

    Click(Editor.SpeedButton2);

    // Comparing the whole file also catches a save that overwrites only the start of the 64 old
    // bytes.
    EXPECT_EQ(Hex(FileBytes(path)), Hex(GetParam().Expected));
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_FALSE(Editor.isVisible()) << "a successful save closes the editor";
    EXPECT_TRUE(Modified()) << "a save never clears the flag";
}

// Selects the initial line break as well, so whatever is typed next replaces the entire text.
void SelectAll(TForm2& editor) {
    QTest::keyClick(editor.Memo1, Qt::Key_A, Qt::ControlModifier);
}

INSTANTIATE_TEST_SUITE_P(
    Editor, SavedBytes,
    ::testing::Values(
        // The caret starts before the initial line break, which ends up after the text.
        SaveCase{"TypedAtTheStart", [](TForm2& e) { QTest::keyClicks(e.Memo1, "ABC"); },
                 QByteArray("\x41\x42\x43\x0D\x0A")},
        SaveCase{"LastLineWithoutBreak",
                 [](TForm2& e) {
                     // With the initial break replaced, the text is "x", a break and "y", so the
                     // file must end without a CR LF.
                     SelectAll(e);
                     QTest::keyClicks(e.Memo1, "x");
                     QTest::keyClick(e.Memo1, Qt::Key_Return);
                     QTest::keyClicks(e.Memo1, "y");
                 },
                 QByteArray("x\r\ny")},
        SaveCase{"EverythingDeleted",
                 [](TForm2& e) {
                     // Deleting the initial break too leaves no text, and the save writes a file
                     // of zero bytes.
                     SelectAll(e);
                     QTest::keyClick(e.Memo1, Qt::Key_Delete);
                 },
                 QByteArray()},
        SaveCase{"TabTyped", [](TForm2& e) { QTest::keyClick(e.Memo1, Qt::Key_Tab); },
                 QByteArray("\x09\x0D\x0A")},
        SaveCase{"ShiftEnterIsALineBreakToo",
                 [](TForm2& e) {
                     QTest::keyClicks(e.Memo1, "a");
                     // Qt inserts a line separator, U+2028, for Shift+Return instead of starting a
                     // new block. It has to be saved as CR LF like any other break.
                     QTest::keyClick(e.Memo1, Qt::Key_Return, Qt::ShiftModifier);
                     QTest::keyClicks(e.Memo1, "b");
                 },
                 QByteArray("a\r\nb\r\n")},
        // 日本語ｶﾅ through the input method.
        SaveCase{"JapaneseTyped", [](TForm2& e) { CommitText(e.Memo1, u"日本語ｶﾅ"_qs); },
                 QByteArray("\x93\xFA\x96\x7B\x8C\xEA\xB6\xC5\x0D\x0A")},
        // The JIS forms of 〜 ‖ − ¢ £ ¬ — and the JIS-Roman ¥ and ‾.
        SaveCase{"LookAlikesTyped",
                 [](TForm2& e) {
                     // These characters resemble the ones the code page decodes to but have other
                     // code points. U+2212, for instance, has to be written as 81 7C and U+00A5 as
                     // the single byte 5C.
                     CommitText(e.Memo1,
                                u"\u301C\u2016\u2212\u00A2\u00A3\u00AC\u2014\u00A5\u203E"_qs);
                 },
                 QByteArray("\x81\x60\x81\x61\x81\x7C\x81\x91\x81\x92\x81\xCA\x81\x5C\x5C\x7E"
                            "\x0D\x0A")},
        SaveCase{"PastedCrLfTextKeepsItsBreaks",
                 [](TForm2& e) {
                     // The CR LF must arrive as one break: p, 0D 0A, q, and then the 0D 0A of the
                     // initial break. Counting CR and LF separately would double it.
                     SetClipboardText(QStringLiteral("p\r\nq"));
                     e.Paste1->trigger();
                 },
                 QByteArray("p\r\nq\r\n")},
        // Bytes that the ICU table would swap.
        SaveCase{"PastedControlBytes",
                 [](TForm2& e) {
                     // Each of the three control characters has to come out as the byte with the
                     // same value.
                     SetClipboardText(QStringLiteral("\x1A\x1C\x7F"));
                     e.Paste1->trigger();
                 },
                 QByteArray("\x1A\x1C\x7F\x0D\x0A")}),
    NameOf<SaveCase>);

// Message is the full text of the error box. It names the first character that cannot be saved and
// its line, counted from 1.
struct RefusalCase {
    const char* Name;
    QString Pasted;
    QString Message;
};

void PrintTo(const RefusalCase& named, std::ostream* out) {
    *out << named.Name;
}

class UnsavableText : public EditorTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(UnsavableText, IsRefusedAndNothingIsWritten) {
    const QString path = PathOf(QStringLiteral("MAIL.MIL"));
    WriteFile(path, "old bytes");
    Show();
    SetClipboardText(GetParam().Pasted);
    Editor.Paste1->trigger();
    // Taken after the paste, so the later comparison shows that the refused save changed nothing
    // in the text.
    const QString before = Text();
    // With a valid answer waiting, a save that went ahead would overwrite the file, which gives
    // the check for the old bytes its meaning.
    Dialogs.Answers.push_back(path);

    Click(Editor.SpeedButton2);

    EXPECT_EQ(Boxes.TextsOf(ShownBox::Error), std::vector<QString>{GetParam().Message});
    EXPECT_EQ(FileBytes(path), QByteArray("old bytes"));
    EXPECT_TRUE(Editor.isVisible());
    EXPECT_EQ(Text(), before);
    EXPECT_TRUE(Modified());
}

INSTANTIATE_TEST_SUITE_P(
    Editor, UnsavableText,
    ::testing::Values(
        RefusalCase{"Emoji", u"ok\U0001F600"_qs,
                    u"保存できない文字があります: 「\U0001F600」 (1 行目)"_qs},
        // 鷗 and 𠮟 are outside the code page; their everyday forms 鴎 and 叱 are inside.
        RefusalCase{"KanjiOutsideTheCodePage", u"鴎\r\n叱\r\n森鷗外"_qs,
                    u"保存できない文字があります: 「鷗」 (3 行目)"_qs},
        RefusalCase{"SupplementaryKanji", u"a\r\n\U00020B9F"_qs,
                    u"保存できない文字があります: 「\U00020B9F」 (2 行目)"_qs},
        RefusalCase{"FirstOfSeveral", u"\r\n\r\né\U0001F600"_qs,
                    u"保存できない文字があります: 「é」 (3 行目)"_qs}),
    NameOf<RefusalCase>);

// ImageOnly stands for a clipboard that is not empty but offers no text, so a check for mere
// content would wrongly enable paste.
enum class Clipboard { Empty, Text, ImageOnly };

// Cut, copy and delete are expected to follow Selection alone, so only the paste state has a field
// of its own.
struct PopupCase {
    const char* Name;
    bool Selection;
    Clipboard Holds;
    bool PasteEnabled;
};

void PrintTo(const PopupCase& named, std::ostream* out) {
    *out << named.Name;
}

class PopupStates : public EditorTest, public ::testing::WithParamInterface<PopupCase> {
protected:
    // sendEvent returns after the handler has run, and the visibility is checked straight away.
    // The menu therefore has to open without a modal loop of its own, or the test would hang here.
    void OpenPopup() {
        const QPoint at(20, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                Editor.Memo1->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(Editor.Memo1->viewport(), &event);
        ASSERT_TRUE(Editor.PopupMenu1->isVisible());
        // The menu belongs at the point of the click, converted from viewport to screen
        // coordinates.
        EXPECT_EQ(Editor.PopupMenu1->pos(), Editor.Memo1->viewport()->mapToGlobal(at));
    }
};

TEST_P(PopupStates, FollowSelectionAndClipboard) {
    Show();
    // Gives the selection something to cover: the range 1 to 2 below is the "b".
    QTest::keyClicks(Editor.Memo1, "abc");
    if (GetParam().Selection)
        SelectRange(Editor.Memo1, 1, 2);
    if (GetParam().Holds == Clipboard::Text)
        SetClipboardText(QStringLiteral("x"));
    if (GetParam().Holds == Clipboard::ImageOnly) {
        // setMimeData takes ownership of the object, so it is not deleted here.
        auto* data = new QMimeData;
        data->setImageData(QImage(4, 4, QImage::Format_RGB32));
        QGuiApplication::clipboard()->setMimeData(data);
    }

    OpenPopup();

    const bool selected = GetParam().Selection;
    EXPECT_EQ(Editor.Cut1->isEnabled(), selected);
    EXPECT_EQ(Editor.Copy1->isEnabled(), selected);
    EXPECT_EQ(Editor.Delete1->isEnabled(), selected);
    EXPECT_EQ(Editor.Paste1->isEnabled(), GetParam().PasteEnabled);
    Editor.PopupMenu1->hide();
}

// Selection and clipboard vary independently, so an item tied to the wrong one of the two fails in
// at least one row.
INSTANTIATE_TEST_SUITE_P(
    Editor, PopupStates,
    ::testing::Values(PopupCase{"NothingAnywhere", false, Clipboard::Empty, false},
                      PopupCase{"TextOnClipboard", false, Clipboard::Text, true},
                      PopupCase{"PictureOnClipboard", false, Clipboard::ImageOnly, false},
                      PopupCase{"Selection", true, Clipboard::Empty, false},
                      PopupCase{"SelectionAndText", true, Clipboard::Text, true}),
    NameOf<PopupCase>);

// Borrows the fixture for OpenPopup only. A TEST_F has no parameter, so GetParam() must not be
// called in here.
TEST_F(PopupStates, AreDecidedAgainAtEveryOpening) {
    Show();
    QTest::keyClicks(Editor.Memo1, "abc");
    SelectRange(Editor.Memo1, 0, 3);
    SetClipboardText(QStringLiteral("x"));
    OpenPopup();
    EXPECT_TRUE(Editor.Cut1->isEnabled());
    EXPECT_TRUE(Editor.Paste1->isEnabled());
    Editor.PopupMenu1->hide();

    // An empty range drops the selection but keeps the text, so only the selection and the
    // clipboard differ from the first opening.
    SelectRange(Editor.Memo1, 2, 2);
    QGuiApplication::clipboard()->clear();
    OpenPopup();
    EXPECT_FALSE(Editor.Cut1->isEnabled());
    EXPECT_FALSE(Editor.Copy1->isEnabled());
    EXPECT_FALSE(Editor.Delete1->isEnabled());
    EXPECT_FALSE(Editor.Paste1->isEnabled());
    Editor.PopupMenu1->hide();
}

// Item is a pointer to member because the table is built before any editor exists; the test
// applies it to its own editor.
struct EditCase {
    const char* Name;
    QAction* TForm2::*Item;
    QString Text;
    QString Clipboard;
    bool Modified;
};

void PrintTo(const EditCase& named, std::ostream* out) {
    *out << named.Name;
}

class EditCommands : public EditorTest, public ::testing::WithParamInterface<EditCase> {};

// On a fresh editor with its whole text (the one line break) selected and "XY" on the
// clipboard.
TEST_P(EditCommands, ActOnTheSelection) {
    Show();
    SelectRange(Editor.Memo1, 0, 1);
    SetClipboardText(QStringLiteral("XY"));

    (Editor.*GetParam().Item)->trigger();

    // Cut and copy overwrite the "XY" on the clipboard with the line break, while paste and delete
    // leave it. Copy alone changes no text and must not set the modified flag.
    EXPECT_EQ(Text(), GetParam().Text);
    EXPECT_EQ(ClipboardText(), GetParam().Clipboard);
    EXPECT_EQ(Modified(), GetParam().Modified);
}

INSTANTIATE_TEST_SUITE_P(
    Editor, EditCommands,
    ::testing::Values(EditCase{"Cut", &TForm2::Cut1, u""_qs, u"\n"_qs, true},
                      EditCase{"Copy", &TForm2::Copy1, u"\n"_qs, u"\n"_qs, false},
                      EditCase{"Paste", &TForm2::Paste1, u"XY"_qs, u"XY"_qs, true},
                      EditCase{"Delete", &TForm2::Delete1, u""_qs, u"XY"_qs, true}),
    NameOf<EditCase>);

TEST_F(EditorTest, CancelOnAModifiedTextAsksFirst) {
    EXPECT_TRUE(ShowModally([&] {
        QTest::keyClicks(Editor.Memo1, "hello");
        SelectRange(Editor.Memo1, 1, 4);
        // The answers are used in order: the first click is refused and the second confirmed. Two
        // questions in all show that a refusal does not stop the editor from asking again.
        Boxes.ConfirmAnswers = {false, true};

        Click(Editor.SpeedButton1);
        ASSERT_TRUE(Editor.isVisible()) << "answered ｷｬﾝｾﾙ, the editor stays open";
        EXPECT_EQ(Text(), QStringLiteral("hello\n"));
        // Typing leaves no selection, so 1 and 4 can only come from SelectRange; the refused close
        // must not disturb them.
        EXPECT_EQ(Editor.Memo1->textCursor().anchor(), 1);
        EXPECT_EQ(Editor.Memo1->textCursor().position(), 4);
        EXPECT_TRUE(Modified());

        Click(Editor.SpeedButton1);
    }));
    EXPECT_EQ(Boxes.TextsOf(ShownBox::Confirm),
              (std::vector<QString>{CancelQuestion, CancelQuestion}));
}

TEST_F(EditorTest, UndoingEveryChangeStillCountsAsModified) {
    Show();
    QTest::keyClicks(Editor.Memo1, "x");
    // QTextDocument drops its modified flag by itself when undo returns to the clean state. The
    // editor has to keep the flag set, or the cancel button would close without asking.
    QTest::keyClick(Editor.Memo1, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Text(), QStringLiteral("\n"));

    EXPECT_TRUE(Modified());
    // The refusal is queued so that the question is asked and the editor stays open.
    Boxes.ConfirmAnswers = {false};
    Click(Editor.SpeedButton1);
    EXPECT_EQ(Boxes.TextsOf(ShownBox::Confirm), std::vector<QString>{CancelQuestion});
}

TEST_F(EditorTest, OwnCloseClosesAModifiedEditorWithoutAQuestion) {
    EXPECT_TRUE(ShowModally([&] {
        QTest::keyClicks(Editor.Memo1, "x");
        // A QDialog rejects itself on Escape by default, so the editor has to keep that key from
        // closing it.
        QTest::keyClick(Editor.Memo1, Qt::Key_Escape);
        ASSERT_TRUE(Editor.isVisible()) << "Escape is not one of the ways to close";
        // What the close box and Alt+F4 do: the window system asks the window to close.
        Editor.windowHandle()->close();
    }));
    // The text was modified, so an empty record shows that only the cancel button asks, not the
    // window's own close.
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(EditorTest, SaveIntoAMissingFolderReportsAndStaysOpen) {
    // The folder does not exist, but the scripted dialog still hands the path over, so the failure
    // arises when the file is created.
    const QString path = PathOf(QStringLiteral("missing/MESSAGE.TXT"));
    EXPECT_FALSE(ShowModally([&] {
        QTest::keyClicks(Editor.Memo1, "abc");
        Dialogs.Answers.push_back(path);
        Click(Editor.SpeedButton2);
        EXPECT_TRUE(Editor.isVisible());
    }));
    EXPECT_EQ(Boxes.TextsOf(ShownBox::Error),
              std::vector<QString>{QStringLiteral("ファイル %1 を作成できません").arg(path)});
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(Text(), QStringLiteral("abc\n"));
    EXPECT_TRUE(Modified());
}

TEST_F(EditorTest, SaveDialogOffersTheLastPathAndTheFirstFilter) {
    const QString first = PathOf(QStringLiteral("ONE.MIL"));
    Show();
    QTest::keyClicks(Editor.Memo1, "abc");
    // The user picks the mail filter this time.
    Dialogs.WhileOffered = [](QFileDialog& dialog) {
        dialog.selectNameFilter(dialog.nameFilters().at(2));
    };
    Dialogs.Answers.push_back(first);
    Click(Editor.SpeedButton2);
    // Later runs have to show the filter the editor itself offers, so the callback is taken away.
    Dialogs.WhileOffered = nullptr;
    ASSERT_FALSE(Editor.isVisible());

    // The text still counts as modified after the save, so the save button opens the dialog again.
    Show();
    Click(Editor.SpeedButton2); // cancelled
    EXPECT_TRUE(Editor.isVisible());
    Click(Editor.SpeedButton2); // a cancel does not forget the path either

    ASSERT_EQ(Dialogs.Offered.size(), 3U);
    // The chosen path carries over to the later runs, even after a cancel, while the filter goes
    // back to the first one.
    for (std::size_t run : {1U, 2U}) {
        EXPECT_EQ(Dialogs.Offered[run].Path, first) << "run " << run;
        EXPECT_EQ(Dialogs.Offered[run].Filter, u"ユーザー指定 (*)"_qs) << "run " << run;
    }
    EXPECT_EQ(Dialogs.Offered[0].Filter, u"ユーザー指定 (*)"_qs);
}

// The three ways in which the steps below can close a modified editor.
enum class Closing { CancelConfirmed, Save, OwnClose };

const char* NameOf(Closing closing) {
    switch (closing) {
    case Closing::CancelConfirmed:
        return "CancelConfirmed";
    case Closing::Save:
        return "Save";
    case Closing::OwnClose:
        return "OwnClose";
    }
    return "";
}

void PrintTo(Closing closing, std::ostream* out) {
    *out << NameOf(closing);
}

class Reopening : public EditorTest, public ::testing::WithParamInterface<Closing> {};

TEST_P(Reopening, FindsEverythingAsItWas) {
    const QString path = PathOf(QStringLiteral("KEEP.TXT"));
    int scrolled = 0;
    EXPECT_TRUE(ShowModally([&] {
        // Sixty lines overflow the text area, so there is a scroll position to keep.
        for (int line = 0; line < 60; ++line) {
            QTest::keyClicks(Editor.Memo1, "line");
            QTest::keyClick(Editor.Memo1, Qt::Key_Return);
        }
        // Anchor behind caret: a backward selection across the first line break, since each line
        // takes five positions. Restoring only the selected range would turn it round and fail.
        SelectRange(Editor.Memo1, 7, 3);
        QScrollBar* bar = Editor.Memo1->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 20);
        // Done after selecting, because setTextCursor scrolls the caret into view and would undo
        // the position.
        bar->setValue(bar->maximum() / 2);
        scrolled = bar->value();
        switch (GetParam()) {
        case Closing::CancelConfirmed:
            // No answer is queued, yet the editor is expected to close, so the scripted box has to
            // confirm when it has none left.
            Click(Editor.SpeedButton1);
            break;
        case Closing::Save:
            Dialogs.Answers.push_back(path);
            Click(Editor.SpeedButton2);
            break;
        case Closing::OwnClose:
            Editor.windowHandle()->close();
            break;
        }
    }));
    const QString text = Text();

    // The result is ignored, because these steps leave the editor open and ShowModally ends it.
    ShowModally([&] {
        EXPECT_EQ(Text(), text);
        EXPECT_EQ(Editor.Memo1->textCursor().anchor(), 7);
        EXPECT_EQ(Editor.Memo1->textCursor().position(), 3);
        EXPECT_EQ(Editor.Memo1->verticalScrollBar()->value(), scrolled);
        EXPECT_TRUE(Modified());

        // Refused this time, so the editor stays open for the save button below.
        Boxes.ConfirmAnswers = {false};
        Click(Editor.SpeedButton1);
        EXPECT_EQ(Boxes.TextsOf(ShownBox::Confirm).size(),
                  GetParam() == Closing::CancelConfirmed ? 2U : 1U)
            << "the cancel button asks again";
        Click(Editor.SpeedButton2); // cancelled in the dialog
        ASSERT_FALSE(Dialogs.Offered.empty()) << "the save button opens the dialog again";
        // Only the save variant has chosen a path that the dialog could offer again.
        if (GetParam() == Closing::Save) {
            EXPECT_EQ(Dialogs.Offered.back().Path, path);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Editor, Reopening,
                         ::testing::Values(Closing::CancelConfirmed, Closing::Save,
                                           Closing::OwnClose),
                         [](const ::testing::TestParamInfo<Closing>& named) {
                             // The template NameOf reads a Name member, which an enum value lacks,
                             // so the suite needs this generator of its own.
                             return std::string(NameOf(named.param));
                         });

TEST_F(EditorTest, FirstShowingAtTheDesignedPlaceLaterWhereTheUserLeftIt) {
    ShowModally([&] {
        // Compares the outer frame, so the designed place and size include any title bar.
        EXPECT_EQ(Editor.frameGeometry(), QRect(224, 304, 601, 320));
        Editor.move(40, 50);
        Editor.resize(400, 200);
    });
    // ShowModally has closed the editor in between, so the place has to survive the closing and
    // not just a hide within one loop.
    ShowModally([&] {
        EXPECT_EQ(Editor.pos(), QPoint(40, 50));
        EXPECT_EQ(Editor.size(), QSize(400, 200));
    });
}

TEST_F(EditorTest, Layout) {
    EXPECT_EQ(Form2, &Editor);
    Show();
    EXPECT_EQ(Editor.windowTitle(), u"ﾒｯｾｰｼﾞ"_qs);
    EXPECT_EQ(Editor.font().family(), u"System"_qs);
    EXPECT_EQ(Editor.font().pixelSize(), 13);
    // The width is taken from the window, so the panel has to span it whatever size the editor
    // has.
    EXPECT_EQ(Editor.Panel2->geometry(), QRect(0, 0, Editor.width(), 33));
    EXPECT_EQ(Editor.Memo1->geometry(), QRect(0, 33, Editor.width(), Editor.height() - 33));
    EXPECT_EQ(Editor.SpeedButton1->geometry(), QRect(8, 4, 25, 25));
    EXPECT_EQ(Editor.SpeedButton2->geometry(), QRect(32, 4, 25, 25));
    EXPECT_EQ(Editor.SpeedButton1->toolTip(), u"ｷｬﾝｾﾙ"_qs);
    EXPECT_EQ(Editor.SpeedButton2->toolTip(), u"保存"_qs);
    EXPECT_EQ(Editor.SpeedButton1->Glyph(), u":/glyphs/Back.bmp"_qs);
    EXPECT_EQ(Editor.SpeedButton2->Glyph(), u":/glyphs/Save.bmp"_qs);
    EXPECT_FALSE(Editor.SpeedButton1->icon().isNull());
    EXPECT_FALSE(Editor.SpeedButton2->icon().isNull());
    EXPECT_EQ(QApplication::focusWidget(), Editor.Memo1);

    EXPECT_EQ(Editor.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(Editor.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // No word wrap: a long line stays one line and scrolls sideways.
    QTest::keyClicks(Editor.Memo1, QString(300, u'w'));
    // The 300 characters go in front of the initial break and so fill the first block. One layout
    // line shows that it was not wrapped.
    EXPECT_EQ(Editor.Memo1->document()->firstBlock().layout()->lineCount(), 1);
    // A range above zero proves that the text is wider than the view, otherwise the check above
    // would mean little.
    EXPECT_GT(Editor.Memo1->horizontalScrollBar()->maximum(), 0);

    QStringList items;
    for (const QAction* item : Editor.PopupMenu1->actions()) {
        items << item->text();
        EXPECT_TRUE(item->shortcut().isEmpty()) << item->text().toStdString();
    }
    EXPECT_EQ(items, (QStringList{u"切り取り"_qs, u"コピー"_qs, u"貼り付け"_qs, u"削除"_qs}));

    const QFileDialog& dialog = Editor.SaveDialog1->Dialog();
    // The order matters: the first entry is the one offered at each save, and another test picks
    // the mail filter by its index.
    EXPECT_EQ(dialog.nameFilters(),
              (QStringList{u"ユーザー指定 (*)"_qs, u"アップファイル (*.UP)"_qs,
                           u"メールファイル (*.MIL)"_qs, u"テキストファイル (*.TXT)"_qs}));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog.defaultSuffix().isEmpty());
}

TEST_F(EditorTest, ContentsWindowsMessageButtonShowsTheEditorModally) {
    TForm1 contents;
    contents.show();
    bool wasModal = false;
    // Queued before the click, which returns only after the editor has closed. The result is kept
    // in a flag and checked once the loop has ended.
    QTimer::singleShot(0, [&] {
        wasModal = QApplication::activeModalWidget() == &Editor;
        QTest::keyClicks(Editor.Memo1, "memo");
        Editor.close();
    });
    Click(contents.SpeedButton3); // returns once the editor has closed

    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(Editor.isVisible());
    EXPECT_TRUE(contents.isVisible());
    // The typed text survives the closing, because the editor object stays alive and is only
    // hidden.
    EXPECT_EQ(Text(), u"memo\n"_qs);
}

// The real dialog, as the user meets it: it replaces an existing file without asking,
// and offers the same file again next time.
TEST_F(EditorTest, RealSaveDialog) {
    // An empty runner takes the place of the scripted one, so the dialog really runs and the
    // queued answers play no part.
    kesto::FileDialog::SetRunner({});
    const QString path = PathOf(QStringLiteral("OLD.MIL"));
    WriteFile(path, "an older and longer message");
    // Schedules act for when the dialog's own loop is running. The function is captured by value,
    // because the parameter is gone by the time the timer fires.
    auto atTheDialog = [&](const std::function<void(QFileDialog*)>& act) {
        QTimer::singleShot(0, [act] {
            // Any other modal window, or none, gives null here and fails the test instead of
            // acting on the wrong widget.
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(dialog);
        });
    };

    EXPECT_TRUE(ShowModally([&] {
        QTest::keyClicks(Editor.Memo1, "ABC");
        atTheDialog([&](QFileDialog* dialog) {
            EXPECT_EQ(dialog->selectedNameFilter(), u"ユーザー指定 (*)"_qs);
            // fileNameEdit is the object name of the name field in Qt's own widget dialog; a
            // native dialog has no such child.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
        });
        Click(Editor.SpeedButton2);
    }));
    // Five bytes replace the longer message, so nothing of the old file may remain behind them.
    EXPECT_EQ(Hex(FileBytes(path)), Hex("ABC\r\n"));

    EXPECT_FALSE(ShowModally([&] {
        atTheDialog([&](QFileDialog* dialog) {
            // The dialog offers the full path as its selection, while the name field shows only
            // the file name.
            EXPECT_EQ(dialog->selectedFiles(), QStringList{path});
            EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                      u"OLD.MIL"_qs);
            // A rejected dialog must not close the editor, which the check after the click
            // confirms.
            dialog->reject();
        });
        Click(Editor.SpeedButton2);
        EXPECT_TRUE(Editor.isVisible());
    }));
    EXPECT_TRUE(Boxes.Shown.empty());
}

// Every double-byte code that decodes to a character, typed in as that character: one line
// per lead byte, saved at once.
TEST_F(EditorTest, EveryDoubleByteCharacterSavesAsItsCode) {
    // The loops below collect two things: the lines to type, and for each character the code it is
    // expected to be saved as.
    std::vector<QString> lines;
    std::map<char16_t, int> best;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        // Lead bytes run from 81 to 9F and from E0 to FC. The values between are not lead bytes in
        // CP932; the half-width katakana lie there as single bytes.
        if (lead > 0x9F && lead < 0xE0)
            continue;
        QString line;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const QString decoded = kesto::DecodeCp932(std::string_view(pair, 2));
            // A pair that is unassigned or invalid does not decode to exactly one proper character
            // and is left out.
            if (decoded.size() != 1 || decoded == QChar(QChar::ReplacementCharacter))
                continue;
            line += decoded;
            // Lead and trail form one number: 81 and 40 give 0x8140.
            const int code = lead << 8 | trail;
            // Several codes can decode to the same character, but only one can be written back.
            // try_emplace keeps the entry already there, and a code with a lower Preference value
            // then replaces it.
            auto [it, inserted] = best.try_emplace(decoded[0].unicode(), code);
            if (!inserted && Preference(code) < Preference(it->second))
                it->second = code;
        }
        if (!line.isEmpty())
            lines.push_back(line);
    }
    // If the decoder yielded next to nothing, the comparison below would pass with hardly anything
    // checked.
    ASSERT_GT(best.size(), 7000U) << "the decoder maps hardly anything";

    Show();
    for (const QString& line : lines) {
        // Each line goes in with a break after it, and the caret stays in front of the initial
        // break throughout.
        CommitText(Editor.Memo1, line);
        QTest::keyClick(Editor.Memo1, Qt::Key_Return);
    }
    const QString path = PathOf(QStringLiteral("ALL.TXT"));
    Dialogs.Answers.push_back(path);
    Click(Editor.SpeedButton2);
    ASSERT_TRUE(Boxes.Shown.empty()) << Boxes.Shown.front().Text.toStdString();

    // Trail bytes start at 0x40, so splitting at 0x0A cannot cut a character in two.
    const QList<QByteArray> saved = FileBytes(path).split('\n');
    // Two typed lines, for example, give four pieces: the two lines, the CR of the initial break,
    // and the empty rest after the last line feed.
    ASSERT_EQ(saved.size(), static_cast<qsizetype>(lines.size() + 2)); // typed, initial, end
    int wrong = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        QByteArray bytes = saved[static_cast<qsizetype>(i)];
        // The split removed only the line feed, so the CR of each CR LF is still there and is cut
        // off next.
        ASSERT_TRUE(bytes.endsWith('\r'));
        bytes.chop(1);
        // Exactly two bytes per character, which the indexing by 2 * k below depends on; a
        // character saved as a single byte fails here.
        ASSERT_EQ(bytes.size(), 2 * lines[i].size()) << "line " << i + 1;
        for (qsizetype k = 0; k < lines[i].size(); ++k) {
            // char may be signed, and without the casts a byte such as 93 would become negative
            // and spoil the code.
            const int code = static_cast<unsigned char>(bytes[2 * k]) << 8 |
                             static_cast<unsigned char>(bytes[2 * k + 1]);
            const char16_t c = lines[i][k].unicode();
            // The counter goes up only on a mismatch, and just the first 20 are reported one by
            // one, so a broken table does not flood the output. The final check still covers them
            // all.
            if (code != best[c] && ++wrong <= 20)
                ADD_FAILURE() << "U+" << std::hex << int(c) << " saved as " << code << ", expected "
                              << best[c];
        }
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
