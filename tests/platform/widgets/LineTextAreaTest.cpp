// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LineTextArea.h"

#include "Aozora.h"
#include "CaseName.h"
#include "ChildWidgets.h"
#include "Cp932.h"
#include "Fonts.h"
#include "TabColumns.h"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QtMath>
#include <functional>
#include <gtest/gtest.h>
#include <string_view>

namespace kesto {
namespace {

enum class Append { OneByOne, AllAtOnce };

void appendAll(LineTextArea& area, const std::vector<QByteArray>& lines, Append how) {
    if (how == Append::OneByOne) {
        for (const QByteArray& line : lines)
            area.appendLine(
                std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
        return;
    }
    std::vector<std::string_view> views;
    for (const QByteArray& line : lines)
        views.emplace_back(line.constData(), static_cast<std::size_t>(line.size()));
    area.appendLines(views);
}

// What the screen shows, one entry per block of the document, each control picture as the
// character standing for its byte.
QStringList screenLines(const LineTextArea& area) {
    QStringList shown;
    for (QTextBlock block = area.view().document()->begin(); block.isValid(); block = block.next())
        shown << area.shownLine(block.blockNumber());
    EXPECT_EQ(shown.size(), std::max(area.lineCount(), 1));
    return shown;
}

struct AreaCase {
    const char* name;
    std::vector<QByteArray> lines;
    QStringList screen;
    const char* wholeText; // hex
};

class LineTextAreaTest : public ::testing::TestWithParam<std::tuple<AreaCase, Append>> {};

TEST_P(LineTextAreaTest, KeepsTheBytesAndShowsOneLineEach) {
    const auto& [c, how] = GetParam();
    LineTextArea area;
    appendAll(area, c.lines, how);

    EXPECT_EQ(screenLines(area), c.screen);
    ASSERT_EQ(area.lineCount(), static_cast<int>(c.lines.size()));
    for (int i = 0; i < area.lineCount(); ++i)
        EXPECT_EQ(area.line(i), c.lines[static_cast<std::size_t>(i)]) << "line " << i;
    EXPECT_EQ(area.wholeText().toHex(' '), QByteArray::fromHex(c.wholeText).toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(
    LineTextArea, LineTextAreaTest,
    ::testing::Combine(
        ::testing::Values(AreaCase{"AEmptyB", {"a", "", "b"}, {"a", "", "b"}, "610d0a0d0a620d0a"},
                          AreaCase{
                              "LeadingEmptyLines", {"", "", "x"}, {"", "", "x"}, "0d0a0d0a780d0a"},
                          AreaCase{"OneEmptyLine", {""}, {""}, "0d0a"},
                          // ab LF cd: one line on screen, the byte unchanged in the text
                          AreaCase{"LfByteStaysInItsLine",
                                   {QByteArray::fromHex("61620a6364")},
                                   {QString::fromUtf16(u"ab\u240Acd")},
                                   "61620a63640d0a"},
                          // tab, CR, ESC, NUL
                          AreaCase{"ControlBytes",
                                   {QByteArray::fromHex("09610d1b00")},
                                   {QString::fromUtf16(u"\ta\u240D\u241B\u2400")},
                                   "09610d1b000d0a"},
                          // あ, then a lead byte cut off by the 255-byte limit
                          AreaCase{"UndecodableKeptAsBytes",
                                   {QByteArray::fromHex("82a082")},
                                   {QString::fromUtf16(u"あ\uFFFD")},
                                   "82a0820d0a"}),
        ::testing::Values(Append::OneByOne, Append::AllAtOnce)),
    [](const auto& param) {
        return std::string(std::get<0>(param.param).name) +
               (std::get<1>(param.param) == Append::OneByOne ? "_OneByOne" : "_AllAtOnce");
    });

TEST(LineTextArea, EmptyArea) {
    LineTextArea area;
    EXPECT_EQ(area.lineCount(), 0);
    EXPECT_TRUE(area.wholeText().isEmpty());
    EXPECT_TRUE(area.line(0).isNull());
    EXPECT_TRUE(area.view().toPlainText().isEmpty());
}

TEST(LineTextArea, WarmingItsGlyphsEndsOnItsOwnOrWithTheArea) {
    const auto warming = [](const LineTextArea& area) {
        return area.view().findChild<QObject*>(QStringLiteral("glyphWarmUp")) != nullptr;
    };
    {
        LineTextArea area;
        area.warmGlyphsWhileIdle();
        QApplication::processEvents();
        ASSERT_TRUE(warming(area));
    } // gone with slices still to come: nothing may run on after it
    QApplication::processEvents();

    // While its window says it is busy it waits, then goes on to the end.
    bool busy = true;
    LineTextArea area;
    area.warmGlyphsWhileIdle([&busy] { return busy; });
    const auto runFor = [&](qint64 milliseconds) {
        QElapsedTimer clock;
        clock.start();
        while (warming(area) && clock.elapsed() < milliseconds) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    runFor(1000);
    EXPECT_TRUE(warming(area));
    busy = false;
    runFor(20000);
    EXPECT_FALSE(warming(area));
}

TEST(LineTextArea, ClearForgetsTheLinesAndTheScreen) {
    LineTextArea area;
    appendAll(area, {"old 1", "old 2"}, Append::AllAtOnce);
    area.clear();
    EXPECT_EQ(area.lineCount(), 0);
    EXPECT_TRUE(area.view().toPlainText().isEmpty());
    appendAll(area, {"new"}, Append::OneByOne);
    EXPECT_EQ(screenLines(area), QStringList{"new"});
    EXPECT_EQ(area.wholeText(), "new\r\n");
}

TEST(LineTextArea, AppendingAfterLinesContinuesBelowThem) {
    LineTextArea area;
    appendAll(area, {"1"}, Append::OneByOne);
    appendAll(area, {"", "3"}, Append::AllAtOnce);
    appendAll(area, {"4"}, Append::OneByOne);
    EXPECT_EQ(screenLines(area), (QStringList{"1", "", "3", "4"}));
    EXPECT_EQ(area.wholeText(), "1\r\n\r\n3\r\n4\r\n");
}

TEST(LineTextArea, OutOfRangeLineIsEmpty) {
    LineTextArea area;
    appendAll(area, {"a"}, Append::OneByOne);
    EXPECT_TRUE(area.line(-1).isEmpty());
    EXPECT_TRUE(area.line(1).isEmpty());
}

TEST(LineTextArea, RealTextReadsBackByteForByte) {
    // Holds EB 81, which shows as U+FFFD but must come back unchanged.
    const QByteArray text = testing::readAozora("1872_ruby.txt");
    ASSERT_FALSE(text.isEmpty());
    std::vector<QByteArray> lines = testing::aozoraLines(text);
    const QByteArray saved = text.endsWith("\r\n") ? text : text + "\r\n"; // its last line has none
    for (Append how : {Append::OneByOne, Append::AllAtOnce}) {
        LineTextArea area;
        appendAll(area, lines, how);
        ASSERT_EQ(area.lineCount(), static_cast<int>(lines.size()));
        EXPECT_TRUE(area.wholeText() == saved);
        const QStringList shown = screenLines(area);
        ASSERT_EQ(shown.size(), static_cast<qsizetype>(lines.size()));
        for (std::size_t i = 0; i < lines.size(); ++i)
            ASSERT_EQ(shown[static_cast<qsizetype>(i)], decodeCp932(lines[i])) << "line " << i;
    }
}

struct CopyCase {
    const char* name;
    int from; // positions in the document
    int to;
    QString copied;
};

// ab LF cd; TAB a CR ESC NUL DEL; あ and a lead byte cut off. On screen the control bytes are
// symbols, one character each; what is copied is the text itself.
const std::vector<QByteArray> CopiedLines = {QByteArray::fromHex("61620a6364"),
                                             QByteArray::fromHex("09610d1b007f"),
                                             QByteArray::fromHex("82a082")};

class LineTextAreaCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(LineTextAreaCopy, CopiesTheRealTextNotTheSymbolsOnScreen) {
    const CopyCase& c = GetParam();
    LineTextArea area;
    appendAll(area, CopiedLines, Append::AllAtOnce);
    auto* view = testing::child<QPlainTextEdit>(area, "lineView");
    ASSERT_NE(view, nullptr);
    QTextCursor selection(view->document());
    selection.setPosition(c.from);
    selection.setPosition(c.to, QTextCursor::KeepAnchor);
    view->setTextCursor(selection);
    QGuiApplication::clipboard()->clear();
    view->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdU16String(), c.copied.toStdU16String());
}

INSTANTIATE_TEST_SUITE_P(
    Selections, LineTextAreaCopy,
    ::testing::Values(CopyCase{"Everything", 0, 15,
                               QString::fromUtf16(u"ab\ncd\n\ta\r\x1b\0\x7f\nあ\uFFFD", 15)},
                      CopyCase{"AcrossLines", 1, 9, QString::fromUtf16(u"b\ncd\n\ta\r")},
                      CopyCase{"ALineBreakOnly", 5, 6, QStringLiteral("\n")},
                      CopyCase{"InsideOneLine", 13, 14, QStringLiteral("あ")},
                      CopyCase{"Backwards", 9, 1, QString::fromUtf16(u"b\ncd\n\ta\r")}),
    kesto::testing::CaseName());

// A tab moves to the next multiple of 8 half-width columns, in whatever face and size the
// area is shown.
TEST(LineTextArea, TabsMoveToTheNextStopOfEightColumns) {
    for (const int pixels : {11, 13, 20}) {
        LineTextArea area;
        area.setFont(pixelFont(QStringLiteral("System"), pixels));
        area.resize(800, 100);
        area.show();
        for (const testing::TabColumnCase& c : testing::TabColumnCases) {
            const QString line = testing::tabColumnLine(c);
            SCOPED_TRACE(line.toStdString() + " at " + std::to_string(pixels) + " px");
            const Cp932Encoding bytes = encodeCp932(line);
            ASSERT_TRUE(bytes.ok());
            area.clear();
            area.appendLine(std::string_view(bytes.bytes.constData(),
                                             static_cast<std::size_t>(bytes.bytes.size())));
            EXPECT_NEAR(testing::columnOfLastCharacter(area.view()), c.lastColumn, 0.01);
        }
    }
}

// Each control byte shows as a picture that tells which byte it is, and a line holding one is
// as high as the others: 33 lines, each "a", one control byte and "b", rendered as the user
// sees them.
TEST(LineTextArea, ControlPicturesDifferAndKeepTheLineHeight) {
    for (const int pixels : {11, 13}) {
        SCOPED_TRACE(pixels);
        LineTextArea area;
        area.setFont(pixelFont(QStringLiteral("System"), pixels));
        std::vector<QByteArray> lines{"ab"};
        for (int byte = 0; byte < 0x20; ++byte)
            lines.push_back("a" + QByteArray(1, static_cast<char>(byte)) + "b");
        lines.push_back("a\x7f"
                        "b");
        lines.push_back("ab");
        appendAll(area, lines, Append::AllAtOnce);
        const QPlainTextEdit& view = area.view();
        const int lineHeight = view.fontMetrics().lineSpacing();
        area.resize(300, (static_cast<int>(lines.size()) + 2) * lineHeight + 40);
        area.show();
        QApplication::processEvents();
        const QImage shot = view.viewport()->grab().toImage();

        const qreal column = halfWidthAdvance(view.font());
        std::vector<QImage> pictures;
        int previousTop = -1;
        for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
            SCOPED_TRACE(i);
            QTextCursor cursor(view.document()->findBlockByNumber(i));
            const QRect start = view.cursorRect(cursor);
            if (previousTop >= 0) {
                EXPECT_EQ(start.top() - previousTop, lineHeight);
            }
            previousTop = start.top();
            // A picture takes two columns: its "b" starts at column 3, a plain line ends at 2.
            const QTextLine line = cursor.block().layout()->lineAt(0);
            const bool plain = i == 0 || i == static_cast<int>(lines.size()) - 1;
            EXPECT_NEAR((line.cursorToX(2) - line.cursorToX(0)) / column,
                        plain           ? 2
                        : i == 1 + '\t' ? 8
                                        : 3,
                        0.01);
            if (plain)
                continue;
            cursor.setPosition(cursor.position() + 1);
            const QRect cell(view.cursorRect(cursor).left(), start.top(), qCeil(2 * column),
                             start.height());
            pictures.push_back(shot.copy(cell));
        }
        ASSERT_EQ(pictures.size(), 33U);
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            // Something is drawn, the tab (09) aside.
            QSet<QRgb> colours;
            for (int y = 0; y < pictures[i].height(); ++y)
                for (int x = 0; x < pictures[i].width(); ++x)
                    colours.insert(pictures[i].pixel(x, y));
            EXPECT_EQ(colours.size() > 1, i != '\t') << "byte " << i;
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_NE(pictures[i], pictures[j]) << "bytes " << j << " and " << i;
        }
    }
}

// Spans are given in kept bytes and land on the characters that show them: the cases where a
// byte count and a character count part.
TEST(LineTextArea, SpansOfBytesSelectTheCharactersThatShowThem) {
    struct Case {
        const char* name;
        QByteArray line;
        LineTextArea::ByteSpan span;
        int start;        // on screen
        QString selected; // on screen
    };
    for (const Case& c : {
             Case{"after a double-byte character", "\x83\x41\x41", {0, 2, 1}, 1, "A"}, // アA
             Case{"a double-byte character", "x\x82\xa0y", {0, 1, 2}, 1, "あ"},
             Case{"after half-width kana", "\xb6\xde!", {0, 2, 1}, 2, "!"}, // ｶﾞ!
             Case{"after an undecodable pair", "\xeb\x81z", {0, 2, 1}, 1, "z"},
             Case{"a lead byte cut at the end", "ab\x82", {0, 2, 1}, 2, "\ufffd"},
             Case{"past the end of the line", "ab", {0, 1, 9}, 1, "b"},
         }) {
        SCOPED_TRACE(c.name);
        LineTextArea area;
        appendAll(area, {"first", c.line}, Append::AllAtOnce);
        LineTextArea::ByteSpan span = c.span;
        span.line = 1;
        area.selectSpan(span);
        const QTextCursor cursor = area.view().textCursor();
        EXPECT_EQ(cursor.blockNumber(), 1);
        EXPECT_EQ(cursor.selectionStart() - cursor.block().position(), c.start);
        EXPECT_EQ(cursor.selectedText(), c.selected);

        area.markSpans({span, {0, 0, 1}}, 0);
        const QList<QTextEdit::ExtraSelection> marks = area.view().extraSelections();
        ASSERT_EQ(marks.size(), 2);
        EXPECT_EQ(marks[0].cursor.selectedText(), c.selected);
        EXPECT_EQ(marks[1].cursor.selectedText(), QStringLiteral("f"));
        EXPECT_NE(marks[0].format.background(), marks[1].format.background()); // the current one
        EXPECT_EQ(area.line(1), c.line); // nothing of it changed
    }
}

TEST(LineTextArea, ASpanOutsideTheLinesSelectsAndMarksNothing) {
    LineTextArea area;
    appendAll(area, {"one", "two"}, Append::AllAtOnce);
    area.selectSpan({1, 1, 1});
    area.selectSpan({2, 0, 1});
    area.selectSpan({-1, 0, 1});
    EXPECT_EQ(area.view().textCursor().selectedText(), QStringLiteral("w"));
    area.markSpans({{5, 0, 1}});
    EXPECT_TRUE(area.view().extraSelections().isEmpty());
    area.markSpans({{0, 0, 1}});
    area.clear();
    EXPECT_TRUE(area.view().extraSelections().isEmpty());
}

// Marks are drawn for the lines in view and around them, and follow when the view scrolls.
TEST(LineTextArea, MarksFollowTheLinesInView) {
    LineTextArea area;
    area.resize(400, 300);
    std::vector<QByteArray> lines(3000, QByteArray("x match"));
    appendAll(area, lines, Append::AllAtOnce);
    std::vector<LineTextArea::ByteSpan> spans;
    for (int line = 0; line < 3000; ++line)
        spans.push_back({line, 2, 5});
    area.show();
    QApplication::processEvents(); // laid out, as a shown window is
    area.markSpans(spans, 2999);

    auto markedLines = [&area] {
        std::vector<int> marked;
        for (const QTextEdit::ExtraSelection& mark : area.view().extraSelections())
            marked.push_back(mark.cursor.blockNumber());
        return marked;
    };
    std::vector<int> marked = markedLines();
    ASSERT_FALSE(marked.empty());
    EXPECT_EQ(marked.front(), 0);
    EXPECT_LT(marked.size(), 1000u);

    area.selectSpan(spans.back()); // scrolls to the end
    ASSERT_GT(area.view().verticalScrollBar()->value(), 2000);
    marked = markedLines();
    ASSERT_FALSE(marked.empty());
    EXPECT_EQ(marked.back(), 2999);
    EXPECT_GT(marked.front(), 0);
    EXPECT_EQ(area.view().extraSelections().back().format.background().color(),
              QColor(255, 165, 64)); // the current one
}

} // namespace
} // namespace kesto

namespace kesto {
namespace {

std::vector<QByteArray> numberedLines(int count, int from = 0) {
    std::vector<QByteArray> lines;
    for (int i = from; i < from + count; ++i)
        lines.push_back("line " + QByteArray::number(i));
    return lines;
}

QStringList shownText(const std::vector<QByteArray>& lines) {
    QStringList shown;
    for (const QByteArray& line : lines)
        shown << QString::fromLatin1(line);
    return shown;
}

// Runs the event loop until the area has put every line in its view, or a second has passed.
void letItFill(const LineTextArea& area) {
    QElapsedTimer clock;
    clock.start();
    while (area.isFilling() && clock.elapsed() < 1000)
        QApplication::processEvents();
}

// Thousands of lines at once show their start at once and the rest while the event loop is
// idle, in order, after whatever came before or comes later.
TEST(LineTextArea, ManyLinesGoIntoTheViewWhileIdleInOrder) {
    LineTextArea area;
    std::vector<QByteArray> lines = numberedLines(3000);
    appendAll(area, lines, Append::AllAtOnce);
    EXPECT_EQ(area.lineCount(), 3000);
    ASSERT_TRUE(area.isFilling());
    QApplication::processEvents();
    EXPECT_TRUE(area.isFilling()) << "one turn of the event loop puts in a slice, not the rest";

    const std::vector<QByteArray> later = numberedLines(10, 3000);
    appendAll(area, later, Append::AllAtOnce);
    appendAll(area, {"last"}, Append::OneByOne);
    letItFill(area);
    EXPECT_FALSE(area.isFilling());
    lines.insert(lines.end(), later.begin(), later.end());
    lines.push_back("last");
    EXPECT_EQ(screenLines(area), shownText(lines));
    EXPECT_EQ(area.line(3010), "last");

    // A few lines go in at once.
    LineTextArea small;
    appendAll(small, numberedLines(40), Append::AllAtOnce);
    EXPECT_FALSE(small.isFilling());
}

TEST(LineTextArea, ClearWhileFillingStopsIt) {
    LineTextArea area;
    appendAll(area, numberedLines(3000), Append::AllAtOnce);
    ASSERT_TRUE(area.isFilling());
    area.clear();
    EXPECT_FALSE(area.isFilling());
    appendAll(area, {"new"}, Append::AllAtOnce);
    QApplication::processEvents();
    EXPECT_EQ(screenLines(area), QStringList{"new"});
}

// Whatever reaches past the lines in the view while it fills finds every line there.
TEST(LineTextArea, WhatGoesPastTheFilledLinesFindsThemAll) {
    struct Reach {
        const char* name;
        std::function<void(LineTextArea&)> act;
        int cursorLine; // where the cursor is afterwards, -1 for anywhere
    };
    const auto press = [](int key, Qt::KeyboardModifiers modifiers) {
        return [key, modifiers](LineTextArea& area) {
            // To the view itself, as a typed key goes: view() would fill it first.
            QKeyEvent event(QEvent::KeyPress, key, modifiers);
            QApplication::sendEvent(area.findChild<QPlainTextEdit*>(QStringLiteral("lineView")),
                                    &event);
        };
    };
    const std::vector<Reach> reaches = {
        {"the end key", press(Qt::Key_End, Qt::ControlModifier), 2999},
        {"selecting a span near the end",
         [](LineTextArea& area) {
             area.selectSpan({2990, 0, 4});
         },
         2990},
        {"paging down to the end",
         [](LineTextArea& area) {
             while (area.scrollPage(+1)) {
             }
         },
         -1},
    };
    for (const Reach& reach : reaches) {
        SCOPED_TRACE(reach.name);
        LineTextArea area;
        area.resize(400, 300);
        area.show();
        appendAll(area, numberedLines(3000), Append::AllAtOnce);
        ASSERT_TRUE(area.isFilling());
        reach.act(area);
        EXPECT_FALSE(area.isFilling());
        const QScrollBar& bar = *area.view().verticalScrollBar();
        if (reach.cursorLine >= 0) {
            EXPECT_EQ(area.cursorLine(), reach.cursorLine);
        } else {
            EXPECT_EQ(bar.value(), bar.maximum());
        }
        EXPECT_GT(bar.value(), 2900);
    }

    // Selecting everything with the keys and copying gives every line.
    LineTextArea area;
    area.show();
    appendAll(area, numberedLines(3000), Append::AllAtOnce);
    ASSERT_TRUE(area.isFilling());
    press(Qt::Key_A, Qt::ControlModifier)(area);
    press(Qt::Key_C, Qt::ControlModifier)(area);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              shownText(numberedLines(3000)).join(QChar::LineFeed).toStdString());
}

} // namespace
} // namespace kesto
