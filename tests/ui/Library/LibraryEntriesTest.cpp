// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The entries pane's list over logs made here: sorting by every column (stable, dates by year,
// month and day with the log's year standing in), narrowing by text (the search's matcher),
// kind and logs.

#include "LibraryEntries.h"

#include "CaseName.h"
#include "LibraryFixture.h"
#include "LibraryLogs.h"
#include "LineMatcher.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using kesto::LibraryEntry;
using kesto::LibraryLog;
using kesto::TitleKind;
using kesto::WrittenDate;
using kesto::testing::cp932;

// Seconds since the epoch of noon, local time, on that day. Through a log's `modified` it settles
// which year the list gives to a date written without one.
std::int64_t localTime(int year, int month, int day) {
    return QDateTime(QDate(year, month, day), QTime(12, 0)).toSecsSinceEpoch();
}

// An entry as a read log would hold it, its text turned into code page 932 bytes; `cp932` fails
// the running test when a character has no such bytes. Without a date argument the entry is
// undated, which puts it last when sorting by date.
LibraryEntry entry(int number, TitleKind kind, const QString& text, int lines,
                   std::optional<WrittenDate> date = std::nullopt) {
    LibraryEntry made;
    made.titleNumber = number;
    made.kind = kind;
    made.displayText = cp932(text).toStdString();
    // First and last line, both included: entry 2 with 5 lines covers 20 to 24, and the lines
    // column counts 24 - 20 + 1 = 5 again.
    made.lines = {number * 10, number * 10 + lines - 1};
    made.date = std::move(date);
    return made;
}

// `text` is the date as it stood in the log, which the date column shows unchanged; the numbers
// are what sorting compares. An empty `year` leaves the log's own year to stand in.
WrittenDate written(const char* text, std::optional<int> year, int month, int day) {
    return {text, year, month, day};
}

LibraryLog log(const char* file, std::int64_t modified, std::vector<LibraryEntry> entries) {
    LibraryLog made;
    made.source.file = file;
    made.modified = modified;
    // Counted before the entries are moved into the log, since the parameter can't be relied on to
    // hold them afterwards.
    made.titles = static_cast<int>(entries.size());
    made.entries = std::move(entries);
    return made;
}

// Two logs whose entries tie on every column somewhere, so that the walk's order shows.
class LibraryEntriesTest : public ::testing::Test {
protected:
    // B.LOG goes in before A.LOG, so the walk's order and the order by file name differ and a test
    // can tell which one the list follows.
    void SetUp() override {
        std::vector<LibraryLog> logs;
        // Walk order (ids): B.LOG 0..3, A.LOG 4..6.
        logs.push_back(log("/lib/B.LOG", localTime(1991, 6, 1),
                           {entry(1, TitleKind::Login, QStringLiteral(" PCVAN"), 3),
                            entry(2, TitleKind::Post, QStringLiteral("#1/2 雪の日　ソ"), 5,
                                  written("12/24", std::nullopt, 12, 24)),
                            entry(3, TitleKind::Post, QStringLiteral("#2/2 ＡＢＣ"), 5,
                                  written("90/12/25", 1990, 12, 25)),
                            entry(4, TitleKind::Logout, QStringLiteral("LOG OUT"), 1)}));
        // Both logs have a "12/24" without a year. Here it becomes 1990/12/24, one day before B3,
        // while in B.LOG it becomes 1991/12/24, after A3: a single year for both would change the
        // order by date.
        logs.push_back(log("/lib/A.LOG", localTime(1990, 1, 1),
                           {entry(1, TitleKind::Login, QStringLiteral(" PCVAN"), 2),
                            entry(2, TitleKind::Mail, QStringLiteral("発信者 abc"), 5,
                                  written("12/24 10:00", std::nullopt, 12, 24)),
                            entry(3, TitleKind::Post, QStringLiteral("#1/1 ﾕｷ"), 7,
                                  written("1991/01/05", 1991, 1, 5))}));
        // The order matters: the model must hold the logs before `takeNewLogs` can pick them up,
        // and what was picked up becomes rows only with `showTakenEntries`.
        model.reset("/lib");
        model.append(std::move(logs));
        entries.takeNewLogs();
        entries.showTakenEntries();
    }

    // The shown rows as "log:number".
    std::vector<std::string> rows() const {
        std::vector<std::string> shown;
        for (int row = 0; row < entries.rowCount(); ++row) {
            const auto ref = entries.entryAt(row);
            // `ref.log` is the log's place in the model: 0 is B.LOG, and any other log is written
            // as "A". The names therefore hold only for the two logs of `SetUp`; tests that add
            // logs look at `entryAt` instead.
            shown.push_back((ref.log == 0 ? "B" : "A") +
                            std::to_string(entries.entry(ref).titleNumber));
        }
        return shown;
    }

