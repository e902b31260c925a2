// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The message editor on the offscreen platform: what it saves, when it asks, what survives.

#include "MessageEditor.h"

#include "CaseName.h"
#include "ChildWidgets.h"
#include "ContentsWindow.h"
#include "Cp932.h"
#include "Cp932Preference.h"
#include "FileBytes.h"
#include "FileDialog.h"
#include "ScriptedBoxes.h"
#include "ScriptedFileDialogs.h"
#include "SpeedButton.h"
#include "TabColumns.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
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
#include <utility>
#include <vector>

using kesto::testing::child;
using kesto::testing::fileBytes;
using kesto::testing::writeFileBytes;

namespace {

using kesto::testing::preference;
using kesto::testing::ScriptedBoxes;
using kesto::testing::ScriptedFileDialogs;
using kesto::testing::ShownBox;

// The exact text, including its \r\n, that the cancel tests compare with what the confirm boxes
// were shown.
const QString CancelQuestion = QStringLiteral("編集されています。\r\n中止してよろしいですか？");

// Turns bytes into spaced upper-case hex, so that a failed comparison shows control and
// double-byte codes legibly: "ABC\r\n" becomes 41 42 43 0D 0A.
std::string hexOf(const QByteArray& bytes) {
    return bytes.toHex(' ').toUpper().toStdString();
}

// What the platform's Japanese input hands the text control: a composition, then the
// committed text.
void commitText(QWidget* widget, const QString& text) {
    // The composition is only preedit text and does not enter the document. The second event
    // carries an empty preedit, which ends the composition, and its commit string is what gets
    // inserted at the caret. sendEvent delivers synchronously, so the text is in place when this
    // returns.
    QInputMethodEvent composing(text, {});
    QCoreApplication::sendEvent(widget, &composing);
    QInputMethodEvent committed;
    committed.setCommitString(text);
    QCoreApplication::sendEvent(widget, &committed);
}

void setClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

QString clipboardText() {
    return QGuiApplication::clipboard()->text();
}

// Setting the first position moves both ends of the cursor, and KeepAnchor then moves the caret
// alone. The order of the arguments therefore matters: (7, 3) gives a backward selection, and
// equal values such as (2, 2) clear it. textCursor() returns a copy, so nothing shows in the
// control until setTextCursor.
void selectRange(QPlainTextEdit* memo, int anchor, int position) {
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
}

// Gives every test its own temporary folder, scripted answers and fresh editor. The editor is
// declared last, so it is built after the scripted boxes and dialogs and destroyed before them and
// the folder.
class EditorTest : public ::testing::Test {
protected:
    // The clipboard belongs to the application, not to the fixture. Text left by an earlier test
    // would enable the paste action where a case expects an empty clipboard.
    void SetUp() override { QGuiApplication::clipboard()->clear(); }

    QString pathOf(const QString& name) const { return dir.filePath(name); }
    bool modified() const {
        return child<QPlainTextEdit>(editor, "textArea")->document()->isModified();
    }
    // toPlainText separates lines with a bare \n, so expected texts use \n while expected file
    // bytes use \r\n.
    QString Text() const { return child<QPlainTextEdit>(editor, "textArea")->toPlainText(); }
    void click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // shown as a plain window, so that handlers can be driven without a modal loop; active,
    // so that keys take the same way as the user's.
    void show() {
        editor.show();
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    }

    // Shows the editor modally, as the contents window's message button does, runs `steps`
    // while it is shown and tells whether the steps closed it (it is closed afterwards in
    // any case). A box or dialog left open is closed by the watchdog and fails the test.
    bool showModally(const std::function<void()>& steps) {
        // Set before the forced close below, so the return value tells a close made by the steps
        // from the one made here.
        bool closedBySteps = false;
        QTimer watchdog;
        watchdog.setInterval(5000);
        // Boxes and dialogs run nested event loops in which this timer still fires, so a window
        // nobody answers is closed after at most about five seconds instead of hanging the run.
        // The editor itself is left alone, as it is meant to be modal here.
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &editor) {
                ADD_FAILURE() << "a modal window stayed open: " << modal->metaObject()->className();
                modal->close();
            }
        });
        watchdog.start();
        // exec() blocks, so the steps are queued beforehand and run once its event loop has
        // started. Capturing locals by reference works because exec() returns before they go out
        // of scope.
        QTimer::singleShot(0, &editor, [&] {
            editor.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
            // A failed ASSERT inside the steps returns from their lambda alone, so the forced
            // close below still runs and exec() can end.
            steps();
            closedBySteps = !editor.isVisible();
            // Without this, exec() would wait forever after steps that leave the editor open.
            if (editor.isVisible())
                editor.done(QDialog::Rejected);
        });
        editor.exec();
        return closedBySteps;
    }

    QTemporaryDir dir;
    ScriptedBoxes boxes;
    ScriptedFileDialogs dialogs; // the save dialog's answers; none left: cancel
    MessageEditor editor;
};

