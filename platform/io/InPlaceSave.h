// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Saving by rewriting the file itself, for where a new file could not keep what the old one
// had: other names (hard links) see the new bytes, and owner, group, mode and attributes stay.

#include "SaveSteps.h"

#include <QByteArray>
#include <QString>

namespace kesto::saving {

// Copies the old bytes of the regular file at `target` to a backup file and syncs it, then
// writes `bytes` over the file, truncates and fsyncs, and removes the backup. At every instant
// the old bytes are in the file or in the backup: a crash leaves the backup behind, and a
// later save never writes over it.
// The backup goes beside the file where the folder takes it, else into
// $XDG_CACHE_HOME/kesto (~/.cache/kesto), else into /var/tmp, named "NAME.kesto-backup"
// (with "-2", "-3", ... when that name is taken).
// Throws: the create error of `report` for a file that cannot be opened for reading and
// writing, and for a file whose set-user-id or set-group-id bit the rewrite would clear and
// the saver could not set again; throwNoBackup() when no backup can be made anywhere; the I/O
// error of a failed step once the old bytes are back; throwNotRestored() when they cannot be
// put back.
void rewriteInPlace(const QString& shownPath, const QByteArray& target, const QByteArray& bytes,
                    CreateFailure report);

} // namespace kesto::saving
