// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PrintLayout.h"

#include "CaseName.h"
#include "Printing.h"
#include "TabColumns.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>
#include <ostream>

namespace kesto {

// Checks where a print layout puts its text and in which order the pages go to the printer. The
// layout table feeds lines and made-up metrics to layoutForPrint and compares the placed runs and
// the page count with hand-worked values, so no font takes part in it. A further test takes real
// metrics from a painter on an in-memory PDF to see that tabs still land on column stops. The last
// table checks the page sequence for copies, reversal and two-sided printing. PrintTo, which words
// failed comparisons, stands in kesto itself because GoogleTest finds it through the namespace of
// PlacedRun.
void PrintTo(const PlacedRun& run, std::ostream* out) {
    *out << "{page " << run.page << ", " << run.x << "," << run.y << " \"" << run.text.toStdString()
         << (run.controlPicture ? "\" picture}" : "\"}");
}

namespace {

// Every UTF-16 unit 10 wide: a page of width 100 takes ten characters. A written line
// advances by 12 + 2 = 14, an empty one by 13; a column is 10 wide, so tab stops lie 80 apart
// and a control picture takes 20.
PrintMetrics fakeMetrics(int width, int height) {
    PrintMetrics metrics;
    // The width follows size(), so a surrogate pair counts as two units and is 20 wide: nine
    // letters and an emoji come to 110, past a page of 100.
    metrics.textWidth = [](const QString& text) { return static_cast<int>(text.size()) * 10; };
    metrics.textHeight = 12;
    metrics.charHeight = 13;
    metrics.halfWidthAdvance = 10;
    metrics.pageWidth = width;
    metrics.pageHeight = height;
    return metrics;
}

// The page size comes last and has defaults so that a row for the 100 by 100 page can leave it
// out. A lone number after the page count is therefore the width, and a row that changes the
// height must write the width before it.
struct LayoutCase {
    const char* name;
    std::vector<QString> lines;
    std::vector<PlacedRun> runs;
    // Checked apart from the runs because a blank page holds no run: two form feeds in a row give
    // runs on pages 0 and 2 but a count of 3.
    int pageCount;
    int width = 100;
    int height = 100;
};

// The leading :: is needed, since inside kesto the bare name testing means kesto::testing, the
// helpers of these tests.
class PrintLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PrintLayoutTest, PlacesTheRuns) {
    const LayoutCase& c = GetParam();
    const PrintPages pages = layoutForPrint(c.lines, fakeMetrics(c.width, c.height));
    // The comparison is by position, so the layout must also give its runs in reading order.
    EXPECT_EQ(pages.runs, c.runs);
    EXPECT_EQ(pages.pageCount, c.pageCount);
}

std::vector<QString> numbered(int count) {
    std::vector<QString> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back(QString::number(i));
    return lines;
}

// On a page 100 high a written line ends the page once the position passes 100 - 2 * 14 =
// 72: six written lines (at 0, 14, ..., 70) fit on a page.
std::vector<PlacedRun> sixOnPage(int page) {
    // Pages count from 0 but the texts from 1, to match numbered(): page 2 holds "13" to "18", the
    // last from 2 * 6 + 5 + 1.
    std::vector<PlacedRun> runs;
    for (int i = 0; i < 6; ++i)
        runs.push_back({page, 0, 14 * i, QString::number(page * 6 + i + 1)});
    return runs;
}

std::vector<PlacedRun> fullPages(int count) {
    std::vector<PlacedRun> runs;
    for (int page = 0; page < count; ++page)
        for (const PlacedRun& run : sixOnPage(page))
            runs.push_back(run);
    return runs;
}

// Keeps the first `keep` items and appends the extras from left to right. With keep = 5,
// sixOnPage(0) loses its run "6" at 70, which makes room for another run at that position. A
// `keep` above the size would pad with default items instead of cutting.
template <typename T, typename... Extra>
std::vector<T> plus(std::vector<T> items, int keep, Extra... extra) {
    items.resize(static_cast<std::size_t>(keep));
    (items.push_back(extra), ...);
    return items;
}

// Reads up to the terminating zero, so a text containing U+0000 cannot be made here; the row with
// control characters appends QChar(0) for that reason.
QString U(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Positions follow from the fake metrics. In "a\tb\tc" the b ends at 90 and the next stop is 160,
// past the edge at 100, so c starts the next line at 14. Four pictures fill 80, which is itself a
// stop, so the tab after them goes on to 160 and that row needs a page 200 wide. A form feed alone
// on its line opens page 1, where the empty rest of the line takes 13 before "b". A page break
// with nothing after it adds no page, be it from a form feed or a full page.
INSTANTIATE_TEST_SUITE_P(
    PrintLayout, PrintLayoutTest,
    ::testing::Values(
        LayoutCase{"Nothing", {}, {}, 1},
        LayoutCase{"WrittenLinesAdvanceByTextHeightPlusTwo",
                   {"abc", "de"},
                   {{0, 0, 0, "abc"}, {0, 0, 14, "de"}},
                   1},
        LayoutCase{"EmptyLineAdvancesByCharHeight",
                   {"a", "", "", "b"},
                   {{0, 0, 0, "a"}, {0, 0, 40, "b"}},
                   1},
        LayoutCase{"ExactFitStaysOnTheLine", {"abcdefghij"}, {{0, 0, 0, "abcdefghij"}}, 1},
        LayoutCase{"WideLineContinuesAtTheLeftEdge",
                   {"abcdefghijklmnopqrstuvwxy", "z"},
                   {{0, 0, 0, "abcdefghij"},
                    {0, 0, 14, "klmnopqrst"},
                    {0, 0, 28, "uvwxy"},
                    {0, 0, 42, "z"}},
                   1},
        LayoutCase{"WrapNeverSplitsASurrogatePair",
                   {U(u"abcdefghi\U0001F600")},
                   {{0, 0, 0, "abcdefghi"}, {0, 0, 14, U(u"\U0001F600")}},
                   1},
        LayoutCase{"CharacterWiderThanThePageStillPrints",
                   {"ab"},
                   {{0, 0, 0, "a"}, {0, 0, 14, "b"}},
                   1,
                   5},
        LayoutCase{"TabMovesToTheNextStop",
                   {"ab\tc", "\tde"},
                   {{0, 0, 0, "ab"}, {0, 80, 0, "c"}, {0, 80, 14, "de"}},
                   1},
        LayoutCase{"TabPastTheEdgeWraps",
                   {"a\tb\tc"},
                   {{0, 0, 0, "a"}, {0, 80, 0, "b"}, {0, 0, 14, "c"}},
                   1},
        LayoutCase{"CrDoesNothing", {"ab\r\rc\r"}, {{0, 0, 0, "ab"}, {0, 20, 0, "c"}}, 1},
        LayoutCase{"LfEndsThePrintedLineMidLine",
                   {"ab\ncd", "e"},
                   {{0, 0, 0, "ab"}, {0, 0, 14, "cd"}, {0, 0, 28, "e"}},
                   1},
        // The LF ends a written line, the line end then an empty one.
        LayoutCase{"LfAtTheEnd", {"ab\n", "c"}, {{0, 0, 0, "ab"}, {0, 0, 27, "c"}}, 1},
        LayoutCase{"FormFeedBeginsAPage",
                   {"ab\fcd", "e"},
                   {{0, 0, 0, "ab"}, {1, 0, 0, "cd"}, {1, 0, 14, "e"}},
                   2},
        LayoutCase{
            "FormFeedAloneOnItsLine", {"a", "\f", "b"}, {{0, 0, 0, "a"}, {1, 0, 13, "b"}}, 2},
        LayoutCase{"TwoFormFeedsLeaveABlankPage", {"a\f\fb"}, {{0, 0, 0, "a"}, {2, 0, 0, "b"}}, 3},
        LayoutCase{"FinalFormFeedAddsNoBlankPage", {"a\f"}, {{0, 0, 0, "a"}}, 1},
        LayoutCase{"OtherControlsPrintAsPicturesTwoColumnsWide",
                   {QString("a\x1B[m\x7F") + QChar(0)},
                   {{0, 0, 0, "a"},
                    {0, 10, 0, "\x1B", true},
                    {0, 30, 0, "[m"},
                    {0, 50, 0, "\x7F", true},
                    {0, 70, 0, QString(QChar(0)), true}},
                   1},
        LayoutCase{"PictureThatDoesNotFitWraps",
                   {"abcdefghi\x01"},
                   {{0, 0, 0, "abcdefghi"}, {0, 0, 14, "\x01", true}},
                   1},
        LayoutCase{"TabCountsAPictureAsTwoColumns",
                   {"\x1B\x1B\x1B\x1B\tx"},
                   {{0, 0, 0, "\x1B", true},
                    {0, 20, 0, "\x1B", true},
                    {0, 40, 0, "\x1B", true},
                    {0, 60, 0, "\x1B", true},
                    {0, 160, 0, "x"}},
                   1,
                   200},
        LayoutCase{"FullPageAddsNoBlankPage", numbered(6), sixOnPage(0), 1},
        LayoutCase{"SeventhLineBeginsPageTwo", numbered(7),
                   plus(sixOnPage(0), 6, PlacedRun{1, 0, 0, "7"}), 2},
        LayoutCase{"ThreePages", numbered(18), fullPages(3), 3},
        // Empty lines end the page once the position passes 100 - 2 * 13 = 74.
        LayoutCase{"EmptyLinesCrossThePage", {"", "", "", "", "", "", "x"}, {{1, 0, 0, "x"}}, 2},
        // The rule measures the line just ended: after four written lines (56) an empty one
        // leaves 69, not lower than 96 - 2 * 13 = 70, so no new page yet.
        LayoutCase{
            "RuleUsesTheHeightOfTheLineJustEnded",
            {"1", "2", "3", "4", "", "x"},
            {{0, 0, 0, "1"}, {0, 0, 14, "2"}, {0, 0, 28, "3"}, {0, 0, 42, "4"}, {0, 0, 69, "x"}},
            1,
            100,
            96},
        LayoutCase{
            "WrappedRestCrossesThePage", plus(numbered(5), 5, QString("abcdefghijklm")),
            plus(sixOnPage(0), 5, PlacedRun{0, 0, 70, "abcdefghij"}, PlacedRun{1, 0, 0, "klm"}),
            2}),
    kesto::testing::CaseName());

// The table every layout of tabs is held to, in the face and size a print uses, measured on
// a PDF page at the printer's resolution: device units are not whole columns there.
TEST(PrintLayoutTabs, TabsMoveToTheNextStopOfEightColumns) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Set before the painter starts, because the font metrics read below are in device units of
    // this resolution.
    writer.setResolution(1200);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("System"), 10));
    const PrintMetrics metrics = printMetricsOf(painter);
    // Keeps the tolerance below meaningful: at an advance of 100 units, 0.02 of a column is 2
    // units, while at a tiny advance it would be less than one.
    ASSERT_GT(metrics.halfWidthAdvance, 10);
    for (const testing::TabColumnCase& c : testing::TabColumnCases) {
        const QString line = testing::tabColumnLine(c);
        SCOPED_TRACE(line.toStdString());
        const PrintPages pages = layoutForPrint({line}, metrics);
        // Stops here on an empty result, since back() on an empty vector is undefined.
        ASSERT_FALSE(pages.runs.empty());
        // The last run is the text after the line's last tab, so its x divided by the column width
        // is the column that tab reached.
        EXPECT_NEAR(pages.runs.back().x / metrics.halfWidthAdvance, c.lastColumn, 0.02);
        // Confirms that the run measured is really the end of the line and not an earlier piece.
        EXPECT_TRUE(pages.runs.back().text.endsWith(line.back()));
    }
    painter.end();
}

