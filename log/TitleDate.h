// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The date an entry was written, as the service wrote it in the title line or just below it.

#include "Log.h"

#include <optional>
#include <string>
#include <string_view>

namespace kesto {

struct WrittenDate {
    std::string text;        // as written (CP932 bytes), the time included when there is one
    std::optional<int> year; // four digits; two-digit years as 19YY from 80, else 20YY
    int month = 0;           // 1..12
    int day = 0;             // 1..31
    friend bool operator==(const WrittenDate&, const WrittenDate&) = default;
};

// The first date in `line`: YY/MM/DD or YYYY/MM/DD, else MM/DD, with half-width digits and "/"
// or full-width ones and "／", adjoining no other digit, optionally followed by " HH:MM".
// A numbered title's "#n/m" head is never a date.
std::optional<WrittenDate> findWrittenDate(std::string_view line);

// The first date written in title `titleNumber`'s line or the four lines after it that
// belong to its entry.
std::optional<WrittenDate> titleDate(const Log& log, int titleNumber);

} // namespace kesto
