#include "SafeSave.h"

#include "Failure.h"
#include "IoError.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kesto {
namespace {

[[noreturn]] void throwCannotCreate(const QString& path) {
    QString text = QStringLiteral("ファイル %s を作成できません");
    text.replace(QStringLiteral("%s"), path);
    throw Failure(text);
}

// Qt reports only that a write failed; the reason is the errno of the failing system call,
// read right after it. Without one the failure is still an I/O error, never a success.
Failure ioFailure(int errnoValue) {
    return Failure(
        QString::fromUtf8(IoError::fromErrno(errnoValue != 0 ? errnoValue : EIO).what()));
}

[[noreturn]] void cancelAndThrow(QSaveFile& file, int errnoValue) {
    file.cancelWriting();
    throw ioFailure(errnoValue);
}

// How a file that cannot be made is reported.
enum class CreateFailure { CannotCreate, IoErrorText };

[[noreturn]] void throwCreateFailure(const QString& path, CreateFailure report, int errnoValue) {
    if (report == CreateFailure::CannotCreate)
        throwCannotCreate(path);
    throw Failure(QString::fromUtf8(IoError::fromErrno(errnoValue != 0 ? errnoValue : EIO).what()));
}

// Refuses what the temporary file and rename would get wrong: a path that is not a regular
// file would be replaced by one, and a rename would also replace a file the user may not
// write to.
void checkTarget(const QString& path, CreateFailure report) {
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::stat(native.constData(), &status) != 0)
        return; // nothing there yet (or unreachable): creating the file decides
    if (!S_ISREG(status.st_mode)) {
        if (report == CreateFailure::CannotCreate)
            throwCannotCreate(path);
        throw Failure(QString::fromUtf8(IoError(5).what()));
    }
    if (::access(native.constData(), W_OK) != 0)
        throwCreateFailure(path, report, errno);
}

void save(const QString& path, const QByteArray& bytes, CreateFailure report) {
    if (path.isEmpty())
        throwCreateFailure(path, report, ENOENT);
    checkTarget(path, report);

    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        throwCreateFailure(path, report, errno);

    errno = 0;
    if (file.write(bytes) != bytes.size())
        cancelAndThrow(file, errno);
    // Qt 6.4's commit() reports success even when its own final flush failed, and then puts
    // the truncated file in place: everything must be on disk before commit() is asked.
    errno = 0;
    if (!file.flush())
        cancelAndThrow(file, errno);
    errno = 0;
    if (!file.commit())
        throw ioFailure(errno);
}

// A device (a printer port, /dev/null) takes the bytes as they come: there is no file to
// replace, so nothing to do safely, but every failure is still reported.
void writeToDevice(const QByteArray& native, const QByteArray& bytes) {
    const int fd = ::open(native.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw ioFailure(errno);
    const char* next = bytes.constData();
    auto left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t wrote = ::write(fd, next, left);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            const int writeErrno = wrote < 0 ? errno : EIO;
            ::close(fd);
            throw ioFailure(writeErrno);
        }
        next += wrote;
        left -= static_cast<std::size_t>(wrote);
    }
    if (::close(fd) != 0)
        throw ioFailure(errno);
}

} // namespace

void saveFileSafely(const QString& path, const QByteArray& bytes) {
    save(path, bytes, CreateFailure::CannotCreate);
}

void saveFileReportingIoErrors(const QString& path, const QByteArray& bytes) {
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::stat(native.constData(), &status) == 0 && S_ISCHR(status.st_mode)) {
        writeToDevice(native, bytes);
        return;
    }
    save(path, bytes, CreateFailure::IoErrorText);
}

} // namespace kesto
