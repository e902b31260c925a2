// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The find bar of the contents window: matches found on the kept bytes at character
// boundaries (or folded), every one marked on screen, the current one selected; the keys that
// open, step through and close it; the text area unchanged by all of it.

#include "FindBar.h"

#include "CaseName.h"
#include "ChildWidgets.h"
#include "ContentsWindow.h"
#include "HeldLogs.h"
#include "LineMatcher.h"
#include "LineTextArea.h"
#include "StrayLeadCases.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>
#include <vector>

namespace {

using kesto::testing::child;

// Where a mark or the selection is on screen: block, first character, the characters.
struct ScreenSpan {
    int line;
    int start;
    QString text;
    friend bool operator==(const ScreenSpan&, const ScreenSpan&) = default;
};

std::ostream& operator<<(std::ostream& out, const ScreenSpan& span) {
    return out << "{" << span.line << ", " << span.start << ", " << span.text.toStdString() << "}";
}

ScreenSpan screenSpanOf(const QTextCursor& cursor) {
    const QTextBlock block = cursor.document()->findBlock(cursor.selectionStart());
    return {block.blockNumber(), cursor.selectionStart() - block.position(), cursor.selectedText()};
}

std::vector<ScreenSpan> marksOf(const kesto::LineTextArea& area) {
    std::vector<ScreenSpan> marks;
    for (const QTextEdit::ExtraSelection& mark : area.view().extraSelections())
        marks.push_back(screenSpanOf(mark.cursor));
    return marks;
}

class FindBarTest : public ::testing::Test {
protected:
    // Shows title 1 of a log whose first title holds `body` after its title line.
    void show(const std::vector<QByteArray>& body) {
        const QByteArray log = "0001)=J TITLE ONE\r\n" + kesto::testing::joinCrLf(body) +
                               "0002)=J TITLE TWO\r\nlast\r\n";
        held = kesto::testing::loadLogFile(
            kesto::testing::writeFileBytes(folder.filePath("find.log"), log));
        ASSERT_EQ(held->loaded.titles, 2);
        ASSERT_TRUE(window.fillTitleContents(held->log, 1));
        window.show();
        area().setFocus();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void find(const QString& text, bool folded = false) {
        // Where the focus is when the window shows: the text area.
        QTest::keyClick(const_cast<QPlainTextEdit*>(&area().view()), Qt::Key_F,
                        Qt::ControlModifier);
        child<QCheckBox>(window, "foldOption")->setChecked(folded);
        // Typed as a user types it, any character (keyClicks knows ASCII only).
        for (const QChar character : text)
            QTest::sendKeyEvent(QTest::Click, child<QLineEdit>(window, "findText"), Qt::Key_unknown,
                                QString(character), Qt::NoModifier);
    }

    QString count() const { return child<QLabel>(window, "matchCount")->text(); }
    ScreenSpan selection() const { return screenSpanOf(area().view().textCursor()); }
    kesto::LineTextArea& area() const { return *child<kesto::LineTextArea>(window, "textArea"); }
    FindBar& bar() const { return *child<FindBar>(window, "findBar"); }

    QTemporaryDir folder;
    std::unique_ptr<kesto::testing::LoadedLog> held;
    ContentsWindow window;
};

struct FindCase {
    const char* name;
    QString text;
    bool folded;
    std::vector<QByteArray> body;     // lines 1.. of the title
    std::vector<ScreenSpan> expected; // every mark, in order
};

class FindBarMatches : public FindBarTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindBarMatches, MarksEveryMatchOnScreenAndSelectsTheFirst) {
    const FindCase& c = GetParam();
    show(c.body);
    const QByteArray keptBefore = area().wholeText();
    const QSize sizeBefore = window.size();
    find(c.text, c.folded);

