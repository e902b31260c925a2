#include "SafeSave.h"

#include "Failure.h"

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

QString cannotCreate(const QString& path) {
    return QStringLiteral("ファイル ") + path + QStringLiteral(" を作成できません");
}

// "" when the save succeeded, its failure text otherwise.
QString saveOutcome(const QString& path, const QByteArray& bytes) {
    try {
        saveFileSafely(path, bytes);
        return {};
    } catch (const Failure& failure) {
        return QString::fromUtf8(failure.what());
    }
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot);
}

// Runs `body` in a child process (for dropped privileges, resource limits and mount
// namespaces) and returns what it wrote; a child that did not exit normally gives "crashed".
std::string inChild(const std::function<std::string()>& body) {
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
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString pathOf(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

struct WriteCase {
    const char* name;
    QByteArray oldBytes; // empty: no file there before
    QByteArray newBytes;
};

class SafeSaveWriteTest : public SafeSaveTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(SafeSaveWriteTest, LeavesExactlyTheNewBytes) {
    const WriteCase& c = GetParam();
    const QString path = pathOf("SAVED.TXT");
    if (!c.oldBytes.isEmpty())
        writeAll(path, c.oldBytes);
    ASSERT_EQ(saveOutcome(path, c.newBytes), QString());
    EXPECT_EQ(readAll(path).toHex(' '), c.newBytes.toHex(' '));
    EXPECT_EQ(entries(m_dir.path()), QStringList{"SAVED.TXT"}) << "no temporary file left behind";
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
                         [](const auto& param) { return std::string(param.param.name); });

struct RefusalCase {
    const char* name;
    // Makes what stands at `path` and returns false when this machine cannot.
    std::function<bool(const QString& path)> make;
};

class SafeSaveRefusalTest : public SafeSaveTest,
                            public ::testing::WithParamInterface<RefusalCase> {};

mode_t kindAt(const QString& path) {
    struct stat status {};
    if (lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & S_IFMT;
}

TEST_P(SafeSaveRefusalTest, RefusesWithTheCreateErrorAndTouchesNothing) {
    const QString path = pathOf("TARGET");
    if (!GetParam().make(path))
        GTEST_SKIP() << "cannot make a " << GetParam().name << " here";
    const mode_t kind = kindAt(path);
    const QStringList before = entries(m_dir.path());

    EXPECT_EQ(saveOutcome(path, "new\r\n"), cannotCreate(path));
    EXPECT_EQ(kindAt(path), kind);
    EXPECT_EQ(entries(m_dir.path()), before);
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
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SafeSaveTest, MissingDirectoryNamesThePath) {
    const QString path = pathOf("NO_SUCH_DIR/SAVED.TXT");
    EXPECT_EQ(saveOutcome(path, "a\r\n"), cannotCreate(path));
    EXPECT_TRUE(entries(m_dir.path()).isEmpty());
}

TEST_F(SafeSaveTest, RealTextIsSavedUnchanged) {
    // Holds EB 81, a pair outside code page 932: bytes are never decoded on the way.
    QFile source(QString::fromUtf8(KESTO_AOZORA_DIR) + "/1872_ruby.txt");
    if (!source.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "missing " << source.fileName().toStdString();
    const QByteArray text = source.readAll();
    const QString path = pathOf("1872.TXT");
    ASSERT_EQ(saveOutcome(path, text), QString());
    EXPECT_TRUE(readAll(path) == text);
}

TEST_F(SafeSaveTest, EmptyPathIsRefused) {
    EXPECT_EQ(saveOutcome(QString(), "a"), cannotCreate(QString()));
}

// Permission cases hold only for an ordinary user; the tests run as root in CI, so the save
// runs in a child that has dropped to nobody.
bool dropToNobody() {
    if (getuid() != 0)
        return true;
    return setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
}

struct PermissionCase {
    const char* name;
    mode_t dirMode;
    bool existing;   // a file stands at the path before the save
    mode_t fileMode; // of that file
};

class SafeSavePermissionTest : public SafeSaveTest,
                               public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(SafeSavePermissionTest, CannotCreateAndOldFileIntact) {
    const PermissionCase& c = GetParam();
    const QString folder = pathOf("folder");
    const QString path = folder + "/SAVED.TXT";
    ASSERT_TRUE(QDir().mkdir(folder));
    const QByteArray old = "old contents\r\n";
    if (c.existing) {
        writeAll(path, old);
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), c.fileMode), 0);
    }
    ASSERT_EQ(chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), c.dirMode), 0);

    const std::string outcome = inChild([&] {
        if (!dropToNobody())
            return std::string("no unprivileged user");
        return saveOutcome(path, "new\r\n").toStdString();
    });
    chmod(QFile::encodeName(folder).constData(), 0755);
    if (outcome == "no unprivileged user")
        GTEST_SKIP() << "cannot drop to uid 65534 here";

    EXPECT_EQ(QString::fromStdString(outcome), cannotCreate(path));
    if (c.existing) {
        EXPECT_EQ(readAll(path), old);
    }
    EXPECT_EQ(entries(folder), c.existing ? QStringList{"SAVED.TXT"} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    SafeSave, SafeSavePermissionTest,
    ::testing::Values(PermissionCase{"ReadOnlyFile", 0777, true, 0444},
                      PermissionCase{"NewFileInReadOnlyDirectory", 0555, false, 0},
                      // Writable itself, but no temporary file can be made beside it.
                      PermissionCase{"WritableFileInReadOnlyDirectory", 0555, true, 0666}),
    [](const auto& param) { return std::string(param.param.name); });

// Disk limits, each in a child process. Qt buffers a write of less than its 16 KiB buffer,
// so a small text fails at the final flush and a large one at the write itself.
enum class Limit { SmallTmpfs, FileSizeLimit };

struct FullDiskCase {
    const char* name;
    Limit kind;
    int bytes;
};

// A 64 KiB tmpfs over `dir`, in a mount namespace of the child's own, filled to the last
// byte so that even a buffered write cannot land.
bool mountFullTmpfs(const QString& dir) {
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

void fillDisk(const QString& dir) {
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
    const QString disk = pathOf("disk");
    ASSERT_TRUE(QDir().mkdir(disk));
    const QString path = disk + "/SAVED.TXT";
    const QByteArray old = "old contents\r\n";
    const QByteArray text(c.bytes, 'n');

    const std::string outcome = inChild([&]() -> std::string {
        if (c.kind == Limit::SmallTmpfs) {
            if (!mountFullTmpfs(disk))
                return "no tmpfs";
            writeAll(path, old);
            fillDisk(disk);
        } else {
            writeAll(path, old);
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        const QString failure = saveOutcome(path, text);
        // The mount ends with the child: check what is left on the disk from here.
        const bool intact = readAll(path) == old;
        QStringList left = entries(disk);
        left.removeAll("filler");
        return (failure + "|" + (intact ? "intact" : "changed") + "|" + left.join(','))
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
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace kesto
