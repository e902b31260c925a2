// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SafeSave.h"

#include "CaseName.h"
#include "Failure.h"
#include "FileBytes.h"
#include "SaveSteps.h"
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
#include <linux/fs.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kesto {
namespace {

using testing::fileBytes;
using testing::writeFileBytes;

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

// The backups of a rewrite in place that cannot go beside the file go to the user's cache:
// here a folder of the test's own, which the unprivileged user may write to as well.
class SafeSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_cache.isValid());
        if (getuid() == 0) {
            ASSERT_EQ(chown(QFile::encodeName(m_cache.path()).constData(), 65534, 65534), 0);
        }
        setenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()).constData(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_CACHE_HOME");
        EXPECT_EQ(cachedBackups(), QStringList{}) << "no backup left in the cache";
    }
    QString pathOf(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QString cacheFolder() const { return m_cache.filePath(QStringLiteral("kesto")); }
    QStringList cachedBackups() const {
        return QDir(cacheFolder())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QTemporaryDir m_dir;
    QTemporaryDir m_cache;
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
        writeFileBytes(path, c.oldBytes);
    ASSERT_EQ(saveOutcome(path, c.newBytes), QString());
    EXPECT_EQ(fileBytes(path).toHex(' '), c.newBytes.toHex(' '));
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

// Sets the file's attribute flags (append-only, immutable); false where the file system has
// none.
bool setFileFlags(const QString& path, int flags) {
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    const bool set = fd >= 0 && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        close(fd);
    return set;
}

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
    const QByteArray bytes = kind == S_IFREG ? fileBytes(path) : QByteArray();

    EXPECT_EQ(saveOutcome(path, "new\r\n"), cannotCreate(path));
    EXPECT_EQ(kindAt(path), kind);
    EXPECT_EQ(entries(m_dir.path()), before);
    if (kind == S_IFREG) {
        EXPECT_EQ(fileBytes(path), bytes);
        setFileFlags(path, 0); // so that the folder can be removed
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
                        writeFileBytes(path, "old\r\n");
                        return chmod(QFile::encodeName(path).constData(), 0444) == 0;
                    }},
        // Neither a rename over it nor a rewrite may change it, root included.
        RefusalCase{"AppendOnlyFile",
                    [](const QString& path) {
                        writeFileBytes(path, "old\r\n");
                        return setFileFlags(path, FS_APPEND_FL);
                    }},
        RefusalCase{"ImmutableFile",
                    [](const QString& path) {
                        writeFileBytes(path, "old\r\n");
                        return setFileFlags(path, FS_IMMUTABLE_FL);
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
    const QByteArray text = fileBytes(QString::fromUtf8(KESTO_AOZORA_DIR) + "/1872_ruby.txt");
    ASSERT_FALSE(text.isEmpty());
    const QString path = pathOf("1872.TXT");
    ASSERT_EQ(saveOutcome(path, text), QString());
    EXPECT_TRUE(fileBytes(path) == text);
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
    EXPECT_EQ(fileBytes(path), "b\r\n");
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
// Whether the file must be a new one (the atomic replace) or the old one rewritten.
enum class Way { Either, Replaced, InPlace };

struct KeepCase {
    const char* name;
    std::function<bool(const QString& dir)> make;
    std::function<void(const QString& dir)> check;
    Way way = Way::Either;
};

class SafeSaveKeepTest : public SafeSaveTest, public ::testing::WithParamInterface<KeepCase> {};

ino_t inodeAt(const QString& path) {
    struct stat status {};
    return stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

TEST_P(SafeSaveKeepTest, SavesAndKeepsWhatTheFileWas) {
    const KeepCase& c = GetParam();
    if (!c.make(m_dir.path()))
        GTEST_SKIP() << "cannot make this case here";
    const QString path = pathOf("SAVED.TXT");
    const ino_t before = inodeAt(path);
    const QByteArray text = QByteArray::fromHex("82a082a20d0a"); // あい CR LF
    ASSERT_EQ(saveOutcome(path, text), QString());
    EXPECT_EQ(fileBytes(path).toHex(' '), text.toHex(' '));
    if (c.way == Way::Replaced) {
        EXPECT_NE(inodeAt(path), before) << "replaced by a new file";
    }
    if (c.way == Way::InPlace) {
        EXPECT_EQ(inodeAt(path), before) << "rewritten in place";
    }
    EXPECT_EQ(entries(m_dir.path()).filter(".kesto-"), QStringList{}) << "nothing left beside";
    c.check(m_dir.path());
}

// A POSIX ACL in the kernel's extended attribute form: a version, then tag, permissions and
// id of each entry, in the order of the tags.
struct AclEntry {
    quint16 tag; // 1 owner, 2 a named user, 4 the group, 8 a named group, 0x10 mask, 0x20 others
    quint16 permissions;
    quint32 id = 0xffffffff;
};

QByteArray aclBytes(std::initializer_list<AclEntry> entries) {
    QByteArray bytes;
    auto put = [&bytes](quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    put(2, 4);
    for (const AclEntry& entry : entries) {
        put(entry.tag, 2);
        put(entry.permissions, 2);
        put(entry.id, 4);
    }
    return bytes;
}

// The value of the attribute `name` of the file at `path`, or "(none)".
QByteArray attributeOf(const QString& path, const char* name) {
    char value[1024];
    const ssize_t size = getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return size < 0 ? QByteArrayLiteral("(none)") : QByteArray(value, size);
}

bool setAttribute(const QString& path, const char* name, const QByteArray& value) {
    return setxattr(QFile::encodeName(path).constData(), name, value.constData(),
                    static_cast<size_t>(value.size()), 0) == 0;
}

// user:nobody:rw- beside the owner's rw-, the group's r-- and others' r--.
const QByteArray NobodyMayWrite = aclBytes({{1, 6}, {2, 6, 65534}, {4, 4}, {0x10, 6}, {0x20, 4}});
// What a folder gives each new file: nobody may do everything.
const QByteArray NobodyGetsAll = aclBytes({{1, 7}, {2, 7, 65534}, {4, 5}, {0x10, 7}, {0x20, 5}});

bool makeFile(const QString& path, mode_t mode) {
    writeFileBytes(path, "old contents\r\n");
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
                     EXPECT_EQ(fileBytes(dir + "/OTHER.TXT"), fileBytes(dir + "/SAVED.TXT"));
                     EXPECT_EQ(statusOf(dir + "/OTHER.TXT").st_ino,
                               statusOf(dir + "/SAVED.TXT").st_ino);
                     EXPECT_EQ(statusOf(dir + "/SAVED.TXT").st_nlink, 2u);
                 },
                 Way::InPlace},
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
        // A browser tags every download with where it came from.
        KeepCase{"OriginOfADownload",
                 [](const QString& dir) {
                     return makeFile(dir + "/SAVED.TXT", 0644) &&
                            setAttribute(dir + "/SAVED.TXT", "user.xdg.origin.url",
                                         "https://example.org/LOG.TXT") &&
                            setAttribute(dir + "/SAVED.TXT", "user.kesto.empty", "");
                 },
                 [](const QString& dir) {
                     EXPECT_EQ(attributeOf(dir + "/SAVED.TXT", "user.xdg.origin.url"),
                               "https://example.org/LOG.TXT");
                     EXPECT_EQ(attributeOf(dir + "/SAVED.TXT", "user.kesto.empty"), "");
                 },
                 Way::Replaced},
        KeepCase{"AccessControlList",
                 [](const QString& dir) {
                     return makeFile(dir + "/SAVED.TXT", 0644) &&
                            setAttribute(dir + "/SAVED.TXT", "system.posix_acl_access",
                                         NobodyMayWrite);
                 },
                 [](const QString& dir) {
                     EXPECT_EQ(attributeOf(dir + "/SAVED.TXT", "system.posix_acl_access").toHex(),
                               NobodyMayWrite.toHex());
                     EXPECT_EQ(statusOf(dir + "/SAVED.TXT").st_mode & 07777, 0664u);
                 },
                 Way::Replaced},
        // A new file would get the folder's default ACL; the saved file keeps having none.
        KeepCase{"FolderWithADefaultAcl",
                 [](const QString& dir) {
                     return makeFile(dir + "/SAVED.TXT", 0640) &&
                            setAttribute(dir, "system.posix_acl_default", NobodyGetsAll);
                 },
                 [](const QString& dir) {
                     EXPECT_EQ(attributeOf(dir + "/SAVED.TXT", "system.posix_acl_access"),
                               "(none)");
                     EXPECT_EQ(statusOf(dir + "/SAVED.TXT").st_mode & 07777, 0640u);
                 },
                 Way::Replaced},
        KeepCase{"OwnAclInAFolderWithADefaultAcl",
                 [](const QString& dir) {
                     return makeFile(dir + "/SAVED.TXT", 0644) &&
                            setAttribute(dir + "/SAVED.TXT", "system.posix_acl_access",
                                         NobodyMayWrite) &&
                            setAttribute(dir, "system.posix_acl_default", NobodyGetsAll);
                 },
                 [](const QString& dir) {
                     EXPECT_EQ(attributeOf(dir + "/SAVED.TXT", "system.posix_acl_access").toHex(),
                               NobodyMayWrite.toHex());
                     EXPECT_EQ(statusOf(dir + "/SAVED.TXT").st_mode & 07777, 0664u);
                 },
                 Way::Replaced},
        // Beyond what a save would hold in memory, with no temporary folder at all: the old
        // bytes wait in the backup beside the file.
        KeepCase{"LargeHardLinkedFileWithoutATemporaryFolder",
                 [](const QString& dir) {
                     writeFileBytes(dir + "/SAVED.TXT", QByteArray(17 << 20, 'o'));
                     setenv("TMPDIR", QFile::encodeName(dir + "/gone").constData(), 1);
                     return link(QFile::encodeName(dir + "/SAVED.TXT").constData(),
                                 QFile::encodeName(dir + "/OTHER.TXT").constData()) == 0;
                 },
                 [](const QString& dir) {
                     unsetenv("TMPDIR");
                     EXPECT_EQ(fileBytes(dir + "/OTHER.TXT"), fileBytes(dir + "/SAVED.TXT"));
                     EXPECT_EQ(entries(dir), (QStringList{"OTHER.TXT", "SAVED.TXT"}));
                 },
                 Way::InPlace}),
    kesto::testing::CaseName());

// Permission cases hold only for an ordinary user; the tests run as root in CI. Root makes the
// files (some of them root's own), so only the save itself runs as nobody, in a forked child:
// rerunning the whole test unprivileged would have nobody make them.
struct PermissionCase {
    const char* name;
    mode_t dirMode;
    bool existing;   // a file stands at the path before the save
    mode_t fileMode; // of that file
    gid_t fileGroup; // of that file (the saver is nobody, group 65534)
    bool saved;      // saved; otherwise refused with the old bytes left
    uid_t fileOwner = 0;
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
        ASSERT_EQ(chown(QFile::encodeName(path).constData(), c.fileOwner, c.fileGroup), 0);
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), c.fileMode), 0);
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
        EXPECT_EQ(fileBytes(path), c.saved ? text : old);
        const struct stat status = statusOf(path);
        EXPECT_EQ(status.st_uid, c.fileOwner);
        EXPECT_EQ(status.st_gid, c.fileGroup);
        EXPECT_EQ(status.st_mode & 07777, c.fileMode);
    }
    EXPECT_EQ(entries(folder), c.existing ? QStringList{"SAVED.TXT"} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    SafeSave, SafeSavePermissionTest,
    ::testing::Values(
        PermissionCase{"ReadOnlyFile", 0777, true, 0444, 0, false},
        PermissionCase{"NewFileInReadOnlyDirectory", 0555, false, 0, 0, false},
        // The folder would take a renamed file, but the file is not the user's.
        PermissionCase{"OthersFileInWritableDirectory", 0777, true, 0644, 0, false},
        // Writable itself, but no temporary file can be made beside it.
        PermissionCase{"WritableFileInReadOnlyDirectory", 0555, true, 0666, 0, true},
        // The user may not give a new file root as its owner.
        PermissionCase{"GroupWritableFileOfAnotherOwner", 0777, true, 0664, 65534, true},
        // A group the owner is not in: no new file can have it, and a rewrite
        // would clear the set-group-id bit of a program, which the owner could
        // not set again.
        PermissionCase{"SetGroupIdProgramOfANonMember", 0777, true, 02775, 0, false, 65534},
        PermissionCase{"SetGroupIdFileOfANonMember", 0777, true, 02664, 0, false, 65534},
        // A member who owns the file may set the bit again after the rewrite.
        PermissionCase{"SetGroupIdProgramInAReadOnlyFolder", 0555, true, 02775, 65534, true, 65534},
        // The owner may set the bits again after the rewrite.
        PermissionCase{"SetUserIdProgramOfItsOwner", 0555, true, 04775, 65534, true, 65534}),
    kesto::testing::CaseName());