    EXPECT_EQ(marksOf(area()), c.expected);
    ASSERT_FALSE(c.expected.empty());
    EXPECT_EQ(selection(), c.expected.front());
    EXPECT_EQ(count(), QStringLiteral("1 / %1").arg(c.expected.size()));
    EXPECT_EQ(window.size(), sizeBefore); // the bar takes its room from the text area
    EXPECT_EQ(area().wholeText(), keptBefore);
    EXPECT_TRUE(area().view().isReadOnly());
}

INSTANTIATE_TEST_SUITE_P(
    FindBar, FindBarMatches,
    ::testing::Values(
        // "A" only where a character starts, and on screen after what the bytes before it show.
        FindCase{"AsciiAfterLeadBytes",
                 QStringLiteral("A"),
                 false,
                 {"\x83\x41\x41", // アA: the first 41 is the second byte of ア
                  "xAxA",
                  "\xeb\x81\x41",  // an undecodable pair, one character on screen, then A
                  "\x81\x20\x41"}, // a lead byte before a blank: two characters, then A
                 {{1, 1, "A"}, {2, 1, "A"}, {2, 3, "A"}, {3, 1, "A"}, {4, 2, "A"}}},
        FindCase{"BackslashIsNotTheSecondByteOfSo",
                 QStringLiteral("\\"),
                 false,
                 {"\x83\x5c\x5c"}, // ソ\ .
                 {{1, 1, "\\"}}},
        FindCase{"FoldedWidthAndCase",
                 QStringLiteral("abc"),
                 true,
                 {"\x82\x60\x82\x61\x82\x62", // ＡＢＣ
                  "xABC", "abc"},
                 {{1, 0, QStringLiteral("ＡＢＣ")}, {2, 1, "ABC"}, {3, 0, "abc"}}},
        FindCase{"FoldedHalfWidthKana",
                 QStringLiteral("ガイド"),
                 true,
                 {"\xb6\xde\xb2\xc4\xde"}, // ｶﾞｲﾄﾞ
                 {{1, 0, QStringLiteral("ｶﾞｲﾄﾞ")}}}),
    kesto::testing::CaseName());

// A lead byte standing alone is one character on screen, and the byte after it another: the
// bar finds and marks that byte where the screen shows it.
class FindBarStrayLeads : public FindBarTest,
                          public ::testing::WithParamInterface<kesto::testing::StrayLeadCase> {};

TEST_P(FindBarStrayLeads, MarksWhatTheScreenShows) {
    const kesto::testing::StrayLeadCase& c = GetParam();
    show({QByteArray::fromStdString(c.line)});
    find(QString::fromStdString(c.pattern));
    std::vector<ScreenSpan> expected;
    for (const kesto::testing::StrayLeadMatch& match : c.matches)
        expected.push_back(
            {1, static_cast<int>(match.screenStart), QString::fromStdString(c.pattern)});
    std::vector<ScreenSpan> marks = marksOf(area());
    std::erase_if(marks, [](const ScreenSpan& mark) { return mark.line != 1; }); // the titles
    EXPECT_EQ(marks, expected);
    EXPECT_EQ(area().shownLine(1), QString::fromStdString(c.screen));
}

INSTANTIATE_TEST_SUITE_P(StrayLeads, FindBarStrayLeads,
                         ::testing::ValuesIn(kesto::testing::strayLeadCases()),
                         kesto::testing::CaseName());

TEST_F(FindBarTest, EnterAndF3GoOnShiftF3GoesBackAndBothWrapAround) {
    show({"one A", "two A", "three A"});
    find(QStringLiteral("A"));
    ASSERT_EQ(count(), QStringLiteral("1 / 3"));
    EXPECT_EQ(selection().line, 1);

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int line;
        const char* count;
    };
    for (const Step& step : {
             Step{Qt::Key_Return, Qt::NoModifier, 2, "2 / 3"},
             Step{Qt::Key_F3, Qt::NoModifier, 3, "3 / 3"},
             Step{Qt::Key_F3, Qt::NoModifier, 1, "1 / 3"},
             Step{Qt::Key_F3, Qt::ShiftModifier, 3, "3 / 3"},
             Step{Qt::Key_Return, Qt::ShiftModifier, 2, "2 / 3"},
         }) {
        SCOPED_TRACE(step.count);
        QTest::keyClick(child<QLineEdit>(window, "findText"), step.key, step.modifiers);
        EXPECT_EQ(selection(),
                  (ScreenSpan{step.line, static_cast<int>(step.line == 3 ? 6 : 4), "A"}));
        EXPECT_EQ(count(), QString::fromLatin1(step.count));
        // The current match is the one marked apart from the others.
        const QList<QTextEdit::ExtraSelection> marks = area().view().extraSelections();
        ASSERT_EQ(marks.size(), 3);
        EXPECT_NE(marks[step.line - 1].format.background(),
                  marks[step.line % 3].format.background());
    }
    EXPECT_TRUE(window.isVisible());
}

