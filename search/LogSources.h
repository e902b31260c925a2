// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Every log below the paths given, archive members included, and the reading of one of them
// by a worker that goes through an archive's members in order.

#include "Archive.h"
#include "FolderWalk.h"
#include "LogSource.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kesto {

struct FoundLog {
    LogSource source;
    std::size_t ordinal = 0;            // a member's place among its archive's entries
    std::uint64_t bytes = 0;            // a member's size (files are looked at when read)
    std::int64_t modified = 0;          // a member's time (files are looked at when read)
    std::optional<std::string> problem; // why it is not read (UTF-8), when it is not
};

struct FoundLogs {
    std::vector<FoundLog> logs;        // in walk order, an archive's members in stored order
    std::vector<WalkFailure> failures; // folders and archives that could not be listed whole
    bool cancelled = false;            // the walk was stopped before its end
};

// collectSearchFiles(paths) with each .zip or .lzh among them replaced by its logs. `stop`,
// looked at before each archive is listed, ends the listing early.
FoundLogs collectLogSources(const std::vector<std::string>& paths,
                            const std::function<bool()>& stop = {},
                            const std::atomic<bool>* cancel = nullptr);

// Reads found logs for one worker: an archive stays open from one of its members to the next,
// so that a worker taking members in order goes through the archive once.
class LogSourceReader {
public:
    LogSourceReader();
    ~LogSourceReader();
    LogSourceReader(const LogSourceReader&) = delete;
    LogSourceReader& operator=(const LogSourceReader&) = delete;

    // Loads `found` into `log`: throws IoError or ArchiveError when it cannot be read (its
    // problem, when it has one). `stop` ends a long read early.
    LoadResult load(Log& log, const FoundLog& found, const IndexCallbacks& callbacks = {},
                    const std::function<bool()>& stop = {});

private:
    std::unique_ptr<ArchiveReader> m_archive;
};

} // namespace kesto
