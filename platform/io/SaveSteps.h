// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The steps the two ways of saving share: an owned file descriptor, full-length writes, the
// names of the files a save leaves beside the saved one, and the kinds of failure a save
// reports.

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace kesto::saving {

// A file descriptor closed on every way out; close() reports what a final close found.
class FileHandle {
public:
    explicit FileHandle(int fd = -1) : m_fd(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle(FileHandle&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    ~FileHandle();
    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // 0, or the errno of a failed close.
    int close();

private:
    int m_fd;
};

// Writes all `size` bytes at the file's offset, however few each write() takes; 0 or the
// errno of the write that failed.
int writeFully(int fd, const char* data, std::size_t size);
// Reads exactly `size` bytes at `offset`; 0 or the errno (EIO for a file that shrank).
int readFully(int fd, char* data, std::size_t size, off_t offset);
// Copies `size` bytes from offset 0 of `from` to the offset of `to`; 0 or the errno.
int copyBytes(int from, int to, off_t size);

// The folder part of a path ("." for a bare name) and the name part.
QByteArray folderOf(const QByteArray& path);
QByteArray nameOf(const QByteArray& path);
// Makes what was written under `folder` (a new name, a removed one) survive a power loss.
void syncFolder(const QByteArray& folder);

// The hidden temporary file a save writes beside the file it replaces: ".NAME.kesto-save-"
// and a random suffix. Only names of this pattern are ever removed as leftovers of a save
// that did not finish.
QByteArray temporaryNameFor(const QByteArray& name, quint64 random);
bool isTemporaryName(const QByteArray& name);

// How a save reports a file it cannot create or open: the save commands of the windows name
// the path the user chose, a print to a file gives the I/O error text of the cause.
enum class CreateFailure { NamesThePath, IoErrorText };

// "ファイル %s を作成できません" with `path`, or the I/O error text of `errnoValue`.
[[noreturn]] void throwCannotCreate(const QString& path, CreateFailure report, int errnoValue);
// The I/O error text for an errno: the table's text, "I/O エラー (n)" for any other.
[[noreturn]] void throwIoError(int errnoValue);
// A rewrite in place that found nowhere to keep the old bytes, so wrote nothing.
[[noreturn]] void throwNoBackup(const QString& path);
// A rewrite in place that failed and could not put the old bytes back either: they are in
// the backup file at `backupPath`.
[[noreturn]] void throwNotRestored(const QString& path, const QByteArray& backupPath);

// Points in a save where a crash must still leave the old bytes to be had back. The save
// tests stop a child process there; the program itself never sets a hook.
enum class SaveStep {
    TemporaryWritten,    // the new file is complete and synced, not yet renamed
    BackupSynced,        // the old bytes are safe in the backup, the file is untouched
    RewriteChunkWritten, // part of the new bytes is over the old ones
};
using SaveStepHook = void (*)(SaveStep);
void setSaveStepHook(SaveStepHook hook);
void reachedStep(SaveStep step);

} // namespace kesto::saving
