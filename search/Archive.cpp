// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Archive.h"

#include "Cp932.h"
#include "FolderWalk.h"
#include "IoError.h"

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <clocale>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kesto {

namespace {

constexpr std::size_t ReadBlockBytes = 256 * 1024;

// libarchive hands a member's name over converted into the charset of the thread's locale: a
// name marked UTF-8 from UTF-8, every other name from the header charset given as an option.
// With ISO-8859-1 as that charset and UTF-8 as the thread's, each stored byte of an unmarked
// name comes out as the character of the same number, so that the stored bytes can be taken
// back exactly (see storedName), while a name marked UTF-8 comes out as itself. Each call into
// libarchive therefore runs with a UTF-8 character type on this thread only, whatever the
// program's locale.
class Utf8NamesOnThisThread {
public:
    Utf8NamesOnThisThread() {
        if (m_utf8 != static_cast<locale_t>(nullptr))
            m_previous = ::uselocale(m_utf8);
    }
    ~Utf8NamesOnThisThread() {
        if (m_utf8 != static_cast<locale_t>(nullptr))
            ::uselocale(m_previous);
    }
    Utf8NamesOnThisThread(const Utf8NamesOnThisThread&) = delete;
    Utf8NamesOnThisThread& operator=(const Utf8NamesOnThisThread&) = delete;

private:
    static locale_t utf8Locale() {
        static const locale_t made =
            ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return made;
    }
    locale_t m_utf8 = utf8Locale();
    locale_t m_previous = LC_GLOBAL_LOCALE;
};

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

archive* newReader() {
    archive* reader = archive_read_new();
    if (!reader)
        throw IoError::fromErrno(ENOMEM);
    archive_read_support_format_zip(reader);
    archive_read_support_format_lha(reader);
    archive_read_set_options(reader, "hdrcharset=ISO-8859-1");
    return reader;
}

// The name as the archive stores it, from what libarchive made of it (see above): a name whose
// characters all lie below U+0100 was read byte for byte; any other was marked UTF-8.
std::string storedName(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
        } else if ((lead == 0xC2 || lead == 0xC3) && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[++i]);
            bytes += static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F));
        } else {
            return std::string(utf8);
        }
    }
    return bytes;
}

std::string entryName(archive_entry* entry) {
    if (const char* name = archive_entry_pathname(entry))
        return storedName(name);
    return {};
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 1;
        unsigned minimum = 0;
        unsigned code = lead;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        if (i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// The archive file, opened for reading; only a regular file is an archive.
int openRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw IoError::fromErrno(errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = errno;
        ::close(fd);
        throw IoError(S_ISREG(status.st_mode) ? ioCodeFromErrno(error) : 5);
    }
    return fd;
}

void listInto(ArchiveListing& listing, archive* reader) {
    archive_entry* entry = nullptr;
    for (std::size_t ordinal = 0;; ++ordinal) {
        const int status = archive_read_next_header(reader, &entry);
        if (status == ARCHIVE_EOF)
            return;
        if (status < ARCHIVE_WARN) {
            listing.failure =
                std::string(ordinal == 0 ? archive_texts::Unreadable : archive_texts::Broken);
            return;
        }
        if (archive_entry_filetype(entry) != AE_IFREG)
            continue;
        std::string name = entryName(entry);
        const bool isArchive = hasArchiveExtension(name);
        if (!isArchive && !hasLogExtension(name))
            continue;
        ArchiveMember member;
        member.ordinal = ordinal;
        member.bytes = archive_entry_size_is_set(entry)
                           ? static_cast<std::uint64_t>(archive_entry_size(entry))
                           : 0;
        member.modified = archive_entry_mtime(entry);
        if (isUnsafeMemberName(name))
            member.problem = std::string(archive_texts::UnsafeName);
        else if (isArchive)
            member.problem = std::string(archive_texts::Nested);
        else if (archive_entry_is_encrypted(entry))
            member.problem = std::string(archive_texts::Encrypted);
        member.name = std::move(name);
        listing.members.push_back(std::move(member));
    }
}

} // namespace

bool isUnsafeMemberName(std::string_view name) {
    // A backslash is looked at only where it cannot be the second byte of a character: first,
    // or after "..".
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return true;
    // A drive letter ("C:") is absolute where the archive was made.
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return true;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find('/', start);
        const std::string_view part = name.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == ".." || part.starts_with("..\\"))
            return true;
        if (end == std::string_view::npos)
            return false;
        start = end + 1;
    }
}

