// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Which files a search reads. Paths are the system's bytes (std::string), as given or joined
// below the given folder, so that what kesto-index prints names each file as the user wrote it.

#include <atomic>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace kesto {

struct WalkFailure {
    std::string path;      // the folder (or path) that could not be read
    std::string errorText; // the I/O error text, UTF-8, without the closing "。"
};

struct SearchFiles {
    std::vector<std::string> files; // in search order
    std::vector<WalkFailure> failures;
    bool cancelled = false; // the walk stopped early: the lists hold what it had found
};

// An entry of a folder: its name and, where the file system tells it, its kind (DT_DIR,
// DT_REG, DT_LNK, ...; DT_UNKNOWN when it does not).
struct FolderEntry {
    std::string name;
    unsigned char type = 0;
};

// How the walk lists a folder and looks at what it holds: the system's calls, unless a test
// makes them fail as a failing disk or a lost network share does. Each returns 0 or the errno.
class FolderAccess {
public:
    virtual ~FolderAccess() = default;
    // The entries of `folder`, without "." and "..".
    virtual int list(const std::string& folder, std::vector<FolderEntry>& entries) const;
    // lstat (followLinks false) or stat of `path`.
    virtual int status(const std::string& path, bool followLinks, struct stat& status) const;
};

// Whether a file (or an archive member) of that name counts as a log: .LOG or .TXT, any case.
bool hasLogExtension(std::string_view name);
// Whether a file of that name is read as an archive of logs: .ZIP or .LZH, any case.
bool hasArchiveExtension(std::string_view name);

// Every regular file below `folder` (at any depth) whose name ends in .LOG or .TXT, or in
// .ZIP or .LZH (archives, whose logs collectLogSources lists), in any case, sorted by path
// byte by byte. Symbolic links to folders are not followed. A folder that
// cannot be listed, and an entry that cannot be looked at (its path too long for the system,
// say), is a failure with the I/O error text of its errno; an entry gone since it was listed
// is passed over. Stops soon after `cancel` becomes true.
SearchFiles logFilesBelow(const std::string& folder, const std::atomic<bool>* cancel = nullptr,
                          const FolderAccess& access = FolderAccess());

// For each path in order: a folder gives its log files as above; anything else is one file,
// searched whatever its name (a path that does not exist fails when it is read).
SearchFiles collectSearchFiles(const std::vector<std::string>& paths,
                               const std::atomic<bool>* cancel = nullptr,
                               const FolderAccess& access = FolderAccess());

} // namespace kesto