// A tab moves to the next multiple of 8 half-width columns, as in the contents window and on
// paper.
TEST_F(EditorTest, TabsMoveToTheNextStopOfEightColumns) {
    auto* area = child<QPlainTextEdit>(editor, "textArea");
    EXPECT_EQ(area->font().pixelSize(), 13);
    editor.show();
    // With columns counted from 0, a character after three half-width ones and a tab stands in
    // column 8, and after eight and a tab in column 16. The place is measured from the layout,
    // hence the small tolerance.
    for (const kesto::testing::TabColumnCase& c : kesto::testing::TabColumnCases) {
        const QString line = kesto::testing::tabColumnLine(c);
        SCOPED_TRACE(line.toStdString());
        area->setPlainText(line);
        EXPECT_NEAR(kesto::testing::columnOfLastCharacter(*area), c.lastColumn, 0.01);
    }
    editor.hide();
}

// A fresh editor holds a single line break and is unmodified. In that state the save button does
// nothing, not even open its dialog, and cancel closes at once.
TEST_F(EditorTest, FreshEditorSavesNothingAndClosesWithoutAQuestion) {
    EXPECT_TRUE(showModally([&] {
        click(child<kesto::SpeedButton>(editor, "saveButton"));
        EXPECT_TRUE(editor.isVisible());
        EXPECT_TRUE(dialogs.offered.empty()) << "the save dialog ran";
        click(child<kesto::SpeedButton>(editor, "cancelButton"));
    }));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Text(), QStringLiteral("\n"));
    EXPECT_FALSE(modified());

    // These steps close nothing, so showModally reports false. The second showing also proves that
    // the first left the text alone.
    EXPECT_FALSE(showModally([&] { EXPECT_EQ(Text(), QStringLiteral("\n")); }));
}

// One way of editing a fresh editor and the exact bytes that saving must then write.
struct SaveCase {
    const char* name;
    std::function<void(MessageEditor&)> edit;
    QByteArray expected;
};

// googletest calls this when it reports a parameter. Without it, the struct would be printed as
// raw bytes.
void PrintTo(const SaveCase& named, std::ostream* out) {
    *out << named.name;
}

class SavedBytes : public EditorTest, public ::testing::WithParamInterface<SaveCase> {};

// The 64 old bytes outnumber those of every case, the longest being 18, so a save that overwrote
// without truncating would leave z's at the end and fail. The edit comes before the save because
// an unmodified editor does not open the dialog.
TEST_P(SavedBytes, AreTheTextWithCrLfBetweenLines) {
    const QString path = pathOf(QStringLiteral("MESSAGE.UP"));
    // A longer file already there: the save replaces it, without a question.
    writeFileBytes(path, QByteArray(64, 'z'));
    show();
    GetParam().edit(editor);
    dialogs.answers.push_back(path);

    click(child<kesto::SpeedButton>(editor, "saveButton"));

    EXPECT_EQ(hexOf(fileBytes(path)), hexOf(GetParam().expected));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(editor.isVisible()) << "a successful save closes the editor";
    EXPECT_TRUE(modified()) << "a save never clears the flag";
}

void selectAll(MessageEditor& editor) {
    QTest::keyClick(child<QPlainTextEdit>(editor, "textArea"), Qt::Key_A, Qt::ControlModifier);
}

INSTANTIATE_TEST_SUITE_P(
    Editor, SavedBytes,
    ::testing::Values(
        // The caret starts before the initial line break, which ends up after the text.
        SaveCase{
            "TypedAtTheStart",
            [](MessageEditor& e) { QTest::keyClicks(child<QPlainTextEdit>(e, "textArea"), "ABC"); },
            QByteArray("\x41\x42\x43\x0D\x0A")},
        SaveCase{"LastLineWithoutBreak",
                 [](MessageEditor& e) {
                     // Selecting everything first makes the typed x replace the initial line
                     // break, so the text is x, break, y. The file must end right after y, with no
                     // break added.
                     selectAll(e);
                     QTest::keyClicks(child<QPlainTextEdit>(e, "textArea"), "x");
                     QTest::keyClick(child<QPlainTextEdit>(e, "textArea"), Qt::Key_Return);
                     QTest::keyClicks(child<QPlainTextEdit>(e, "textArea"), "y");
                 },
                 QByteArray("x\r\ny")},
        SaveCase{"EverythingDeleted",
                 [](MessageEditor& e) {
                     // An empty text still counts as a change, so the save goes through and leaves
                     // a file of zero bytes.
                     selectAll(e);
                     QTest::keyClick(child<QPlainTextEdit>(e, "textArea"), Qt::Key_Delete);
                 },
                 QByteArray()},
        SaveCase{"TabTyped",
                 [](MessageEditor& e) {
                     // Tab must reach the text as a character and not move the focus. It lands
                     // before the initial break, hence 09 0D 0A.
                     QTest::keyClick(child<QPlainTextEdit>(e, "textArea"), Qt::Key_Tab);
                 },
                 QByteArray("\x09\x0D\x0A")},
        SaveCase{"ShiftEnterIsALineBreakToo",
                 [](MessageEditor& e) {
                     // By default Qt inserts U+2028 for Shift+Enter, a line break inside the same
                     // text block. The file must hold 0D 0A for it just as for Enter.
                     QTest::keyClicks(child<QPlainTextEdit>(e, "textArea"), "a");
                     QTest::keyClick(child<QPlainTextEdit>(e, "textArea"), Qt::Key_Return,
                                     Qt::ShiftModifier);
                     QTest::keyClicks(child<QPlainTextEdit>(e, "textArea"), "b");
                 },
                 QByteArray("a\r\nb\r\n")},
        // 日本語ｶﾅ through the input method.
        SaveCase{"JapaneseTyped",
                 [](MessageEditor& e) {
                     // The three kanji take two bytes each and the two half-width kana one each,
                     // B6 and C5, so eight bytes come before the line break.
                     commitText(child<QPlainTextEdit>(e, "textArea"), u"日本語ｶﾅ"_qs);
                 },
                 QByteArray("\x93\xFA\x96\x7B\x8C\xEA\xB6\xC5\x0D\x0A")},
        // The JIS forms of 〜 ‖ − ¢ £ ¬ — and the JIS-Roman ¥ and ‾.
        SaveCase{"LookAlikesTyped",
                 [](MessageEditor& e) {
                     // The first seven characters save as double-byte codes from 81 60 to 81 5C.
                     // The last two go to the single bytes 5C and 7E.
                     commitText(child<QPlainTextEdit>(e, "textArea"),
                                u"\u301C\u2016\u2212\u00A2\u00A3\u00AC\u2014\u00A5\u203E"_qs);
                 },
                 QByteArray("\x81\x60\x81\x61\x81\x7C\x81\x91\x81\x92\x81\xCA\x81\x5C\x5C\x7E"
                            "\x0D\x0A")},
        SaveCase{"PastedCrLfTextKeepsItsBreaks",
                 [](MessageEditor& e) {
                     // The pasted pair \r\n must count as one break and not two. The second break
                     // in the expected bytes is the initial one, which the paste pushes behind q.
                     setClipboardText(QStringLiteral("p\r\nq"));
                     child<QAction>(e, "pasteAction")->trigger();
                 },
                 QByteArray("p\r\nq\r\n")},
        // Bytes that the ICU table would swap.
        SaveCase{"PastedControlBytes",
                 [](MessageEditor& e) {
                     setClipboardText(QStringLiteral("\x1A\x1C\x7F"));
                     child<QAction>(e, "pasteAction")->trigger();
                 },
                 QByteArray("\x1A\x1C\x7F\x0D\x0A")}),
    kesto::testing::CaseName());

