// Saving the contents window's lines: the saved-contents format byte for byte, failures in the
// error box with the window left open, and the real save dialog's memory.

#include "ContentsFixture.h"
#include "platform/FileDialog.h"
#include "platform/LineTextArea.h"
#include "support/ScriptedBoxes.h"
#include "support/Unprivileged.h"
#include "ui/Sub_a/Sub_a.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

using kesto::testing::JoinCrLf;
using kesto::testing::LoadLog;
using kesto::testing::ModalWatchdog;
using kesto::testing::ReadAll;
using kesto::testing::WhenModal;
using kesto::testing::WriteAll;

namespace {

// Checks what the contents window's save button puts on disk. A test fills the form from a
// LogStore, queues a path for the scripted save dialog, clicks SpeedButton2, then compares the
// file's bytes and the boxes that were shown. Tests about the window staying open do the click
// from inside the modal loop, through WhenModal. The real-text test builds its own form and reuses
// it for every entry, and the last test replaces the scripted dialog with a real QFileDialog.
class ContentsSaveTest : public kesto::testing::ContentsTest {
protected:
    QString PathOf(const char* name) const { return Dir.filePath(QString::fromUtf8(name)); }

    // Fills the window with `position` of `store` and saves it to `path` (window not shown).
    void Save(const kesto::LogStore& store, std::int16_t position, const QString& path) {
        // Positions count from 0 while the store's title numbers count from 1, so position 2 is
        // title 3. A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(Form.FillTitleContents(store, position));
        // Queued before the click, since the click runs the dialog and an empty script means
        // cancel.
        Dialogs.Save.Answers.push_back(path);
        Form.SpeedButton2->click();
    }

