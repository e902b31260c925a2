// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// .zip and .lzh archives read in place through libarchive: what they hold, and one member's
// bytes fed to a log. Nothing is ever unpacked to disk, and a member's name is never used as
// a path: it is kept as the bytes the archive stores and decoded only to be shown.

#include "ArchiveError.h"
#include "Log.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

struct archive;

namespace kesto {

// The most bytes read from one member: past them the member is cut as a log past its last
// line is, so that a member that inflates without end cannot hold a worker for long.
constexpr std::uint64_t MaxMemberBytes = 64ull * 1024 * 1024;

// The program's texts for what can go wrong with an archive (UTF-8).
namespace archive_texts {
inline constexpr std::string_view Unreadable =
    "書庫を読めません（壊れているか、ZIP・LZH の書庫ではありません）";
inline constexpr std::string_view Broken = "書庫が壊れているか、途中で切れています";
inline constexpr std::string_view Encrypted = "暗号化されたメンバーは読めません";
inline constexpr std::string_view UnsafeName =
    "メンバー名に「../」か絶対パスが含まれているため読みません";
inline constexpr std::string_view Nested = "書庫の中の書庫は開きません";
inline constexpr std::string_view MemberBroken = "メンバーを展開できません（書庫が壊れています）";
inline constexpr std::string_view MemberMissing = "書庫にこのメンバーが見つかりません";
inline constexpr std::string_view MemberTooLarge = "メンバーが大きすぎて書き出せません";
} // namespace archive_texts

struct ArchiveMember {
    std::string name;                   // as stored
    std::size_t ordinal = 0;            // its place among all the archive's entries, from 0
    std::uint64_t bytes = 0;            // its size unpacked, as the archive states it
    std::int64_t modified = 0;          // seconds since the epoch
    std::optional<std::string> problem; // why it is not read (UTF-8), when it is not
};

struct ArchiveListing {
    // The members that count as logs (names ending in .LOG or .TXT in any case) and those that
    // look like archives of their own, in stored order.
    std::vector<ArchiveMember> members;
    std::optional<std::string> failure; // why the listing stopped early (UTF-8)
};

// What the archive at `path` holds. Throws IoError when the file cannot be opened.
ArchiveListing listArchive(const std::string& path);
// The same for an archive held in memory.
ArchiveListing listArchiveBytes(std::string_view bytes);

// The name as shown: a name that is valid UTF-8 as it is (archives mark such names, and a
// code page 932 name of the time is hardly ever valid UTF-8), any other decoded as code page
// 932, control bytes as visible symbols, so that a name stays one line on screen.
QString memberNameText(std::string_view name);
// The same in UTF-8 bytes for the command line, control bytes kept for its own escapes.
std::string memberNameUtf8(std::string_view name);
// Whether a name would lead out of the folder it is unpacked to: "..", or an absolute path.
bool isUnsafeMemberName(std::string_view name);

// Reads like read(2) from an open file.
using ReadFile = std::function<ssize_t(int fd, void* buffer, std::size_t count)>;

// One archive open for reading, walked forward member by member. Used by one thread at a time.
class ArchiveReader {
public:
    // Throws IoError when the file cannot be opened, ArchiveError when it is no archive. The
    // archive's bytes come through `readFile` when one is given (a test slows the read down),
    // else through read(2).
    explicit ArchiveReader(const std::string& path, ReadFile readFile = {});
    // An archive held in memory; `bytes` must outlive the reader.
    static std::unique_ptr<ArchiveReader> fromBytes(std::string_view bytes);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    const std::string& path() const { return m_path; }
    // The ordinal of the next entry the reader can move to.
    std::size_t nextOrdinal() const { return m_next; }

    // Moves to entry `ordinal` (at least nextOrdinal()) and checks that it is named `name`.
    // Throws ArchiveError when the archive breaks before it or the name differs.
    void moveTo(std::size_t ordinal, std::string_view name);
    // Moves to the first regular entry from nextOrdinal() on named `name`; false when none is.
    bool moveToNamed(std::string_view name);

    // Reads the entry moved to into `log`, at most MaxMemberBytes of it; `stop` ends the read
    // early (the log is then incomplete). Throws ArchiveError when its data cannot be read.
    LoadResult loadMember(Log& log, const IndexCallbacks& callbacks,
                          const std::function<bool()>& stop = {});

    // The bytes of the entry moved to, at most `limit` of them (an export copies a member
    // byte for byte); `stop` ends the read early (the bytes are then incomplete). Throws
    // ArchiveError when its data cannot be read.
    std::string memberBytes(std::uint64_t limit = MaxMemberBytes,
                            const std::function<bool()>& stop = {});

private:
    ArchiveReader();
    void open(const std::function<int(archive*)>& openIt);
    struct archive* m_archive = nullptr;
    int m_fd = -1; // closed with the reader
    ReadFile m_readFile;
    std::unique_ptr<char[]> m_block; // what m_readFile reads into
    std::string m_path;
    std::size_t m_next = 0;
    bool m_atMember = false;
    bool m_encrypted = false;
};

} // namespace kesto
