#include "SafeSave.h"

#include "CaseName.h"
#include "Failure.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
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
#include <sys/xattr.h>
#include <unistd.h>

namespace kesto {
namespace {

const QString DiskFull = QStringLiteral("ディスクがいっぱいです");
// EIO has no text of its own in the table of I/O errors.
const QString InputOutputError = QStringLiteral("I/O エラー (5)");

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

bool makeFile(const QString& path, mode_t mode);

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot);
}

// Runs `body` in a child process (for dropped privileges, resource limits, mount namespaces
// and programs run with a preloaded library) and returns what it wrote to standard output,
// followed by the text it returned; a child that did not exit with status 0 gives "crashed".
std::string inChild(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0)
        return "pipe failed";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        const std::string result = body();
        [[maybe_unused]] auto written = write(STDOUT_FILENO, result.data(), result.size());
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
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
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
                         kesto::testing::CaseName());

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
    const QByteArray bytes = kind == S_IFREG ? readAll(path) : QByteArray();

    EXPECT_EQ(saveOutcome(path, "new\r\n"), cannotCreate(path));
    EXPECT_EQ(kindAt(path), kind);
    EXPECT_EQ(entries(m_dir.path()), before);
    if (kind == S_IFREG) {
        EXPECT_EQ(readAll(path), bytes);
    }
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
                    }},
        // No write bit at all: read-only for everyone, also for root, who runs this in CI.
        RefusalCase{"FileWithoutWriteBits",
                    [](const QString& path) {
                        writeAll(path, "old\r\n");
                        return chmod(QFile::encodeName(path).constData(), 0444) == 0;
                    }},
        RefusalCase{"LinkToItself",
                    [](const QString& path) {
                        return symlink("TARGET", QFile::encodeName(path).constData()) == 0;
                    }}),
    kesto::testing::CaseName());

TEST_F(SafeSaveTest, MissingDirectoryNamesThePath) {
    const QString path = pathOf("NO_SUCH_DIR/SAVED.TXT");
    EXPECT_EQ(saveOutcome(path, "a\r\n"), cannotCreate(path));
    EXPECT_TRUE(entries(m_dir.path()).isEmpty());
}

TEST_F(SafeSaveTest, RealTextIsSavedUnchanged) {
    // Holds EB 81, a pair outside code page 932: bytes are never decoded on the way.
    QFile source(QString::fromUtf8(KESTO_AOZORA_DIR) + "/1872_ruby.txt");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly))
        << "cannot read " << source.fileName().toStdString();
    const QByteArray text = source.readAll();
    const QString path = pathOf("1872.TXT");
    ASSERT_EQ(saveOutcome(path, text), QString());
    EXPECT_TRUE(readAll(path) == text);
}

// A print to a file reports a file it cannot make by the I/O error text of the cause.
struct IoTextCase {
    const char* name;
    std::function<QString(const QString& dir)> make; // the path to save to
    const char* text;
};

class SafeSaveIoTextTest : public SafeSaveTest, public ::testing::WithParamInterface<IoTextCase> {};

