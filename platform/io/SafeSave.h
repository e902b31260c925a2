#pragma once
// Saving a file so that nothing is ever lost: either exactly the new bytes end up in the file,
// or the failure is reported and the file stays as it was. The saved file keeps what it was:
// its mode, owner and group, its other names (hard links), and a symbolic link stays a link.

#include <QByteArray>
#include <QString>

namespace kesto {

// Throws Failure: "ファイル %s を作成できません" when the file cannot be created or opened for
// writing (also for a path that exists and is not a regular file, and for a file without any
// write permission bit, whoever saves); the I/O error text of the errno when a later step
// fails ("ディスクがいっぱいです" for a full disk or a file size limit, "I/O エラー (n)" for an
// errno without a text of its own).
void saveFileSafely(const QString& path, const QByteArray& bytes);

// The same safe save, for a print to a file: every failure, also one to create the file,
// throws Failure with the I/O error text of its cause (a missing folder, a file that may not
// be written, a full disk). A device is written as it is; anything else that is not a
// regular file (a folder, a FIFO) reads as access denied.
void saveFileReportingIoErrors(const QString& path, const QByteArray& bytes);

} // namespace kesto
