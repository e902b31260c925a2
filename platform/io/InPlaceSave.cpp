#include "InPlaceSave.h"

#include "SaveSteps.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kesto::saving {
namespace {

// Far above the largest log (11999 lines of at most 257 bytes), so a log or a saved message
// never touches the disk for its copy.
constexpr off_t MemoryCopyLimit = 16 << 20;
constexpr std::size_t ChunkBytes = 1 << 20;

// Reads exactly `size` bytes at `offset`; 0 or the errno (EIO for a file that shrank).
int readFully(int fd, char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t got = ::pread(fd, data, size, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return EIO;
        data += got;
        size -= static_cast<std::size_t>(got);
        offset += got;
    }
    return 0;
}

// An unnamed file in the temporary folder, gone when it is closed.
FileHandle createSpillFile() {
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR))
        return FileHandle(fd);
    // A file system without O_TMPFILE: a named file, unlinked at once.
    QByteArray pattern = folder + "/kesto-save-XXXXXX";
    const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(pattern.constData());
    return FileHandle(named);
}

// Copies `size` bytes between two files, from offset 0 of `from` to the offset of `to`.
int copyBytes(int from, int to, off_t size) {
    QByteArray chunk(static_cast<qsizetype>(ChunkBytes), Qt::Uninitialized);
    for (off_t done = 0; done < size;) {
        const auto part = static_cast<std::size_t>(std::min<off_t>(size - done, ChunkBytes));
        if (const int error = readFully(from, chunk.data(), part, done))
            return error;
        if (const int error = writeFully(to, chunk.constData(), part))
            return error;
        done += static_cast<off_t>(part);
    }
    return 0;
}

// What the file held before the save, to put back if the save fails part way.
class OldContents {
public:
    int copyFrom(int fd, off_t size) {
        m_size = size;
        if (size <= MemoryCopyLimit) {
            m_bytes.resize(static_cast<qsizetype>(size));
            return readFully(fd, m_bytes.data(), static_cast<std::size_t>(size), 0);
        }
        m_spill = createSpillFile();
        if (!m_spill.isOpen())
            return errno;
        return copyBytes(fd, m_spill.fd(), size);
    }

    void restoreTo(int fd) const {
        if (::lseek(fd, 0, SEEK_SET) != 0)
            return;
        const int error = m_spill.isOpen() ? copyBytes(m_spill.fd(), fd, m_size)
                                           : writeFully(fd, m_bytes.constData(),
                                                        static_cast<std::size_t>(m_bytes.size()));
        if (error == 0 && ::ftruncate(fd, m_size) == 0)
            ::fsync(fd);
    }

private:
    off_t m_size = 0;
    QByteArray m_bytes;
    FileHandle m_spill;
};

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

    OldContents old;
    if (const int error = old.copyFrom(file.fd(), status.st_size))
        throwIoError(error);

    // The new bytes go over the old ones before the file is cut to length, so that a failure
    // part way has changed only what the copy puts back.
    int error = ::lseek(file.fd(), 0, SEEK_SET) == 0 ? 0 : errno;
    if (error == 0)
        error = writeFully(file.fd(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (error == 0 && ::ftruncate(file.fd(), static_cast<off_t>(bytes.size())) != 0)
        error = errno;
    if (error == 0 && ::fsync(file.fd()) != 0)
        error = errno;
    if (error != 0) {
        old.restoreTo(file.fd());
        throwIoError(error);
    }
    if (const int closeError = file.close())
        throwIoError(closeError);
}

} // namespace kesto::saving
