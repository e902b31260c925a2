#pragma once
// The steps the two ways of saving share: an owned file descriptor, full-length writes, and
// the two kinds of failure a save reports.

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace kesto::saving {

// A file descriptor closed on every way out; close() reports what a final close found.
class FileHandle {
public:
    explicit FileHandle(int fd = -1) : m_fd(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle(FileHandle&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    ~FileHandle();
    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // 0, or the errno of a failed close.
    int close();

private:
    int m_fd;
};

// Writes all `size` bytes at the file's offset, however few each write() takes; 0 or the
// errno of the write that failed.
int writeFully(int fd, const char* data, std::size_t size);

// How a save reports a file it cannot create or open: the save commands of the windows name
// the path the user chose, a print to a file gives the I/O error text of the cause.
enum class CreateFailure { NamesThePath, IoErrorText };

// "ファイル %s を作成できません" with `path`, or the I/O error text of `errnoValue`.
[[noreturn]] void throwCannotCreate(const QString& path, CreateFailure report, int errnoValue);
// The I/O error text for an errno: the table's text, "I/O エラー (n)" for any other.
[[noreturn]] void throwIoError(int errnoValue);

} // namespace kesto::saving
