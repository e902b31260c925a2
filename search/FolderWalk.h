#pragma once
// Which files a search reads. Paths are the system's bytes (std::string), as given or joined
// below the given folder, so that what kesto-index prints names each file as the user wrote it.

#include <string>
#include <string_view>
#include <vector>

namespace kesto {

struct WalkFailure {
    std::string path;      // the folder (or path) that could not be read
    std::string errorText; // the I/O error text, UTF-8, without the closing "。"
};

struct SearchFiles {
    std::vector<std::string> files; // in search order
    std::vector<WalkFailure> failures;
};

// Whether a file (or an archive member) of that name counts as a log: .LOG or .TXT, any case.
bool hasLogExtension(std::string_view name);
// Whether a file of that name is read as an archive of logs: .ZIP or .LZH, any case.
bool hasArchiveExtension(std::string_view name);

// Every regular file below `folder` (at any depth) whose name ends in .LOG or .TXT, or in
// .ZIP or .LZH (archives, whose logs collectLogSources lists), in any case, sorted by path
// byte by byte. Symbolic links to folders are not followed.
SearchFiles logFilesBelow(const std::string& folder);

// For each path in order: a folder gives its log files as above; anything else is one file,
// searched whatever its name (a path that does not exist fails when it is read).
SearchFiles collectSearchFiles(const std::vector<std::string>& paths);

} // namespace kesto