// `order` lists page indices from 0 in the sequence they are printed, with -1 for a blank side.
// The values of `copies` are, in order, the number of copies, collated, reversed and two-sided.
struct OrderCase {
    const char* name;
    int pageCount;
    PrintCopies copies;
    std::vector<int> order;
};

class PrintedPageOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(PrintedPageOrder, FollowsTheCopiesAndTheirOrder) {
    const OrderCase& c = GetParam();
    EXPECT_EQ(printedPageOrder(c.pageCount, c.copies), c.order);
}

// With two collated copies of three pages on both sides of the paper, the first copy ends on the
// front of its second sheet. The -1 fills the back so that the second copy starts on a fresh
// sheet; nothing follows the last copy, and two pages need no filler. Reversal turns the pages
// round within each collated copy, giving 1, 0, 1, 0. The prefix can be shared with the layout
// table because the suite name is part of the full test name.
INSTANTIATE_TEST_SUITE_P(
    PrintLayout, PrintedPageOrder,
    ::testing::Values(OrderCase{"Once", 3, {}, {0, 1, 2}},
                      OrderCase{"Reversed", 3, {1, true, true, false}, {2, 1, 0}},
                      OrderCase{"TwoCollated", 3, {2, true, false, false}, {0, 1, 2, 0, 1, 2}},
                      OrderCase{"TwoUncollated", 3, {2, false, false, false}, {0, 0, 1, 1, 2, 2}},
                      OrderCase{"TwoCollatedReversed", 2, {2, true, true, false}, {1, 0, 1, 0}},
                      OrderCase{"TwoUncollatedReversed", 2, {2, false, true, false}, {1, 1, 0, 0}},
                      OrderCase{"TwoSidedOddCountBlankBetweenCopies",
                                3,
                                {2, true, false, true},
                                {0, 1, 2, -1, 0, 1, 2}},
                      OrderCase{
                          "TwoSidedEvenCountNoBlank", 2, {2, true, false, true}, {0, 1, 0, 1}},
                      OrderCase{"ZeroCopiesIsOnce", 1, {0, true, false, false}, {0}}),
    kesto::testing::CaseName());

} // namespace
} // namespace kesto
