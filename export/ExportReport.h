// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// report.tsv: every place where an export's text does not stand for the stored bytes one for
// one, so that nothing is changed or dropped without a word.

#include "LineConversion.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kesto {

class ExportReport {
public:
    // A unit of stored line `line` of the log shown as `path` (UTF-8).
    void unit(std::string_view path, int line, const UnitNote& note);
    // Stored line `line` is the first 255 bytes of a longer line of the file.
    void cutLine(std::string_view path, int line);
    // The log held more lines than are stored; `lines` were.
    void cutLog(std::string_view path, int lines);
    void add(const ExportReport& other);

    bool empty() const { return m_rows.empty(); }
    // The rows in the order they were told, then the totals.
    std::string text() const;

private:
    std::string m_rows;
    std::size_t m_undecodable = 0;
    std::size_t m_jisForms = 0;
    std::size_t m_oneWay = 0;
    std::size_t m_cutLines = 0;
    std::size_t m_cutLogs = 0;
};

} // namespace kesto
