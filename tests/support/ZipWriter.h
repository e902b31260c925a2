// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// ZIP archives made at test time with libarchive's writer: member names given as the bytes to
// store (unmarked, as the archivers of the time wrote them), deflated or stored, optionally
// encrypted. The suites that use it link libarchive.

#include <archive.h>
#include <archive_entry.h>
#include <clocale>
#include <ctime>
#include <locale.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kesto::testing {

struct ZipMember {
    std::string name; // stored bytes
    std::string bytes;
    std::time_t modified = 662'000'000; // 1990-12-24 00:53:20 UTC
};

struct ZipForm {
    bool stored = false;    // deflate otherwise
    bool encrypted = false; // every member, with the traditional ZIP cipher
};

// Writes `members` to a new ZIP at `path`.
inline void writeZip(const std::string& path, const std::vector<ZipMember>& members,
                     ZipForm form = {}) {
    // Under a UTF-8 locale the writer would mark non-ASCII names as UTF-8: write under "C".
    const locale_t plain = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = ::uselocale(plain);
    archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_set_options(writer,
                              form.stored ? "zip:compression=store" : "zip:compression=deflate");
    if (form.encrypted) {
        archive_write_set_options(writer, "zip:encryption=zipcrypt");
        archive_write_set_passphrase(writer, "secret");
    }
    if (archive_write_open_filename(writer, path.c_str()) != ARCHIVE_OK)
        throw std::runtime_error("cannot write " + path);
    for (const ZipMember& member : members) {
        archive_entry* entry = archive_entry_new();
        archive_entry_copy_pathname(entry, member.name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, static_cast<la_int64_t>(member.bytes.size()));
        archive_entry_set_mtime(entry, member.modified, 0);
        if (archive_write_header(writer, entry) != ARCHIVE_OK)
            throw std::runtime_error(archive_error_string(writer));
        for (std::size_t at = 0; at < member.bytes.size();) {
            const la_ssize_t wrote =
                archive_write_data(writer, member.bytes.data() + at, member.bytes.size() - at);
            if (wrote <= 0)
                throw std::runtime_error(archive_error_string(writer));
            at += static_cast<std::size_t>(wrote);
        }
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    ::uselocale(previous);
    ::freelocale(plain);
}

} // namespace kesto::testing
