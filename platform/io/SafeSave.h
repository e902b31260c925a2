#pragma once
// Saving a file so that nothing is ever lost: either exactly the new bytes end up at the
// path, or the failure is reported and any existing file there stays as it was.

#include <QByteArray>
#include <QString>

namespace kesto {

// Throws Failure: "ファイル %s を作成できません" when the file cannot be created (also for a
// path that exists and is not a regular file), the I/O error text when a write, the flush
// or the commit fails.
void saveFileSafely(const QString& path, const QByteArray& bytes);

} // namespace kesto
