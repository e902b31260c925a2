// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One log as an export sees it: its stored lines cut into titles, what is known of its file,
// and which part of it is exported.

#include "Log.h"

#include <cstdint>
#include <string>

namespace kesto {

struct ExportedLog {
    const Log* log = nullptr;
    LoadResult loaded;
    std::string shownPath;     // the log's path as a person reads it (UTF-8, one line)
    std::uint64_t bytes = 0;   // of the file (or archive member)
    std::int64_t modified = 0; // seconds since the epoch
    std::string sha256;        // of the file's bytes, lower-case hex
    LineRange range;           // the whole log, or one entry's lines

    bool wholeLog() const { return range.first == 1 && range.last == log->lineCount(); }
};

// The parts an export cuts a log into: the lines before the first title (a part of their
// own, title number 0), then each listed title; only those within `range`.
struct ExportPart {
    int titleNumber = 0; // 0 for the leading part
    LineRange lines;
};
std::vector<ExportPart> exportParts(const ExportedLog& exported);

} // namespace kesto
