#include "platform/SafeSave.h"

#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kesto {
namespace {

const QString DiskFull = QStringLiteral("ディスクがいっぱいです");

QString CannotCreate(const QString& path) {
    return QStringLiteral("ファイル ") + path + QStringLiteral(" を作成できません");
}

// "" when the save succeeded, its failure text otherwise.
QString SaveOutcome(const QString& path, const QByteArray& bytes) {
    try {
        SaveFileSafely(path, bytes);
        return {};
    } catch (const Failure& failure) {
        return QString::fromUtf8(failure.what());
    }
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot);
}

// Runs `body` in a child process (for dropped privileges, resource limits and mount
// namespaces) and returns what it wrote; a child that did not exit normally gives "crashed".
std::string InChild(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0)
        return "pipe failed";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string result = body();
        [[maybe_unused]] auto written = write(fds[1], result.data(), result.size());
        _exit(0);
    }
    close(fds[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status))
        return "crashed";
    return result;
}

class SafeSaveTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    QString PathOf(const char* name) const { return Dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir Dir;
};

struct WriteCase {
    const char* Name;
    QByteArray Old; // empty: no file there before
    QByteArray New;
};

class SafeSaveWriteTest : public SafeSaveTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(SafeSaveWriteTest, LeavesExactlyTheNewBytes) {
    const WriteCase& c = GetParam();
    const QString path = PathOf("SAVED.TXT");
    if (!c.Old.isEmpty())
        WriteAll(path, c.Old);
    ASSERT_EQ(SaveOutcome(path, c.New), QString());
    EXPECT_EQ(ReadAll(path).toHex(' '), c.New.toHex(' '));
    EXPECT_EQ(Entries(Dir.path()), QStringList{"SAVED.TXT"}) << "no temporary file left behind";
}

INSTANTIATE_TEST_SUITE_P(SafeSave, SafeSaveWriteTest,
                         ::testing::Values(
                             // a, empty, b as saved contents
                             WriteCase{"NewFile", {}, QByteArray::fromHex("610d0a0d0a620d0a")},
                             WriteCase{"OverLongerFile", QByteArray(5000, 'x'),
                                       QByteArray::fromHex("610d0a")},
                             WriteCase{"EmptyOverExisting", "old\r\n", {}},
                             // 82A0 (あ), a lone lead byte 82, NUL, Ctrl-Z: bytes are bytes
                             WriteCase{"AnyBytes", {}, QByteArray::fromHex("82a0820d0a001a0d0a")},
                             WriteCase{"LargerThanAnyBuffer", "old", QByteArray(3 << 20, '\x82')}),
                         [](const auto& param) { return std::string(param.param.Name); });

struct RefusalCase {
    const char* Name;
    // Makes what stands at `path` and returns false when this machine cannot.
    std::function<bool(const QString& path)> Make;
};

class SafeSaveRefusalTest : public SafeSaveTest,
                            public ::testing::WithParamInterface<RefusalCase> {};

mode_t KindAt(const QString& path) {
    struct stat status {};
    if (lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & S_IFMT;
}

TEST_P(SafeSaveRefusalTest, RefusesWithTheCreateErrorAndTouchesNothing) {
    const QString path = PathOf("TARGET");
    if (!GetParam().Make(path))
        GTEST_SKIP() << "cannot make a " << GetParam().Name << " here";
    const mode_t kind = KindAt(path);
    const QStringList before = Entries(Dir.path());

    EXPECT_EQ(SaveOutcome(path, "new\r\n"), CannotCreate(path));
    EXPECT_EQ(KindAt(path), kind);
    EXPECT_EQ(Entries(Dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    SafeSave, SafeSaveRefusalTest,
    ::testing::Values(
        RefusalCase{"Directory", [](const QString& path) { return QDir().mkdir(path); }},
        // Opening a FIFO for writing would block; replacing it would destroy it.
        RefusalCase{"Fifo",
                    [](const QString& path) {
                        return mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
                    }},
        // A node of its own, so that a fault here can never replace the system's /dev/null.
        RefusalCase{"Device",
                    [](const QString& path) {
                        return mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666,
                                     makedev(1, 3)) == 0;
                    }}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST_F(SafeSaveTest, MissingDirectoryNamesThePath) {
    const QString path = PathOf("NO_SUCH_DIR/SAVED.TXT");
    EXPECT_EQ(SaveOutcome(path, "a\r\n"), CannotCreate(path));
    EXPECT_TRUE(Entries(Dir.path()).isEmpty());
}

TEST_F(SafeSaveTest, RealTextIsSavedUnchanged) {
    // Holds EB 81, a pair outside code page 932: bytes are never decoded on the way.
    QFile source(QString::fromUtf8(KESTO_AOZORA_DIR) + "/1872_ruby.txt");
    if (!source.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "missing " << source.fileName().toStdString();
    const QByteArray text = source.readAll();
    const QString path = PathOf("1872.TXT");
    ASSERT_EQ(SaveOutcome(path, text), QString());
    EXPECT_TRUE(ReadAll(path) == text);
}

TEST_F(SafeSaveTest, EmptyPathIsRefused) {
    EXPECT_EQ(SaveOutcome(QString(), "a"), CannotCreate(QString()));
}

// Permission cases hold only for an ordinary user; the tests run as root in CI, so the save
// runs in a child that has dropped to nobody.
bool DropToNobody() {
    if (getuid() != 0)
        return true;
    return setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
}

struct PermissionCase {
    const char* Name;
    mode_t DirMode;
    bool Existing;   // a file stands at the path before the save
    mode_t FileMode; // of that file
};

class SafeSavePermissionTest : public SafeSaveTest,
                               public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(SafeSavePermissionTest, CannotCreateAndOldFileIntact) {
    const PermissionCase& c = GetParam();
    const QString folder = PathOf("folder");
    const QString path = folder + "/SAVED.TXT";
    ASSERT_TRUE(QDir().mkdir(folder));
    const QByteArray old = "old contents\r\n";
    if (c.Existing) {
        WriteAll(path, old);
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), c.FileMode), 0);
    }
    ASSERT_EQ(chmod(QFile::encodeName(Dir.path()).constData(), 0755), 0);
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), c.DirMode), 0);

    const std::string outcome = InChild([&] {
        if (!DropToNobody())
            return std::string("no unprivileged user");
        return SaveOutcome(path, "new\r\n").toStdString();
    });
    chmod(QFile::encodeName(folder).constData(), 0755);
    if (outcome == "no unprivileged user")
        GTEST_SKIP() << "cannot drop to uid 65534 here";

    EXPECT_EQ(QString::fromStdString(outcome), CannotCreate(path));
    if (c.Existing) {
        EXPECT_EQ(ReadAll(path), old);
    }
    EXPECT_EQ(Entries(folder), c.Existing ? QStringList{"SAVED.TXT"} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    SafeSave, SafeSavePermissionTest,
    ::testing::Values(PermissionCase{"ReadOnlyFile", 0777, true, 0444},
                      PermissionCase{"NewFileInReadOnlyDirectory", 0555, false, 0},
                      // Writable itself, but no temporary file can be made beside it.
                      PermissionCase{"WritableFileInReadOnlyDirectory", 0555, true, 0666}),
    [](const auto& param) { return std::string(param.param.Name); });

