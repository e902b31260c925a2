#include "ReplaceSave.h"

#include "SaveSteps.h"

#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kesto::saving {
namespace {

constexpr qsizetype MaxNameBytes = 200; // of the 255 a file name may have

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// A new, hidden file beside `target`. Created with mode 0666 like any new file, so that the
// umask gives a file saved under a new name its usual permissions.
FileHandle createTemporary(const QByteArray& target, QByteArray& temporaryPath) {
    const QByteArray folder = folderOf(target);
    // Shortened, so that a name near the length limit still leaves room for the suffix.
    const QByteArray name = target.mid(target.lastIndexOf('/') + 1).left(MaxNameBytes);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = folder + "/." + name + "." +
                        QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd =
            ::open(temporaryPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return FileHandle(fd);
        if (errno != EEXIST)
            break;
    }
    return FileHandle();
}

// Gives the new file the old file's owner, group and mode; false where the saver may not.
bool takeOver(int fd, const struct stat& old) {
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
           (now.st_mode & 07777) == (old.st_mode & 07777);
}

} // namespace

int replaceWithNewFile(const QByteArray& target, const struct stat* old, const QByteArray& bytes) {
    QByteArray temporaryPath;
    FileHandle file = createTemporary(target, temporaryPath);
    if (!file.isOpen())
        return errno != 0 ? errno : EEXIST;
    if (old != nullptr && !takeOver(file.fd(), *old)) {
        ::unlink(temporaryPath.constData());
        return EPERM;
    }

    int error = writeFully(file.fd(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (error == 0 && ::fsync(file.fd()) != 0)
        error = errno;
    const int closeError = file.close();
    if (error == 0)
        error = closeError;
    if (error == 0 && ::rename(temporaryPath.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporaryPath.constData());
        throwIoError(error);
    }
    return 0;
}

} // namespace kesto::saving