QString memberNameText(std::string_view name) {
    if (isValidUtf8(name))
        return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    return decodeCp932(name, ControlBytes::Visible);
}

std::string memberNameUtf8(std::string_view name) {
    if (isValidUtf8(name))
        return std::string(name);
    return decodeCp932(name, ControlBytes::Keep).toStdString();
}

ArchiveListing listArchive(const std::string& path) {
    const Utf8NamesOnThisThread names;
    Descriptor file;
    file.fd = openRegularFile(path);
    ArchiveListing listing;
    archive* reader = newReader();
    if (archive_read_open_fd(reader, file.fd, ReadBlockBytes) != ARCHIVE_OK)
        listing.failure = std::string(archive_texts::Unreadable);
    else
        listInto(listing, reader);
    archive_read_free(reader);
    return listing;
}

ArchiveListing listArchiveBytes(std::string_view bytes) {
    const Utf8NamesOnThisThread names;
    ArchiveListing listing;
    archive* reader = newReader();
    if (archive_read_open_memory(reader, bytes.data(), bytes.size()) != ARCHIVE_OK)
        listing.failure = std::string(archive_texts::Unreadable);
    else
        listInto(listing, reader);
    archive_read_free(reader);
    return listing;
}

ArchiveReader::ArchiveReader() = default;

ArchiveReader::ArchiveReader(const std::string& path, ReadFile readFile)
    : m_readFile(std::move(readFile)), m_path(path) {
    m_fd = openRegularFile(path);
    if (!m_readFile) {
        open(
            [this](archive* reader) { return archive_read_open_fd(reader, m_fd, ReadBlockBytes); });
        return;
    }
    // The same as archive_read_open_fd, with the reads through m_readFile: seeking (the zip
    // reader looks for the central directory at the end) and skipping stay the system's.
    m_block = std::make_unique<char[]>(ReadBlockBytes);
    open([this](archive* reader) {
        archive_read_set_callback_data(reader, this);
        archive_read_set_read_callback(
            reader, [](archive* opened, void* data, const void** buffer) -> la_ssize_t {
                auto* self = static_cast<ArchiveReader*>(data);
                for (;;) {
                    const ssize_t got =
                        self->m_readFile(self->m_fd, self->m_block.get(), ReadBlockBytes);
                    if (got < 0 && errno == EINTR)
                        continue;
                    if (got < 0)
                        archive_set_error(opened, errno, "read");
                    *buffer = self->m_block.get();
                    return got;
                }
            });
        archive_read_set_seek_callback(
            reader, [](archive*, void* data, la_int64_t offset, int whence) -> la_int64_t {
                return ::lseek(static_cast<ArchiveReader*>(data)->m_fd, offset, whence);
            });
        archive_read_set_skip_callback(
            reader, [](archive*, void* data, la_int64_t request) -> la_int64_t {
                if (::lseek(static_cast<ArchiveReader*>(data)->m_fd, request, SEEK_CUR) < 0)
                    return 0; // read through instead
                return request;
            });
        return archive_read_open1(reader);
    });
}

std::unique_ptr<ArchiveReader> ArchiveReader::fromBytes(std::string_view bytes) {
    std::unique_ptr<ArchiveReader> reader(new ArchiveReader());
    reader->open([bytes](archive* opened) {
        return archive_read_open_memory(opened, bytes.data(), bytes.size());
    });
    return reader;
}

void ArchiveReader::open(const std::function<int(archive*)>& openIt) {
    const Utf8NamesOnThisThread names;
    m_archive = newReader();
    if (openIt(m_archive) != ARCHIVE_OK) {
        archive_read_free(m_archive);
        m_archive = nullptr;
        throw ArchiveError(std::string(archive_texts::Unreadable));
    }
}

ArchiveReader::~ArchiveReader() {
    if (m_archive)
        archive_read_free(m_archive);
    if (m_fd >= 0)
        ::close(m_fd);
}