// Disk limits, each in a child process. Qt buffers a write of less than its 16 KiB buffer,
// so a small text fails at the final flush and a large one at the write itself.
enum class Limit { SmallTmpfs, FileSizeLimit };

struct FullDiskCase {
    const char* Name;
    Limit Kind;
    int Bytes;
};

// A 64 KiB tmpfs over `dir`, in a mount namespace of the child's own, filled to the last
// byte so that even a buffered write cannot land.
bool MountFullTmpfs(const QString& dir) {
    if (getuid() != 0) {
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        auto put = [](const char* file, const std::string& text) {
            const int fd = open(file, O_WRONLY);
            const bool ok =
                fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            if (fd >= 0)
                close(fd);
            return ok;
        };
        put("/proc/self/setgroups", "deny");
        if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    } else if (unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    // Keep the mount out of the parent's namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    return mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, "size=64k") == 0;
}

void FillDisk(const QString& dir) {
    const int fd = open(QFile::encodeName(dir + "/filler").constData(), O_WRONLY | O_CREAT, 0644);
    const std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
}

class SafeSaveFullDiskTest : public SafeSaveTest,
                             public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(SafeSaveFullDiskTest, ReportsTheDiskFullAndKeepsTheOldFile) {
    const FullDiskCase& c = GetParam();
    const QString disk = PathOf("disk");
    ASSERT_TRUE(QDir().mkdir(disk));
    const QString path = disk + "/SAVED.TXT";
    const QByteArray old = "old contents\r\n";
    const QByteArray text(c.Bytes, 'n');

    const std::string outcome = InChild([&]() -> std::string {
        if (c.Kind == Limit::SmallTmpfs) {
            if (!MountFullTmpfs(disk))
                return "no tmpfs";
            WriteAll(path, old);
            FillDisk(disk);
        } else {
            WriteAll(path, old);
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        const QString failure = SaveOutcome(path, text);
        // The mount ends with the child: check what is left on the disk from here.
        const bool intact = ReadAll(path) == old;
        QStringList entries = Entries(disk);
        entries.removeAll("filler");
        return (failure + "|" + (intact ? "intact" : "changed") + "|" + entries.join(','))
            .toStdString();
    });
    if (outcome == "no tmpfs")
        GTEST_SKIP() << "no mount namespace for a small tmpfs here";

    EXPECT_EQ(QString::fromStdString(outcome), DiskFull + "|intact|SAVED.TXT");
}

INSTANTIATE_TEST_SUITE_P(
    SafeSave, SafeSaveFullDiskTest,
    ::testing::Values(FullDiskCase{"TmpfsAtWrite", Limit::SmallTmpfs, 1 << 20},
                      FullDiskCase{"TmpfsAtFinalFlush", Limit::SmallTmpfs, 10000},
                      FullDiskCase{"FileSizeLimitAtWrite", Limit::FileSizeLimit, 1 << 20},
                      FullDiskCase{"FileSizeLimitAtFinalFlush", Limit::FileSizeLimit, 10000}),
    [](const auto& param) { return std::string(param.param.Name); });

} // namespace
} // namespace kesto
