#pragma once
// Saving by rewriting the file itself, for where a new file could not keep what the old one
// had: other names (hard links) see the new bytes, and owner, group, mode and attributes stay.

#include "SaveSteps.h"

#include <QByteArray>
#include <QString>

namespace kesto::saving {

// Copies the old bytes of the regular file at `target` aside (to memory for files of log size,
// to an unnamed temporary file beyond), then writes `bytes` over it, truncates and fsyncs. A
// failed step puts the old bytes back and throws its I/O error. A file that cannot be opened
// for reading and writing is reported as `report` says, naming `shownPath`.
void rewriteInPlace(const QString& shownPath, const QByteArray& target, const QByteArray& bytes,
                    CreateFailure report);

} // namespace kesto::saving
