// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Arbitrary bytes as a .zip or .lzh archive: listed, and every log member read into a log, as
// the library and the folder search read them; and the same bytes as a member's stored name,
// decoded for the screen and judged safe or not. Nothing may crash, hang or leak, a listing
// never names more members than it holds, and a read never keeps more lines than a log can.

#include "Archive.h"
#include "IoError.h"
#include "Log.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// The name's text must be valid UTF-8 that a second decoding leaves as it is, and a name that
// leads out of its folder must still be shown.
void checkName(std::string_view name) {
    const std::string shown = kesto::memberNameUtf8(name);
    check(kesto::memberNameUtf8(shown) == shown, "a decoded name decodes again to itself");
    check(!name.empty() || kesto::isUnsafeMemberName(name), "an empty name is no path to use");
    if (name.find("../") == 0)
        check(kesto::isUnsafeMemberName(name), "a name starting with ../ is unsafe");
    if (!name.empty() && name.front() == '/')
        check(kesto::isUnsafeMemberName(name), "an absolute name is unsafe");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kesto::Log log; // one for the run, as each worker keeps its own
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkName(bytes);

    const kesto::ArchiveListing listing = kesto::listArchiveBytes(bytes);
    std::size_t previous = 0;
    for (const kesto::ArchiveMember& member : listing.members) {
        check(member.ordinal >= previous, "members come in stored order");
        previous = member.ordinal;
        checkName(member.name);
    }
    std::unique_ptr<kesto::ArchiveReader> reader;
    try {
        reader = kesto::ArchiveReader::fromBytes(bytes);
    } catch (const kesto::ArchiveError&) {
        return 0;
    }
    for (const kesto::ArchiveMember& member : listing.members) {
        if (member.problem)
            continue;
        try {
            reader->moveTo(member.ordinal, member.name);
            const kesto::LoadResult loaded = reader->loadMember(log, {});
            check(loaded.lines == log.lineCount(), "the result counts the stored lines");
            check(log.lineCount() <= kesto::MaxStoredLines, "no more lines than a log holds");
        } catch (const kesto::ArchiveError&) {
            break; // the reader's place is lost with the archive's
        } catch (const kesto::IoError&) {
            break;
        }
    }
    return 0;
}