    LibraryLogs model;
    // Built from `model`, so it has to be declared after it: members are constructed in the order
    // of their declaration and destroyed in reverse.
    LibraryEntries entries{model};
};

TEST_F(LibraryEntriesTest, EveryEntryInTheWalksOrderUntilSorted) {
    EXPECT_EQ(rows(), (std::vector<std::string>{"B1", "B2", "B3", "B4", "A1", "A2", "A3"}));
    EXPECT_EQ(entries.index(1, LibraryEntries::KindColumn).data().toString(),
              QStringLiteral("書き込み"));
    EXPECT_EQ(entries.index(1, LibraryEntries::DateColumn).data().toString(),
              QStringLiteral("12/24"));
    // An undated entry shows an empty cell.
    EXPECT_EQ(entries.index(0, LibraryEntries::DateColumn).data().toString(), QString());
    EXPECT_EQ(entries.index(2, LibraryEntries::TextColumn).data().toString(),
              QStringLiteral("#2/2 ＡＢＣ"));
    EXPECT_EQ(entries.index(6, LibraryEntries::LinesColumn).data().toInt(), 7);
    EXPECT_EQ(entries.index(6, LibraryEntries::LogColumn).data().toString(),
              QStringLiteral("A.LOG"));
}

// One sort and the rows it must give, as "log:number" without the colon. Column -1 stands for the
// walk's order.
struct SortCase {
    const char* name;
    int column;
    Qt::SortOrder order;
    // Ties keep the walk's order in both directions, so a descending list is not the ascending one
    // reversed: by number, B3 comes before A3 either way.
    std::vector<std::string> rows;
};

// Each case gets its own fixture, so no sort order carries over from one case to the next.
class EntrySorting : public LibraryEntriesTest, public ::testing::WithParamInterface<SortCase> {};

// Dates: B2 12/24 takes B.LOG's year 1991; A2 12/24 takes A.LOG's 1990; B3 1990/12/25;
// A3 1991/01/05. Entries without a date come last in the walk's order either way.
INSTANTIATE_TEST_SUITE_P(EveryColumn, EntrySorting,
                         ::testing::Values(SortCase{"LogByName",
                                                    LibraryEntries::LogColumn,
                                                    Qt::AscendingOrder,
                                                    {"A1", "A2", "A3", "B1", "B2", "B3", "B4"}},
                                           SortCase{"LogByNameDown",
                                                    LibraryEntries::LogColumn,
                                                    Qt::DescendingOrder,
                                                    {"B1", "B2", "B3", "B4", "A1", "A2", "A3"}},
                                           SortCase{"NumberTiesInWalkOrder",
                                                    LibraryEntries::NumberColumn,
                                                    Qt::AscendingOrder,
                                                    {"B1", "A1", "B2", "A2", "B3", "A3", "B4"}},
                                           SortCase{"NumberDownTiesStillInWalkOrder",
                                                    LibraryEntries::NumberColumn,
                                                    Qt::DescendingOrder,
                                                    {"B4", "B3", "A3", "B2", "A2", "B1", "A1"}},
                                           SortCase{"KindInTheOrderOfTheRules",
                                                    LibraryEntries::KindColumn,
                                                    Qt::AscendingOrder,
                                                    {"B2", "B3", "A3", "B1", "A1", "B4", "A2"}},
                                           SortCase{"DateWithTheLogsYearForAMissingOne",
                                                    LibraryEntries::DateColumn,
                                                    Qt::AscendingOrder,
                                                    {"A2", "B3", "A3", "B2", "B1", "B4", "A1"}},
                                           SortCase{"DateDownUndatedStillLast",
                                                    LibraryEntries::DateColumn,
                                                    Qt::DescendingOrder,
                                                    {"B2", "A3", "B3", "A2", "B1", "B4", "A1"}},
                                           SortCase{"TextByItsBytes",
                                                    LibraryEntries::TextColumn,
                                                    Qt::AscendingOrder,
                                                    // " PCVAN" < "#..." < "LOG OUT" < "発信者"
                                                    // (0x94) ; "#1/1 ﾕｷ" < "#1/2" < "#2/2"
                                                    {"B1", "A1", "A3", "B2", "B3", "B4", "A2"}},
                                           SortCase{"LinesTiesInWalkOrder",
                                                    LibraryEntries::LinesColumn,
                                                    Qt::AscendingOrder,
                                                    {"B4", "A1", "B1", "B2", "B3", "A2", "A3"}},
                                           SortCase{"BackToTheWalksOrder",
                                                    -1,
                                                    Qt::AscendingOrder,
                                                    {"B1", "B2", "B3", "B4", "A1", "A2", "A3"}}),
                         kesto::testing::CaseName());

