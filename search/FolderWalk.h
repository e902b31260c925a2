#pragma once
// Which files a search reads. Paths are the system's bytes (std::string), as given or joined
// below the given folder, so that what kesto-index prints names each file as the user wrote it.

#include <string>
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

// Every regular file below `folder` (at any depth) whose name ends in .LOG or .TXT in any
// case, sorted by path byte by byte. Symbolic links to folders are not followed.
SearchFiles logFilesBelow(const std::string& folder);

// For each path in order: a folder gives its log files as above; anything else is one file,
// searched whatever its name (a path that does not exist fails when it is read).
SearchFiles collectSearchFiles(const std::vector<std::string>& paths);

} // namespace kesto
