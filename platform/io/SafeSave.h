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

// The same safe save, for a print to a file: every failure, also one to create the file,
// throws Failure with the I/O error text of its cause (a missing folder, a file that may not
// be written, a full disk). A device is written as it is; anything else that is not a
// regular file (a folder, a FIFO) reads as access denied.
void saveFileReportingIoErrors(const QString& path, const QByteArray& bytes);

} // namespace kesto
