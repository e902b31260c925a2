// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The three forms of an exported log. Each returns the bytes of one file and tells the report
// where the text does not stand for the stored bytes.

#include "ExportFormat.h"
#include "ExportReport.h"
#include "ExportedLog.h"

#include <string>
#include <vector>

namespace kesto {

// UTF-8, one stored line per line, LF (or CR LF) after each; nothing added.
std::string textExport(const ExportedLog& exported, const ExportOptions& options,
                       ExportReport& report);
// One self-contained page: the title index, then each part as a section.
std::string htmlExport(const ExportedLog& exported, const ExportOptions& options,
                       ExportReport& report);
// One object for the log, then one per stored line with its bytes: the exact twin of the log.
std::string jsonLinesExport(const ExportedLog& exported, const ExportOptions& options,
                            ExportReport& report);

std::string exportedBytes(const ExportedLog& exported, const ExportOptions& options,
                          ExportReport& report);

// What the folder's index.html lists for each log.
struct IndexedExport {
    std::string shownPath;
    std::string fileName; // the exported page, relative to the index
    int lines = 0;
    int titles = 0;
    int sessions = 0;
    std::string firstDate; // of the first dated entry (UTF-8), empty when none
};
std::string htmlIndex(const std::vector<IndexedExport>& logs);

// HTML text: & < > " ' written as references.
void appendHtmlEscaped(std::string_view utf8, std::string& out);
// A JSON string, quotes included.
void appendJsonString(std::string_view utf8, std::string& out);
std::string base64(std::string_view bytes);

} // namespace kesto
