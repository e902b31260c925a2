// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The date an entry was written: the first date of a line, and of a title's line and the four
// lines after it.

#include "TitleDate.h"

#include "LogTestSupport.h"

namespace kesto {
namespace {

using testing::TempDir;

// Checks findWrittenDate, which picks a date out of one line of bytes, and titleDate, which looks
// for one in the entry of a numbered title in a loaded log. The first test runs a table of lines,
// each row giving the date's text as it stands, the year if there is one, the month and the day.
// The second writes a log of four titles to a temporary directory, loads it and asks for each
// title's date, then for numbers outside the list.
struct DateCase {
    const char* what;
    std::string line;
    // Empty means that no date is expected; the test then skips the year, month and day.
    std::optional<std::string> text; // as written
    // Empty beside a text means a date written as month and day only, such as 3/14.
    std::optional<int> year;
    int month = 0;
    int day = 0;
};

// Full-width digits are 82 4F..82 58, "／" 81 5E, "：" 81 46, "　" 81 40.
const std::string Wide91 = "\x82\x58\x82\x50";                                    // ９１
const std::string Wide01 = "\x82\x4f\x82\x50";                                    // ０１
const std::string Wide15 = "\x82\x50\x82\x54";                                    // １５
const std::string WideSlash = "\x81\x5e";                                         // ／
const std::string WideColon = "\x81\x46";                                         // ：
// Built from WideColon, so it must stand after it: these constants are initialised from top to
// bottom.
const std::string Wide2103 = "\x82\x51\x82\x50" + WideColon + "\x82\x4f\x82\x52"; // ２１：０３

// The century turns between 79 and 80: 79 gives 2079 and 80 gives 1980. In 191/01/15 the digits 91
// follow another digit, so no year is taken and 01/15 is left; in 91/01/155 the same rule at the
// other end leaves nothing.
const DateCase DateCases[] = {
    {"two-digit year", "date 91/01/15 text", "91/01/15", 1991, 1, 15},
    {"two-digit year after 2000", "on 05/12/31", "05/12/31", 2005, 12, 31},
    {"year 80 is 1980", "80/1/2", "80/1/2", 1980, 1, 2},
    {"year 79 is 2079", "79/1/2", "79/1/2", 2079, 1, 2},
    {"four-digit year", "1991/3/4 x", "1991/3/4", 1991, 3, 4},
    {"the time after it", "91/01/15 21:03 x", "91/01/15 21:03", 1991, 1, 15},
    {"a time without its minutes is not taken", "91/01/15 21: x", "91/01/15", 1991, 1, 15},
    {"month and day only", "at 3/14 noon", "3/14", std::nullopt, 3, 14},
    {"month and day with a time", "12/24 23:59", "12/24 23:59", std::nullopt, 12, 24},
    {"a full date comes before an earlier month and day", "2/3 then 91/01/15", "91/01/15", 1991, 1,
     15},
    {"full width", "x" + Wide91 + WideSlash + Wide01 + WideSlash + Wide15 + "y",
     Wide91 + WideSlash + Wide01 + WideSlash + Wide15, 1991, 1, 15},
    {"full width with a full-width time",
     Wide91 + WideSlash + Wide01 + WideSlash + Wide15 + "\x81\x40" + Wide2103,
     Wide91 + WideSlash + Wide01 + WideSlash + Wide15 + "\x81\x40" + Wide2103, 1991, 1, 15},
    {"widths are not mixed", "91" + WideSlash + "01/15", "01/15", std::nullopt, 1, 15},
    {"month 13 is no month", "91/13/01", std::nullopt, std::nullopt, 0, 0},
    {"day 32 is no day", "91/01/32", std::nullopt, std::nullopt, 0, 0},
    {"day 0 is no day", "1/0", std::nullopt, std::nullopt, 0, 0},
    {"the numbers adjoin no digit before", "191/01/15", "01/15", std::nullopt, 1, 15},
    {"the numbers adjoin no digit after", "91/01/155", std::nullopt, std::nullopt, 0, 0},
    {"a three-digit number is no month", "123/4", std::nullopt, std::nullopt, 0, 0},
    {"nor a three-digit year", "123/4/5 x", "4/5", std::nullopt, 4, 5},
    {"a numbered title's head is no date", "#3/12 SIG", std::nullopt, std::nullopt, 0, 0},
    {"but a date after the head is", "#3/12 SIG 91/01/15", "91/01/15", 1991, 1, 15},
    {"digits as second bytes are no digits", "\x83\x31/\x83\x32", std::nullopt, std::nullopt, 0, 0},
    {"no date", "nothing here", std::nullopt, std::nullopt, 0, 0},
    {"a fraction of text", "page 1/", std::nullopt, std::nullopt, 0, 0},
};

TEST(TitleDate, FirstDateOfALine) {
    for (const DateCase& c : DateCases) {
        SCOPED_TRACE(c.what);
        const std::optional<WrittenDate> date = findWrittenDate(c.line);
        // Stops the whole test on a mismatch, since the lines below need both optionals filled or
        // empty together.
        ASSERT_EQ(date.has_value(), c.text.has_value());
        if (!date)
            continue;
        EXPECT_EQ(date->text, *c.text);
        // Compares two optionals, so a row without a year also fails if a year is made up for it.
        EXPECT_EQ(date->year, c.year);
        EXPECT_EQ(date->month, c.month);
        EXPECT_EQ(date->day, c.day);
    }
}

TEST(TitleDate, TheTitleLineAndTheFourLinesAfterItThatBelongToTheEntry) {
    TempDir dir;
    // Title 1 (lines 1-7) has its first date on line 5; title 2 (lines 8-13) has one only on
    // line 13, five lines below it; title 3 (lines 14-15) has none, the date on line 16 being
    // that of title 4, the logout.
    const std::string log = "#1/3 SIG\r\n"      // 1
                            "a\r\n"             // 2
                            "subject\r\n"       // 3
                            "b\r\n"             // 4
                            "sent 91/02/03\r\n" // 5
                            "c 92/01/01\r\n"    // 6: a later date of the same entry
                            "d\r\n"             // 7
                            "#2/3 SIG\r\n"      // 8
                            "e\r\n"             // 9
                            "f\r\n"             // 10
                            "g\r\n"             // 11
                            "h\r\n"             // 12
                            "too late 4/5\r\n"  // 13
                            "#3/3 SIG\r\n"      // 14
                            "i\r\n"             // 15
                            "LOG OUT 6/7\r\n";  // 16: the next entry's own date
    Log held;
    held.load(dir.write("dates.log", log));
    // The logout line counts as a title too; the numbers 0 and 5 below lie just outside 1 to 4.
    ASSERT_EQ(held.titleCount(), 4);
    const std::optional<WrittenDate> first = titleDate(held, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, "91/02/03");
    EXPECT_FALSE(titleDate(held, 2));
    EXPECT_FALSE(titleDate(held, 3));
    const std::optional<WrittenDate> logout = titleDate(held, 4);
    ASSERT_TRUE(logout);
    EXPECT_EQ(logout->text, "6/7");
    EXPECT_FALSE(titleDate(held, 0));
    EXPECT_FALSE(titleDate(held, 5));
}

} // namespace
} // namespace kesto