// A pasted text with a character the code page lacks, and the full error message. The message
// names the character and its line, counted from 1.
struct RefusalCase {
    const char* name;
    QString pasted;
    QString message;
};

void PrintTo(const RefusalCase& named, std::ostream* out) {
    *out << named.name;
}

class UnsavableText : public EditorTest, public ::testing::WithParamInterface<RefusalCase> {};

// The old file must keep its bytes, so the text has to be checked before the file is opened for
// writing, which would empty it.
TEST_P(UnsavableText, IsRefusedAndNothingIsWritten) {
    const QString path = pathOf(QStringLiteral("MAIL.MIL"));
    writeFileBytes(path, "old bytes");
    show();
    setClipboardText(GetParam().pasted);
    child<QAction>(editor, "pasteAction")->trigger();
    // Taken after the paste, because pasting turns \r\n into the control's own line breaks and the
    // text would not equal the parameter.
    const QString before = Text();
    // With no answer left the dialog would count as cancelled, and the file would survive for the
    // wrong reason.
    dialogs.answers.push_back(path);

    click(child<kesto::SpeedButton>(editor, "saveButton"));

    EXPECT_EQ(boxes.textsOf(ShownBox::Error), std::vector<QString>{GetParam().message});
    EXPECT_EQ(fileBytes(path), QByteArray("old bytes"));
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(Text(), before);
    EXPECT_TRUE(modified());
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
    kesto::testing::CaseName());

// ImageOnly separates a clipboard that holds something from one that holds text, since only text
// may enable paste.
enum class Clipboard { Empty, Text, ImageOnly };

// A combination of selection and clipboard. Only the paste state needs an expected value, because
// cut, copy and delete are expected to equal the selection flag.
struct PopupCase {
    const char* name;
    bool selection;
    Clipboard holds;
    bool pasteEnabled;
};

void PrintTo(const PopupCase& named, std::ostream* out) {
    *out << named.name;
}

