// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FolderWalk.h"

#include "DeepFolder.h"
#include "LogTestSupport.h"
#include "Unprivileged.h"

#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace kesto {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

// Lays out real folders in a temporary directory and compares whole result lists, so a wrong
// order, a lost file and an extra one all show. logFilesBelow walks one folder, collectSearchFiles
// takes files and folders mixed, and both return the files found and the failures met side by
// side. Where the disk cannot produce an error on request, a FailingAccess is handed to the walk,
// which lists folders and looks at entries through it. The same object reports each listing, and
// the cancel test uses that to stop a walk at a known point.
TEST(FolderWalk, ListsLogAndTextFilesAtAnyDepthSortedByPath) {
    TempDir dir;
    const std::string root = dir.path("logs");
    fs::create_directories(root + "/sub/deeper");
    fs::create_directories(root + "/folder.log");
    for (const char* name : {"b.LOG", "a.txt", "c.Txt", "sub/deeper/z.log", "sub/d.LoG",
                             "notes.dat", "LOG", "sub/x.log.bak", "folder.log/in.log"})
        dir.write(std::string("logs/") + name, "x\r\n");
    // A FIFO has a log's name here but is no regular file; a reader opening it would block until a
    // writer came.
    ASSERT_EQ(::mkfifo((root + "/pipe.log").c_str(), 0600), 0);
    // A link to a folder is not walked, or sub's files would come a second time below
    // linked-folder. A link to a file is listed under the link's own name, and a dangling one is
    // dropped without a failure.
    fs::create_symlink(root + "/sub", root + "/linked-folder");
    fs::create_symlink(root + "/a.txt", root + "/linked.log");
    fs::create_symlink(root + "/missing", root + "/dangling.log");

    const SearchFiles found = logFilesBelow(root);
    // The order is that of the bytes: sub/d.LoG comes before sub/deeper because '.' (2E) is less
    // than 'e' (65).
    const std::vector<std::string> expected = {
        root + "/a.txt",           root + "/b.LOG",
        root + "/c.Txt",           root + "/folder.log/in.log",
        root + "/linked.log",      root + "/sub/d.LoG",
        root + "/sub/deeper/z.log"};
    EXPECT_EQ(found.files, expected);
    EXPECT_TRUE(found.failures.empty());
}

TEST(FolderWalk, PathsAreJoinedBelowTheFolderAsGiven) {
    TempDir dir;
    dir.write("one.log", "x");
    // A slash at the end of the folder is not doubled in the paths.
    EXPECT_EQ(logFilesBelow(dir.folder().string() + "/").files,
              std::vector<std::string>{dir.folder().string() + "/one.log"});
}

TEST(FolderWalk, FilesGivenByNameAreSearchedWhateverTheirName) {
    TempDir dir;
    const std::string notes = dir.write("notes.dat", "x");
    fs::create_directories(dir.path("f"));
    dir.write("f/b.log", "x");
    dir.write("f/a.log", "x");
    // Only what a folder holds is filtered and sorted. Paths given by name keep their place, even
    // a missing file, one without a log's ending, or the same one twice.
    const SearchFiles found =
        collectSearchFiles({notes, dir.path("f"), dir.path("absent.bin"), notes});
    const std::vector<std::string> expected = {
        notes, dir.path("f") + "/a.log", dir.path("f") + "/b.log", dir.path("absent.bin"), notes};
    EXPECT_EQ(found.files, expected);
}

TEST(FolderWalk, AnUnreadableFolderIsReportedAndTheWalkGoesOn) {
    // Root may list a folder whatever its mode, so the failure shows only in a process without
    // privileges; on true there is nothing left to do here.
    if (testing::rerunUnprivileged())
        return;
    TempDir dir;
    fs::create_directories(dir.path("locked"));
    dir.write("locked/hidden.log", "x");
    dir.write("open.log", "x");
    // Undone right after the walk and before the first ASSERT, which may leave the test early: a
    // folder of mode 0 that holds a file cannot be emptied by an unprivileged user.
    ASSERT_EQ(::chmod(dir.path("locked").c_str(), 0), 0);
    const SearchFiles found = logFilesBelow(dir.folder().string());
    ::chmod(dir.path("locked").c_str(), 0700);
    EXPECT_EQ(found.files, std::vector<std::string>{dir.path("open.log")});
    ASSERT_EQ(found.failures.size(), 1u);
    EXPECT_EQ(found.failures[0].path, dir.path("locked"));
    EXPECT_EQ(found.failures[0].errorText, "ファイルへのアクセスが拒否されました");
}

