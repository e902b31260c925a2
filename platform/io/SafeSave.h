// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Saving a file so that nothing is ever lost: either exactly the new bytes end up in the file,
// or the failure is reported and the old bytes can be had back (in the file, or in the backup
// a rewrite in place keeps until it is done). The saved file keeps what it was: its mode,
// owner and group, ACL and extended attributes, its other names (hard links), and a symbolic
// link stays a link. A link is followed only where the kernel would follow it: not one that
// another user planted in a sticky folder everyone may write to.

#include <QByteArray>
#include <QString>

namespace kesto {

// Throws Failure: "ファイル %s を作成できません" when the file cannot be created or opened for
// writing (also for a path that exists and is not a regular file, a file without any write
// permission bit or append-only, whoever saves, a link that may not be followed, and a file
// whose set-id bits the save could not keep); "ファイル %s の元の内容を控えるバックアップを作成
// できません" when a rewrite in place finds nowhere for its backup; "ファイル %1 の元の内容を
// 戻せません。元の内容はバックアップ %2 にあります" when a failed rewrite cannot put the old
// bytes back; the I/O error text of the errno when a later step fails ("ディスクがいっぱいです"
// for a full disk, a quota or a file size limit, "I/O エラー (n)" for an errno without a text
// of its own).
//
// A file that did not exist has no old bytes to keep: with NewFileSync::ByCaller its bytes are
// left for the caller to sync with others at once (syncFileSystemOf), which a program writing
// hundreds of new files (an export) needs, as a sync per file costs more than the writing. A
// file that exists is synced before it is replaced, whatever is asked.
enum class NewFileSync { Now, ByCaller };
void saveFileSafely(const QString& path, const QByteArray& bytes,
                    NewFileSync sync = NewFileSync::Now);
// Syncs the file system that holds `path`; throws Failure with the I/O error text.
void syncFileSystemOf(const QString& path);

// The same safe save, for a print to a file: every failure, also one to create the file,
// throws Failure with the I/O error text of its cause (a missing folder, a file that may not
// be written, a full disk). A device is written as it is; anything else that is not a
// regular file (a folder, a FIFO) reads as access denied.
void saveFileReportingIoErrors(const QString& path, const QByteArray& bytes);

} // namespace kesto
