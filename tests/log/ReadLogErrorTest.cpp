// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "IoError.h"
#include "LogTestSupport.h"
#include "Unprivileged.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kesto {
namespace {

using testing::Recorder;
using testing::TempDir;

// The I/O error code of reading `path`, 0 when it reads.
int codeOfReading(const std::string& path) {
    Log log;
    Recorder recorder;
    try {
        log.load(path, recorder.callbacks());
        return 0;
    } catch (const IoError& error) {
        return error.code();
    }
}

// Runs `body` in a child process and gives back its exit status (or -1 when it did not exit).
int inChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

struct ErrorCase {
    const char* name;
    std::function<std::string(const TempDir&)> makePath;
    int code;
    const char* text;
};

const char* const NotFound = "ファイルが見つかりません";
const char* const BadName = "不正なファイル名です";
const char* const Denied = "ファイルへのアクセスが拒否されました";

const std::vector<ErrorCase> ErrorCases = {
    {"Missing", [](const TempDir& d) { return d.path("missing.log"); }, 2, NotFound},
    {"EmptyPath", [](const TempDir&) { return std::string(); }, 2, NotFound},
    {"MissingFolder", [](const TempDir& d) { return d.path("nowhere/x.log"); }, 2, NotFound},
    {"FileAsFolder", [](const TempDir& d) { return d.write("file.log", "x") + "/x.log"; }, 3,
     BadName},
    {"NameTooLong", [](const TempDir& d) { return d.path(std::string(300, 'n')); }, 3, BadName},
    {"SymlinkLoop",
     [](const TempDir& d) {
         std::filesystem::create_symlink(d.path("loop"), d.path("loop"));
         return d.path("loop");
     },
     3, BadName},
    // The part before the NUL names a readable file; it must not be opened.
    {"NulInPath",
     [](const TempDir& d) {
         return d.write("file.log", "LOG OUT\r\n") + std::string(1, '\0') + "x";
     },
     3, BadName},
    {"Directory", [](const TempDir& d) { return d.folder().string(); }, 5, Denied},
    // Without a writer, a FIFO opened for blocking reads would wait for ever.
    {"Fifo",
     [](const TempDir& d) {
         const std::string path = d.path("fifo");
         if (::mkfifo(path.c_str(), 0644) != 0)
             throw std::runtime_error("mkfifo failed");
         return path;
     },
     5, Denied},
    // A character device that never ends.
    {"DevZero", [](const TempDir&) { return std::string("/dev/zero"); }, 5, Denied},
    {"Socket",
     [](const TempDir& d) {
         const std::string path = d.path("sock");
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         path.copy(address.sun_path, sizeof address.sun_path - 1);
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
             throw std::runtime_error("cannot bind a socket");
         ::close(fd);
         return path;
     },
     5, Denied},
};

class ReadLogErrors : public ::testing::TestWithParam<ErrorCase> {};

// A refused file leaves the log empty, whatever it held before.
TEST_P(ReadLogErrors, RefusesWithTheProgramsTextAndLeavesTheLogEmpty) {
    const ErrorCase& c = GetParam();
    TempDir dir;
    const std::string path = c.makePath(dir);
    Log log;
    Recorder recorder;
    log.load(dir.write("earlier.log", "LOG OUT\r\nbody\r\n"), recorder.callbacks());
    ASSERT_TRUE(log.holdsTitles());
    try {
        log.load(path, recorder.callbacks());
        FAIL() << "read without an error";
    } catch (const std::exception& failure) {
        const auto* error = dynamic_cast<const IoError*>(&failure);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->code(), c.code);
        EXPECT_STREQ(failure.what(), c.text);
    }
    EXPECT_EQ(log.lineCount(), 0);
    EXPECT_EQ(log.titleCount(), 0);
    EXPECT_FALSE(log.holdsTitles());
}

INSTANTIATE_TEST_SUITE_P(Paths, ReadLogErrors, ::testing::ValuesIn(ErrorCases),
                         testing::CaseName());

