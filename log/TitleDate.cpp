// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TitleDate.h"

#include "Cp932Units.h"
#include "LogLimits.h"
#include "TitleLiterals.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kesto {

namespace {

// A character of the line as far as dates are concerned. Full-width digits are 82 4F..82 58,
// "／" is 81 5E, "：" 81 46 and "　" 81 40.
enum class Sign : unsigned char { Digit, Slash, Colon, Space, Other };

// Small, since a line's worth of them is made for each line looked at: a stored line has at
// most 255 bytes, so its offsets fit in a byte.
struct Unit {
    Sign sign = Sign::Other;
    bool full = false;       // full width
    unsigned char digit = 0; // the digit's value
    unsigned char at = 0;    // its first byte
    unsigned char end = 0;   // the byte after it
};

// The characters of a stored line: at most as many as its bytes, so a fixed array holds them.
struct Units {
    std::array<Unit, MaxLineBytes> items;
    std::size_t count = 0;
    std::size_t size() const { return count; }
    const Unit& operator[](std::size_t i) const { return items[i]; }
};

void unitsOf(std::string_view line, std::size_t from, Units& units) {
    units.count = 0;
    for (std::size_t at = from; at < line.size() && units.count < units.items.size();) {
        const std::size_t length = unitLength(line, at);
        Unit unit;
        unit.at = static_cast<unsigned char>(at);
        unit.end = static_cast<unsigned char>(at + length);
        const auto first = static_cast<unsigned char>(line[at]);
        if (length == 1) {
            if (first >= '0' && first <= '9')
                unit.sign = Sign::Digit, unit.digit = static_cast<unsigned char>(first - '0');
            else if (first == '/')
                unit.sign = Sign::Slash;
            else if (first == ':')
                unit.sign = Sign::Colon;
            else if (first == ' ')
                unit.sign = Sign::Space;
        } else {
            const auto second = static_cast<unsigned char>(line[at + 1]);
            unit.full = true;
            if (first == 0x82 && second >= 0x4F && second <= 0x58)
                unit.sign = Sign::Digit, unit.digit = static_cast<unsigned char>(second - 0x4F);
            else if (first == 0x81 && second == 0x5E)
                unit.sign = Sign::Slash;
            else if (first == 0x81 && second == 0x46)
                unit.sign = Sign::Colon;
            else if (first == 0x81 && second == 0x40)
                unit.sign = Sign::Space;
        }
        units.items[units.count++] = unit;
        at += length;
    }
}

struct Number {
    int value = 0;
    std::size_t digits = 0;
    std::size_t next = 0; // the unit after its last digit
};

class DateScanner {
public:
    explicit DateScanner(const Units& units) : m_units(units) {}

    bool isDigit(std::size_t i) const {
        return i < m_units.size() && m_units[i].sign == Sign::Digit;
    }
    bool is(std::size_t i, Sign sign, bool full) const {
        return i < m_units.size() && m_units[i].sign == sign && m_units[i].full == full;
    }

    // The digits of one width from unit `i` on (at most five are looked at).
    Number number(std::size_t i, bool full) const {
        Number n;
        n.next = i;
        while (n.next < m_units.size() && m_units[n.next].sign == Sign::Digit &&
               m_units[n.next].full == full && n.digits < 5) {
            n.value = n.value * 10 + m_units[n.next].digit;
            ++n.digits;
            ++n.next;
        }
        return n;
    }

    // A date beginning at unit `i`: year, month and day when `withYear`, else month and day.
    std::optional<WrittenDate> dateAt(std::string_view line, std::size_t i, bool withYear) const {
        if (!isDigit(i) || (i > 0 && isDigit(i - 1)))
            return std::nullopt;
        const bool full = m_units[i].full;
        const Number first = number(i, full);
        if (!is(first.next, Sign::Slash, full))
            return std::nullopt;
        const Number second = number(first.next + 1, full);
        if (second.digits < 1 || second.digits > 2)
            return std::nullopt;
        WrittenDate date;
        std::size_t next = second.next;
        if (withYear) {
            if ((first.digits != 2 && first.digits != 4) || !is(next, Sign::Slash, full))
                return std::nullopt;
            const Number third = number(next + 1, full);
            if (third.digits < 1 || third.digits > 2)
                return std::nullopt;
            date.year =
                first.digits == 4 ? first.value : (first.value >= 80 ? 1900 : 2000) + first.value;
            date.month = second.value;
            date.day = third.value;
            next = third.next;
        } else {
            if (first.digits > 2)
                return std::nullopt;
            date.month = first.value;
            date.day = second.value;
        }
        if (isDigit(next) || date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31)
            return std::nullopt;
        const std::size_t end = timeAfter(next, full);
        date.text = std::string(line.substr(m_units[i].at, end - m_units[i].at));
        return date;
    }

private:
    // The byte after the date and the " HH:MM" that follows it, when one does.
    std::size_t timeAfter(std::size_t next, bool full) const {
        const std::size_t dateEnd = m_units[next - 1].end;
        if (!(is(next, Sign::Space, false) || (full && is(next, Sign::Space, true))))
            return dateEnd;
        const Number hours = number(next + 1, full);
        if (hours.digits < 1 || hours.digits > 2 || hours.value > 24 ||
            !is(hours.next, Sign::Colon, full))
            return dateEnd;
        const Number minutes = number(hours.next + 1, full);
        if (minutes.digits != 2 || minutes.value > 59 || isDigit(minutes.next))
            return dateEnd;
        return m_units[minutes.next - 1].end;
    }

    const Units& m_units;
};

// Where a numbered title's "#n/m" head ends; 0 for any other line.
std::size_t numberedHeadEnd(std::string_view line) {
    if (!literals::hasNumberedPattern(line))
        return 0;
    std::size_t at = 1;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9')
        ++at;
    if (at < line.size() && line[at] == '/')
        ++at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9')
        ++at;
    return at;
}

bool mayHoldDate(std::string_view line) {
    return std::memchr(line.data(), '/', line.size()) != nullptr ||
           line.find("\x81\x5E") != std::string_view::npos;
}

} // namespace

std::optional<WrittenDate> findWrittenDate(std::string_view line) {
    line = line.substr(0, MaxLineBytes); // as a log stores it
    const std::size_t from = numberedHeadEnd(line);
    if (!mayHoldDate(line.substr(from)))
        return std::nullopt;
    Units units;
    unitsOf(line, from, units);
    const DateScanner scanner(units);
    for (const bool withYear : {true, false})
        for (std::size_t i = 0; i < units.size(); ++i)
            if (std::optional<WrittenDate> date = scanner.dateAt(line, i, withYear))
                return date;
    return std::nullopt;
}

std::optional<WrittenDate> titleDate(const Log& log, int titleNumber) {
    const LineRange entry = log.titleExtent(titleNumber);
    if (entry.empty())
        return std::nullopt;
    const int last = std::min(entry.last, entry.first + 4);
    for (int number = entry.first; number <= last; ++number)
        if (std::optional<WrittenDate> date = findWrittenDate(log.line(number)))
            return date;
    return std::nullopt;
}

} // namespace kesto
