// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The extended attributes a file carries beyond its mode and owner: a POSIX ACL
// (system.posix_acl_access), user.* attributes (a browser's origin of a download), trusted.*
// ones. Security labels are left out: the policy gives a new file in the same folder its own.

#include <QByteArray>
#include <optional>
#include <vector>

namespace kesto::saving {

struct FileAttribute {
    QByteArray name;
    QByteArray value;
};
using FileAttributes = std::vector<FileAttribute>;

// The attributes of the open file `fd`, sorted by name; none on a file system without any;
// nullopt when they cannot be read.
std::optional<FileAttributes> attributesOf(int fd);
// The same for the file at `path` (not following a symbolic link there).
std::optional<FileAttributes> attributesAt(const QByteArray& path);

// Makes the attributes of `fd` exactly `wanted`: removes what `fd` has beyond them (an ACL a
// folder's default ACL gave a new file) and sets each of them. False where it cannot.
bool giveAttributes(int fd, const FileAttributes& wanted);

bool operator==(const FileAttribute& a, const FileAttribute& b);

} // namespace kesto::saving