TEST_P(SafeSaveIoTextTest, CreateFailuresReadAsTheirIoErrors) {
    const QString path = GetParam().make(m_dir.path());
    if (!QFileInfo::exists(path) && path.startsWith("/dev/"))
        GTEST_SKIP() << "missing " << path.toStdString();
    const QStringList before = entries(m_dir.path());
    QString outcome;
    try {
        saveFileReportingIoErrors(path, QByteArray(100000, 'p'));
    } catch (const Failure& failure) {
        outcome = QString::fromUtf8(failure.what());
    }
    EXPECT_EQ(outcome, QString::fromUtf8(GetParam().text));
    EXPECT_EQ(entries(m_dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    SafeSave, SafeSaveIoTextTest,
    ::testing::Values(IoTextCase{"MissingFolder",
                                 [](const QString& dir) { return dir + "/no/such/out.pdf"; },
                                 "ファイルが見つかりません"},
                      IoTextCase{"Folder", [](const QString& dir) { return dir; },
                                 "ファイルへのアクセスが拒否されました"},
                      IoTextCase{"FileWithoutWriteBits",
                                 [](const QString& dir) {
                                     makeFile(dir + "/old.pdf", 0444);
                                     return dir + "/old.pdf";
                                 },
                                 "ファイルへのアクセスが拒否されました"},
                      // A device is written as it is; this one is always full.
                      IoTextCase{"FullDevice",
                                 [](const QString&) { return QStringLiteral("/dev/full"); },
                                 "ディスクがいっぱいです"}),
    kesto::testing::CaseName());

// The temporary file beside it must still have a name the file system takes.
TEST_F(SafeSaveTest, LongestFileNameIsSaved) {
    const QString name = QString(251, QLatin1Char('L')) + ".TXT";
    const QString path = m_dir.filePath(name);
    ASSERT_EQ(saveOutcome(path, "a\r\n"), QString());
    ASSERT_EQ(saveOutcome(path, "b\r\n"), QString());
    EXPECT_EQ(readAll(path), "b\r\n");
    EXPECT_EQ(entries(m_dir.path()), QStringList{name});
}

TEST_F(SafeSaveTest, EmptyPathIsRefused) {
    EXPECT_EQ(saveOutcome(QString(), "a"), cannotCreate(QString()));
}

struct stat statusOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status;
}

// What a saved file must keep: each case makes what stands at SAVED.TXT in `dir` (false when
// this machine cannot) and checks afterwards what the save had to keep.
struct KeepCase {
    const char* name;
    std::function<bool(const QString& dir)> make;
    std::function<void(const QString& dir)> check;
};

class SafeSaveKeepTest : public SafeSaveTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(SafeSaveKeepTest, SavesAndKeepsWhatTheFileWas) {
    const KeepCase& c = GetParam();
    if (!c.make(m_dir.path()))
        GTEST_SKIP() << "cannot make this case here";
    const QString path = pathOf("SAVED.TXT");
    const QByteArray text = QByteArray::fromHex("82a082a20d0a"); // あい CR LF
    ASSERT_EQ(saveOutcome(path, text), QString());
    EXPECT_EQ(readAll(path).toHex(' '), text.toHex(' '));
    c.check(m_dir.path());
}

bool makeFile(const QString& path, mode_t mode) {
    writeAll(path, "old contents\r\n");
    return chmod(QFile::encodeName(path).constData(), mode) == 0;
}

INSTANTIATE_TEST_SUITE_P(
    SafeSave, SafeSaveKeepTest,
    ::testing::Values(
        KeepCase{"Mode", [](const QString& dir) { return makeFile(dir + "/SAVED.TXT", 0604); },
                 [](const QString& dir) {
                     EXPECT_EQ(statusOf(dir + "/SAVED.TXT").st_mode & 07777, 0604u);
                     EXPECT_EQ(entries(dir), QStringList{"SAVED.TXT"});
                 }},
        KeepCase{"NewFileTakesTheUmask",
                 [](const QString&) {
                     umask(027);
                     return true;
                 },
                 [](const QString& dir) {
                     umask(022);
                     EXPECT_EQ(statusOf(dir + "/SAVED.TXT").st_mode & 07777, 0640u);
                 }},
        // A relative link into another folder: the file it names is rewritten there.
        KeepCase{"SymbolicLinkStaysALink",
                 [](const QString& dir) {
                     return QDir(dir).mkdir("real") && makeFile(dir + "/real/FILE.TXT", 0640) &&
                            symlink("real/FILE.TXT",
                                    QFile::encodeName(dir + "/SAVED.TXT").constData()) == 0;
                 },
                 [](const QString& dir) {
                     EXPECT_TRUE(S_ISLNK(statusOf(dir + "/SAVED.TXT").st_mode));
                     EXPECT_EQ(QFile::symLinkTarget(dir + "/SAVED.TXT"), dir + "/real/FILE.TXT");
                     EXPECT_EQ(statusOf(dir + "/real/FILE.TXT").st_mode & 07777, 0640u);
                     EXPECT_EQ(entries(dir + "/real"), QStringList{"FILE.TXT"});
                 }},
        KeepCase{"DanglingLinkCreatesWhatItNames",
                 [](const QString& dir) {
                     return symlink("NEW.TXT", QFile::encodeName(dir + "/SAVED.TXT").constData()) ==
                            0;
                 },
                 [](const QString& dir) {
                     EXPECT_TRUE(S_ISLNK(statusOf(dir + "/SAVED.TXT").st_mode));
                     EXPECT_EQ(entries(dir), (QStringList{"NEW.TXT", "SAVED.TXT"}));
                 }},
        KeepCase{"HardLinkSeesTheNewBytes",
                 [](const QString& dir) {
                     return makeFile(dir + "/OTHER.TXT", 0644) &&
                            link(QFile::encodeName(dir + "/OTHER.TXT").constData(),
                                 QFile::encodeName(dir + "/SAVED.TXT").constData()) == 0;
                 },
                 [](const QString& dir) {
                     EXPECT_EQ(readAll(dir + "/OTHER.TXT"), readAll(dir + "/SAVED.TXT"));
                     EXPECT_EQ(statusOf(dir + "/OTHER.TXT").st_ino,
                               statusOf(dir + "/SAVED.TXT").st_ino);
                     EXPECT_EQ(statusOf(dir + "/SAVED.TXT").st_nlink, 2u);
                 }},
        // Root may give a file any owner: the new file gets the old one's.
        KeepCase{"AnotherOwnersFile",
                 [](const QString& dir) {
                     return getuid() == 0 && makeFile(dir + "/SAVED.TXT", 0640) &&
                            chown(QFile::encodeName(dir + "/SAVED.TXT").constData(), 65534,
                                  65534) == 0;
                 },
                 [](const QString& dir) {
                     const struct stat status = statusOf(dir + "/SAVED.TXT");
                     EXPECT_EQ(status.st_uid, 65534u);
                     EXPECT_EQ(status.st_gid, 65534u);
                     EXPECT_EQ(status.st_mode & 07777, 0640u);
                 }},
        KeepCase{"ExtendedAttribute",
                 [](const QString& dir) {
                     return makeFile(dir + "/SAVED.TXT", 0644) &&
                            setxattr(QFile::encodeName(dir + "/SAVED.TXT").constData(),
                                     "user.kesto.origin", "log", 3, 0) == 0;
                 },
                 [](const QString& dir) {
                     char value[8] = {};
                     EXPECT_EQ(getxattr(QFile::encodeName(dir + "/SAVED.TXT").constData(),
                                        "user.kesto.origin", value, sizeof value),
                               3);
                     EXPECT_STREQ(value, "log");
                 }}),
    kesto::testing::CaseName());

// Permission cases hold only for an ordinary user; the tests run as root in CI. Root makes the
// files (some of them root's own), so only the save itself runs as nobody, in a forked child:
// rerunning the whole test unprivileged would have nobody make them.
struct PermissionCase {
    const char* name;
    mode_t dirMode;
    bool existing;   // a file stands at the path before the save
    mode_t fileMode; // of that file
    gid_t fileGroup; // of that file, which root owns (the saver is nobody, group 65534)
    bool saved;      // saved; otherwise refused with the old bytes left
};

class SafeSavePermissionTest : public SafeSaveTest,
                               public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(SafeSavePermissionTest, AsAnOrdinaryUser) {
    const PermissionCase& c = GetParam();
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to give the file to another owner";
    const QString folder = pathOf("folder");
    const QString path = folder + "/SAVED.TXT";
    ASSERT_TRUE(QDir().mkdir(folder));
    const QByteArray old = "old contents\r\n";
    const QByteArray text = "new\r\n";
    if (c.existing) {
        ASSERT_TRUE(makeFile(path, c.fileMode));
        ASSERT_EQ(chown(QFile::encodeName(path).constData(), 0, c.fileGroup), 0);
    }
    ASSERT_EQ(chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), c.dirMode), 0);

    const std::string outcome = inChild([&] {
        if (!kesto::testing::dropToUnprivilegedUser())
            return std::string("no unprivileged user");
        return saveOutcome(path, text).toStdString();
    });
    chmod(QFile::encodeName(folder).constData(), 0755);
    if (outcome == "no unprivileged user")
        GTEST_SKIP() << "cannot drop to uid 65534 here";

    EXPECT_EQ(QString::fromStdString(outcome), c.saved ? QString() : cannotCreate(path));
    if (c.existing) {
        EXPECT_EQ(readAll(path), c.saved ? text : old);
        const struct stat status = statusOf(path);
        EXPECT_EQ(status.st_uid, 0u);
        EXPECT_EQ(status.st_gid, c.fileGroup);
        EXPECT_EQ(status.st_mode & 07777, c.fileMode);
    }
    EXPECT_EQ(entries(folder), c.existing ? QStringList{"SAVED.TXT"} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    SafeSave, SafeSavePermissionTest,
    ::testing::Values(PermissionCase{"ReadOnlyFile", 0777, true, 0444, 0, false},
                      PermissionCase{"NewFileInReadOnlyDirectory", 0555, false, 0, 0, false},
                      // The folder would take a renamed file, but the file is not the user's.
                      PermissionCase{"OthersFileInWritableDirectory", 0777, true, 0644, 0, false},
                      // Writable itself, but no temporary file can be made beside it.
                      PermissionCase{"WritableFileInReadOnlyDirectory", 0555, true, 0666, 0, true},
                      // The user may not give a new file root as its owner.
                      PermissionCase{"GroupWritableFileOfAnotherOwner", 0777, true, 0664, 65534,
                                     true}),
    kesto::testing::CaseName());

