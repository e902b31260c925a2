// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Saving the contents window's lines: the saved-contents format byte for byte, failures in the
// error box with the window left open, and the real save dialog's memory.

#include "ChildWidgets.h"
#include "ContentsFixture.h"
#include "ContentsWindow.h"
#include "FileDialog.h"
#include "LineTextArea.h"
#include "ScriptedBoxes.h"
#include "Unprivileged.h"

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

using kesto::testing::fileBytes;
using kesto::testing::joinCrLf;
using kesto::testing::loadLog;
using kesto::testing::ModalWatchdog;
using kesto::testing::whenModal;
using kesto::testing::writeFileBytes;

using kesto::testing::child;

namespace {

class ContentsSaveTest : public kesto::testing::ContentsTest {
protected:
    QString pathOf(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    // Fills the window with title `titleNumber` of `log` and saves it to `path` (window not
    // shown).
    void save(const kesto::Log& log, int titleNumber, const QString& path) {
        ASSERT_TRUE(form.fillTitleContents(log, titleNumber));
        saveDialogs.answers.push_back(path);
        child<kesto::SpeedButton>(form, "saveButton")->click();
    }

    std::vector<QString> errors() const { return boxes.textsOf(kesto::testing::ShownBox::Error); }
};

TEST_F(ContentsSaveTest, WritesEachStoredLineFollowedByCrLf) {
    const auto sample = loadLog(kesto::testing::sampleLog());
    // A stored line never holds Ctrl-Z (it ends the file) nor CR; every other byte is kept.
    const auto aEmptyB = loadLog("LOG OUT\r\n\r\nb\r\n");
    const auto withNul = loadLog(QByteArray("LOG OUT\r\nn\0l\x0c\x1b\x7f\r\n", 17));

    struct Case {
        const char* name;
        const kesto::Log* log;
        int titleNumber;
        QByteArray expected;
    };
    for (const Case& c : {
             Case{"title, empty, b", &aEmptyB->log, 1, QByteArray("LOG OUT\r\n\r\nb\r\n")},
             Case{"one-line title", &sample->log, 3, "LOG OUT\r\n"},
             Case{"LF and tab bytes unchanged", &sample->log, 4,
                  "ABCD  (12/31) subject\r\nx\ny\r\ntab\there\r\n"},
             Case{"code page 932 unchanged", &sample->log, 1,
                  " PCVAN\r\n\x82\xe6\x82\xa4\x82\xb1\x82\xbb\r\n"},
             Case{"NUL, form feed, ESC and DEL bytes unchanged", &withNul->log, 1,
                  QByteArray("LOG OUT\r\nn\0l\x0c\x1b\x7f\r\n", 17)},
         }) {
        SCOPED_TRACE(c.name);
        const QString path = pathOf("saved.log");
        save(*c.log, c.titleNumber, path);
        EXPECT_EQ(fileBytes(path).toHex(' '), c.expected.toHex(' '));
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ContentsSaveTest, SavingOverALongerFileLeavesOnlyTheNewContents) {
    const auto sample = loadLog(kesto::testing::sampleLog());
    const QString path = pathOf("old.log");
    writeFileBytes(path, QByteArray(4096, 'Z'));
    save(sample->log, 3, path);
    EXPECT_EQ(fileBytes(path), "LOG OUT\r\n");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ContentsSaveTest, CancellingWritesAndReportsNothing) {
    const auto sample = loadLog(kesto::testing::sampleLog());
    ASSERT_TRUE(form.fillTitleContents(sample->log, 2));
    child<kesto::SpeedButton>(form, "saveButton")->click(); // the script holds no path: cancel
    EXPECT_EQ(saveDialogs.runs(), 1);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(child<kesto::LineTextArea>(form, "textArea")->lineCount(), 4);
}

// The failures the user can meet, each reported while the window stays open with its text.
TEST_F(ContentsSaveTest, AFileThatCannotBeCreatedIsReportedAndTheWindowStaysOpen) {
    const auto sample = loadLog(kesto::testing::sampleLog());
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    struct Case {
        const char* name;
        QString path;
    };
    for (const Case& c : {
             Case{"missing directory", pathOf("missing/out.log")},
             Case{"a directory", pathOf("folder")},
         }) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        ModalWatchdog watchdog;
        const auto answer = whenModal([&](QWidget*) {
            saveDialogs.answers.push_back(c.path);
            child<kesto::SpeedButton>(form, "saveButton")->click();
            EXPECT_EQ(QApplication::activeModalWidget(), &form);
            EXPECT_EQ(child<kesto::LineTextArea>(form, "textArea")->lineCount(), 4);
            form.close();
        });
        form.showTitleContents(sample->log, 2);
        EXPECT_EQ(errors(), std::vector<QString>{"ファイル " + c.path + " を作成できません"});
    }
    EXPECT_FALSE(QDir(pathOf("missing")).exists());
    EXPECT_TRUE(QDir(pathOf("folder")).isEmpty());
}

// A write that the file system refuses part way (here the file size limit, the way a full
// disk refuses it) is reported, and the file that was there stays as it was.
TEST_F(ContentsSaveTest, AWriteThatFailsIsReportedAndTheOldFileStays) {
    const auto big = loadLog("LOG OUT\r\n" +
                             joinCrLf<QByteArray>(200, [](int) { return QByteArray(255, 'x'); }));
    const QString path = pathOf("kept.log");
    const QByteArray old = "old contents\r\n";
    writeFileBytes(path, old);
    ASSERT_TRUE(form.fillTitleContents(big->log, 1));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    saveDialogs.answers.push_back(path);
    child<kesto::SpeedButton>(form, "saveButton")->click();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.log"})
        << "no temporary file is left behind";
    EXPECT_EQ(child<kesto::LineTextArea>(form, "textArea")->lineCount(), 201);
}

// root may write anywhere, so as root the case runs again as an unprivileged user.
TEST_F(ContentsSaveTest, AReadOnlyDirectoryIsReportedAsACreateError) {
    if (kesto::testing::rerunUnprivileged())
        return;
    const auto sample = loadLog(kesto::testing::sampleLog());
    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
    const QString path = pathOf("locked/out.log");
    QFile::setPermissions(pathOf("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    save(sample->log, 2, path);
    EXPECT_EQ(errors(), std::vector<QString>{"ファイル " + path + " を作成できません"});
    EXPECT_FALSE(QFile::exists(path));
    QFile::setPermissions(pathOf("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Every entry of real code page 932 text, split into titles by the log index itself, saves as
// exactly its stored lines; together the entries give back the log from its first title on.
TEST(ContentsSaveRealText, EveryEntrySavesItsStoredLinesUnchanged) {
    kesto::testing::ScriptedBoxes boxes;
    kesto::testing::ScriptedFileDialogs saveDialogs;
    QTemporaryDir dir;
    ContentsWindow form;
    struct Source {
        QString path;
        bool wrap; // a text, not a log: put a login and a logout around it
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
        SCOPED_TRACE(source.path.toStdString());
        QByteArray text = fileBytes(source.path);
        ASSERT_FALSE(text.isEmpty());
        if (source.wrap) {
            if (!text.endsWith("\r\n"))
                text += "\r\n";
            text = " PCVAN\r\n" + text + "LOG OUT\r\n";
        }
        const auto log = loadLog(text);
        ASSERT_GE(log->displayTexts.size(), 2u);

        QByteArray allSaved;
        for (std::size_t p = 0; p < log->displayTexts.size(); ++p) {
            const int titleNumber = kesto::Log::titleAtRow(static_cast<int>(p));
            const QString path = dir.filePath(QString("entry%1.txt").arg(p));
            ASSERT_TRUE(form.fillTitleContents(log->log, titleNumber));
            saveDialogs.answers.push_back(path);
            form.saveContents();
            const QByteArray saved = fileBytes(path);
            ASSERT_EQ(saved, joinCrLf(kesto::testing::storedLinesOf(log->log, titleNumber)))
                << "entry " << p;
            allSaved += saved;
        }
        std::vector<QByteArray> stored;
        for (int line = log->log.titleExtent(1).first; line <= log->log.lineCount(); ++line) {
            const std::string_view bytes = log->log.line(line);
            stored.emplace_back(bytes.data(), static_cast<qsizetype>(bytes.size()));
        }
        EXPECT_EQ(allSaved, joinCrLf(stored));
        if (source.path.endsWith("1872_ruby.txt")) {
            EXPECT_TRUE(allSaved.contains("\xEB\x81")) << "the pair that is not code page 932";
        }
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// The real dialog: it offers the path chosen last, and starts at its first filter each time.
TEST_F(ContentsSaveTest, TheSaveDialogRemembersThePathAndStartsAtItsFirstFilter) {
    kesto::setFileDialogRunner(nullptr);
    const auto sample = loadLog(kesto::testing::sampleLog());
    ASSERT_TRUE(form.fillTitleContents(sample->log, 3));
    const QString path = pathOf("chosen.log");
    ModalWatchdog watchdog;

    const auto answer = whenModal([&](QWidget*) {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_EQ(dialog, &child<kesto::FileDialog>(form, "saveDialog")->dialog());
        EXPECT_EQ(dialog->selectedNameFilter(), "ユーザー指定 (*)");
        dialog->selectNameFilter("テキストファイル (*.TXT)");
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path);
        static_cast<QDialog*>(dialog)->accept();
    });
    child<kesto::SpeedButton>(form, "saveButton")->click();
    EXPECT_EQ(fileBytes(path), "LOG OUT\r\n");

    ASSERT_TRUE(form.fillTitleContents(sample->log, 4));
    const auto answer2 = whenModal([&](QWidget*) {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_EQ(dialog, &child<kesto::FileDialog>(form, "saveDialog")->dialog());
        EXPECT_EQ(dialog->selectedNameFilter(), "ユーザー指定 (*)");
        EXPECT_EQ(dialog->selectedFiles(), QStringList{path});
        EXPECT_EQ(dialog->findChild<QLineEdit*>("fileNameEdit")->text(), "chosen.log");
        static_cast<QDialog*>(dialog)->reject();
    });
    child<kesto::SpeedButton>(form, "saveButton")->click();
    EXPECT_EQ(fileBytes(path), "LOG OUT\r\n") << "cancel leaves the file";
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