TEST_F(FindBarTest, EscClosesTheBarFirstAndTheWindowOnlyAfterwards) {
    show({"one A"});
    find(QStringLiteral("A"));
    ASSERT_TRUE(bar().isVisible());

    QTest::keyClick(child<QLineEdit>(window, "findText"), Qt::Key_Escape);
    EXPECT_FALSE(bar().isVisible());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(area().view().extraSelections().isEmpty());
    EXPECT_EQ(selection(), (ScreenSpan{1, 4, "A"})); // where the user was stays selected

    // The bar open, the focus in the text area: Esc still closes the bar, not the window.
    find(QStringLiteral("A"));
    area().setFocus();
    QTest::keyClick(const_cast<QPlainTextEdit*>(&area().view()), Qt::Key_Escape);
    EXPECT_FALSE(bar().isVisible());
    EXPECT_TRUE(window.isVisible());

    QTest::keyClick(const_cast<QPlainTextEdit*>(&area().view()), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(FindBarTest, ATextCodePage932CannotHoldIsRefusedAndNothingIsMarked) {
    show({"price 100"});
    const QSize size = window.size();
    find(QStringLiteral("€"));
    EXPECT_EQ(window.size(), size); // the bar takes its room from the text area
    // The engine's own words, which name the character.
    EXPECT_EQ(count(), kesto::makeLineMatcher(QStringLiteral("€"), false).problem);
    EXPECT_TRUE(count().contains(QStringLiteral("「€」")));
    EXPECT_TRUE(area().view().extraSelections().isEmpty());
    EXPECT_TRUE(bar().matches().empty());
}

// A text typed on until it matches nothing leaves no old match selected, as if it were one.
TEST_F(FindBarTest, WhenNothingMatchesAnyMoreTheSelectionGoes) {
    show({"abc abd"});
    find(QStringLiteral("ab"));
    ASSERT_EQ(selection(), (ScreenSpan{1, 0, QStringLiteral("ab")}));
    QTest::sendKeyEvent(QTest::Click, child<QLineEdit>(window, "findText"), Qt::Key_unknown,
                        QStringLiteral("z"), Qt::NoModifier);
    EXPECT_EQ(count(), QStringLiteral("見つかりません"));
    EXPECT_FALSE(area().view().textCursor().hasSelection());
    EXPECT_TRUE(area().view().extraSelections().isEmpty());
}

// The count has the room of its longest text (99,999 / 99,999, or 見つかりません) from the
// start: every text fits whole, and nothing in the bar or the window moves as it changes.
TEST_F(FindBarTest, TheCountHasRoomForItsLongestTextAndNothingMoves) {
    show({"abc"});
    find(QStringLiteral("abc"));
    auto* label = child<QLabel>(window, "matchCount");
    const QSize size = window.size();
    const QRect place = label->geometry();
    for (const QString& text : {QStringLiteral("99,999 / 99,999"), QStringLiteral("見つかりません"),
                                QStringLiteral("6,997 / 6,997")}) {
        SCOPED_TRACE(text.toStdString());
        label->setText(text);
        QApplication::processEvents();
        EXPECT_LE(label->sizeHint().width(), label->width());
        EXPECT_EQ(label->geometry(), place);
        EXPECT_EQ(window.size(), size);
    }
    EXPECT_TRUE(child<FindBar>(window, "findBar")
                    ->rect()
                    .contains(child<QWidget>(window, "closeFindButton")->geometry()));
}

TEST_F(FindBarTest, NoMatchIsSaidAndAnotherTitleStartsWithoutTheBar) {
    show({"nothing here"});
    find(QStringLiteral("zzz"));
    EXPECT_EQ(count(), QStringLiteral("見つかりません"));

    ASSERT_TRUE(window.fillTitleContents(held->log, 2));
    EXPECT_FALSE(bar().isVisible());
    EXPECT_TRUE(area().view().extraSelections().isEmpty());
}

} // namespace