// A link in a sticky folder that everyone may write to (like /tmp) is followed only as the
// kernel's protection of such links allows: when it is the saver's own or the folder owner's.
// Otherwise another user could plant a link there that makes root write over its own files.
struct SharedFolderLinkCase {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner; // who plants the link
    bool followed;
};

class SafeSaveSharedFolderLinkTest : public SafeSaveTest,
                                     public ::testing::WithParamInterface<SharedFolderLinkCase> {};

TEST_P(SafeSaveSharedFolderLinkTest, FollowsALinkOnlyWhereTheKernelWould) {
    const SharedFolderLinkCase& c = GetParam();
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to plant a link as another user";
    ASSERT_EQ(chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    const QString shared = pathOf("shared");
    const QString own = pathOf("own.txt"); // root's
    const QString link = shared + "/SAVED.TXT";
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(chown(QFile::encodeName(shared).constData(), c.folderOwner, c.folderOwner), 0);
    ASSERT_EQ(chmod(QFile::encodeName(shared).constData(), c.folderMode), 0);
    ASSERT_TRUE(makeFile(own, 0644));
    const std::string planted = inChild([&] {
        if (c.linkOwner != 0 && !kesto::testing::dropToUnprivilegedUser())
            return std::string("no unprivileged user");
        return symlink(QFile::encodeName(own).constData(), QFile::encodeName(link).constData()) == 0
                   ? std::string()
                   : std::string("no link");
    });
    ASSERT_EQ(planted, "");
    ASSERT_EQ(statusOf(link).st_uid, c.linkOwner);

    EXPECT_EQ(saveOutcome(link, "new\r\n"), c.followed ? QString() : cannotCreate(link));
    EXPECT_EQ(fileBytes(own), c.followed ? QByteArray("new\r\n") : QByteArray("old contents\r\n"));
    EXPECT_TRUE(S_ISLNK(statusOf(link).st_mode));
    EXPECT_EQ(entries(shared), QStringList{"SAVED.TXT"});
}

INSTANTIATE_TEST_SUITE_P(
    SafeSave, SafeSaveSharedFolderLinkTest,
    ::testing::Values(
        SharedFolderLinkCase{"OthersLinkInASharedFolder", 01777, 0, 65534, false},
        SharedFolderLinkCase{"OwnLinkInASharedFolder", 01777, 0, 0, true},
        SharedFolderLinkCase{"FolderOwnersLinkInASharedFolder", 01777, 65534, 65534, true},
        SharedFolderLinkCase{"OthersLinkInAFolderWithoutTheStickyBit", 0777, 0, 65534, true},
        // Sticky, but only its owner may write to it.
        SharedFolderLinkCase{"OthersLinkInAStickyFolderOfItsOwn", 01755, 65534, 65534, true}),
    kesto::testing::CaseName());

// A mount namespace of the child's own, so that its mounts go with it.
bool privateMounts() {
    return getuid() == 0 && unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A name with a file bind-mounted over it cannot be renamed over (EBUSY): it is rewritten.
TEST_F(SafeSaveTest, BindMountedFileIsRewrittenInPlace) {
    const QString disk = pathOf("disk");
    ASSERT_TRUE(QDir().mkdir(disk));
    const QString path = disk + "/SAVED.TXT";
    const QString source = pathOf("SOURCE.TXT");
    writeFileBytes(path, "under the mount\r\n");
    writeFileBytes(source, "old contents\r\n");
    const std::string outcome = inChild([&] {
        if (!privateMounts() ||
            mount(QFile::encodeName(source).constData(), QFile::encodeName(path).constData(),
                  nullptr, MS_BIND, nullptr) != 0)
            return std::string("no bind mount");
        return (saveOutcome(path, "new\r\n") + "|" + entries(disk).join(',')).toStdString();
    });
    if (outcome == "no bind mount")
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(outcome, "|SAVED.TXT");
    EXPECT_EQ(fileBytes(source), "new\r\n");
    EXPECT_EQ(fileBytes(path), "under the mount\r\n");
}

// A rewrite in place that finds no folder for its backup (the file's folder may not be
// written to, nor the cache, nor /var/tmp) writes nothing.
TEST_F(SafeSaveTest, RewriteWithNowhereToKeepTheOldBytesWritesNothing) {
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to close /var/tmp in a mount namespace";
    ASSERT_EQ(chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    const QString folder = pathOf("folder");
    const QString closed = pathOf("closed");
    const QString path = folder + "/SAVED.TXT";
    ASSERT_TRUE(QDir().mkdir(folder) && QDir().mkdir(closed));
    ASSERT_TRUE(makeFile(path, 0666));
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const std::string outcome = inChild([&] {
        if (!privateMounts() || mount("tmpfs", "/var/tmp", "tmpfs", MS_RDONLY, "size=4k") != 0)
            return std::string("no mount namespace");
        setenv("XDG_CACHE_HOME", QFile::encodeName(closed).constData(), 1);
        if (!kesto::testing::dropToUnprivilegedUser())
            return std::string("no unprivileged user");
        return saveOutcome(path, "new\r\n").toStdString();
    });
    chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(QString::fromStdString(outcome),
              QStringLiteral("ファイル ") + path +
                  QStringLiteral(" の元の内容を控えるバックアップを作成できません"));
    EXPECT_EQ(fileBytes(path), "old contents\r\n");
    EXPECT_EQ(entries(folder), QStringList{"SAVED.TXT"});
    EXPECT_EQ(entries(closed), QStringList{});
}

// A save killed at a point where the old bytes must still be had back: in the file, or in
// the backup. The next save then finishes, removes the dead save's temporary file and keeps
// its backup as it is.
enum class BackupAt { None, Beside, Cache };

struct CrashCase {
    const char* name;
    saving::SaveStep step;
    bool hardLinked;
    bool readOnlyFolder; // saved by nobody: no temporary file, no backup beside the file
    BackupAt backup;
};

namespace crash {
saving::SaveStep Step;
int Pipe = -1;

// Tells the test that the save got there, and waits to be killed.
void stop(saving::SaveStep step) {
    if (step != Step)
        return;
    [[maybe_unused]] const auto told = write(Pipe, "s", 1);
    for (;;)
        pause();
}
} // namespace crash

class SafeSaveCrashTest : public SafeSaveTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(SafeSaveCrashTest, OldBytesCanBeHadBackAfterAKill) {
    const CrashCase& c = GetParam();
    if (c.readOnlyFolder && getuid() != 0)
        GTEST_SKIP() << "needs root to save as another user";
    const QString folder = pathOf("disk");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + "/SAVED.TXT";
    const QString other = folder + "/OTHER.TXT";
    QByteArray old;
    for (int i = 0; old.size() < (5 << 19); ++i)
        old += QByteArray::number(i) + "\r\n";
    writeFileBytes(path, old);
    if (c.hardLinked) {
        ASSERT_EQ(link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()),
                  0);
    }
    if (c.readOnlyFolder) {
        ASSERT_EQ(chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0666), 0);
        ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0555), 0);
    }
    auto asSaver = [&](const std::function<std::string()>& body) {
        return inChild([&] {
            if (c.readOnlyFolder && !kesto::testing::dropToUnprivilegedUser())
                return std::string("no unprivileged user");
            return body();
        });
    };

    int told[2];
    ASSERT_EQ(pipe(told), 0);
    const pid_t saver = fork();
    if (saver == 0) {
        close(told[0]);
        crash::Step = c.step;
        crash::Pipe = told[1];
        saving::setSaveStepHook(crash::stop);
        if (c.readOnlyFolder && !kesto::testing::dropToUnprivilegedUser())
            _exit(3);
        saveOutcome(path, QByteArray(3 << 20, 'n'));
        _exit(0);
    }
    close(told[1]);
    char got = 0;
    const ssize_t length = read(told[0], &got, 1);
    close(told[0]);
    kill(saver, SIGKILL);
    waitpid(saver, nullptr, 0);
    ASSERT_EQ(length, 1) << "the save never reached the point of the kill";

    const QString backup = c.backup == BackupAt::Beside  ? path + ".kesto-backup"
                           : c.backup == BackupAt::Cache ? cacheFolder() + "/SAVED.TXT.kesto-backup"
                                                         : QString();
    if (c.step == saving::SaveStep::RewriteChunkWritten) {
        EXPECT_FALSE(fileBytes(path) == old) << "killed part way through the rewrite";
    } else {
        EXPECT_TRUE(fileBytes(path) == old);
    }
    if (!backup.isEmpty()) {
        EXPECT_TRUE(fileBytes(backup) == old) << "the old bytes are in the backup";
    } else {
        EXPECT_EQ(entries(folder).filter(".kesto-save-").size(), 1) << "the dead save's file";
    }

    EXPECT_EQ(asSaver([&] { return saveOutcome(path, "second\r\n").toStdString(); }), "");
    EXPECT_EQ(fileBytes(path), "second\r\n");
    QStringList left{"SAVED.TXT"};
    if (c.hardLinked) {
        EXPECT_EQ(fileBytes(other), "second\r\n");
        left.prepend("OTHER.TXT");
    }
    if (c.backup == BackupAt::Beside)
        left.append("SAVED.TXT.kesto-backup");
    EXPECT_EQ(entries(folder), left) << "the dead save's temporary file is gone";
    if (!backup.isEmpty()) {
        EXPECT_TRUE(fileBytes(backup) == old) << "a backup a crash left is never written over";
    }
    if (c.backup == BackupAt::Cache) {
        EXPECT_EQ(cachedBackups(), QStringList{"SAVED.TXT.kesto-backup"});
        QFile::remove(backup);
    }
    chmod(QFile::encodeName(folder).constData(), 0755);
}

