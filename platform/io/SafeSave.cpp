// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SafeSave.h"

#include "InPlaceSave.h"
#include "ReplaceSave.h"
#include "SaveSteps.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

namespace kesto {
namespace {

constexpr int MaxLinkHops = 40; // as the kernel's own limit before ELOOP

// Whether the kernel's protection of links in shared folders (fs.protected_symlinks) lets the
// saver follow the link `status` at `link`: in a sticky folder that everyone may write to
// (/tmp), only a link of the saver's own or of the folder's owner, so that no other user can
// plant a link there that makes the saver write over a file of its own.
bool mayFollow(const QByteArray& link, const struct stat& status) {
    struct stat folder {};
    if (::stat(saving::folderOf(link).constData(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || status.st_uid == ::geteuid() || status.st_uid == folder.st_uid;
}

// The file a path names, following symbolic links so that the link's target is rewritten and
// the link stays a link. A dangling link names the file to create. The errno of why not: ELOOP
// for a loop, EACCES for a link the kernel would not follow either.
std::variant<QByteArray, int> followLinks(QByteArray path) {
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        if (!mayFollow(path, status))
            return EACCES;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(path.constData(), target.data(), PATH_MAX);
        if (length <= 0 || length >= PATH_MAX)
            return ELOOP;
        target.truncate(length);
        if (target.startsWith('/'))
            path = target;
        else
            path = saving::folderOf(path) + "/" + target;
    }
    return ELOOP;
}

// An append-only or immutable file takes no rewrite and no rename over it, whoever saves.
bool isAppendOnlyOrImmutable(const QByteArray& path) {
    const saving::FileHandle file(
        ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    int flags = 0;
    if (!file.isOpen() || ::ioctl(file.fd(), FS_IOC_GETFLAGS, &flags) != 0)
        return false;
    return (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

void save(const QString& path, const QByteArray& bytes, saving::CreateFailure report,
          NewFileSync sync = NewFileSync::Now) {
    struct timespec started {};
    ::clock_gettime(CLOCK_REALTIME, &started);
    if (path.isEmpty())
        saving::throwCannotCreate(path, report, ENOENT);
    const std::variant<QByteArray, int> followed = followLinks(QFile::encodeName(path));
    if (const int* refused = std::get_if<int>(&followed))
        saving::throwCannotCreate(path, report, *refused);
    const QByteArray& target = std::get<QByteArray>(followed);
    saving::removeLeftoverTemporaries(saving::folderOf(target), started);

    struct stat old {};
    if (::stat(target.constData(), &old) != 0) {
        const int statErrno = errno;
        if (statErrno != ENOENT)
            saving::throwCannotCreate(path, report, statErrno);
        if (const int declined =
                saving::replaceWithNewFile(target, nullptr, bytes, sync == NewFileSync::Now))
            saving::throwCannotCreate(path, report, declined);
        return;
    }
    // A rename would replace a device or a FIFO by a regular file. A file without any write
    // bit is read-only for everyone, root included; for an ordinary user the kernel's own
    // check decides (also a read-only file system).
    if (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0)
        saving::throwCannotCreate(path, report, EACCES);
    if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        saving::throwCannotCreate(path, report, errno);
    if (isAppendOnlyOrImmutable(target))
        saving::throwCannotCreate(path, report, EPERM);

    // A new file would leave the other names of a hard-linked file with the old bytes; a
    // folder that takes no new file, an owner, mode or attribute the saver cannot give, or a
    // name that cannot be renamed over makes replaceWithNewFile() decline.
    if (old.st_nlink == 1 && saving::replaceWithNewFile(target, &old, bytes) == 0)
        return;
    saving::rewriteInPlace(path, target, bytes, report);
}

// A device (a printer port, /dev/null) takes the bytes as they come: there is no file to
// replace, so nothing to do safely, but every failure is still reported.
void writeToDevice(const QByteArray& native, const QByteArray& bytes) {
    saving::FileHandle device(::open(native.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (!device.isOpen())
        saving::throwIoError(errno);
    if (const int error = saving::writeFully(device.fd(), bytes.constData(),
                                             static_cast<std::size_t>(bytes.size())))
        saving::throwIoError(error);
    if (const int error = device.close())
        saving::throwIoError(error);
}

} // namespace

void saveFileSafely(const QString& path, const QByteArray& bytes, NewFileSync sync) {
    save(path, bytes, saving::CreateFailure::NamesThePath, sync);
}

void syncFileSystemOf(const QString& path) {
    const saving::FileHandle handle(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!handle.isOpen())
        saving::throwIoError(errno);
    if (::syncfs(handle.fd()) != 0)
        saving::throwIoError(errno);
}

void saveFileReportingIoErrors(const QString& path, const QByteArray& bytes) {
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::stat(native.constData(), &status) == 0 && S_ISCHR(status.st_mode)) {
        writeToDevice(native, bytes);
        return;
    }
    save(path, bytes, saving::CreateFailure::IoErrorText);
}

} // namespace kesto
