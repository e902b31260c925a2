// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SaveSteps.h"

#include "Failure.h"
#include "IoError.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kesto::saving {
namespace {

// Low-level steps that both ways of saving share: an owning file descriptor, read and write loops
// that finish or return an errno, path splitting, temporary file names and the errors a save
// throws. The I/O helpers return 0 or an errno, so a caller can still undo its work before it
// turns the error into a Failure through the throw functions. The only shared state is the step
// hook, which is null until it is set.
constexpr std::size_t ChunkBytes = 1 << 20;
constexpr char TemporaryInfix[] = ".kesto-save-";
// 36^12 is below 2^64 and 36^13 above it, so 13 digits are the most a quint64 can need.
constexpr qsizetype MaxRandomDigits = 13; // a 64-bit number in base 36

SaveStepHook StepHook = nullptr;

} // namespace

FileHandle::~FileHandle() {
    if (m_fd >= 0)
        ::close(m_fd);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    // Without this check, a self-assignment would close the descriptor and then lose it.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

int FileHandle::close() {
    const int fd = m_fd;
    // Cleared before the call, so that the destructor cannot close the same number again, even
    // when closing reports an error.
    m_fd = -1;
    return ::close(fd) == 0 ? 0 : errno;
}

// Writes at the descriptor's current position, so a caller that wants the start of the file must
// seek first.
int writeFully(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t wrote = ::write(fd, data, size);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write that takes nothing and reports no error would loop for ever.
        if (wrote == 0)
            return EIO;
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return 0;
}

int readFully(int fd, char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t got = ::pread(fd, data, size, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        // The file ended before `size` bytes: an error, so that a short copy never passes for a
        // whole one.
        if (got == 0)
            return EIO;
        data += got;
        size -= static_cast<std::size_t>(got);
        offset += got;
    }
    return 0;
}

int copyBytes(int from, int to, off_t size) {
    QByteArray chunk(static_cast<qsizetype>(std::min<off_t>(size, ChunkBytes)), Qt::Uninitialized);
    for (off_t done = 0; done < size;) {
        const auto part = static_cast<std::size_t>(std::min<off_t>(size - done, ChunkBytes));
        // Reads by offset and leaves the position of `from` alone: a backup just written can be
        // read back from its start without a seek.
        if (const int error = readFully(from, chunk.data(), part, done))
            return error;
        if (const int error = writeFully(to, chunk.constData(), part))
            return error;
        done += static_cast<off_t>(part);
    }
    return 0;
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    // "a" gives ".", "/a" gives "/" and "/tmp/a" gives "/tmp".
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

void syncFolder(const QByteArray& folder) {
    const FileHandle handle(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.isOpen())
        ::fsync(handle.fd());
}

QByteArray temporaryNameFor(const QByteArray& name, quint64 random) {
    return "." + name + TemporaryInfix + QByteArray::number(random, 36);
}

bool isTemporaryName(const QByteArray& name) {
    const qsizetype infix = name.lastIndexOf(TemporaryInfix);
    // The leading dot puts the infix of a generated name at index 1 or later.
    if (!name.startsWith('.') || infix < 1)
        return false;
    // sizeof counts the terminating null, hence the - 1: in ".a.kesto-save-1z" the infix starts at
    // 2 and the digits at 14.
    const QByteArray digits = name.mid(infix + qsizetype(sizeof TemporaryInfix) - 1);
    if (digits.isEmpty() || digits.size() > MaxRandomDigits)
        return false;
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

void throwCannotCreate(const QString& path, CreateFailure report, int errnoValue) {
    if (report == CreateFailure::IoErrorText)
        throwIoError(errnoValue);
    QString text = QStringLiteral("ファイル %s を作成できません");
    text.replace(QStringLiteral("%s"), path);
    throw Failure(text);
}

void throwIoError(int errnoValue) {
    // A failure without an errno is still an I/O error, never a success.
    throw Failure(
        QString::fromStdString(IoError::fromErrno(errnoValue != 0 ? errnoValue : EIO).what()));
}

void throwNoBackup(const QString& path) {
    QString text = QStringLiteral("ファイル %s の元の内容を控えるバックアップを作成できません");
    text.replace(QStringLiteral("%s"), path);
    throw Failure(text);
}

void throwNotRestored(const QString& path, const QByteArray& backupPath) {
    QString text =
        QStringLiteral("ファイル %1 の元の内容を戻せません。元の内容はバックアップ %2 にあります");
    // Both arguments go in with one call, so a "%2" inside the path is not taken for a
    // placeholder.
    throw Failure(text.arg(path, QFile::decodeName(backupPath)));
}

void setSaveStepHook(SaveStepHook hook) {
    StepHook = hook;
}

void reachedStep(SaveStep step) {
    if (StepHook != nullptr)
        StepHook(step);
}

} // namespace kesto::saving