void ArchiveReader::moveTo(std::size_t ordinal, std::string_view name) {
    const Utf8NamesOnThisThread names;
    archive_entry* entry = nullptr;
    while (m_next <= ordinal) {
        m_atMember = false;
        const int status = archive_read_next_header(m_archive, &entry);
        if (status == ARCHIVE_EOF)
            throw ArchiveError(std::string(archive_texts::MemberMissing));
        if (status < ARCHIVE_WARN)
            throw ArchiveError(std::string(archive_texts::Broken));
        ++m_next;
    }
    if (entryName(entry) != name || archive_entry_filetype(entry) != AE_IFREG)
        throw ArchiveError(std::string(archive_texts::MemberMissing));
    m_encrypted = archive_entry_is_encrypted(entry) != 0;
    m_atMember = true;
}

bool ArchiveReader::moveToNamed(std::string_view name) {
    const Utf8NamesOnThisThread names;
    archive_entry* entry = nullptr;
    for (;;) {
        m_atMember = false;
        const int status = archive_read_next_header(m_archive, &entry);
        if (status == ARCHIVE_EOF)
            return false;
        if (status < ARCHIVE_WARN)
            throw ArchiveError(std::string(archive_texts::Broken));
        ++m_next;
        if (archive_entry_filetype(entry) == AE_IFREG && entryName(entry) == name) {
            m_encrypted = archive_entry_is_encrypted(entry) != 0;
            m_atMember = true;
            return true;
        }
    }
}

LoadResult ArchiveReader::loadMember(Log& log, const IndexCallbacks& callbacks,
                                     const std::function<bool()>& stop) {
    if (!m_atMember)
        throw ArchiveError(std::string(archive_texts::MemberMissing));
    m_atMember = false;
    if (m_encrypted)
        throw ArchiveError(std::string(archive_texts::Encrypted));
    std::uint64_t total = 0;
    bool capped = false;
    bool failed = false;
    const ReadBytes read = [&](void* buffer, std::size_t count) -> ssize_t {
        if (stop && stop())
            return 0;
        if (total >= MaxMemberBytes) {
            capped = true;
            return 0;
        }
        count = static_cast<std::size_t>(std::min<std::uint64_t>(count, MaxMemberBytes - total));
        const la_ssize_t got = archive_read_data(m_archive, buffer, count);
        if (got < 0) {
            failed = true;
            errno = EIO;
            return -1;
        }
        total += static_cast<std::uint64_t>(got);
        return static_cast<ssize_t>(got);
    };
    // The line-table notice comes from the log when its lines run out first; when the byte cap
    // comes first, it is said here, once, after the load.
    bool noticeShown = false;
    IndexCallbacks watched = callbacks;
    watched.showNotice = [&](std::string_view text) {
        if (text == LineTableFullNotice)
            noticeShown = true;
        if (callbacks.showNotice)
            callbacks.showNotice(text);
    };
    LoadResult result;
    try {
        result = log.loadFrom(read, watched);
    } catch (const IoError&) {
        if (failed)
            throw ArchiveError(std::string(archive_texts::MemberBroken));
        throw;
    }
    if (capped) {
        // A member exactly as large as the cap is whole; one with a byte past it is cut.
        char probe = 0;
        if (archive_read_data(m_archive, &probe, 1) != 0) {
            result.linesCut = true;
            if (!noticeShown && callbacks.showNotice)
                callbacks.showNotice(LineTableFullNotice);
        }
    }
    return result;
}

std::string ArchiveReader::memberBytes(std::uint64_t limit, const std::function<bool()>& stop) {
    if (!m_atMember)
        throw ArchiveError(std::string(archive_texts::MemberMissing));
    m_atMember = false;
    if (m_encrypted)
        throw ArchiveError(std::string(archive_texts::Encrypted));
    std::string bytes;
    char block[65536];
    for (;;) {
        // A member of tens of megabytes inflates for a good part of a second: a stop is
        // looked at between blocks, as a log's read does.
        if (stop && stop())
            return bytes;
        const la_ssize_t got = archive_read_data(m_archive, block, sizeof block);
        if (got < 0)
            throw ArchiveError(std::string(archive_texts::MemberBroken));
        if (got == 0)
            return bytes;
        if (bytes.size() + static_cast<std::uint64_t>(got) > limit)
            throw ArchiveError(std::string(archive_texts::MemberTooLarge));
        bytes.append(block, static_cast<std::size_t>(got));
    }
}

} // namespace kesto
