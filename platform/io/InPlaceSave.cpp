// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "InPlaceSave.h"

#include "SaveSteps.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kesto::saving {
namespace {

// The rewrite goes in parts, so that a crash part way can be tried by the tests.
constexpr std::size_t ChunkBytes = 1 << 20;
constexpr qsizetype MaxNameBytes = 200; // of the 255 a file name may have
constexpr int MaxBackupNumber = 1000;

// Where a backup may go, in order: beside the file, the user's cache, /var/tmp.
struct BackupFolder {
    QByteArray path;
    QByteArray cache; // made, with path, only when the backup goes there
};

std::vector<BackupFolder> backupFolders(const QByteArray& target) {
    std::vector<BackupFolder> folders{{folderOf(target), {}}};
    QByteArray cache = qgetenv("XDG_CACHE_HOME");
    if (!cache.startsWith('/')) {
        const QByteArray home = qgetenv("HOME");
        cache = home.startsWith('/') ? home + "/.cache" : QByteArray();
    }
    if (!cache.isEmpty())
        folders.push_back({cache + "/kesto", cache});
    folders.push_back({QByteArrayLiteral("/var/tmp"), {}});
    return folders;
}

// A backup of the old bytes: a new file of the saver's only, never one that is there already
// (a backup a crash left behind keeps its bytes).
class Backup {
public:
    // Copies `size` bytes of `fd` into a new backup file and syncs it; false when no folder
    // takes it.
    bool make(const QByteArray& target, int fd, off_t size) {
        const QByteArray name = nameOf(target).left(MaxNameBytes) + ".kesto-backup";
        for (const BackupFolder& place : backupFolders(target)) {
            const QByteArray& folder = place.path;
            if (!place.cache.isEmpty()) {
                ::mkdir(place.cache.constData(), 0700);
                ::mkdir(folder.constData(), 0700);
            }
            for (int number = 1; number <= MaxBackupNumber; ++number) {
                const QByteArray path =
                    folder + "/" + name + (number > 1 ? "-" + QByteArray::number(number) : "");
                FileHandle backup(::open(path.constData(),
                                         O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
                if (!backup.isOpen() && errno == EEXIST)
                    continue;
                if (!backup.isOpen())
                    break; // this folder takes no file: the next one
                if (copyBytes(fd, backup.fd(), size) == 0 && ::fsync(backup.fd()) == 0) {
                    syncFolder(folder);
                    m_file = std::move(backup);
                    m_path = path;
                    m_size = size;
                    return true;
                }
                ::unlink(path.constData()); // a full disk, say: the next folder
                break;
            }
        }
        return false;
    }

    const QByteArray& path() const { return m_path; }

    // Puts the old bytes back into `fd` and syncs them; false when that fails.
    bool restoreTo(int fd) const {
        return ::lseek(fd, 0, SEEK_SET) == 0 && copyBytes(m_file.fd(), fd, m_size) == 0 &&
               ::ftruncate(fd, m_size) == 0 && ::fsync(fd) == 0;
    }

    void remove() {
        m_file.close();
        ::unlink(m_path.constData());
    }

private:
    FileHandle m_file;
    QByteArray m_path;
    off_t m_size = 0;
};

bool inGroup(gid_t group) {
    if (::getegid() == group)
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(count, 0)));
    const int got = ::getgroups(count, groups.data());
    return std::find(groups.begin(), groups.begin() + std::max(got, 0), group) !=
           groups.begin() + std::max(got, 0);
}

// A write by a process without the right to keep them clears the set-user-id bit, and the
// set-group-id bit where the group may run the file or the writer is not in the group. Only
// the owner may set them again, and the set-group-id bit only as a member of the group.
bool wouldLoseSetIdBits(const struct stat& status) {
    if (::geteuid() == 0)
        return false;
    const mode_t mode = status.st_mode;
    const bool member = inGroup(status.st_gid);
    const bool userIdCleared = (mode & S_ISUID) != 0;
    const bool groupIdCleared = (mode & S_ISGID) != 0 && ((mode & S_IXGRP) != 0 || !member);
    if (!userIdCleared && !groupIdCleared)
        return false;
    return ::geteuid() != status.st_uid || (groupIdCleared && !member);
}

// Writes `bytes` from the start of the file, cuts it to their length and syncs it.
int rewrite(int fd, const QByteArray& bytes) {
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return errno;
    for (qsizetype done = 0; done < bytes.size();) {
        const auto part =
            static_cast<std::size_t>(std::min<qsizetype>(bytes.size() - done, ChunkBytes));
        if (const int error = writeFully(fd, bytes.constData() + done, part))
            return error;
        done += static_cast<qsizetype>(part);
        reachedStep(SaveStep::RewriteChunkWritten);
    }
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        return errno;
    return ::fsync(fd) == 0 ? 0 : errno;
}

} // namespace

void rewriteInPlace(const QString& shownPath, const QByteArray& target, const QByteArray& bytes,
                    CreateFailure report) {
    FileHandle file(::open(target.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (!file.isOpen())
        throwCannotCreate(shownPath, report, errno);
    struct stat status {};
    if (::fstat(file.fd(), &status) != 0)
        throwIoError(errno);
    if (!S_ISREG(status.st_mode))
        throwCannotCreate(shownPath, report, EACCES);
    if (wouldLoseSetIdBits(status))
        throwCannotCreate(shownPath, report, EPERM);

    Backup backup;
    if (!backup.make(target, file.fd(), status.st_size))
        throwNoBackup(shownPath);
    reachedStep(SaveStep::BackupSynced);

    // The new bytes go over the old ones before the file is cut to length, so that a failure
    // part way has changed only what the backup puts back.
    const int error = rewrite(file.fd(), bytes);
    // The write cleared the set-id bits the saver may set again.
    if ((status.st_mode & (S_ISUID | S_ISGID)) != 0)
        ::fchmod(file.fd(), status.st_mode & 07777);
    if (error != 0) {
        if (!backup.restoreTo(file.fd()))
            throwNotRestored(shownPath, backup.path());
        if ((status.st_mode & (S_ISUID | S_ISGID)) != 0)
            ::fchmod(file.fd(), status.st_mode & 07777);
        backup.remove();
        throwIoError(error);
    }
    backup.remove();
    if (const int closeError = file.close())
        throwIoError(closeError);
}

} // namespace kesto::saving
