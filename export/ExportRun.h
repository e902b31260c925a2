// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// An export of logs, files or archive members, into a file or a folder: read on worker
// threads, written through the safe save, with report.tsv beside it and, on request, as a
// BagIt package.

#include "ExportFormat.h"
#include "LogSource.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kesto {

// The bytes of a log's source, read whole, and when it was last changed.
struct SourceBytes {
    std::string bytes;
    std::int64_t modified = 0; // seconds since the epoch
};
// Reads source `index` of a request; throws (IoError, ArchiveError, ...) when it cannot be read.
// `cancel` is the export's own: a long read may end early once it is set (what it returns is
// then dropped).
using ReadSource = std::function<SourceBytes(std::size_t index, const LogSource&,
                                             const std::atomic<bool>& cancel)>;
// Reads a plain file (a source without a member); refuses anything but a regular file.
SourceBytes readFileSource(const LogSource& source);
// Reads a file, or a member of an archive (which the archive states was last changed at
// `memberModified`). A member's read stops between blocks once `cancel` is set (when given),
// with what it had read.
SourceBytes readSourceBytes(const LogSource& source, std::int64_t memberModified = 0,
                            const std::atomic<bool>* cancel = nullptr);

struct ExportRequest {
    std::vector<LogSource> logs;
    std::string target;             // the file or the folder written
    bool targetIsFile = false;      // one log or one entry into one file (never a package)
    std::optional<int> titleNumber; // export only this entry of the one log
    ExportOptions options;
};

// Whether `request` writes one file or a folder.
bool exportsToOneFile(const ExportRequest& request);

struct ExportFailure {
    std::string path; // the log or the file written (shown form, UTF-8)
    std::string text; // UTF-8, without the closing "。"
};

struct ExportSummary {
    std::size_t logs = 0;  // logs exported
    std::size_t files = 0; // files written, report and package files included
    std::vector<ExportFailure> failures;
    bool cancelled = false;
};

struct ExportCallbacks {
    std::function<void(std::size_t done, std::size_t total)> progress; // on the calling thread
};

// Refuses (throws Failure-like std::runtime_error with the UTF-8 text) a folder target that
// holds files unless options.force; then exports. Blocking; returns within 100 ms of `cancel`.
ExportSummary runExport(const ExportRequest& request, const ReadSource& read,
                        const ExportCallbacks& callbacks, const std::atomic<bool>& cancel,
                        unsigned workers = 0);

// The text of the refusal above, and a test of it the windows ask before they export.
bool folderHoldsFiles(const std::string& folder);
std::string folderNotEmptyText(const std::string& folder);

} // namespace kesto
