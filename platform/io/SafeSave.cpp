#include "SafeSave.h"

#include "InPlaceSave.h"
#include "ReplaceSave.h"
#include "SaveSteps.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace kesto {
namespace {

constexpr int MaxLinkHops = 40; // as the kernel's own limit before ELOOP

// The file a path names, following symbolic links so that the link's target is rewritten and
// the link stays a link. A dangling link names the file to create. nullopt for a loop.
std::optional<QByteArray> followLinks(QByteArray path) {
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(path.constData(), target.data(), PATH_MAX);
        if (length <= 0 || length >= PATH_MAX)
            return std::nullopt;
        target.truncate(length);
        if (target.startsWith('/'))
            path = target;
        else
            path = path.left(path.lastIndexOf('/') + 1) + target;
    }
    return std::nullopt;
}

// Attributes a new file would not get: a POSIX ACL, user and trusted attributes. Security
// labels are left out, since the policy gives a new file in the same folder its own.
bool hasAttributesToKeep(const QByteArray& path) {
    const ssize_t size = ::listxattr(path.constData(), nullptr, 0);
    if (size <= 0)
        return false;
    QByteArray names(size, Qt::Uninitialized);
    const ssize_t got = ::listxattr(path.constData(), names.data(), static_cast<size_t>(size));
    if (got < 0)
        return true; // changed meanwhile: keep whatever is there
    for (const QByteArray& name : names.left(got).split('\0'))
        if (!name.isEmpty() && !name.startsWith("security."))
            return true;
    return false;
}

void save(const QString& path, const QByteArray& bytes, saving::CreateFailure report) {
    if (path.isEmpty())
        saving::throwCannotCreate(path, report, ENOENT);
    const std::optional<QByteArray> target = followLinks(QFile::encodeName(path));
    if (!target)
        saving::throwCannotCreate(path, report, ELOOP);

    struct stat old {};
    if (::stat(target->constData(), &old) != 0) {
        const int statErrno = errno;
        if (statErrno != ENOENT)
            saving::throwCannotCreate(path, report, statErrno);
        if (const int declined = saving::replaceWithNewFile(*target, nullptr, bytes))
            saving::throwCannotCreate(path, report, declined);
        return;
    }
    // A rename would replace a device or a FIFO by a regular file. A file without any write
    // bit is read-only for everyone, root included; for an ordinary user the kernel's own
    // check decides (also a read-only file system).
    if (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0)
        saving::throwCannotCreate(path, report, EACCES);
    if (::faccessat(AT_FDCWD, target->constData(), W_OK, AT_EACCESS) != 0)
        saving::throwCannotCreate(path, report, errno);

    // A new file would leave the other names of a hard-linked file with the old bytes, and
    // would lose attributes; a folder that takes no new file, or an owner the saver cannot
    // give, makes replaceWithNewFile() decline.
    if (old.st_nlink == 1 && !hasAttributesToKeep(*target) &&
        saving::replaceWithNewFile(*target, &old, bytes) == 0)
        return;
    saving::rewriteInPlace(path, *target, bytes, report);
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

void saveFileSafely(const QString& path, const QByteArray& bytes) {
    save(path, bytes, saving::CreateFailure::NamesThePath);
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
