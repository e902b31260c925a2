#include "SaveSteps.h"

#include "Failure.h"
#include "IoError.h"

#include <cerrno>
#include <unistd.h>

namespace kesto::saving {

FileHandle::~FileHandle() {
    if (m_fd >= 0)
        ::close(m_fd);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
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
    m_fd = -1;
    return ::close(fd) == 0 ? 0 : errno;
}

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

} // namespace kesto::saving