INSTANTIATE_TEST_SUITE_P(
    SafeSave, SafeSaveCrashTest,
    ::testing::Values(CrashCase{"AtomicSaveBeforeTheRename", saving::SaveStep::TemporaryWritten,
                                false, false, BackupAt::None},
                      CrashCase{"RewriteAfterTheBackup", saving::SaveStep::BackupSynced, true,
                                false, BackupAt::Beside},
                      CrashCase{"RewritePartWay", saving::SaveStep::RewriteChunkWritten, true,
                                false, BackupAt::Beside},
                      CrashCase{"RewritePartWayInAReadOnlyFolder",
                                saving::SaveStep::RewriteChunkWritten, false, true,
                                BackupAt::Cache}),
    kesto::testing::CaseName());

// Only the saver's own temporary files of the save pattern, written before the save began,
// are taken for leftovers of a save that never finished.
// Saves running side by side into one folder (an export's workers) each look for leftovers of
// saves that died; none may take another's temporary file for one, even in the moment between
// its creation and its lock.
TEST_F(SafeSaveTest, ManySavesIntoOneFolderAtOnceAllSucceed) {
    constexpr int Threads = 16;
    constexpr int SavesEach = 40;
    std::vector<std::thread> savers;
    std::vector<QString> failures(Threads);
    for (int t = 0; t < Threads; ++t)
        savers.emplace_back([&, t] {
            for (int i = 0; i < SavesEach && failures[t].isEmpty(); ++i) {
                const QString path = m_dir.filePath(QStringLiteral("F%1-%2.TXT").arg(t).arg(i));
                failures[t] = saveOutcome(path, QByteArray(4096, static_cast<char>('a' + t)));
            }
        });
    for (std::thread& saver : savers)
        saver.join();
    for (int t = 0; t < Threads; ++t)
        EXPECT_EQ(failures[t].toStdString(), "") << "saver " << t;
    EXPECT_EQ(entries(m_dir.path()).size(), Threads * SavesEach);
}