// Disks that fail, each in a child process: a small tmpfs filled to the last byte, a file size
// limit, a read-only mount.
enum class Fault { FullTmpfs, FileSizeLimit, ReadOnlyMount };

struct FaultCase {
    const char* name;
    Fault fault;
    bool hardLinked; // a second name forces the rewrite in place
    int bytes;
};

// A 64 KiB tmpfs over `dir`, in a mount namespace of the child's own.
bool mountTmpfs(const QString& dir) {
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

// Fills the disk so that not even one more byte can land.
void fillDisk(const QString& dir) {
    const int fd = open(QFile::encodeName(dir + "/filler").constData(), O_WRONLY | O_CREAT, 0644);
    const std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
}

class SafeSaveFaultTest : public SafeSaveTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SafeSaveFaultTest, ReportsTheFailureAndKeepsTheOldFile) {
    const FaultCase& c = GetParam();
    const QString disk = pathOf("disk");
    ASSERT_TRUE(QDir().mkdir(disk));
    const QString path = disk + "/SAVED.TXT";
    const QString other = disk + "/OTHER.TXT";
    const QByteArray old = "old contents\r\n";
    const QByteArray text(c.bytes, 'n');

    const std::string outcome = inChild([&]() -> std::string {
        if (c.fault != Fault::FileSizeLimit && !mountTmpfs(disk))
            return "no tmpfs";
        writeAll(path, old);
        if (c.hardLinked &&
            link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()) != 0)
            return "no hard link";
        if (c.fault == Fault::FullTmpfs) {
            fillDisk(disk);
        } else if (c.fault == Fault::FileSizeLimit) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
        } else if (mount(nullptr, QFile::encodeName(disk).constData(), nullptr,
                         MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            return "no read-only mount";
        }
        const QString failure = saveOutcome(path, text);
        // The mount ends with the child: check what is left on the disk from here.
        const bool intact = readAll(path) == old && (!c.hardLinked || readAll(other) == old);
        QStringList left = entries(disk);
        left.removeAll("filler");
        return (failure + "|" + (intact ? "intact" : "changed") + "|" + left.join(','))
            .toStdString();
    });
    if (outcome == "no tmpfs" || outcome == "no read-only mount")
        GTEST_SKIP() << "no mount namespace for a small tmpfs here";

    const QString failure = c.fault == Fault::ReadOnlyMount ? cannotCreate(path) : DiskFull;
    const QString left = c.hardLinked ? "OTHER.TXT,SAVED.TXT" : "SAVED.TXT";
    EXPECT_EQ(QString::fromStdString(outcome), failure + "|intact|" + left);
}

