// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Where the reading pane gets an entry's lines: the library keeps entries, not lines, so the
// lines are read again from the entry's log. One log is kept, the last one read, for as long as
// its file stays as it was (size, modification and change times, inode): the next entry of that
// log costs no read at all. A log is read only as far as the entry asked for (and a line more,
// so that the title after it ends the entry as the library listed it), not to its end.

#include "Log.h"
#include "LogSource.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <sys/stat.h>

class EntryReader {
public:
    EntryReader();
    ~EntryReader();

    // The size and modification time (whole seconds) of a file as the library listed it.
    struct Listed {
        std::uint64_t bytes = 0;
        std::int64_t modified = 0;
    };
    // The log of `source`, holding its lines from the first through `lastLine` at least (fewer
    // when the log has fewer), as the file is now. When the file is still as `listed` says,
    // the entries listed are its entries, and only its lines are read: the log then holds no
    // title. Throws IoError for a file that cannot be read and ArchiveError for a member that
    // cannot; nothing is kept then.
    const kesto::Log& logThrough(const kesto::LogSource& source, int lastLine,
                                 std::optional<Listed> listed = std::nullopt);
    // Forgets the log kept (another library is read).
    void forget();

private:
    struct FileState {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
        bool sameAs(const FileState& other) const;
    };
    static std::optional<FileState> stateOf(const std::string& path);
    // Reads `source` into m_log until it holds line `lastLine + 1` or the log ends; with its
    // titles unless `linesOnly`.
    void read(const kesto::LogSource& source, int lastLine, bool linesOnly);

    std::unique_ptr<kesto::Log> m_log;
    std::optional<kesto::LogSource> m_source; // of the log kept
    FileState m_state;                        // its file (or archive) when it was read
    bool m_complete = false;                  // read to its end
    bool m_titlesRead = false;                // its titles looked for
};
