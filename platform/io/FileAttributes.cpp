// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FileAttributes.h"

#include <QList>
#include <algorithm>
#include <cerrno>
#include <sys/xattr.h>

namespace kesto::saving {
namespace {

// Reads the extended attributes of a file and makes an open file carry a given set of them.
// attributesOf() and attributesAt() wrap a descriptor or a path in a Source, from which
// readAttributes() lists the names and then fetches each value. giveAttributes() lists the
// target's names in the same way, removes the unwanted ones and sets the rest. Names beginning
// with "security." are left out of every listing, so they are neither reported nor removed.
bool kept(const QByteArray& name) {
    return !name.isEmpty() && !name.startsWith("security.");
}

// Where attributes are read: an open file, or a path (which needs no read permission).
struct Source {
    int fd;
    const char* path;
    // A path that is set wins over the descriptor. The "l" calls do not follow a symbolic link at
    // its end but read the link's own attributes.
    ssize_t list(char* names, size_t size) const {
        return path ? ::llistxattr(path, names, size) : ::flistxattr(fd, names, size);
    }
    ssize_t get(const char* name, void* value, size_t size) const {
        return path ? ::lgetxattr(path, name, value, size) : ::fgetxattr(fd, name, value, size);
    }
};

// The names `source` has, or nullopt. A list that grows between the two calls is read again.
std::optional<std::vector<QByteArray>> namesOf(const Source& source) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A size of 0 asks only how much room the names need.
        const ssize_t size = source.list(nullptr, 0);
        // A file system without attributes counts as a file that has none, not as a failure.
        if (size < 0)
            return errno == ENOTSUP ? std::optional(std::vector<QByteArray>{}) : std::nullopt;
        QByteArray list(size, Qt::Uninitialized);
        const ssize_t got = source.list(list.data(), static_cast<size_t>(size));
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return std::nullopt;
        std::vector<QByteArray> names;
        // Each name ends in a zero byte, so the split leaves an empty piece at the end, which
        // kept() drops.
        for (const QByteArray& name : list.left(got).split('\0'))
            if (kept(name))
                names.push_back(name);
        // The system promises no order; sorted, equal sets of names come out as equal lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    return std::nullopt;
}

std::optional<QByteArray> valueOf(const Source& source, const QByteArray& name) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const ssize_t size = source.get(name.constData(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t got = source.get(name.constData(), value.data(), static_cast<size_t>(size));
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return std::nullopt;
        // The value may have shrunk since its size was asked, so the unused tail is cut off.
        value.truncate(got);
        return value;
    }
    return std::nullopt;
}

std::optional<FileAttributes> readAttributes(const Source& source) {
    const std::optional<std::vector<QByteArray>> names = namesOf(source);
    if (!names)
        return std::nullopt;
    FileAttributes attributes;
    for (const QByteArray& name : *names) {
        std::optional<QByteArray> value = valueOf(source, name);
        // One value that cannot be read, perhaps because it was removed after the listing, fails
        // the whole reading, so no incomplete set is returned.
        if (!value)
            return std::nullopt;
        attributes.push_back({name, *value});
    }
    return attributes;
}

} // namespace

bool operator==(const FileAttribute& a, const FileAttribute& b) {
    return a.name == b.name && a.value == b.value;
}

std::optional<FileAttributes> attributesOf(int fd) {
    return readAttributes(Source{fd, nullptr});
}

std::optional<FileAttributes> attributesAt(const QByteArray& path) {
    return readAttributes(Source{-1, path.constData()});
}

// A false return can leave the file partly changed, as steps already done are not undone.
bool giveAttributes(int fd, const FileAttributes& wanted) {
    const std::optional<std::vector<QByteArray>> present = namesOf(Source{fd, nullptr});
    if (!present)
        return false;
    for (const QByteArray& name : *present) {
        const bool isWanted = std::any_of(wanted.begin(), wanted.end(),
                                          [&](const auto& a) { return a.name == name; });
        if (!isWanted && ::fremovexattr(fd, name.constData()) != 0)
            return false;
    }
    // Flags of 0 create the attribute or replace its value, so it does not matter whether the file
    // had it.
    for (const FileAttribute& attribute : wanted)
        if (::fsetxattr(fd, attribute.name.constData(), attribute.value.constData(),
                        static_cast<size_t>(attribute.value.size()), 0) != 0)
            return false;
    return true;
}

} // namespace kesto::saving