// The first sort leaves A2 above B2. Sorting by number must still give B2 before A2, which shows
// that ties go back to the walk's order and not to whatever order the rows had before. It also
// gives the case with column -1 something to undo.
TEST_P(EntrySorting, OrdersByTheColumnThenTheWalk) {
    entries.sort(LibraryEntries::TextColumn, Qt::DescendingOrder); // any order before
    entries.sort(GetParam().column, GetParam().order);
    EXPECT_EQ(rows(), GetParam().rows);
}

TEST_F(LibraryEntriesTest, NarrowsByTextWithTheSearchsMatcher) {
    struct Case {
        QString text;
        bool folded;
        std::vector<std::string> rows;
    };
    // The list is unsorted here, so the expected rows stand in the walk's order.
    const std::vector<Case> cases = {
        {QStringLiteral("ＡＢＣ"), false, {"B3"}},
        {QStringLiteral("abc"), false, {"A2"}},
        {QStringLiteral("abc"), true, {"B3", "A2"}}, // width and case folded
        {QStringLiteral("ユキ"), true, {"A3"}},      // half-width kana folded
        {QStringLiteral("PCVAN"), false, {"B1", "A1"}},
        // "　" is 81 40 and "ソ" 83 5C: the second bytes are "@" and "\\", found in no title.
        {QStringLiteral("@"), false, {}},
        {QStringLiteral("\\"), false, {}},
        {QStringLiteral("ソ"), false, {"B2"}},
    };
    for (const Case& c : cases) {
        // Each filter replaces the one before: were they added up, "abc" after "ＡＢＣ" would leave
        // no row.
        entries.setTextFilter(LibraryEntries::TextFilter::fromText(c.text, c.folded));
        EXPECT_EQ(rows(), c.rows) << c.text.toStdString() << (c.folded ? " folded" : "");
    }
    // No filter at all brings back all seven entries.
    entries.setTextFilter(std::nullopt);
    EXPECT_EQ(rows().size(), 7u);
}

// The three filters are set separately and an entry must pass all of them; changing or clearing
// one leaves the others in force.
TEST_F(LibraryEntriesTest, NarrowsByKindAndLogTogetherWithTheText) {
    entries.setKindFilter(TitleKind::Post);
    EXPECT_EQ(rows(), (std::vector<std::string>{"B2", "B3", "A3"}));
    // One flag for each log, by its place in the model: B.LOG hidden, A.LOG shown.
    entries.setShownLogs(std::vector<bool>{false, true});
    EXPECT_EQ(rows(), (std::vector<std::string>{"A3"}));
    // 雪 stands only in B2, whose log is hidden, so nothing is left.
    entries.setTextFilter(LibraryEntries::TextFilter::fromText(QStringLiteral("雪"), false));
    EXPECT_EQ(rows(), (std::vector<std::string>{}));
    // With every log shown again, the kind and text filters still hold and leave B2 alone.
    entries.setShownLogs(std::nullopt);
    EXPECT_EQ(rows(), (std::vector<std::string>{"B2"}));
    entries.setKindFilter(std::nullopt);
    entries.setTextFilter(std::nullopt);
    EXPECT_EQ(rows().size(), 7u);
}

// Logs read while the list is sorted are sorted in with the rest, not left at its end.
TEST_F(LibraryEntriesTest, LogsTakenLaterJoinTheSortedList) {
    entries.sort(LibraryEntries::LinesColumn, Qt::DescendingOrder);
    std::vector<LibraryLog> more;
    more.push_back(log("/lib/C.LOG", localTime(1991, 1, 1),
                       {entry(1, TitleKind::Board, QStringLiteral("01)=J 長い"), 6)}));
    model.append(std::move(more));
    entries.takeNewLogs();
    // Taken, but not yet among the rows.
    EXPECT_TRUE(entries.holdsUnshownEntries());
    entries.showTakenEntries();
    // By lines, descending: A3 has 7, the new entry 6, and the next ones 5, so it belongs in row
    // 1. Its log is the third in the model, hence 2.
    const auto ref = entries.entryAt(1);
    EXPECT_EQ(ref.log, 2);
    EXPECT_EQ(rows().size(), 8u);

    // In the walk's order they come at the end.
    entries.sort(-1);
    std::vector<LibraryLog> last;
    last.push_back(log("/lib/D.LOG", localTime(1991, 1, 1),
                       {entry(1, TitleKind::Board, QStringLiteral("01)=J 最後"), 1)}));
    model.append(std::move(last));
    entries.takeNewLogs();
    EXPECT_TRUE(entries.holdsUnshownEntries());
    // Taking the log must not change the rows by itself; the ninth comes only with
    // `showTakenEntries`.
    EXPECT_EQ(entries.rowCount(), 8);
    entries.showTakenEntries();
    EXPECT_FALSE(entries.holdsUnshownEntries());
    // Eight entries came before it, so in the walk's order the new one is row 8.
    EXPECT_EQ(entries.entryAt(8).log, 3);
}

} // namespace
