// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Saving through a new file renamed over the old one: a crash or a full disk can never leave a
// half-written file, but the file is a new one, so this is only right where the new file can
// have everything the old one had.

#include <QByteArray>
#include <sys/stat.h>

namespace kesto::saving {

// Writes `bytes` to a temporary file beside `target` (full-length writes, fsync) and renames
// it over `target`. `old` is the status of the file there, or nullptr when there is none; the
// new file gets its owner, group, mode, ACL and extended attributes, exactly (an ACL that the
// folder's default ACL would add is taken off again).
// Returns 0 once replaced. Returns the errno of why not, with nothing changed on disk, when no
// temporary file can be made beside the target, it cannot be given everything the old file
// had, or the old file cannot be renamed over (a bind mount, another file system). Throws the
// I/O error of any other failure; the temporary file is removed then and the old file is
// untouched.
int replaceWithNewFile(const QByteArray& target, const struct stat* old, const QByteArray& bytes,
                       bool syncNewFile = true);

// Removes the saver's own temporary files of a save that never finished (a crash, a kill)
// from `folder`: only names of the temporary pattern, only regular files of the saver's,
// only those last written before `saveStarted`.
void removeLeftoverTemporaries(const QByteArray& folder, const struct timespec& saveStarted);

} // namespace kesto::saving
