// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "EntryReader.h"

#include "Archive.h"
#include "FolderWalk.h"

#include <string>

// The reading pane's log is read while the user waits: its arena is made with the window.
EntryReader::EntryReader()
    : m_log(std::make_unique<kesto::Log>(kesto::makeReadyArenaAllocator())) {}

EntryReader::~EntryReader() = default;

bool EntryReader::FileState::sameAs(const FileState& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

std::optional<EntryReader::FileState> EntryReader::stateOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    FileState state;
    state.device = status.st_dev;
    state.inode = status.st_ino;
    state.size = status.st_size;
    state.modified = status.st_mtim;
    state.changed = status.st_ctim;
    return state;
}

void EntryReader::forget() {
    m_source.reset();
    m_complete = false;
    m_titlesRead = false;
    m_log->clear();
}

const kesto::Log& EntryReader::logThrough(const kesto::LogSource& source, int lastLine,
                                          std::optional<Listed> listed) {
    const std::optional<FileState> now = stateOf(source.file);
    // The title scan is most of a read: a file as the library listed it is read for its lines.
    const bool linesOnly = listed && !source.member && now &&
                           static_cast<std::uint64_t>(now->size) == listed->bytes &&
                           now->modified.tv_sec == listed->modified;
    const bool kept = m_source && *m_source == source && now && now->sameAs(m_state) &&
                      (m_complete || m_log->lineCount() > lastLine) && (m_titlesRead || linesOnly);
    if (kept)
        return *m_log;
    forget();
    read(source, lastLine, linesOnly);
    // A file that could not be looked at is read again next time: the read said what it could.
    if (now) {
        m_source = source;
        m_state = *now;
    }
    return *m_log;
}

void EntryReader::read(const kesto::LogSource& source, int lastLine, bool linesOnly) {
    // Stops before the next block once the line after the entry is stored: the lines are stored
    // as they are read.
    bool stopped = false;
    const auto enough = [&] {
        stopped = stopped || m_log->lineCount() > lastLine;
        return stopped;
    };
    m_titlesRead = !linesOnly;
    if (!source.member) {
        const auto readFile = [&](int fd, void* buffer, std::size_t count) -> ssize_t {
            return enough() ? 0 : ::read(fd, buffer, count);
        };
        if (linesOnly)
            m_log->loadLines(source.file, readFile);
        else
            m_log->load(source.file, {}, readFile);
        m_complete = !stopped;
        return;
    }
    // As a member is opened anywhere: its name never reaches a system call, and an archive
    // inside an archive is not entered.
    if (kesto::isUnsafeMemberName(*source.member))
        throw kesto::ArchiveError(std::string(kesto::archive_texts::UnsafeName));
    if (kesto::hasArchiveExtension(*source.member))
        throw kesto::ArchiveError(std::string(kesto::archive_texts::Nested));
    kesto::ArchiveReader reader(source.file);
    if (!reader.moveToNamed(*source.member))
        throw kesto::ArchiveError(std::string(kesto::archive_texts::MemberMissing));
    reader.loadMember(*m_log, {}, enough);
    m_complete = !stopped;
}