// The system's calls, except that the paths named fail with the errno given.
class FailingAccess : public FolderAccess {
public:
    // Keys must be spelled exactly as the walk joins its paths; a path that matches none goes
    // through to the system.
    std::map<std::string, int> listFails;
    std::map<std::string, int> statusFails;
    std::function<void(const std::string&)> listed; // after each folder listed

    // A failure asked for returns before the entries are touched and before listed is called, so
    // listed hears only of folders really handed to the system.
    int list(const std::string& folder, std::vector<FolderEntry>& entries) const override {
        if (const auto fail = listFails.find(folder); fail != listFails.end())
            return fail->second;
        const int error = FolderAccess::list(folder, entries);
        // Every entry looked at with a call of its own, so that its failure shows.
        for (FolderEntry& entry : entries)
            entry.type = DT_UNKNOWN;
        // Runs once the entries are filled but before the walk gets them, so a test can act
        // between a listing and what follows it.
        if (listed)
            listed(folder);
        return error;
    }
    int status(const std::string& path, bool followLinks, struct stat& status) const override {
        if (const auto fail = statusFails.find(path); fail != statusFails.end())
            return fail->second;
        return FolderAccess::status(path, followLinks, status);
    }
};

struct ErrnoCase {
    std::string name;
    int errnoValue;
    std::string text; // empty: passed over in silence
};

class FolderWalkErrors : public ::testing::TestWithParam<ErrnoCase> {};

// A folder that cannot be listed and an entry that cannot be looked at each give a failure
// with the I/O error text of the errno (one mapping for the whole program, not the errno taken
// for a code of the error table), and the walk goes on with the rest.
TEST_P(FolderWalkErrors, FailuresCarryTheTextOfTheirErrno) {
    const ErrnoCase& c = GetParam();
    TempDir dir;
    fs::create_directories(dir.path("root/bad"));
    dir.write("root/bad/hidden.log", "x");
    dir.write("root/entry.log", "x");
    dir.write("root/good.log", "x");
    const std::string root = dir.path("root");
    // Both rounds use the same tree. With the listing failing, bad/hidden.log is lost and
    // entry.log stays; with the entry failing, it is the other way round.
    for (const bool onList : {true, false}) {
        SCOPED_TRACE(onList ? "listing a folder" : "looking at an entry");
        FailingAccess access;
        const std::string failing = onList ? root + "/bad" : root + "/entry.log";
        (onList ? access.listFails : access.statusFails)[failing] = c.errnoValue;
        const SearchFiles found = logFilesBelow(root, nullptr, access);
        std::vector<std::string> expected = {root + "/good.log"};
        // Inserting at the front keeps the path order, as both "bad/hidden.log" and "entry.log"
        // sort before "good.log".
        if (onList)
            expected.insert(expected.begin(), root + "/entry.log");
        else
            expected.insert(expected.begin(), root + "/bad/hidden.log");
        EXPECT_EQ(found.files, expected);
        if (c.text.empty()) {
            EXPECT_TRUE(found.failures.empty());
            continue;
        }
        ASSERT_EQ(found.failures.size(), 1u);
        EXPECT_EQ(found.failures[0].path, failing);
        EXPECT_EQ(found.failures[0].errorText, c.text);
    }
}

// The numbers in the texts are Linux's errno values. ENAMETOOLONG and ENOTDIR share one text,
// while the codes shown as a plain I/O error are told apart by their number alone.
INSTANTIATE_TEST_SUITE_P(
    Errno, FolderWalkErrors,
    ::testing::Values(ErrnoCase{"Eio", EIO, "I/O エラー (5)"},
                      ErrnoCase{"Enetunreach", ENETUNREACH, "I/O エラー (101)"},
                      ErrnoCase{"Eintr", EINTR, "I/O エラー (4)"},
                      ErrnoCase{"Eacces", EACCES, "ファイルへのアクセスが拒否されました"},
                      ErrnoCase{"Enametoolong", ENAMETOOLONG, "不正なファイル名です"},
                      ErrnoCase{"Emfile", EMFILE, "オープンしたファイルが多すぎます"},
                      ErrnoCase{"Enotdir", ENOTDIR, "不正なファイル名です"},
                      ErrnoCase{"Estale", ESTALE, "I/O エラー (116)"}),
    testing::CaseName());

