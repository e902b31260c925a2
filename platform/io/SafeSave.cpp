#include "SafeSave.h"

#include "Failure.h"
#include "IoError.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>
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
    const int code = ioCodeFromErrno(errnoValue != 0 ? errnoValue : EIO);
    return Failure(QString::fromStdString(ioErrorText(code)));
}

[[noreturn]] void cancelAndThrow(QSaveFile& file, int errnoValue) {
    file.cancelWriting();
    throw ioFailure(errnoValue);
}

// Refuses what the temporary file and rename would get wrong: a path that is not a regular
// file would be replaced by one, and a rename would also replace a file the user may not
// write to.
void checkTarget(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::stat(native.constData(), &status) != 0)
        return; // nothing there yet (or unreachable): creating the file decides
    if (!S_ISREG(status.st_mode) || ::access(native.constData(), W_OK) != 0)
        throwCannotCreate(path);
}

} // namespace

void saveFileSafely(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty())
        throwCannotCreate(path);
    checkTarget(path);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throwCannotCreate(path);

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

} // namespace kesto