class PopupStates : public EditorTest, public ::testing::WithParamInterface<PopupCase> {
protected:
    // The event goes to the viewport, which is where a scroll area receives its mouse and menu
    // events. It carries the point in viewport and in screen coordinates, and the menu must open
    // at the latter. The checks after sendEvent need a menu opened without blocking; one run with
    // exec() would hold this call until it closed.
    void openPopup() {
        const QPoint at(20, 20);
        QContextMenuEvent event(
            QContextMenuEvent::Mouse, at,
            child<QPlainTextEdit>(editor, "textArea")->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(child<QPlainTextEdit>(editor, "textArea")->viewport(), &event);
        ASSERT_TRUE(child<QMenu>(editor, "editMenu")->isVisible());
        EXPECT_EQ(child<QMenu>(editor, "editMenu")->pos(),
                  child<QPlainTextEdit>(editor, "textArea")->viewport()->mapToGlobal(at));
    }
};

// Shift+F10 opens the popup menu as the Menu key does, at the text cursor.
TEST_F(EditorTest, ShiftF10OpensThePopupMenuAtTheCursor) {
    show();
    auto* text = child<QPlainTextEdit>(editor, "textArea");
    QTest::keyClicks(text, "abc");
    QTest::keyClick(text, Qt::Key_F10, Qt::ShiftModifier);
    auto* menu = child<QMenu>(editor, "editMenu");
    ASSERT_TRUE(menu->isVisible());
    // cursorRect is in viewport coordinates and has to be mapped before it can be compared with
    // the menu's screen position. Its bottom left corner puts the menu under the caret's line
    // without covering it.
    EXPECT_EQ(menu->pos(), text->viewport()->mapToGlobal(text->cursorRect().bottomLeft()));
    menu->hide();
}

// The text "abc" gives the selection something to cover: positions 1 to 2 are the b. The empty
// clipboard cases rely on SetUp having cleared it.
TEST_P(PopupStates, FollowSelectionAndClipboard) {
    show();
    QTest::keyClicks(child<QPlainTextEdit>(editor, "textArea"), "abc");
    if (GetParam().selection)
        selectRange(child<QPlainTextEdit>(editor, "textArea"), 1, 2);
    if (GetParam().holds == Clipboard::Text)
        setClipboardText(QStringLiteral("x"));
    if (GetParam().holds == Clipboard::ImageOnly) {
        auto* data = new QMimeData;
        data->setImageData(QImage(4, 4, QImage::Format_RGB32));
        // The clipboard takes ownership of the data, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
    }

    openPopup();

    const bool selected = GetParam().selection;
    EXPECT_EQ(child<QAction>(editor, "cutAction")->isEnabled(), selected);
    EXPECT_EQ(child<QAction>(editor, "copyAction")->isEnabled(), selected);
    EXPECT_EQ(child<QAction>(editor, "deleteAction")->isEnabled(), selected);
    EXPECT_EQ(child<QAction>(editor, "pasteAction")->isEnabled(), GetParam().pasteEnabled);
    child<QMenu>(editor, "editMenu")->hide();
}

// The picture case expects paste to be disabled although the clipboard is not empty, and the
// selection cases show that a selection does not influence paste.
INSTANTIATE_TEST_SUITE_P(
    Editor, PopupStates,
    ::testing::Values(PopupCase{"NothingAnywhere", false, Clipboard::Empty, false},
                      PopupCase{"TextOnClipboard", false, Clipboard::Text, true},
                      PopupCase{"PictureOnClipboard", false, Clipboard::ImageOnly, false},
                      PopupCase{"Selection", true, Clipboard::Empty, false},
                      PopupCase{"SelectionAndText", true, Clipboard::Text, true}),
    kesto::testing::CaseName());

// A plain TEST_F on the parameterised fixture: it uses openPopup but has no parameter, so GetParam
// must not be called here. The first opening must find the actions enabled, so that the second
// proves they were worked out anew and not kept.
TEST_F(PopupStates, AreDecidedAgainAtEveryOpening) {
    show();
    QTest::keyClicks(child<QPlainTextEdit>(editor, "textArea"), "abc");
    selectRange(child<QPlainTextEdit>(editor, "textArea"), 0, 3);
    setClipboardText(QStringLiteral("x"));
    openPopup();
    EXPECT_TRUE(child<QAction>(editor, "cutAction")->isEnabled());
    EXPECT_TRUE(child<QAction>(editor, "pasteAction")->isEnabled());
    child<QMenu>(editor, "editMenu")->hide();

    // An empty range drops the selection, and the next line empties the clipboard, so all four
    // actions have to change.
    selectRange(child<QPlainTextEdit>(editor, "textArea"), 2, 2);
    QGuiApplication::clipboard()->clear();
    openPopup();
    EXPECT_FALSE(child<QAction>(editor, "cutAction")->isEnabled());
    EXPECT_FALSE(child<QAction>(editor, "copyAction")->isEnabled());
    EXPECT_FALSE(child<QAction>(editor, "deleteAction")->isEnabled());
    EXPECT_FALSE(child<QAction>(editor, "pasteAction")->isEnabled());
    child<QMenu>(editor, "editMenu")->hide();
}

// A popup command and the text, clipboard and modified flag it must leave behind.
struct EditCase {
    const char* name;
    const char* action; // its object name
    QString text;
    QString clipboard;
    bool modified;
};

void PrintTo(const EditCase& named, std::ostream* out) {
    *out << named.name;
}

class EditCommands : public EditorTest, public ::testing::WithParamInterface<EditCase> {};

// On a fresh editor with its whole text (the one line break) selected and "XY" on the
// clipboard.
TEST_P(EditCommands, ActOnTheSelection) {
    show();
    selectRange(child<QPlainTextEdit>(editor, "textArea"), 0, 1);
    setClipboardText(QStringLiteral("XY"));

    // The action is triggered without opening the popup. A disabled QAction ignores trigger(), so
    // this also requires the actions to be enabled before the menu has ever been shown.
    child<QAction>(editor, GetParam().action)->trigger();

    EXPECT_EQ(Text(), GetParam().text);
    EXPECT_EQ(clipboardText(), GetParam().clipboard);
    EXPECT_EQ(modified(), GetParam().modified);
}

// Cut and copy replace the "XY" on the clipboard with the selected break, while delete leaves it
// there. Copy is the one command that must not set the modified flag.
INSTANTIATE_TEST_SUITE_P(
    Editor, EditCommands,
    ::testing::Values(EditCase{"Cut", "cutAction", u""_qs, u"\n"_qs, true},
                      EditCase{"Copy", "copyAction", u"\n"_qs, u"\n"_qs, false},
                      EditCase{"Paste", "pasteAction", u"XY"_qs, u"XY"_qs, true},
                      EditCase{"Delete", "deleteAction", u""_qs, u"XY"_qs, true}),
    kesto::testing::CaseName());

// The first click is answered with false and must leave text, selection and flag as they were. The
// second is answered with true and closes the editor, which is why showModally returns true. Each
// click must ask the question once.
TEST_F(EditorTest, CancelOnAModifiedTextAsksFirst) {
    EXPECT_TRUE(showModally([&] {
        QTest::keyClicks(child<QPlainTextEdit>(editor, "textArea"), "hello");
        selectRange(child<QPlainTextEdit>(editor, "textArea"), 1, 4);
        boxes.confirmAnswers = {false, true};

        click(child<kesto::SpeedButton>(editor, "cancelButton"));
        ASSERT_TRUE(editor.isVisible()) << "answered ｷｬﾝｾﾙ, the editor stays open";
        EXPECT_EQ(Text(), QStringLiteral("hello\n"));
        EXPECT_EQ(child<QPlainTextEdit>(editor, "textArea")->textCursor().anchor(), 1);
        EXPECT_EQ(child<QPlainTextEdit>(editor, "textArea")->textCursor().position(), 4);
        EXPECT_TRUE(modified());

        click(child<kesto::SpeedButton>(editor, "cancelButton"));
    }));
    EXPECT_EQ(boxes.textsOf(ShownBox::Confirm),
              (std::vector<QString>{CancelQuestion, CancelQuestion}));
}

// QTextDocument by itself drops its modified flag when undo returns to the unmodified state. The
// editor has to keep the flag set, so cancel still asks although the text is back to its single
// line break.
TEST_F(EditorTest, UndoingEveryChangeStillCountsAsModified) {
    show();
    QTest::keyClicks(child<QPlainTextEdit>(editor, "textArea"), "x");
    QTest::keyClick(child<QPlainTextEdit>(editor, "textArea"), Qt::Key_Z, Qt::ControlModifier);
    // Makes sure the undo really took effect; otherwise the flag would be set simply because the x
    // was still there.
    ASSERT_EQ(Text(), QStringLiteral("\n"));

    EXPECT_TRUE(modified());
    boxes.confirmAnswers = {false};
    click(child<kesto::SpeedButton>(editor, "cancelButton"));
    EXPECT_EQ(boxes.textsOf(ShownBox::Confirm), std::vector<QString>{CancelQuestion});
}

// The close box, Alt+F4 and Escape close a modified editor without a question; the text
// stays for the next showing.
TEST_F(EditorTest, OwnCloseAndEscapeCloseAModifiedEditorWithoutAQuestion) {
    // The closings are stored as functions because windowHandle() is null until the editor has a
    // native window, so it may be asked for only once the editor is shown.
    const std::vector<std::pair<const char*, std::function<void()>>> closings{
        // What the close box and Alt+F4 do: the window system asks the window to close.
        {"close box", [&] { editor.windowHandle()->close(); }},
        {"Escape",
         [&] { QTest::keyClick(child<QPlainTextEdit>(editor, "textArea"), Qt::Key_Escape); }},
    };
    // Collects what should have survived. The second round types behind the first x, so the text
    // goes from "x\n" to "xx\n", which shows that closing without a question loses nothing.
    QString typed;
    for (const auto& closing : closings) {
        SCOPED_TRACE(closing.first);
        EXPECT_TRUE(showModally([&] {
            QTest::keyClicks(child<QPlainTextEdit>(editor, "textArea"), "x");
            closing.second();
        }));
        typed += QLatin1Char('x');
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(Text(), typed + QStringLiteral("\n"));
    }
}

TEST_F(EditorTest, SaveIntoAMissingFolderReportsAndStaysOpen) {
    // filePath only joins the names and does not create the folder, so opening the file for
    // writing fails.
    const QString path = pathOf(QStringLiteral("missing/MESSAGE.TXT"));
    EXPECT_FALSE(showModally([&] {
        QTest::keyClicks(child<QPlainTextEdit>(editor, "textArea"), "abc");
        dialogs.answers.push_back(path);
        click(child<kesto::SpeedButton>(editor, "saveButton"));
        EXPECT_TRUE(editor.isVisible());
    }));
    EXPECT_EQ(boxes.textsOf(ShownBox::Error),
              std::vector<QString>{QStringLiteral("ファイル %1 を作成できません").arg(path)});
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(Text(), QStringLiteral("abc\n"));
    EXPECT_TRUE(modified());
}

// The path is remembered between runs of the dialog but the filter is not: after the mail filter
// was picked in the first run, the next ones must start again at the first filter.
TEST_F(EditorTest, SaveDialogOffersTheLastPathAndTheFirstFilter) {
    const QString first = pathOf(QStringLiteral("ONE.MIL"));
    show();
    QTest::keyClicks(child<QPlainTextEdit>(editor, "textArea"), "abc");
    // The user picks the mail filter this time.
    dialogs.whileOffered = [](QFileDialog& dialog) {
        dialog.selectNameFilter(dialog.nameFilters().at(2));
    };
    dialogs.answers.push_back(first);
    click(child<kesto::SpeedButton>(editor, "saveButton"));
    // Otherwise the later runs would switch to the mail filter as well.
    dialogs.whileOffered = nullptr;
    ASSERT_FALSE(editor.isVisible());

    show();
    // The only answer was used up by the first save, so this run and the next are cancelled and
    // the editor stays open.
    click(child<kesto::SpeedButton>(editor, "saveButton")); // cancelled
    EXPECT_TRUE(editor.isVisible());
    click(child<kesto::SpeedButton>(editor,
                                    "saveButton")); // a cancel does not forget the path either

    ASSERT_EQ(dialogs.offered.size(), 3U);
    // Run 1 checks the path after a successful save, and run 2 checks it after a cancelled dialog.
    for (std::size_t run : {1U, 2U}) {
        EXPECT_EQ(dialogs.offered[run].path, first) << "run " << run;
        EXPECT_EQ(dialogs.offered[run].filter, u"ユーザー指定 (*)"_qs) << "run " << run;
    }
    EXPECT_EQ(dialogs.offered[0].filter, u"ユーザー指定 (*)"_qs);
}

// The ways of leaving the editor after which its whole state must be found again.
enum class Closing { CancelConfirmed, Save, OwnClose };

// Serves both the failure output and the test names, so the strings must be valid in a googletest
// name: letters and digits, no spaces.
const char* nameOf(Closing closing) {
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
    *out << nameOf(closing);
}

class Reopening : public EditorTest, public ::testing::WithParamInterface<Closing> {};

// Builds up text, a selection and a scroll position, leaves the editor in one of the three ways
// and shows it again. Everything must be unchanged, the modified flag included, and both buttons
// must work as before.
TEST_P(Reopening, FindsEverythingAsItWas) {
    const QString path = pathOf(QStringLiteral("KEEP.TXT"));
    int scrolled = 0;
    EXPECT_TRUE(showModally([&] {
        for (int line = 0; line < 60; ++line) {
            QTest::keyClicks(child<QPlainTextEdit>(editor, "textArea"), "line");
            QTest::keyClick(child<QPlainTextEdit>(editor, "textArea"), Qt::Key_Return);
        }
        // A backward selection, from the second line into the first, so that restoring merely the
        // selected range with its ends swapped would be noticed. It is made before scrolling
        // because setTextCursor brings the caret into view and would undo the scroll.
        selectRange(child<QPlainTextEdit>(editor, "textArea"), 7, 3);
        QScrollBar* bar = child<QPlainTextEdit>(editor, "textArea")->verticalScrollBar();
        // Half of a maximum above 20 lies well away from the top, so a scroll position that was
        // reset to 0 cannot pass.
        ASSERT_GT(bar->maximum(), 20);
        bar->setValue(bar->maximum() / 2);
        scrolled = bar->value();
        switch (GetParam()) {
        case Closing::CancelConfirmed:
            // No answer is scripted here, so the case relies on ScriptedBoxes confirming by
            // itself; the surrounding check needs the editor to close.
            click(child<kesto::SpeedButton>(editor, "cancelButton"));
            break;
        case Closing::Save:
            dialogs.answers.push_back(path);
            click(child<kesto::SpeedButton>(editor, "saveButton"));
            break;
        case Closing::OwnClose:
            editor.windowHandle()->close();
            break;
        }
    }));
    const QString text = Text();

    showModally([&] {
        EXPECT_EQ(Text(), text);
        EXPECT_EQ(child<QPlainTextEdit>(editor, "textArea")->textCursor().anchor(), 7);
        EXPECT_EQ(child<QPlainTextEdit>(editor, "textArea")->textCursor().position(), 3);
        EXPECT_EQ(child<QPlainTextEdit>(editor, "textArea")->verticalScrollBar()->value(),
                  scrolled);
        EXPECT_TRUE(modified());

        boxes.confirmAnswers = {false};
        click(child<kesto::SpeedButton>(editor, "cancelButton"));
        // The confirmed cancel has already asked once in the first showing, so its total is 2. The
        // other two ways asked nothing then, so theirs is 1.
        EXPECT_EQ(boxes.textsOf(ShownBox::Confirm).size(),
                  GetParam() == Closing::CancelConfirmed ? 2U : 1U)
            << "the cancel button asks again";
        click(child<kesto::SpeedButton>(editor, "saveButton")); // cancelled in the dialog
        ASSERT_FALSE(dialogs.offered.empty()) << "the save button opens the dialog again";
        // Only this case has chosen a path in the first showing, so only here is there one for the
        // dialog to offer again.
        if (GetParam() == Closing::Save) {
            EXPECT_EQ(dialogs.offered.back().path, path);
        }
    });
}

// The parameter is a bare enum value without a name member, so the test names come from nameOf.
INSTANTIATE_TEST_SUITE_P(Editor, Reopening,
                         ::testing::Values(Closing::CancelConfirmed, Closing::Save,
                                           Closing::OwnClose),
                         [](const ::testing::TestParamInfo<Closing>& named) {
                             return std::string(nameOf(named.param));
                         });

// The steps leave the editor open and showModally closes it, so the moved and resized geometry
// must outlast that close and not be replaced by the designed one at the next showing.
TEST_F(EditorTest, FirstShowingAtTheDesignedPlaceLaterWhereTheUserLeftIt) {
    showModally([&] {
        EXPECT_EQ(editor.frameGeometry(), QRect(224, 304, 601, 320));
        editor.move(40, 50);
        editor.resize(400, 200);
    });
    showModally([&] {
        EXPECT_EQ(editor.pos(), QPoint(40, 50));
        EXPECT_EQ(editor.size(), QSize(400, 200));
    });
}

// Pins the form to its design: the text area starts at 33, right below the button panel, and fills
// the rest. The buttons overlap by one pixel, as cancel covers x from 8 to 32 and save starts at
// 32.
TEST_F(EditorTest, Layout) {
    show();
    EXPECT_EQ(editor.windowTitle(), u"ﾒｯｾｰｼﾞ"_qs);
    EXPECT_EQ(editor.font().family(), u"System"_qs);
    EXPECT_EQ(editor.font().pixelSize(), 13);
    EXPECT_EQ(child<QWidget>(editor, "buttonPanel")->geometry(), QRect(0, 0, editor.width(), 33));
    EXPECT_EQ(child<QPlainTextEdit>(editor, "textArea")->geometry(),
              QRect(0, 33, editor.width(), editor.height() - 33));
    EXPECT_EQ(child<kesto::SpeedButton>(editor, "cancelButton")->geometry(), QRect(8, 4, 25, 25));
    EXPECT_EQ(child<kesto::SpeedButton>(editor, "saveButton")->geometry(), QRect(32, 4, 25, 25));
    EXPECT_EQ(child<kesto::SpeedButton>(editor, "cancelButton")->toolTip(), u"ｷｬﾝｾﾙ"_qs);
    EXPECT_EQ(child<kesto::SpeedButton>(editor, "saveButton")->toolTip(), u"保存"_qs);
    EXPECT_EQ(child<kesto::SpeedButton>(editor, "cancelButton")->glyph(), u":/glyphs/Back.bmp"_qs);
    EXPECT_EQ(child<kesto::SpeedButton>(editor, "saveButton")->glyph(), u":/glyphs/Save.bmp"_qs);
    EXPECT_FALSE(child<kesto::SpeedButton>(editor, "cancelButton")->icon().isNull());
    EXPECT_FALSE(child<kesto::SpeedButton>(editor, "saveButton")->icon().isNull());
    EXPECT_EQ(QApplication::focusWidget(), child<QPlainTextEdit>(editor, "textArea"));

    EXPECT_EQ(child<QPlainTextEdit>(editor, "textArea")->verticalScrollBarPolicy(),
              Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(child<QPlainTextEdit>(editor, "textArea")->horizontalScrollBarPolicy(),
              Qt::ScrollBarAlwaysOn);
    // No word wrap: a long line stays one line and scrolls sideways.
    QTest::keyClicks(child<QPlainTextEdit>(editor, "textArea"), QString(300, u'w'));
    EXPECT_EQ(
        child<QPlainTextEdit>(editor, "textArea")->document()->firstBlock().layout()->lineCount(),
        1);
    EXPECT_GT(child<QPlainTextEdit>(editor, "textArea")->horizontalScrollBar()->maximum(), 0);

    QStringList items;
    for (const QAction* item : child<QMenu>(editor, "editMenu")->actions()) {
        items << item->text();
        // The menu items must not claim shortcuts of their own.
        EXPECT_TRUE(item->shortcut().isEmpty()) << item->text().toStdString();
    }
    EXPECT_EQ(items, (QStringList{u"切り取り"_qs, u"コピー"_qs, u"貼り付け"_qs, u"削除"_qs}));

    const QFileDialog& dialog = child<kesto::FileDialog>(editor, "saveDialog")->dialog();
    EXPECT_EQ(dialog.nameFilters(),
              (QStringList{u"ユーザー指定 (*)"_qs, u"アップファイル (*.UP)"_qs,
                           u"メールファイル (*.MIL)"_qs, u"テキストファイル (*.TXT)"_qs}));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    // With no default suffix, the dialog leaves a name typed without an extension as it is.
    EXPECT_TRUE(dialog.defaultSuffix().isEmpty());
}

TEST_F(EditorTest, ContentsWindowsMessageButtonShowsTheEditorModally) {
    ContentsWindow contents;
    contents.setMessageEditor(&editor);
    contents.show();
    bool wasModal = false;
    // Queued before the click, because the click does not return while the editor is modal. The
    // lambda has to close the editor itself, since showModally and its watchdog are not used here.
    QTimer::singleShot(0, [&] {
        wasModal = QApplication::activeModalWidget() == &editor;
        QTest::keyClicks(child<QPlainTextEdit>(editor, "textArea"), "memo");
        // Closes without a question although "memo" was typed, as any close other than the cancel
        // button does.
        editor.close();
    });
    click(
        child<kesto::SpeedButton>(contents, "messageButton")); // returns once the editor has closed

    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(contents.isVisible());
    EXPECT_EQ(Text(), u"memo\n"_qs);
}

// The real dialog, as the user meets it: it replaces an existing file without asking,
// and offers the same file again next time.
TEST_F(EditorTest, RealSaveDialog) {
    // Takes the scripted dialogs out of play, so the save button runs a real QFileDialog and the
    // answers in `dialogs` have no effect.
    kesto::setFileDialogRunner(nullptr);
    const QString path = pathOf(QStringLiteral("OLD.MIL"));
    writeFileBytes(path, "an older and longer message");
    // Must be called before the click that opens the dialog, since that click blocks until the
    // dialog is closed. The function is copied into the timer's lambda because the reference is
    // gone by the time the timer fires.
    auto atTheDialog = [&](const std::function<void(QFileDialog*)>& act) {
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(dialog);
        });
    };