// A text larger than a page of the disk fails after some of it landed, a small one at once.
INSTANTIATE_TEST_SUITE_P(
    SafeSave, SafeSaveFaultTest,
    ::testing::Values(FaultCase{"FullTmpfsLargeText", Fault::FullTmpfs, false, 1 << 20},
                      FaultCase{"FullTmpfsSmallText", Fault::FullTmpfs, false, 10000},
                      FaultCase{"FullTmpfsInPlace", Fault::FullTmpfs, true, 10000},
                      FaultCase{"FileSizeLimitLargeText", Fault::FileSizeLimit, false, 1 << 20},
                      FaultCase{"FileSizeLimitSmallText", Fault::FileSizeLimit, false, 10000},
                      FaultCase{"FileSizeLimitInPlace", Fault::FileSizeLimit, true, 10000},
                      FaultCase{"ReadOnlyFileSystem", Fault::ReadOnlyMount, false, 100},
                      FaultCase{"ReadOnlyFileSystemInPlace", Fault::ReadOnlyMount, true, 100}),
    kesto::testing::CaseName());

// A disk that fails a write with EIO: the save runs in a small program of its own with a
// write() interposer preloaded that fails one write into the test's folder.
struct WriteFaultCase {
    const char* name;
    bool hardLinked;
    int oldBytes;
    int newBytes;
    int faultAfter; // bytes written into the folder before the failing write
};