// The file stays on disk; ENOENT from the look at it plays a deletion after the listing. Unlike
// the errnos above, it leaves no failure.
TEST(FolderWalk, AnEntryGoneSinceTheListingIsPassedOver) {
    TempDir dir;
    dir.write("gone.log", "x");
    dir.write("kept.log", "x");
    FailingAccess access;
    access.statusFails[dir.path("gone.log")] = ENOENT;
    const SearchFiles found = logFilesBelow(dir.folder().string(), nullptr, access);
    EXPECT_EQ(found.files, std::vector<std::string>{dir.path("kept.log")});
    EXPECT_TRUE(found.failures.empty());
}

// One failure is expected, for the bottom folder alone: the folders above it are walked without a
// word, and near.log beside them is still found.
TEST(FolderWalk, AFolderPastTheSystemsPathLengthIsAFailure) {
    TempDir dir;
    const testing::DeepFolder deep(dir.folder().string());
    dir.write("near.log", "x");
    const SearchFiles found = collectSearchFiles({dir.folder().string()});
    EXPECT_EQ(found.files, std::vector<std::string>{dir.path("near.log")});
    ASSERT_EQ(found.failures.size(), 1u);
    EXPECT_EQ(found.failures[0].path, deep.bottom());
    EXPECT_EQ(found.failures[0].errorText, "不正なファイル名です");
}

TEST(FolderWalk, StopsSoonAfterItIsCancelled) {
    TempDir dir;
    // One folder at the top: the folders below it are walked one after the other.
    for (const char* folder : {"top/a", "top/b", "top/c", "top/d"}) {
        fs::create_directories(dir.path(folder));
        dir.write(std::string(folder) + "/x.log", "x");
    }
    std::atomic<bool> cancel{false};
    FailingAccess access;
    std::vector<std::string> listed;
    // The flag goes up while top/b is being listed, so the walk has to see it before it lists
    // top/c. The vector is filled without a lock, which relies on the single folder at the top:
    // folders side by side there would be walked on several threads.
    access.listed = [&](const std::string& folder) {
        listed.push_back(folder);
        if (folder == dir.path("top/b"))
            cancel = true;
    };
    const SearchFiles found = collectSearchFiles({dir.folder().string()}, &cancel, access);
    EXPECT_TRUE(found.cancelled);
    EXPECT_EQ(listed, (std::vector<std::string>{dir.folder().string(), dir.path("top"),
                                                dir.path("top/a"), dir.path("top/b")}));
    listed.clear();
    // cancel is still true from the first walk, but with a null pointer the walk has no flag to
    // look at and runs to its end.
    const SearchFiles whole = collectSearchFiles({dir.folder().string()}, nullptr, access);
    EXPECT_FALSE(whole.cancelled);
    EXPECT_EQ(whole.files.size(), 4u);
}

// The folders right below the one searched are walked at once on several threads; the files
// still come in path order, byte by byte, whatever the names' case and punctuation.
TEST(FolderWalk, ManyFoldersComeBackInPathOrder) {
    TempDir dir;
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        // The '!' makes sorting by folder name differ from sorting by whole path: "f1" is less
        // than "f1!", yet "f1!/b.log" comes before "f1.log" and that before "f1/b.log", since '!'
        // is 21, '.' is 2E and '/' is 2F. Results joined folder by folder would come out wrong.
        for (const std::string& folder : {"f" + std::to_string(i), "f" + std::to_string(i) + "!"}) {
            fs::create_directories(dir.path(folder + "/sub"));
            for (const char* name : {"b.log", "A.TXT", "sub/z.log", "sub.log"})
                expected.push_back(dir.write(folder + "/" + name, "x"));
        }
        expected.push_back(dir.write("f" + std::to_string(i) + ".log", "x"));
    }
    std::sort(expected.begin(), expected.end());
    const SearchFiles found = logFilesBelow(dir.folder().string());
    EXPECT_EQ(found.files, expected);
    EXPECT_TRUE(found.failures.empty());
}

} // namespace
} // namespace kesto
