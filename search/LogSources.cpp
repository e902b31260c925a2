// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LogSources.h"

#include "IoError.h"

#include <cerrno>
#include <unistd.h>

namespace kesto {

// Turns searched paths into a flat list of logs, then loads them one at a time. Listing replaces
// each archive with its members, recording their ordinals; a member that has a problem stays in
// the list and fails only when loaded. The reader uses those ordinals to decide whether its open
// archive can move forward or must be reopened.
FoundLogs collectLogSources(const std::vector<std::string>& paths,
                            const std::function<bool()>& stop, const std::atomic<bool>* cancel) {
    SearchFiles files = collectSearchFiles(paths, cancel);
    FoundLogs found;
    found.failures = std::move(files.failures);
    found.cancelled = files.cancelled;
    found.logs.reserve(files.files.size());
    for (std::string& path : files.files) {
        if (!hasArchiveExtension(path)) {
            found.logs.push_back({LogSource{std::move(path), std::nullopt}, 0, 0, 0, std::nullopt});
            continue;
        }
        // A stop here keeps the logs found so far and leaves `cancelled` as the walk set it.
        if (stop && stop())
            break;
        ArchiveListing listing;
        try {
            listing = listArchive(path);
        } catch (const std::exception& failure) {
            found.failures.push_back({path, failure.what()});
            continue;
        }
        for (ArchiveMember& member : listing.members)
            found.logs.push_back({LogSource{path, std::move(member.name)}, member.ordinal,
                                  member.bytes, member.modified, std::move(member.problem)});
        // An archive can give both members and a failure, so its listed members stay.
        if (listing.failure)
            found.failures.push_back({path, *listing.failure});
    }
    return found;
}

LogSourceReader::LogSourceReader() = default;
LogSourceReader::~LogSourceReader() = default;

LoadResult LogSourceReader::load(Log& log, const FoundLog& found, const IndexCallbacks& callbacks,
                                 const std::function<bool()>& stop) {
    if (found.problem)
        throw ArchiveError(*found.problem);
    if (!found.source.member) {
        if (!stop)
            return log.load(found.source.file, callbacks);
        return log.load(found.source.file, callbacks,
                        [&stop](int fd, void* buffer, std::size_t count) -> ssize_t {
                            // Returning 0 looks like the end of the file, so the load ends
                            // normally and the caller must check `stop` itself.
                            return stop() ? 0 : ::read(fd, buffer, count);
                        });
    }
    // The reader only goes forward: with nextOrdinal() at 5, member 7 is reached from here, but
    // member 3 needs a fresh reader.
    if (!m_archive || m_archive->path() != found.source.file ||
        m_archive->nextOrdinal() > found.ordinal) {
        m_archive.reset();
        m_archive = std::make_unique<ArchiveReader>(found.source.file);
    }
    try {
        m_archive->moveTo(found.ordinal, *found.source.member);
        return m_archive->loadMember(log, callbacks, stop);
    } catch (...) {
        m_archive.reset(); // after a failure the reader's place is not known
        throw;
    }
}

} // namespace kesto
