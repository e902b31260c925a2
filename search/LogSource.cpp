// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LogSource.h"

#include "Archive.h"
#include "FolderWalk.h"

namespace kesto {

std::string LogSource::displayPath() const {
    if (!member)
        return file;
    return file + '/' + *member;
}

LoadResult loadLogSource(Log& log, const LogSource& source, const IndexCallbacks& callbacks) {
    if (!source.member)
        return log.load(source.file, callbacks);
    // The name is only ever compared with the names the archive stores: it never reaches a
    // system call, whatever it holds.
    if (isUnsafeMemberName(*source.member))
        throw ArchiveError(std::string(archive_texts::UnsafeName));
    if (hasArchiveExtension(*source.member))
        throw ArchiveError(std::string(archive_texts::Nested));
    ArchiveReader reader(source.file);
    if (!reader.moveToNamed(*source.member))
        throw ArchiveError(std::string(archive_texts::MemberMissing));
    return reader.loadMember(log, callbacks);
}

} // namespace kesto