    EXPECT_TRUE(showModally([&] {
        QTest::keyClicks(child<QPlainTextEdit>(editor, "textArea"), "ABC");
        atTheDialog([&](QFileDialog* dialog) {
            EXPECT_EQ(dialog->selectedNameFilter(), u"ユーザー指定 (*)"_qs);
            // The object name belongs to Qt's own dialog widget. A native platform dialog would
            // have no such child, and the check below would fail.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
        });
        click(child<kesto::SpeedButton>(editor, "saveButton"));
    }));
    // The old message had 27 bytes and the new one has 5, so the comparison also shows that
    // nothing of the old file is left.
    EXPECT_EQ(hexOf(fileBytes(path)), hexOf("ABC\r\n"));

    EXPECT_FALSE(showModally([&] {
        atTheDialog([&](QFileDialog* dialog) {
            // The dialog holds the full path as its selection, while its name field shows the file
            // name without the folder.
            EXPECT_EQ(dialog->selectedFiles(), QStringList{path});
            EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                      u"OLD.MIL"_qs);
            dialog->reject();
        });
        click(child<kesto::SpeedButton>(editor, "saveButton"));
        EXPECT_TRUE(editor.isVisible());
    }));
    EXPECT_TRUE(boxes.shown.empty());
}

// Every double-byte code that decodes to a character, typed in as that character: one line
// per lead byte, saved at once.
TEST_F(EditorTest, EveryDoubleByteCharacterSavesAsItsCode) {
    std::vector<QString> lines;
    // For each character, the code it is expected to be saved as.
    std::map<char16_t, int> best;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        // Bytes A0 to DF do not start a double-byte code; the half-width kana are among them as
        // single bytes.
        if (lead > 0x9F && lead < 0xE0)
            continue;
        QString line;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const QString decoded = kesto::decodeCp932(std::string_view(pair, 2));
            // Skips pairs that do not decode to exactly one UTF-16 unit, such as an invalid trail
            // byte, and those the decoder marks as unknown.
            if (decoded.size() != 1 || decoded == QChar(QChar::ReplacementCharacter))
                continue;
            line += decoded;
            const int code = lead << 8 | trail;
            // Several codes can decode to the same character, but the save can write only one of
            // them. The code with the lowest preference value wins; the character is still typed
            // once for every code it came from.
            auto [it, inserted] = best.try_emplace(decoded[0].unicode(), code);
            if (!inserted && preference(code) < preference(it->second))
                it->second = code;
        }
        if (!line.isEmpty())
            lines.push_back(line);
    }
    // Guards against a decoder that maps almost nothing, with which the loops below would pass
    // without checking much.
    ASSERT_GT(best.size(), 7000U) << "the decoder maps hardly anything";

    show();
    // Every line is typed before the initial line break, which therefore ends up as an empty line
    // after them all.
    for (const QString& line : lines) {
        commitText(child<QPlainTextEdit>(editor, "textArea"), line);
        QTest::keyClick(child<QPlainTextEdit>(editor, "textArea"), Qt::Key_Return);
    }
    const QString path = pathOf(QStringLiteral("ALL.TXT"));
    dialogs.answers.push_back(path);
    click(child<kesto::SpeedButton>(editor, "saveButton"));
    ASSERT_TRUE(boxes.shown.empty()) << boxes.shown.front().text.toStdString();

    const QList<QByteArray> saved = fileBytes(path).split('\n');
    // For three typed lines the split gives five parts: the three, the "\r" of the initial break,
    // and the empty rest after the last \n.
    ASSERT_EQ(saved.size(), static_cast<qsizetype>(lines.size() + 2)); // typed, initial, end
    int wrong = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        QByteArray bytes = saved[static_cast<qsizetype>(i)];
        ASSERT_TRUE(bytes.endsWith('\r'));
        bytes.chop(1);
        // Every character here has to take two bytes. A single-byte one would shift the pairs read
        // below, so the test stops at this line.
        ASSERT_EQ(bytes.size(), 2 * lines[i].size()) << "line " << i + 1;
        for (qsizetype k = 0; k < lines[i].size(); ++k) {
            // char may be signed, and a lead byte such as 0x81 would then turn negative and spoil
            // the combined code.
            const int code = static_cast<unsigned char>(bytes[2 * k]) << 8 |
                             static_cast<unsigned char>(bytes[2 * k + 1]);
            const char16_t c = lines[i][k].unicode();
            // The counter rises for wrong codes alone, and the first 20 are reported so that a
            // broken table does not flood the output. `best` has an entry for every typed
            // character, as both were filled in the same loop.
            if (code != best[c] && ++wrong <= 20)
                ADD_FAILURE() << "U+" << std::hex << int(c) << " saved as " << code << ", expected "
                              << best[c];
        }
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
