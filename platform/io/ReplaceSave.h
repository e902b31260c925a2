#pragma once
// Saving through a new file renamed over the old one: a crash or a full disk can never leave a
// half-written file, but the file is a new one, so this is only right where the new file can
// have everything the old one had.

#include <QByteArray>
#include <sys/stat.h>

namespace kesto::saving {

// Writes `bytes` to a temporary file beside `target` (full-length writes, fsync) and renames
// it over `target`. `old` is the status of the file there, or nullptr when there is none; the
// new file gets its owner, group and mode.
// Returns 0 once replaced. Returns the errno of why not, with nothing changed on disk, when no
// temporary file can be made beside the target or it cannot be given the old file's owner,
// group and mode. Throws the I/O error of any later step; the temporary file is removed then
// and the old file is untouched.
int replaceWithNewFile(const QByteArray& target, const struct stat* old, const QByteArray& bytes);

} // namespace kesto::saving
