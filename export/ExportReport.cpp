// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ExportReport.h"

#include "TsvField.h"

namespace kesto {

namespace {

// %04X pads to four digits and grows when more are needed: 0xA5 gives U+00A5 and 0x1F600 gives
// U+1F600. Even eight hex digits fit the 16 bytes.
std::string codePoint(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

} // namespace

void ExportReport::unit(std::string_view path, int line, const UnitNote& note) {
    std::string row;
    switch (note.kind) {
    case UnitNote::Kind::Undecodable:
        row = "undecodable";
        ++m_undecodable;
        break;
    case UnitNote::Kind::JisForm:
        row = "jis-form";
        ++m_jisForms;
        break;
    case UnitNote::Kind::OneWay:
        row = "one-way";
        ++m_oneWay;
        break;
    }
    // Only the path is free text, so it goes through tsvField() to stay one field of the row.
    row += '\t' + tsvField(path) + '\t' + std::to_string(line) + '\t' +
           std::to_string(note.column) + '\t' + hexBytes(note.bytes);
    // An undecodable unit has no character to name, so its row ends after the bytes, with five
    // fields instead of six.
    if (note.kind != UnitNote::Kind::Undecodable)
        row += '\t' + codePoint(note.character);
    m_rows += row + '\n';
}

void ExportReport::cutLine(std::string_view path, int line) {
    ++m_cutLines;
    // The last field tells how to read the number before it: a line's number here, a count of
    // stored lines for "log".
    m_rows += "cut\t" + tsvField(path) + '\t' + std::to_string(line) + "\tline\n";
}

void ExportReport::cutLog(std::string_view path, int lines) {
    ++m_cutLogs;
    m_rows += "cut\t" + tsvField(path) + '\t' + std::to_string(lines) + "\tlog\n";
}

void ExportReport::add(const ExportReport& other) {
    m_rows += other.m_rows;
    m_undecodable += other.m_undecodable;
    m_jisForms += other.m_jisForms;
    m_oneWay += other.m_oneWay;
    m_cutLines += other.m_cutLines;
    m_cutLogs += other.m_cutLogs;
}

// The totals are written even when all are zero, so this text is never empty; ask empty() whether
// there are rows.
std::string ExportReport::text() const {
    return m_rows + "total\tundecodable\t" + std::to_string(m_undecodable) + "\ntotal\tjis-form\t" +
           std::to_string(m_jisForms) + "\ntotal\tone-way\t" + std::to_string(m_oneWay) +
           "\ntotal\tcut-line\t" + std::to_string(m_cutLines) + "\ntotal\tcut-log\t" +
           std::to_string(m_cutLogs) + '\n';
}

} // namespace kesto
