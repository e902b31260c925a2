#include "FolderWalk.h"

#include "LogTestSupport.h"
#include "Unprivileged.h"

#include <filesystem>
#include <sys/stat.h>

namespace kesto {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

TEST(FolderWalk, ListsLogAndTextFilesAtAnyDepthSortedByPath) {
    TempDir dir;
    const std::string root = dir.path("logs");
    fs::create_directories(root + "/sub/deeper");
    fs::create_directories(root + "/folder.log");
    for (const char* name : {"b.LOG", "a.txt", "c.Txt", "sub/deeper/z.log", "sub/d.LoG",
                             "notes.dat", "LOG", "sub/x.log.bak", "folder.log/in.log"})
        dir.write(std::string("logs/") + name, "x\r\n");
    ASSERT_EQ(::mkfifo((root + "/pipe.log").c_str(), 0600), 0);
    fs::create_symlink(root + "/sub", root + "/linked-folder");
    fs::create_symlink(root + "/a.txt", root + "/linked.log");
    fs::create_symlink(root + "/missing", root + "/dangling.log");

    const SearchFiles found = logFilesBelow(root);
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
    EXPECT_EQ(logFilesBelow(dir.folder().string() + "/").files,
              std::vector<std::string>{dir.folder().string() + "/one.log"});
}

TEST(FolderWalk, FilesGivenByNameAreSearchedWhateverTheirName) {
    TempDir dir;
    const std::string notes = dir.write("notes.dat", "x");
    fs::create_directories(dir.path("f"));
    dir.write("f/b.log", "x");
    dir.write("f/a.log", "x");
    const SearchFiles found =
        collectSearchFiles({notes, dir.path("f"), dir.path("absent.bin"), notes});
    const std::vector<std::string> expected = {
        notes, dir.path("f") + "/a.log", dir.path("f") + "/b.log", dir.path("absent.bin"), notes};
    EXPECT_EQ(found.files, expected);
}

TEST(FolderWalk, AnUnreadableFolderIsReportedAndTheWalkGoesOn) {
    if (testing::rerunUnprivileged())
        return;
    TempDir dir;
    fs::create_directories(dir.path("locked"));
    dir.write("locked/hidden.log", "x");
    dir.write("open.log", "x");
    ASSERT_EQ(::chmod(dir.path("locked").c_str(), 0), 0);
    const SearchFiles found = logFilesBelow(dir.folder().string());
    ::chmod(dir.path("locked").c_str(), 0700);
    EXPECT_EQ(found.files, std::vector<std::string>{dir.path("open.log")});
    ASSERT_EQ(found.failures.size(), 1u);
    EXPECT_EQ(found.failures[0].path, dir.path("locked"));
    EXPECT_EQ(found.failures[0].errorText, "ファイルへのアクセスが拒否されました");
}

} // namespace
} // namespace kesto