// What the probe printed, or "crashed".
std::string saveWithWriteFault(const QString& folder, const QString& path, int bytes,
                               int faultAfter) {
    return inChild([&] {
        setenv("LD_PRELOAD", KESTO_WRITE_FAULT, 1);
        setenv("KESTO_FAULT_FOLDER", QFile::encodeName(folder).constData(), 1);
        setenv("KESTO_FAULT_AFTER", std::to_string(faultAfter).c_str(), 1);
        // A sanitizer build wants its runtime first; the interposer must come before it.
        const char* asan = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS",
               (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
        const std::string size = std::to_string(bytes);
        const QByteArray target = QFile::encodeName(path);
        execl(KESTO_SAVE_PROBE, KESTO_SAVE_PROBE, target.constData(), size.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
        return std::string();
    });
}

class SafeSaveWriteFaultTest : public SafeSaveTest,
                               public ::testing::WithParamInterface<WriteFaultCase> {};

TEST_P(SafeSaveWriteFaultTest, ReportsTheIoErrorAndKeepsTheOldBytes) {
    const WriteFaultCase& c = GetParam();
    const QString folder = pathOf("disk");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + "/SAVED.TXT";
    const QString other = folder + "/OTHER.TXT";
    // Bytes that differ from line to line, so that a misplaced restore shows.
    QByteArray old;
    for (int i = 0; old.size() < c.oldBytes; ++i)
        old += QByteArray::number(i) + "\r\n";
    old.truncate(c.oldBytes);
    writeAll(path, old);
    if (c.hardLinked) {
        ASSERT_EQ(link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()),
                  0);
    }
    const QStringList before = entries(folder);

    EXPECT_EQ(QString::fromStdString(saveWithWriteFault(folder, path, c.newBytes, c.faultAfter)),
              InputOutputError);
    EXPECT_TRUE(readAll(path) == old) << "the old bytes are back";
    if (c.hardLinked) {
        EXPECT_TRUE(readAll(other) == old);
    }
    EXPECT_EQ(entries(folder), before) << "no temporary file left behind";
}

INSTANTIATE_TEST_SUITE_P(
    SafeSave, SafeSaveWriteFaultTest,
    ::testing::Values(WriteFaultCase{"FirstWrite", false, 100, 10000, 0},
                      WriteFaultCase{"PartWay", false, 100, 1 << 20, 65536},
                      WriteFaultCase{"InPlaceFirstWrite", true, 100, 10000, 0},
                      WriteFaultCase{"InPlacePartWay", true, 20000, 1 << 20, 4096},
                      // Beyond what is copied to memory: the old bytes wait in a temporary file.
                      WriteFaultCase{"InPlaceLargerThanTheMemoryCopy", true, 17 << 20, 1 << 20,
                                     4096}),
    kesto::testing::CaseName());

} // namespace
} // namespace kesto
