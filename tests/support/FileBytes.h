// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A file's whole bytes, read and written the plain way, for checking what the program wrote
// and for preparing the files it reads. The suites without Qt use the std::string forms; the
// Qt forms (QString paths, QByteArray bytes) are the same functions underneath.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

#ifdef QT_CORE_LIB
#include <QByteArray>
#include <QFile>
#include <QString>
#endif

namespace kesto::testing {

namespace detail {

// Nothing when `path` is no regular file or cannot be read: a device such as /dev/full, or a
// fifo, would never end.
inline std::optional<std::string> regularFileBytes(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // A read that fails part way (ESRCH from a thread's /proc entry that went with the thread)
    // is thrown by the stream buffer itself, whatever the stream's exception mask says.
    try {
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad())
            return std::nullopt;
        return bytes;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace detail

// The bytes of the file at `path`. A file that cannot be read fails the test (a missing file
// must not pass for an empty one); check for absence on its own where that is the point.
inline std::string fileBytes(const std::string& path) {
    std::optional<std::string> bytes = detail::regularFileBytes(path);
    if (!bytes) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    return *std::move(bytes);
}

// The bytes of the file at `path`, or nothing when there is no such file, it cannot be read or
// is no regular file: for what may rightly be absent, such as a program's output sent to a
// device, or a thread's entry under /proc that went with the thread.
inline std::string fileBytesOrEmpty(const std::string& path) {
    return detail::regularFileBytes(path).value_or(std::string());
}

// Makes the file at `path` (and the folders to it) hold exactly `bytes` and returns `path`; a
// file that cannot be written fails the test.
inline std::string writeFileBytes(const std::string& path, std::string_view bytes) {
    std::error_code ignored;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        ADD_FAILURE() << "cannot write " << path;
    return path;
}

#ifdef QT_CORE_LIB

inline QByteArray fileBytes(const QString& path) {
    return QByteArray::fromStdString(fileBytes(QFile::encodeName(path).toStdString()));
}

inline QByteArray fileBytesOrEmpty(const QString& path) {
    return QByteArray::fromStdString(fileBytesOrEmpty(QFile::encodeName(path).toStdString()));
}

inline QString writeFileBytes(const QString& path, const QByteArray& bytes) {
    writeFileBytes(QFile::encodeName(path).toStdString(),
                   std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return path;
}

#endif

} // namespace kesto::testing