TEST(ReadLogErrors, UnreadableFileIsDenied) {
    // Root reads everything, so the test runs again as an unprivileged user.
    if (kesto::testing::rerunUnprivileged())
        return;
    TempDir dir;
    ::chmod(dir.folder().c_str(), 0755);
    const std::string locked = dir.write("locked.log", "LOG OUT\r\n");
    const std::string open = dir.write("open.log", "LOG OUT\r\n");
    ::chmod(locked.c_str(), 0);
    ::chmod(open.c_str(), 0644);

    // The folder is open to everybody: a refusal can only come from the file itself.
    EXPECT_EQ(codeOfReading(open), 0);
    EXPECT_EQ(codeOfReading(locked), 5);
}

TEST(ReadLogErrors, TooManyOpenFiles) {
    TempDir dir;
    const std::string path = dir.write("log.log", "LOG OUT\r\n");
    const int code = inChild([&] {
        Log log;
        Recorder recorder;
        // UBSan checks a polymorphic type through a pipe the first time it meets it: let it
        // meet the error type while descriptors are still to be had.
        if (IoError::fromErrno(EMFILE).code() != 4)
            return 98;
        rlimit saved{};
        ::getrlimit(RLIMIT_NOFILE, &saved);
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        const rlimit limit{static_cast<rlim_t>(lowestFree), saved.rlim_max};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return 99;
        int result = 0;
        try {
            log.load(path, recorder.callbacks());
        } catch (const IoError& error) {
            result = error.code();
        }
        // The sanitizers need descriptors of their own for their checks.
        ::setrlimit(RLIMIT_NOFILE, &saved);
        return result;
    });
    EXPECT_EQ(code, 4);
}

struct ErrnoCase {
    int errnoValue;
    int code;
    std::string text;
};

class IoErrorFromErrno : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(IoErrorFromErrno, MapsToTheProgramsCodeAndText) {
    const IoError error = IoError::fromErrno(GetParam().errnoValue);
    EXPECT_EQ(error.code(), GetParam().code);
    EXPECT_EQ(ioCodeFromErrno(GetParam().errnoValue), GetParam().code);
    EXPECT_EQ(error.what(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IoErrorFromErrno,
    ::testing::Values(ErrnoCase{ENOENT, 2, NotFound}, ErrnoCase{ENOTDIR, 3, BadName},
                      ErrnoCase{ENAMETOOLONG, 3, BadName}, ErrnoCase{EINVAL, 3, BadName},
                      ErrnoCase{ELOOP, 3, BadName},
                      ErrnoCase{EMFILE, 4, "オープンしたファイルが多すぎます"},
                      ErrnoCase{ENFILE, 4, "オープンしたファイルが多すぎます"},
                      ErrnoCase{EACCES, 5, Denied}, ErrnoCase{EPERM, 5, Denied},
                      ErrnoCase{EISDIR, 5, Denied}, ErrnoCase{ENXIO, 15, "無効なドライブです"},
                      ErrnoCase{ENODEV, 15, "無効なドライブです"},
                      ErrnoCase{ENOSPC, 101, "ディスクがいっぱいです"},
                      ErrnoCase{EFBIG, 101, "ディスクがいっぱいです"},
                      ErrnoCase{EDQUOT, 101, "ディスクがいっぱいです"},
                      // Unmapped numbers keep the generic text even where they equal a code.
                      ErrnoCase{EIO, EIO, "I/O エラー (" + std::to_string(EIO) + ")"},
                      ErrnoCase{EROFS, EROFS, "I/O エラー (" + std::to_string(EROFS) + ")"}));

TEST(IoErrorText, CodesWithoutAnErrno) {
    EXPECT_EQ(ioErrorText(100), "ファイルの末尾以降を読み込みました");
    EXPECT_EQ(ioErrorText(106), "入力値が数値ではありません");
    EXPECT_EQ(ioErrorText(999), "I/O エラー (999)");
    EXPECT_STREQ(IoError(5).what(), Denied);
}

} // namespace
} // namespace kesto