TEST_F(SafeSaveTest, LeftoversOfUnfinishedSavesAreRemovedAtTheNextSave) {
    struct Planted {
        const char* name;
        bool othersFile;
        bool writtenBefore; // otherwise a save running now
        bool removed;
    };
    const Planted planted[] = {
        {".SAVED.TXT.kesto-save-3k0x9a", false, true, true},
        {".OTHER.LOG.kesto-save-zz", false, true, true},
        {".SAVED.TXT.kesto-save-3k0x9b", true, true, false},
        {".SAVED.TXT.kesto-save-new", false, false, false},
        {".SAVED.TXT.kesto-save-", false, true, false},
        {".SAVED.TXT.kesto-save-ABC", false, true, false},
        {".SAVED.TXT.kesto-save-3k0x9a.txt", false, true, false},
        {".profile.old", false, true, false},
        {"SAVED.TXT.kesto-backup", false, true, false},
    };
    const bool canGiveAway = getuid() == 0;
    for (const Planted& p : planted) {
        const QString path = pathOf(p.name);
        writeFileBytes(path, "left\r\n");
        if (p.othersFile && canGiveAway) {
            ASSERT_EQ(chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        }
        struct timespec times[2];
        clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec += p.writtenBefore ? -60 : 60;
        times[1] = times[0];
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    ASSERT_EQ(saveOutcome(pathOf("SAVED.TXT"), "new\r\n"), QString());
    for (const Planted& p : planted) {
        if (p.othersFile && !canGiveAway)
            continue;
        EXPECT_EQ(QFileInfo::exists(pathOf(p.name)), !p.removed) << p.name;
    }
}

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
        writeFileBytes(path, old);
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
        const bool intact = fileBytes(path) == old && (!c.hardLinked || fileBytes(other) == old);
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

// A disk that fails a write: the save runs in a small program of its own with a write()
// interposer preloaded that fails one write into the test's folder (or, sticky, every write
// from then on).
enum class Expect {
    OldBytesAndIoError, // the failure's I/O error, the old bytes in place, nothing left
    Saved,              // the save went round the failure
    NotRestored,        // the old bytes could not be put back: they wait in the backup
};

struct WriteFaultCase {
    const char* name;
    bool hardLinked;
    int oldBytes;
    int newBytes;
    int faultAfter; // bytes written into the folder before the failing write
    Expect expect = Expect::OldBytesAndIoError;
    int faultErrno = EIO;
    bool sticky = false;
};

// What the probe printed, or "crashed".
std::string saveWithWriteFault(const QString& folder, const QString& path, int bytes,
                               const WriteFaultCase& fault) {
    return inChild([&] {
        setenv("LD_PRELOAD", KESTO_WRITE_FAULT, 1);
        setenv("KESTO_FAULT_FOLDER", QFile::encodeName(folder).constData(), 1);
        setenv("KESTO_FAULT_AFTER", std::to_string(fault.faultAfter).c_str(), 1);
        setenv("KESTO_FAULT_ERRNO", std::to_string(fault.faultErrno).c_str(), 1);
        if (fault.sticky)
            setenv("KESTO_FAULT_STICKY", "1", 1);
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

TEST_P(SafeSaveWriteFaultTest, ReportsTheFailureAndKeepsTheOldBytes) {
    const WriteFaultCase& c = GetParam();
    const QString folder = pathOf("disk");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + "/SAVED.TXT";
    const QString other = folder + "/OTHER.TXT";
    const QString backup = path + ".kesto-backup";
    // Bytes that differ from line to line, so that a misplaced restore shows.
    QByteArray old;
    for (int i = 0; old.size() < c.oldBytes; ++i)
        old += QByteArray::number(i) + "\r\n";
    old.truncate(c.oldBytes);
    writeFileBytes(path, old);
    if (c.hardLinked) {
        ASSERT_EQ(link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()),
                  0);
    }
    const QStringList before = entries(folder);

    const QString outcome = QString::fromStdString(saveWithWriteFault(folder, path, c.newBytes, c));
    switch (c.expect) {
    case Expect::OldBytesAndIoError:
        // EIO has no text of its own; a quota counts as a full disk.
        EXPECT_EQ(outcome, c.faultErrno == EIO ? InputOutputError : DiskFull);
        EXPECT_TRUE(fileBytes(path) == old) << "the old bytes are back";
        EXPECT_EQ(entries(folder), before) << "no temporary file or backup left behind";
        break;
    case Expect::Saved:
        EXPECT_EQ(outcome, QString());
        EXPECT_TRUE(fileBytes(path) == QByteArray(c.newBytes, 'n'));
        EXPECT_EQ(entries(folder), before) << "no temporary file or backup left behind";
        break;
    case Expect::NotRestored:
        EXPECT_EQ(outcome, QStringLiteral("ファイル ") + path +
                               QStringLiteral(" の元の内容を戻せません。元の内容はバックアップ ") +
                               backup + QStringLiteral(" にあります"));
        EXPECT_TRUE(fileBytes(backup) == old) << "the old bytes can be had from the backup";
        EXPECT_EQ(entries(folder), before + QStringList{"SAVED.TXT.kesto-backup"});
        break;
    }
    if (c.hardLinked) {
        EXPECT_TRUE(fileBytes(other) == fileBytes(path));
    }
}

// A rewrite in place first writes the old bytes to the backup beside the file, into the same
// folder: its faults come after those.
INSTANTIATE_TEST_SUITE_P(
    SafeSave, SafeSaveWriteFaultTest,
    ::testing::Values(WriteFaultCase{"FirstWrite", false, 100, 10000, 0},
                      WriteFaultCase{"PartWay", false, 100, 1 << 20, 65536},
                      WriteFaultCase{"QuotaExceeded", false, 100, 1 << 20, 65536,
                                     Expect::OldBytesAndIoError, EDQUOT},
                      WriteFaultCase{"InPlaceFirstWrite", true, 100, 10000, 100},
                      WriteFaultCase{"InPlacePartWay", true, 20000, 1 << 20, 20000 + 4096},
                      WriteFaultCase{"InPlaceLargerThanTheMemoryCopy", true, 17 << 20, 1 << 20,
                                     (17 << 20) + 4096},
                      // The folder takes no backup: it goes to the cache, and the save goes on.
                      WriteFaultCase{"InPlaceBackupBesideFails", true, 20000, 10000, 4096,
                                     Expect::Saved},
                      WriteFaultCase{"InPlaceBackupBesideFullDisk", true, 20000, 10000, 4096,
                                     Expect::Saved, ENOSPC},
                      // The disk stops taking writes part way: the old bytes cannot go back.
                      WriteFaultCase{"InPlaceRestoreFails", true, 20000, 1 << 20, 20000 + 4096,
                                     Expect::NotRestored, EIO, true}),
    kesto::testing::CaseName());

} // namespace
} // namespace kesto
