// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ReplaceSave.h"

#include "FileAttributes.h"
#include "SaveSteps.h"

#include <QRandomGenerator>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace kesto::saving {
namespace {

constexpr qsizetype MaxNameBytes = 200; // of the 255 a file name may have

// A new, hidden file beside `target`. Created with mode 0666 like any new file, so that the
// umask gives a file saved under a new name its usual permissions.
FileHandle createTemporary(const QByteArray& target, QByteArray& temporaryPath) {
    const QByteArray folder = folderOf(target);
    // Shortened, so that a name near the length limit still leaves room for the suffix.
    const QByteArray name = nameOf(target).left(MaxNameBytes);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath =
            folder + "/" + temporaryNameFor(name, QRandomGenerator::global()->generate64());
        const int fd =
            ::open(temporaryPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return FileHandle(fd);
        if (errno != EEXIST)
            break;
    }
    return FileHandle();
}

// Gives the new file the old file's owner, group, attributes and mode; false where the saver
// may not, or where the result is not exactly the old file's.
bool takeOver(int fd, const QByteArray& target, const struct stat& old) {
    const std::optional<FileAttributes> attributes = attributesAt(target);
    // The ACL goes on first: a new file in a folder with a default ACL has one of its own,
    // and setting the mode afterwards sets the ACL's mask to the old group bits.
    if (!attributes || !giveAttributes(fd, *attributes))
        return false;
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    // After the owner: a change of owner clears the set-user-id and set-group-id bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        return false;
    // A saver outside the file's group loses the set-group-id bit without an error.
    if (::fstat(fd, &now) != 0)
        return false;
    return now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & 07777) == (old.st_mode & 07777) && attributesOf(fd) == attributes;
}

bool before(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

} // namespace

int replaceWithNewFile(const QByteArray& target, const struct stat* old, const QByteArray& bytes,
                       bool syncNewFile) {
    // Only a file that had no old bytes may be left unsynced.
    const bool sync = old != nullptr || syncNewFile;
    QByteArray temporaryPath;
    FileHandle file;
    FileHandle inUse;
    for (int attempt = 0;; ++attempt) {
        file = createTemporary(target, temporaryPath);
        if (!file.isOpen())
            return errno != 0 ? errno : EEXIST;
        // Held until the rename is done (a second descriptor of the same open file, so that
        // closing the first to see its error keeps it): a save running beside this one, in
        // this program or another, then never takes the temporary file for a leftover of a
        // save that died.
        inUse = FileHandle(::dup(file.fd()));
        if (inUse.isOpen())
            ::flock(inUse.fd(), LOCK_EX);
        // Between the creation and the lock such a save may still have removed it (many
        // files saved into one folder at once meet that): then this save makes another.
        struct stat made {};
        if (::fstat(file.fd(), &made) != 0 || made.st_nlink > 0 || attempt == 10)
            break;
    }
    if (old != nullptr && !takeOver(file.fd(), target, *old)) {
        ::unlink(temporaryPath.constData());
        return EPERM;
    }

    int error = writeFully(file.fd(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (error == 0 && sync && ::fsync(file.fd()) != 0)
        error = errno;
    const int closeError = file.close();
    if (error == 0)
        error = closeError;
    if (error == 0) {
        reachedStep(SaveStep::TemporaryWritten);
        if (::rename(temporaryPath.constData(), target.constData()) != 0)
            error = errno;
    }
    if (error != 0) {
        ::unlink(temporaryPath.constData());
        // A file bind-mounted over the name, or a name on another file system than its
        // folder, cannot be renamed over; it can still be rewritten.
        if (old != nullptr && (error == EBUSY || error == EXDEV))
            return error;
        throwIoError(error);
    }
    if (sync)
        syncFolder(folderOf(target));
    return 0;
}

void removeLeftoverTemporaries(const QByteArray& folder, const struct timespec& saveStarted) {
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    DIR* listing = ::fdopendir(folderFd);
    if (listing == nullptr) {
        ::close(folderFd);
        return;
    }
    const uid_t saver = ::geteuid();
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (!isTemporaryName(name))
            continue;
        struct stat status {};
        if (::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISREG(status.st_mode) || status.st_uid != saver ||
            !before(status.st_mtim, saveStarted))
            continue;
        // A save still writing it holds a lock on it; one that died holds none.
        const FileHandle candidate(
            ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (candidate.isOpen() && ::flock(candidate.fd(), LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(listing);
}

} // namespace kesto::saving
