#include "platform/SafeSave.h"

#include "log/IoError.h"
#include "platform/Failure.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace kesto {
namespace {

[[noreturn]] void ThrowCannotCreate(const QString& path) {
    QString text = QStringLiteral("ファイル %s を作成できません");
    text.replace(QStringLiteral("%s"), path);
    throw Failure(text);
}

// Qt reports only that a write failed; the reason is the errno of the failing system call,
// read right after it. Without one the failure is still an I/O error, never a success.
Failure IoFailure(int errnoValue) {
    const int code = IoCodeFromErrno(errnoValue != 0 ? errnoValue : EIO);
    return Failure(QString::fromStdString(IoErrorText(code)));
}

[[noreturn]] void CancelAndThrow(QSaveFile& file, int errnoValue) {
    file.cancelWriting();
    throw IoFailure(errnoValue);
}

// Refuses what the temporary file and rename would get wrong: a path that is not a regular
// file would be replaced by one, and a rename would also replace a file the user may not
// write to.
void CheckTarget(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::stat(native.constData(), &status) != 0)
        return; // nothing there yet (or unreachable): creating the file decides
    if (!S_ISREG(status.st_mode) || ::access(native.constData(), W_OK) != 0)
        ThrowCannotCreate(path);
}

} // namespace

void SaveFileSafely(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty())
        ThrowCannotCreate(path);
    CheckTarget(path);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        ThrowCannotCreate(path);

    errno = 0;
    if (file.write(bytes) != bytes.size())
        CancelAndThrow(file, errno);
    // Qt 6.4's commit() reports success even when its own final flush failed, and then puts
    // the truncated file in place: everything must be on disk before commit() is asked.
    errno = 0;
    if (!file.flush())
        CancelAndThrow(file, errno);
    errno = 0;
    if (!file.commit())
        throw IoFailure(errno);
}

} // namespace kesto
