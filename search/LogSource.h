// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Where a log's bytes come from: a file, or a member of a .zip or .lzh archive. Paths are the
// system's bytes; a member's name is its bytes as the archive stores them.

#include "ArchiveError.h"
#include "Log.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace kesto {

struct LogSource {
    std::string file;                  // the log file, or the archive holding the log
    std::optional<std::string> member; // the member's name inside the archive, as stored

    // How the log is named where one path names it: the file, or the archive's path, "/" and
    // the member's name (bytes).
    std::string displayPath() const;
    friend bool operator==(const LogSource&, const LogSource&) = default;
};

// How a log's read may be watched: `stop`, looked at between blocks, ends it early (the log
// is then incomplete: a member inflates to as much as MaxMemberBytes, a file may hold one
// endless line), and `readFile` takes the place of read(2) for the file's bytes (the
// archive's, for a member): a test slows the read down.
struct SourceRead {
    std::function<bool()> stop;
    std::function<ssize_t(int fd, void* buffer, std::size_t count)> readFile;
};

// Loads the log at `source` into `log` as opening it does. Throws IoError for a file that
// cannot be read, and ArchiveError (its text in UTF-8) for a member that cannot.
LoadResult loadLogSource(Log& log, const LogSource& source, const IndexCallbacks& callbacks = {},
                         const SourceRead& read = {});

} // namespace kesto
