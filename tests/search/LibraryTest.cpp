// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The library over real folders and archives: the walk into .zip and .lzh, what bad archives
// leave in the log rows, entries with their kinds and dates, the byte cap, cancel.

#include "Library.h"

#include "Archive.h"
#include "DisplayText.h"
#include "IoError.h"
#include "LogSources.h"
#include "LogTestSupport.h"
#include "RunProgram.h"
#include "SearchRun.h"
#include "ZipWriter.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace kesto {
namespace {

using testing::Recorder;
using testing::TempDir;
using testing::ZipMember;
namespace fs = std::filesystem;
namespace texts = archive_texts;

// Reads archives through readLibrary, loadLogSource and runSearch, and compares what comes back
// with plain logs or with fixed rows. Most tests go through readAll, which gathers the callbacks
// of one run into a Read; makeFolder builds the tree that both the walk test and the search test
// use. Trouble arrives in two ways: a bad member is a log row carrying a failure, while an archive
// that cannot be listed to its end is a walk failure. One archive can cause both. The committed
// archives lie in a folder named by the build.
const std::string DataDir = KESTO_ARCHIVE_DATA_DIR;

// 九一年一月.LOG, 九一年二月.TXT, 九一年三月.LOG in code page 932
const std::string January = "\x8b\xe3\x88\xea\x94\x4e\x88\xea\x8c\x8e.LOG";
const std::string February = "\x8b\xe3\x88\xea\x94\x4e\x93\xf1\x8c\x8e.TXT";
const std::string March = "\x8b\xe3\x88\xea\x94\x4e\x8e\x4f\x8c\x8e.LOG";

// A small log of three entries: the login line, a post dated 91/03/02, the logout.
const std::string MarchLog = " PCVAN\r\n"
                             "#1/1 SIG 91/03/02 10:00\r\n"
                             "\r\n"
                             "subject\r\n"
                             "LOG OUT\r\n";

// What one run handed out, in the order it came. Each walk failure is a path with its text, and
// started is the number of logs announced, to be compared with the rows that really followed.
struct Read {
    std::vector<LibraryLog> logs;
    std::vector<std::pair<std::string, std::string>> walkFailures;
    std::size_t started = 0;
};

// The callbacks fill a local object without a lock, so this relies on readLibrary running them one
// at a time and on none coming after it has returned.
Read readAll(const std::vector<std::string>& paths, unsigned workers = 0) {
    Read read;
    LibraryCallbacks callbacks;
    callbacks.started = [&](std::size_t logs) { read.started = logs; };
    callbacks.walkFailed = [&](const std::string& path, const std::string& text) {
        read.walkFailures.emplace_back(path, text);
    };
    callbacks.logDone = [&](LibraryLog&& log) { read.logs.push_back(std::move(log)); };
    const std::atomic<bool> cancel{false};
    readLibrary(paths, callbacks, cancel, workers);
    return read;
}

// The folder of the archive tests: a plain log, the committed LZH archives and ZIPs made here.
//   logs/A.LOG                  plain
//   logs/TSUSHIN.LZH            九一年一月.LOG (-lh5-), 九一年二月.TXT, ../ESCAPE.LOG, INNER.LZH
//   logs/sub/BROKEN.LZH         cut in the middle of its first member
//   logs/sub/MIXED.zip          九一年三月.LOG, /ABS.LOG, INNER.ZIP, notes.dat (no log),
//                               a/b/DEEP.txt
//   logs/sub/SECRET.zip         SECRET.LOG, encrypted
//   logs/sub/garbage.ZIP        no archive at all
std::string makeFolder(const TempDir& dir) {
    const std::string root = dir.path("logs");
    fs::create_directories(root + "/sub");
    dir.write("logs/A.LOG", MarchLog);
    fs::copy_file(DataDir + "/TSUSHIN.LZH", root + "/TSUSHIN.LZH");
    fs::copy_file(DataDir + "/BROKEN.LZH", root + "/sub/BROKEN.LZH");
    // Written to disk only to get its bytes for the member of MIXED.zip. It has to be removed
    // again below, or the walk would find it as an archive of its own and add a row.
    testing::writeZip(root + "/sub/INNER.ZIP", {{"INNER.LOG", MarchLog}});
    testing::writeZip(root + "/sub/MIXED.zip",
                      {{March, MarchLog},
                       {"/ABS.LOG", MarchLog},
                       {"INNER.ZIP", testing::fileBytes(root + "/sub/INNER.ZIP")},
                       {"notes.dat", MarchLog},
                       {"a/b/DEEP.txt", MarchLog}});
    fs::remove(root + "/sub/INNER.ZIP");
    testing::writeZip(root + "/sub/SECRET.zip", {{"SECRET.LOG", MarchLog}}, {false, true});
    // The first four bytes are the signature of a ZIP's local header, so a look at the start of
    // the file is not enough to turn it away.
    dir.write("logs/sub/garbage.ZIP", "PK\x03\x04 this is not an archive at all");
    return root;
}

TEST(Library, WalksFoldersAndArchivesAndListsEveryBadMemberWithItsReason) {
    TempDir dir;
    const std::string root = makeFolder(dir);
    const Read read = readAll({root});

    // No member means a plain file, no failure means the log was read; a row with a failure has 0
    // lines.
    struct Expected {
        std::string file;
        std::optional<std::string> member;
        std::optional<std::string_view> failure;
        int lines;
    };
    const std::string lzh = root + "/TSUSHIN.LZH";
    const std::string broken = root + "/sub/BROKEN.LZH";
    const std::string zip = root + "/sub/MIXED.zip";
    // Files come in byte order, capitals first, so A.LOG and TSUSHIN.LZH precede sub. Members keep
    // the order in which they are stored: March's name starts with byte 8B and would sort after
    // "/ABS.LOG". notes.dat gets no row, not even a failed one.
    const std::vector<Expected> expected = {
        {root + "/A.LOG", std::nullopt, std::nullopt, 5},
        {lzh, January, std::nullopt, 9},
        {lzh, February, std::nullopt, 4},
        {lzh, "../ESCAPE.LOG", texts::UnsafeName, 0},
        {lzh, "INNER.LZH", texts::Nested, 0},
        {broken, January, texts::MemberBroken, 0},
        {zip, March, std::nullopt, 5},
        {zip, "/ABS.LOG", texts::UnsafeName, 0},
        {zip, "INNER.ZIP", texts::Nested, 0},
        {zip, "a/b/DEEP.txt", std::nullopt, 5},
        {root + "/sub/SECRET.zip", "SECRET.LOG", texts::Encrypted, 0},
    };
    ASSERT_EQ(read.logs.size(), expected.size());
    // The number announced includes the members that turn out bad, so it matches the rows and not
    // just the logs that could be read.
    EXPECT_EQ(read.started, expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const LibraryLog& log = read.logs[i];
        EXPECT_EQ(log.walkIndex, i);
        EXPECT_EQ(log.source.file, expected[i].file);
        EXPECT_EQ(log.source.member, expected[i].member);
        EXPECT_EQ(log.failure, expected[i].failure
                                   ? std::optional<std::string>(std::string(*expected[i].failure))
                                   : std::nullopt);
        EXPECT_EQ(log.lines, expected[i].lines);
    }
    // BROKEN.LZH is named here as well as in its row above: the member's data is cut, and so is
    // the listing of the archive. garbage.ZIP yields no member, so this is its only trace.
    const std::vector<std::pair<std::string, std::string>> failures = {
        {broken, std::string(texts::Broken)},
        {root + "/sub/garbage.ZIP", std::string(texts::Unreadable)}};
    EXPECT_EQ(read.walkFailures, failures);
    // Nothing was unpacked beside the archives.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::recursive_directory_iterator(root))
        ++files;
    EXPECT_EQ(files, 7u); // A.LOG, TSUSHIN.LZH, sub and its four archives
}

TEST(Library, EntriesCarryKindDateAndLinesAndTheLoginLinesCountAsSessions) {
    TempDir dir;
    const Read read = readAll({DataDir + "/TSUSHIN.LZH"});
    ASSERT_GE(read.logs.size(), 2u);
    const LibraryLog& january = read.logs[0];
    // The size is that of the unpacked log, not of the compressed data in the archive.
    EXPECT_EQ(january.bytes, testing::fileBytes(DataDir + "/JANUARY.LOG").size());
    // A fixed value has to come from what the archive records for the member; the time of the
    // archive file itself would differ from one checkout to the next.
    EXPECT_EQ(january.modified, 662'000'000);
    EXPECT_EQ(january.titles, 4);
    EXPECT_EQ(january.sessions, 1);
    EXPECT_FALSE(january.linesCut);
    ASSERT_EQ(january.entries.size(), 4u);
    const TitleKind kinds[] = {TitleKind::Login, TitleKind::Post, TitleKind::Post,
                               TitleKind::Logout};
    // "91/01/15 21:03" as written; "９１／０１／１６" in full width below the second post.
    const std::optional<std::string> dates[] = {
        std::nullopt, "91/01/15 21:03",
        "\x82\x58\x82\x50\x81\x5e\x82\x4f\x82\x50\x81\x5e\x82\x50\x82\x55", std::nullopt};
    // Ranges start at 1 and include both ends. Together they cover the log's nine lines without a
    // gap: 1 + 4 + 3 + 1.
    const LineRange lines[] = {{1, 1}, {2, 5}, {6, 8}, {9, 9}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const LibraryEntry& entry = january.entries[i];
        EXPECT_EQ(entry.titleNumber, static_cast<int>(i) + 1);
        EXPECT_EQ(entry.kind, kinds[i]);
        // The date's text is compared byte for byte as the log has it, so a full-width date must
        // stay full width. How the digits are read is checked by the year below.
        EXPECT_EQ(entry.date ? std::optional<std::string>(entry.date->text) : std::nullopt,
                  dates[i]);
        EXPECT_EQ(entry.lines, lines[i]);
    }
    EXPECT_EQ(january.entries[1].date->year, 1991);
    // The login entry shows a fixed marker in place of a title text.
    EXPECT_EQ(january.entries[0].displayText, LoginMarker);

    // The same bytes as a plain file give the same log and the same entries.
    const Read plain = readAll({DataDir + "/JANUARY.LOG"});
    ASSERT_EQ(plain.logs.size(), 1u);
    ASSERT_EQ(plain.logs[0].entries.size(), january.entries.size());
    for (std::size_t i = 0; i < january.entries.size(); ++i) {
        EXPECT_EQ(plain.logs[0].entries[i].displayText, january.entries[i].displayText);
        EXPECT_EQ(plain.logs[0].entries[i].date, january.entries[i].date);
    }
}

TEST(Library, LoadLogSourceFindsAMemberByItsStoredNameAndNeverUsesItAsAPath) {
    TempDir dir;
    const std::string lzh = DataDir + "/TSUSHIN.LZH";
    Log member;
    const LoadResult loaded = loadLogSource(member, {lzh, January});
    Log plain;
    plain.load(DataDir + "/JANUARY.LOG");
    EXPECT_EQ(loaded.lines, plain.lineCount());
    EXPECT_EQ(testing::storedLines(member), testing::storedLines(plain));
    // The display path keeps the member's raw bytes, not decoded. The inner parentheses are for
    // the macro, which would otherwise split its arguments at the comma in the braces.
    EXPECT_EQ((LogSource{lzh, January}.displayPath()), lzh + "/" + January);

    struct Case {
        std::string member;
        std::string_view text;
    };
    // The first two names do exist in the archive, so they must be refused for their own reasons
    // and not be reported as missing.
    for (const Case& c :
         {Case{"../ESCAPE.LOG", texts::UnsafeName}, Case{"INNER.LZH", texts::Nested},
          Case{"NOT-THERE.LOG", texts::MemberMissing}}) {
        SCOPED_TRACE(c.member);
        try {
            loadLogSource(member, {lzh, c.member});
            // Reached only if nothing was thrown. ADD_FAILURE lets the remaining cases run, where
            // FAIL would leave the test.
            ADD_FAILURE() << "no error";
        } catch (const ArchiveError& failure) {
            // The std::string makes this a comparison of the characters and not of two pointers.
            EXPECT_EQ(failure.what(), std::string(c.text));
        }
    }
    // An archive file that cannot be opened is an I/O error; one that opens but holds a damaged
    // member is an archive error. Callers can tell them apart by type.
    EXPECT_THROW(loadLogSource(member, {dir.path("missing.lzh"), January}), IoError);
    EXPECT_THROW(loadLogSource(member, {DataDir + "/BROKEN.LZH", January}), ArchiveError);
}

TEST(Library, MemberNamesShowDecodedAndKeepTheirBytes) {
    EXPECT_EQ(memberNameUtf8(January), "九一年一月.LOG");
    // The function gets nothing but the name, so it has to tell UTF-8 from code page 932 by the
    // bytes alone.
    EXPECT_EQ(memberNameUtf8("ユニ.LOG"), "ユニ.LOG");   // marked UTF-8 in the archive
    EXPECT_EQ(memberNameUtf8("\x83\x5c.LOG"), "ソ.LOG"); // a trail byte 5C is no separator
    // Refused are a part that is exactly "..", a leading separator and a drive letter. The
    // backslash counts as a separator like the slash, also in the middle of a name.
    for (const char* unsafe : {"../x.LOG", "a/../../x.LOG", "/etc/x.LOG", "C:x.LOG", "..",
                               "..\\x.LOG", "\\x.LOG", "a/..\\x.LOG"})
        EXPECT_TRUE(isUnsafeMemberName(unsafe)) << unsafe;
    // Dots that merely begin a longer part are allowed. In the last two names 5C is the second
    // byte of a double-byte character, and splitting there would cut the character in half.
    for (const char* safe :
         {"x.LOG", "a/b.LOG", "..x.LOG", "a/..b/c.LOG", "\x83\x5c/x.LOG", "\x83\x5c..\x83\x5c"})
        EXPECT_FALSE(isUnsafeMemberName(safe)) << safe;
}

TEST(Library, AMemberThatInflatesPastTheCapIsCutThere) {
    TempDir dir;
    // Eight lines of 9 MiB each: 72 MiB before the ninth line, deflated to a few hundred KB.
    std::string huge;
    for (int line = 0; line < 8; ++line)
        huge += std::string(9 * 1024 * 1024, 'a') + "\r\n";
    const std::string path = dir.path("huge.zip");
    testing::writeZip(path, {{"HUGE.LOG", huge}, {"AFTER.LOG", MarchLog}});
    const Read read = readAll({path});
    ASSERT_EQ(read.logs.size(), 2u);
    EXPECT_TRUE(read.logs[0].linesCut);
    // Being cut is not a failure: the row keeps the lines read so far and only the flag tells of
    // the rest.
    EXPECT_FALSE(read.logs[0].failure.has_value());
    // Seven lines with their CR LF take 63 MiB and 14 bytes, so the cap falls about 1 MiB into the
    // next one, and that partial line is counted too.
    EXPECT_EQ(read.logs[0].lines, 8); // 64 MiB ends inside the eighth line
    EXPECT_EQ(read.logs[1].lines, 5); // the next member is read whole
    EXPECT_FALSE(read.logs[1].linesCut);

    Recorder notices;
    Log log;
    const LoadResult loaded =
        loadLogSource(log, {path, std::string("HUGE.LOG")}, notices.callbacks());
    EXPECT_TRUE(loaded.linesCut);
    // Loading the single member meets the same cap and reports it both in the result and by
    // exactly one notice.
    EXPECT_EQ(notices.notices, std::vector<std::string>{std::string(LineTableFullNotice)});
}

TEST(Library, ThousandsOfMembersComeInStoredOrderWithFewWorkersOrMany) {
    TempDir dir;
    std::vector<ZipMember> members;
    // The numbers in the names run down from 3000 to 1, so stored order differs from name order
    // and any sorting would show.
    for (int i = 0; i < 3000; ++i)
        members.push_back({"LOG" + std::to_string(3000 - i) + ".LOG",
                           " PCVAN\r\nline " + std::to_string(i) + "\r\n"});
    const std::string path = dir.path("many.zip");
    testing::writeZip(path, members, {true, false});
    // With one worker the members are bound to finish in order; with seven they may not, and the
    // rows must still come as stored.
    for (const unsigned workers : {1u, 7u}) {
        const Read read = readAll({path}, workers);
        ASSERT_EQ(read.logs.size(), members.size());
        for (std::size_t i = 0; i < members.size(); ++i) {
            ASSERT_EQ(read.logs[i].source.member, members[i].name);
            // The failure is dereferenced only when the assertion fails, as the streamed part is
            // not evaluated otherwise; with an empty optional it would be undefined.
            ASSERT_FALSE(read.logs[i].failure.has_value()) << *read.logs[i].failure;
            ASSERT_EQ(read.logs[i].lines, 2);
            ASSERT_EQ(read.logs[i].sessions, 1);
        }
    }
}

TEST(Library, CancelEndsTheReadingSoon) {
    TempDir dir;
    // Twelve members of 20 MB in lines of 4 KB, each read to its end (fewer lines than a log
    // holds, less than the cap): most of a second of inflating for two workers.
    std::string big;
    // Each line is 5 + 4000 + 2 = 4007 bytes, so the loop ends after 4992 lines, just past
    // 20,000,000 bytes.
    for (int line = 0; big.size() < 20'000'000; ++line)
        big += "#" + std::to_string(line % 9 + 1) + "/9 " + std::string(4000, 'x') + "\r\n";
    std::vector<ZipMember> members;
    for (int i = 0; i < 12; ++i)
        members.push_back({"BIG" + std::to_string(i) + ".LOG", big});
    const std::string path = dir.path("big.zip");
    testing::writeZip(path, members);

    std::atomic<bool> cancel{false};
    std::chrono::steady_clock::time_point cancelledAt;
    std::size_t delivered = 0;
    LibraryCallbacks callbacks;
    callbacks.logDone = [&](LibraryLog&&) {
        // The flag is raised from inside the first delivery, while the other worker may be in the
        // middle of a member or done with one. Whatever it has must be dropped: delivered has to
        // stay 1.
        if (++delivered == 1) {
            cancelledAt = std::chrono::steady_clock::now();
            cancel = true;
        }
    };
    const auto start = std::chrono::steady_clock::now();
    readLibrary({path}, callbacks, cancel, 2);
    // Measured until readLibrary has returned, so the time includes stopping the workers in the
    // middle of a member, not just the end of the deliveries.
    const auto waited = std::chrono::steady_clock::now() - cancelledAt;
    // The first log came before most of the reading, or the test shows nothing.
    EXPECT_LT(cancelledAt - start, std::chrono::milliseconds(300));
    EXPECT_EQ(delivered, 1u);
    EXPECT_LT(waited, std::chrono::milliseconds(100));
}

TEST(Library, TheFolderSearchReadsArchiveMembersToo) {
    TempDir dir;
    const std::string root = makeFolder(dir);
    const MatcherOrProblem made = makeLineMatcher(QStringLiteral("subject"), false);
    ASSERT_TRUE(made.matcher);
    std::vector<std::string> hits;
    std::vector<std::string> failures;
    SearchCallbacks callbacks;
    // A result may carry a failure, hits or neither; failures of members and of the walk go into
    // one list, as only their total is checked.
    callbacks.fileDone = [&](FileResult&& result) {
        if (result.failure)
            failures.push_back(result.path + " " + *result.failure);
        for (const SearchHit& hit : result.hits)
            hits.push_back(hit.path + " " + std::to_string(hit.lineNumber));
    };
    callbacks.walkFailed = [&](const WalkFailure& failure) {
        failures.push_back(failure.path + " " + failure.errorText);
    };
    const std::atomic<bool> cancel{false};
    runSearch({root}, *made.matcher, callbacks, cancel);
    const std::string zip = root + "/sub/MIXED.zip";
    // "subject" is the fourth line of MarchLog. The same text also lies in /ABS.LOG, SECRET.LOG,
    // INNER.ZIP and notes.dat, so a hit from any of these would show that a refused or skipped
    // member had been read.
    EXPECT_EQ(hits, (std::vector<std::string>{root + "/A.LOG 4", zip + "/" + March + " 4",
                                              zip + "/a/b/DEEP.txt 4"}));
    EXPECT_EQ(failures.size(), 8u); // the six bad members and the two archives not listed whole
}

} // namespace
} // namespace kesto