    std::vector<QString> Errors() const { return Boxes.TextsOf(kesto::testing::ShownBox::Error); }
};

TEST_F(ContentsSaveTest, WritesEachStoredLineFollowedByCrLf) {
    const auto sample = LoadLog(kesto::testing::SampleLog());
    kesto::LogStore aEmptyB;
    kesto::testing::FillStore(aEmptyB, {"a", "", "b"}, {1});
    kesto::LogStore withNul;
    // The explicit length keeps the bytes after the NUL; without it QByteArray would stop at "n".
    // The five bytes become seven in the expected file, with CR LF added.
    kesto::testing::FillStore(withNul, {QByteArray("n\0l\x1a\x0c", 5)}, {1});

    struct Case {
        const char* Name;
        const kesto::LogStore* Store;
        std::int16_t Position;
        QByteArray Expected;
    };
    for (const Case& c : {
             Case{"a, empty, b", &aEmptyB, 0, QByteArray("\x61\x0d\x0a\x0d\x0a\x62\x0d\x0a")},
             Case{"one-line title", &sample->Store, 2, "LOG OUT\r\n"},
             Case{"LF and tab bytes unchanged", &sample->Store, 3,
                  "ABCD  (12/31) subject\r\nx\ny\r\ntab\there\r\n"},
             Case{"code page 932 unchanged", &sample->Store, 0,
                  " PCVAN\r\n\x82\xe6\x82\xa4\x82\xb1\x82\xbb\r\n"},
             Case{"NUL, Ctrl-Z and form feed bytes unchanged", &withNul, 0,
                  QByteArray("n\0l\x1a\x0c\r\n", 7)},
         }) {
        SCOPED_TRACE(c.Name);
        const QString path = PathOf("saved.log");
        Save(*c.Store, c.Position, path);
        // Compared as hex so that a mismatch in control bytes or line ends is readable in the
        // failure message.
        EXPECT_EQ(ReadAll(path).toHex(' '), c.Expected.toHex(' '));
    }
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(ContentsSaveTest, SavingOverALongerFileLeavesOnlyTheNewContents) {
    const auto sample = LoadLog(kesto::testing::SampleLog());
    const QString path = PathOf("old.log");
    // The new contents are 9 bytes, so writing over the old file without cutting it would leave
    // 4087 bytes of 'Z' behind them.
    ASSERT_TRUE(WriteAll(path, QByteArray(4096, 'Z')));
    Save(sample->Store, 2, path);
    EXPECT_EQ(ReadAll(path), "LOG OUT\r\n");
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(ContentsSaveTest, CancellingWritesAndReportsNothing) {
    const auto sample = LoadLog(kesto::testing::SampleLog());
    ASSERT_TRUE(Form.FillTitleContents(sample->Store, 1));
    Form.SpeedButton2->click(); // the script holds no path: cancel
    // Shows that the dialog did open, so the empty folder below is due to the cancel and not to a
    // click that did nothing.
    EXPECT_EQ(Dialogs.Save.Runs(), 1);
    EXPECT_TRUE(QDir(Dir.path()).isEmpty());
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_EQ(Form.Memo1->LineCount(), 4);
}

// The failures the user can meet, each reported while the window stays open with its text.
TEST_F(ContentsSaveTest, AFileThatCannotBeCreatedIsReportedAndTheWindowStaysOpen) {
    const auto sample = LoadLog(kesto::testing::SampleLog());
    ASSERT_TRUE(QDir(Dir.path()).mkdir("folder"));
    struct Case {
        const char* Name;
        QString Path;
    };
    for (const Case& c : {
             Case{"missing directory", PathOf("missing/out.log")},
             Case{"a directory", PathOf("folder")},
         }) {
        SCOPED_TRACE(c.Name);
        // The boxes are shared by both cases, and Errors() must list only the current one.
        Boxes.Shown.clear();
        ModalWatchdog watchdog;
        // Queued before ShowTitleContents, which does not return while the window is modal; the
        // action runs inside that call.
        WhenModal([&] {
            Dialogs.Save.Answers.push_back(c.Path);
            Form.SpeedButton2->click();
            // The form being the active modal window again means that it is still open and that no
            // box is left above it.
            EXPECT_EQ(QApplication::activeModalWidget(), &Form);
            EXPECT_EQ(Form.Memo1->LineCount(), 4);
            Form.close();
        });
        Form.ShowTitleContents(sample->Store, 1);
        EXPECT_EQ(Errors(), std::vector<QString>{"ファイル " + c.Path + " を作成できません"});
    }
    EXPECT_FALSE(QDir(PathOf("missing")).exists());
    EXPECT_TRUE(QDir(PathOf("folder")).isEmpty());
}

// A write that the file system refuses part way (here the file size limit, the way a full
// disk refuses it) is reported, and the file that was there stays as it was.
TEST_F(ContentsSaveTest, AWriteThatFailsIsReportedAndTheOldFileStays) {
    kesto::LogStore big;
    // 200 lines of 255 bytes plus CR LF make 51400 bytes, far above the 4096 allowed below. 255 is
    // also the longest line FillStore can describe with its one length byte.
    kesto::testing::FillStore(big, std::vector<QByteArray>(200, QByteArray(255, 'x')), {1});
    const QString path = PathOf("kept.log");
    const QByteArray old = "old contents\r\n";
    ASSERT_TRUE(WriteAll(path, old));
    ASSERT_TRUE(Form.FillTitleContents(big, 0));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ ends the process. With the signal ignored, the write past the
    // limit fails with an error the save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered, because an unprivileged process could not raise a lowered
    // hard limit again.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    Dialogs.Save.Answers.push_back(path);
    Form.SpeedButton2->click();
    // Limit and handler are put back before the checks, so that nothing written from here on is
    // subject to them.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_EQ(ReadAll(path), old);
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.log"})
        << "no temporary file is left behind";
    EXPECT_EQ(Form.Memo1->LineCount(), 200);
}

// Root may write anywhere, so as root the case runs again as an unprivileged user.
TEST_F(ContentsSaveTest, AReadOnlyDirectoryIsReportedAsACreateError) {
    if (kesto::testing::RerunUnprivileged())
        return;
    const auto sample = LoadLog(kesto::testing::SampleLog());
    ASSERT_TRUE(QDir(Dir.path()).mkdir("locked"));
    const QString path = PathOf("locked/out.log");
    // Without write permission no entry can be created in the folder; read and execute stay so
    // that the check below can still look inside.
    QFile::setPermissions(PathOf("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    Save(sample->Store, 1, path);
    EXPECT_EQ(Errors(), std::vector<QString>{"ファイル " + path + " を作成できません"});
    EXPECT_FALSE(QFile::exists(path));
    QFile::setPermissions(PathOf("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Every entry of real code page 932 text, split into titles by the log index itself, saves as
// exactly its stored lines; together the entries give back the log from its first title on.
TEST(ContentsSaveRealText, EveryEntrySavesItsStoredLinesUnchanged) {
    // Declared ahead of the form, as in the fixture, so the scripts are in place when it is built
    // and outlive it.
    kesto::testing::ScriptedBoxes boxes;
    kesto::testing::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    TForm1 form;
    struct Source {
        QString Path;
        bool Wrap; // a text, not a log: put a login and a logout around it
    };
    const QString aozora = QStringLiteral(KESTO_AOZORA_DIR "/");
    for (const Source& source : {
             Source{QStringLiteral(KESTO_SAMPLES_DIR "/PCVAN0101.LOG"), false},
             Source{aozora + "45630_txt_23610.txt", true},
             Source{aozora + "113_ruby_995.txt", true},
             Source{aozora + "3798_ruby_27269.txt", true},
             Source{aozora + "4363_ruby_5763.txt", true},
             Source{aozora + "1872_ruby.txt", true},
         }) {
        SCOPED_TRACE(source.Path.toStdString());
        QByteArray text = ReadAll(source.Path);
        ASSERT_FALSE(text.isEmpty());
        if (source.Wrap) {
            // The logout line must begin a line of its own to be found as a title, so a text
            // without a final line end gets one first.
            if (!text.endsWith("\r\n"))
                text += "\r\n";
            text = " PCVAN\r\n" + text + "LOG OUT\r\n";
        }
        const auto log = LoadLog(text);
        // The login and the logout put around a text already make two entries.
        ASSERT_GE(log->DisplayTexts.size(), 2u);

        QByteArray allSaved;
        for (std::size_t p = 0; p < log->DisplayTexts.size(); ++p) {
            const auto position = static_cast<std::int16_t>(p);
            const QString path = dir.filePath(QString("entry%1.txt").arg(p));
            ASSERT_TRUE(form.FillTitleContents(log->Store, position));
            dialogs.Save.Answers.push_back(path);
            form.SpeedButton2Click();
            const QByteArray saved = ReadAll(path);
            // Entry p is title p + 1 in the store.
            ASSERT_EQ(saved, JoinCrLf(kesto::testing::StoredLinesOf(
                                 log->Store, static_cast<std::int16_t>(position + 1))))
                << "entry " << p;
            allSaved += saved;
        }
        std::vector<QByteArray> stored;
        // Starts at the first title's line, since lines before it belong to no entry; LineEnd is
        // one past the last line. Comparing the joined entries with this run shows that they
        // neither overlap nor leave gaps.
        for (int line = log->Store.TitleTable[1]; line < log->Store.LineEnd; ++line) {
            const std::string_view bytes = kesto::LineText(log->Store, line);
            stored.emplace_back(bytes.data(), static_cast<qsizetype>(bytes.size()));
        }
        EXPECT_EQ(allSaved, JoinCrLf(stored));
        // If loading had changed this pair, both sides of the comparisons above would have changed
        // alike, so it is looked for by its own bytes.
        if (source.Path.endsWith("1872_ruby.txt")) {
            EXPECT_TRUE(allSaved.contains("\xEB\x81")) << "the pair that is not code page 932";
        }
    }
    EXPECT_TRUE(boxes.Shown.empty());
}

// The real dialog: it offers the path chosen last, and starts at its first filter each time.
TEST_F(ContentsSaveTest, TheSaveDialogRemembersThePathAndStartsAtItsFirstFilter) {
    // An empty runner takes the scripted one out, so the clicks below open a QFileDialog.
    kesto::FileDialog::SetRunner({});
    const auto sample = LoadLog(kesto::testing::SampleLog());
    ASSERT_TRUE(Form.FillTitleContents(sample->Store, 2));
    const QString path = PathOf("chosen.log");
    // One timer of 10 seconds covers both showings. A failed ASSERT in an action leaves only the
    // lambda with the dialog still open, and this then closes it.
    ModalWatchdog watchdog;

    WhenModal([&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_EQ(dialog, &Form.SaveDialog1->Dialog());
        EXPECT_EQ(dialog->selectedNameFilter(), "ユーザー指定 (*)");
        // Picks another filter on purpose, so that finding the first one again in the second run
        // means it was reset.
        dialog->selectNameFilter("テキストファイル (*.TXT)");
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path);
        // accept() is protected in QFileDialog but public in QDialog; the virtual call still
        // reaches the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
    Form.SpeedButton2->click();
    EXPECT_EQ(ReadAll(path), "LOG OUT\r\n");

    // A different title from the one saved, so a write in spite of the cancel would change the
    // file.
    ASSERT_TRUE(Form.FillTitleContents(sample->Store, 3));
    WhenModal([&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_EQ(dialog, &Form.SaveDialog1->Dialog());
        EXPECT_EQ(dialog->selectedNameFilter(), "ユーザー指定 (*)");
        // The dialog's selection carries the full path, while its name field shows only the file
        // name.
        EXPECT_EQ(dialog->selectedFiles(), QStringList{path});
        EXPECT_EQ(dialog->findChild<QLineEdit*>("fileNameEdit")->text(), "chosen.log");
        static_cast<QDialog*>(dialog)->reject();
    });
    Form.SpeedButton2->click();
    EXPECT_EQ(ReadAll(path), "LOG OUT\r\n") << "cancel leaves the file";
    EXPECT_TRUE(Boxes.Shown.empty());
}

} // namespace
