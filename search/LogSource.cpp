// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LogSource.h"

#include "Archive.h"
#include "FolderWalk.h"

#include <unistd.h>

namespace kesto {

std::string LogSource::displayPath() const {
    if (!member)
        return file;
    return file + '/' + *member;
}

LoadResult loadLogSource(Log& log, const LogSource& source, const IndexCallbacks& callbacks,
                         const SourceRead& read) {
    if (!source.member) {
        if (!read.stop && !read.readFile)
            return log.load(source.file, callbacks);
        return log.load(
            source.file, callbacks, [&read](int fd, void* buffer, std::size_t count) -> ssize_t {
                if (read.stop && read.stop())
                    return 0;
                return read.readFile ? read.readFile(fd, buffer, count) : ::read(fd, buffer, count);
            });
    }
    // The name is only ever compared with the names the archive stores: it never reaches a
    // system call, whatever it holds.
    if (isUnsafeMemberName(*source.member))
        throw ArchiveError(std::string(archive_texts::UnsafeName));
    if (hasArchiveExtension(*source.member))
        throw ArchiveError(std::string(archive_texts::Nested));
    ArchiveReader reader(source.file, read.readFile);
    if (!reader.moveToNamed(*source.member))
        throw ArchiveError(std::string(archive_texts::MemberMissing));
    return reader.loadMember(log, callbacks, read.stop);
}

} // namespace kesto
