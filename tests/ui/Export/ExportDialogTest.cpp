// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The export window on real files and a real worker thread: the format and target it asks for,
// the question before it writes over a folder, stopping, failures in the error box, and the
// windows that open it.

#include "ExportDialog.h"

#include "CaseName.h"
#include "ChildWidgets.h"
#include "ContentsWindow.h"
#include "CrLf.h"
#include "FileBytes.h"
#include "HeldLogs.h"
#include "IoError.h"
#include "MainWindow.h"
#include "ModalDialogs.h"
#include "ScriptedBoxes.h"
#include "ScriptedFileDialogs.h"
#include "ShownName.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

// Failures show texts and lists of names as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using kesto::testing::child;
using kesto::testing::fileBytes;
using kesto::testing::ScriptedBoxes;
using kesto::testing::ScriptedFileDialogs;
using kesto::testing::ShownBox;

// Four titles: the login (line 1), "HELLO WORLD" (lines 3-6), the logout (line 7) and a
// mail header (lines 8-9).
QByteArray sampleLog() {
    return kesto::testing::joinCrLf<QByteArray>({
        " PCVAN",
        "\x82\xe6\x82\xa4\x82\xb1\x82\xbb", // ようこそ
        "12)=J HELLO WORLD", "a", "", "b", "LOG OUT", "ABCD  (12/31) subject",
        "\x81\x60", // ～
    });
}
// The whole sample as the text export writes it.
const QByteArray SampleText = " PCVAN\nようこそ\n12)=J HELLO WORLD\na\n\nb\nLOG OUT\nABCD  (12/31) "
                              "subject\n\xef\xbd\x9e\n"; // U+FF5E, as on screen

kesto::LogSource sourceAt(const QString& path) {
    return {QFile::encodeName(path).toStdString(), std::nullopt};
}

class ExportDialogTest : public ::testing::Test {
protected:
    ScriptedBoxes boxes;
    ScriptedFileDialogs fileDialogs;
    kesto::testing::ModalWatchdog watchdog{30};
    QTemporaryDir dir;

    QString writeLog(const QString& name, const QByteArray& bytes = sampleLog()) {
        return kesto::testing::writeFileBytes(dir.filePath(name), bytes);
    }
    QStringList folderEntries(const QString& name) {
        return QDir(dir.filePath(name)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // Opens the export window with `open`, lets `prepare` set its form once it is up, presses
    // the export button and, while the export runs, calls `whileRunning`. The window closes
    // when the export has ended (or did not start). Returns the window's last status text.
    QString runExport(const std::function<void()>& open,
                      const std::function<void(ExportDialog&)>& prepare,
                      const std::function<void(ExportDialog&)>& whileRunning = {}) {
        QString status;
        QMetaObject::Connection ended;
        // Acts on the export window once it is the modal window (another window, such as the
        // contents window that opens it, may be modal first).
        QTimer acting;
        acting.setInterval(5);
        QObject::connect(&acting, &QTimer::timeout, [&] {
            auto* shown = qobject_cast<ExportDialog*>(QApplication::activeModalWidget());
            if (!shown)
                return;
            acting.stop();
            ended = QObject::connect(shown, &ExportDialog::exportEnded, shown, [&status, shown] {
                status = child<QLabel>(*shown, "statusLabel")->text();
                shown->reject();
            });
            if (prepare)
                prepare(*shown);
            child<QPushButton>(*shown, "exportButton")->click();
            if (!shown->isExporting()) {
                status = child<QLabel>(*shown, "statusLabel")->text();
                shown->reject();
                return;
            }
            if (whileRunning)
                whileRunning(*shown);
        });
        acting.start();
        open();
        QObject::disconnect(ended);
        return status;
    }
    QString runExport(ExportDialog& dialog, std::vector<kesto::LogSource> logs,
                      std::optional<int> titleNumber,
                      const std::function<void(ExportDialog&)>& prepare,
                      const std::function<void(ExportDialog&)>& whileRunning = {}) {
        return runExport([&] { dialog.exportLogs(std::move(logs), titleNumber); }, prepare,
                         whileRunning);
    }
};

void choose(ExportDialog& dialog, const char* formatButton, bool jisForms = false,
            bool bag = false) {
    child<QRadioButton>(dialog, formatButton)->setChecked(true);
    child<QCheckBox>(dialog, "jisFormsBox")->setChecked(jisForms);
    child<QCheckBox>(dialog, "bagBox")->setChecked(bag);
}

// What is asked for and what comes out, for each kind of target the window offers.
struct TargetCase {
    const char* name;
    int logs;                       // how many copies of the sample are exported
    std::optional<int> titleNumber; // of the one log
    const char* formatButton;
    bool bag;
    bool askedForFile;       // a save dialog (true) or a folder dialog
    QString filterOffered;   // the save dialog's filter
    QStringList written;     // in the folder chosen, or beside the file chosen
    QByteArray fileStartsAs; // the file chosen (one-file exports)
};

class ExportTargetTest : public ExportDialogTest,
                         public ::testing::WithParamInterface<TargetCase> {};

TEST_P(ExportTargetTest, AsksForTheTargetOfItsKindAndWritesIt) {
    const TargetCase& c = GetParam();
    std::vector<kesto::LogSource> logs;
    for (int i = 0; i < c.logs; ++i)
        logs.push_back(sourceAt(writeLog(QStringLiteral("in/LOG%1.LOG").arg(i))));
    const QString target =
        dir.filePath(c.askedForFile ? QStringLiteral("out/chosen") : QStringLiteral("out"));
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    std::optional<QFileDialog::FileMode> mode;
    fileDialogs.whileOffered = [&](QFileDialog& shown) { mode = shown.fileMode(); };
    fileDialogs.answers.push_back(target);

    ExportDialog dialog;
    const QString status = runExport(dialog, logs, c.titleNumber, [&](ExportDialog& d) {
        choose(d, c.formatButton, false, c.bag);
        EXPECT_EQ(d.exportsToFile(), c.askedForFile);
        EXPECT_EQ(child<QLabel>(d, "targetKindLabel")->text(),
                  c.askedForFile ? QStringLiteral("書き出し先 : ファイル")
                                 : QStringLiteral("書き出し先 : フォルダ"));
    });

    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text.toStdString();
    ASSERT_EQ(fileDialogs.runs(), 1);
    ASSERT_TRUE(mode);
    EXPECT_EQ(*mode, c.askedForFile ? QFileDialog::AnyFile : QFileDialog::Directory);
    if (c.askedForFile) {
        EXPECT_EQ(fileDialogs.offered.front().filter, c.filterOffered);
    }
    EXPECT_EQ(folderEntries(QStringLiteral("out")), c.written);
    if (!c.fileStartsAs.isEmpty()) {
        EXPECT_TRUE(fileBytes(target).startsWith(c.fileStartsAs))
            << fileBytes(target).left(80).toStdString();
    }
    EXPECT_TRUE(status.startsWith(QStringLiteral("エクスポートしました (ログ %1 件").arg(c.logs)))
        << status.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ExportTargetTest,
    ::testing::Values(TargetCase{"EntryAsText",
                                 1,
                                 2,
                                 "textFormatButton",
                                 false,
                                 true,
                                 QStringLiteral("テキスト・ファイル (*.txt)"),
                                 {QStringLiteral("chosen")},
                                 "12)=J HELLO WORLD\na\n\nb\n"},
                      TargetCase{"LogAsText",
                                 1,
                                 std::nullopt,
                                 "textFormatButton",
                                 false,
                                 true,
                                 QStringLiteral("テキスト・ファイル (*.txt)"),
                                 {QStringLiteral("chosen")},
                                 SampleText},
                      TargetCase{"LogAsHtml",
                                 1,
                                 std::nullopt,
                                 "htmlFormatButton",
                                 false,
                                 true,
                                 QStringLiteral("HTML ファイル (*.html)"),
                                 {QStringLiteral("chosen")},
                                 "<!DOCTYPE html>"},
                      TargetCase{"LogAsJsonLines",
                                 1,
                                 std::nullopt,
                                 "jsonLinesFormatButton",
                                 false,
                                 true,
                                 QStringLiteral("JSON Lines ファイル (*.jsonl)"),
                                 {QStringLiteral("chosen")},
                                 "{\"type\":\"log\""},
                      TargetCase{"LogsAsJsonLines",
                                 2,
                                 std::nullopt,
                                 "jsonLinesFormatButton",
                                 false,
                                 false,
                                 {},
                                 {QStringLiteral("LOG0.LOG.jsonl"),
                                  QStringLiteral("LOG1.LOG.jsonl"), QStringLiteral("report.tsv")},
                                 {}},
                      TargetCase{"LogsAsHtml",
                                 2,
                                 std::nullopt,
                                 "htmlFormatButton",
                                 false,
                                 false,
                                 {},
                                 {QStringLiteral("index.html"), QStringLiteral("LOG0.LOG.html"),
                                  QStringLiteral("LOG1.LOG.html"), QStringLiteral("report.tsv")},
                                 {}},
                      TargetCase{"LogAsPackage",
                                 1,
                                 std::nullopt,
                                 "textFormatButton",
                                 true,
                                 false,
                                 {},
                                 {QStringLiteral("bag-info.txt"), QStringLiteral("bagit.txt"),
                                  QStringLiteral("data"), QStringLiteral("manifest-sha256.txt"),
                                  QStringLiteral("tagmanifest-sha256.txt")},
                                 {}}),
    kesto::testing::CaseName());

// The look-alikes as the check box asks: 81 60 as U+FF5E on screen, U+301C in the JIS forms.
TEST_F(ExportDialogTest, TheJisFormsBoxChangesTheLookAlikes) {
    const kesto::LogSource log = sourceAt(writeLog(QStringLiteral("A.LOG")));
    for (const bool jisForms : {false, true}) {
        SCOPED_TRACE(jisForms);
        const QString target =
            dir.filePath(jisForms ? QStringLiteral("jis.txt") : QStringLiteral("ms.txt"));
        fileDialogs.answers.push_back(target);
        ExportDialog dialog;
        runExport(dialog, {log}, 4,
                  [&](ExportDialog& d) { choose(d, "textFormatButton", jisForms); });
        EXPECT_EQ(fileBytes(target), QByteArray("ABCD  (12/31) subject\n") +
                                         (jisForms ? "\xe3\x80\x9c\n" : "\xef\xbd\x9e\n"));
    }
}

// A folder that holds files is written over only when the user says so, and then the old
// files it holds stay beside the new ones. An empty folder is not asked about.
struct OverwriteCase {
    const char* name;
    bool folderHoldsFiles;
    std::optional<bool> answer; // nothing: no question expected
    bool written;
};

class OverwriteTest : public ExportDialogTest,
                      public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(OverwriteTest, AsksBeforeWritingIntoAFolderThatHoldsFiles) {
    const OverwriteCase& c = GetParam();
    const std::vector<kesto::LogSource> logs{sourceAt(writeLog(QStringLiteral("A.LOG"))),
                                             sourceAt(writeLog(QStringLiteral("B.LOG")))};
    // A name of old bytes: the question shows it as a person reads it.
    const QString folder = dir.filePath(QStringLiteral("出力"));
    QDir().mkpath(folder);
    if (c.folderHoldsFiles)
        kesto::testing::writeFileBytes(folder + QStringLiteral("/old.txt"), "old");
    if (c.answer)
        boxes.confirmAnswers.push_back(*c.answer);
    fileDialogs.answers.push_back(folder);

    ExportDialog dialog;
    runExport(dialog, logs, std::nullopt, [](ExportDialog& d) { choose(d, "textFormatButton"); });

    const std::vector<QString> asked = boxes.textsOf(ShownBox::Confirm);
    if (c.answer) {
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked.front(), kesto::shownName(QFile::encodeName(folder).toStdString()) +
                                     QStringLiteral(" に上書きしますか？"));
    } else {
        EXPECT_TRUE(asked.empty());
    }
    EXPECT_TRUE(boxes.textsOf(ShownBox::Error).empty());
    EXPECT_EQ(QFile::exists(folder + QStringLiteral("/A.LOG.txt")), c.written);
    EXPECT_EQ(QFile::exists(folder + QStringLiteral("/old.txt")), c.folderHoldsFiles);
}

INSTANTIATE_TEST_SUITE_P(Answers, OverwriteTest,
                         ::testing::Values(OverwriteCase{"Empty", false, std::nullopt, true},
                                           OverwriteCase{"HoldsFilesYes", true, true, true},
                                           OverwriteCase{"HoldsFilesNo", true, false, false}),
                         kesto::testing::CaseName());

TEST_F(ExportDialogTest, ACancelledTargetDialogExportsNothing) {
    const kesto::LogSource log = sourceAt(writeLog(QStringLiteral("A.LOG")));
    ExportDialog dialog;
    const QString status = runExport(dialog, {log}, std::nullopt,
                                     [](ExportDialog& d) { choose(d, "textFormatButton"); });
    EXPECT_EQ(fileDialogs.runs(), 1);
    EXPECT_TRUE(status.isEmpty());
    EXPECT_TRUE(boxes.shown.empty());
}

// The stop button ends a long export early: the logs not reached are not written, nothing is
// reported as failed, and the window takes the next export.
TEST_F(ExportDialogTest, StopEndsTheExportEarly) {
    constexpr int Logs = 400;
    std::vector<kesto::LogSource> logs;
    for (int i = 0; i < Logs; ++i)
        logs.push_back(sourceAt(writeLog(QStringLiteral("in/L%1.LOG").arg(i))));
    ExportDialog dialog;
    // Each log takes a while to read, so that the export is still running when it is stopped.
    dialog.setSourceReader(
        [](std::size_t, const kesto::LogSource& source, const std::atomic<bool>&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return kesto::readFileSource(source);
        });
    fileDialogs.answers.push_back(dir.filePath(QStringLiteral("out")));
    QElapsedTimer sinceStop;
    const QString status = runExport(
        dialog, logs, std::nullopt, [](ExportDialog& d) { choose(d, "textFormatButton"); },
        [&](ExportDialog& d) {
            EXPECT_TRUE(child<QPushButton>(d, "cancelButton")->isEnabled());
            EXPECT_FALSE(child<QPushButton>(d, "exportButton")->isEnabled());
            sinceStop.start();
            child<QPushButton>(d, "cancelButton")->click();
        });
    // Not a measurement (the benchmark measures): a stop that did not stop the workers would
    // take the whole export, several seconds.
    EXPECT_LT(sinceStop.elapsed(), 2000);
    EXPECT_EQ(status, QStringLiteral("中止しました"));
    EXPECT_LT(folderEntries(QStringLiteral("out")).size(), Logs / 2);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(dialog.isExporting());
}

// Closing the window while an export runs stops the export first.
TEST_F(ExportDialogTest, ClosingTheWindowStopsTheExport) {
    std::vector<kesto::LogSource> logs;
    for (int i = 0; i < 200; ++i)
        logs.push_back(sourceAt(writeLog(QStringLiteral("in/L%1.LOG").arg(i))));
    auto dialog = std::make_unique<ExportDialog>();
    dialog->setSourceReader(
        [](std::size_t, const kesto::LogSource& source, const std::atomic<bool>&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return kesto::readFileSource(source);
        });
    fileDialogs.answers.push_back(dir.filePath(QStringLiteral("out")));
    bool closedWhileRunning = false;
    const auto acting = kesto::testing::whenModal([&](QWidget*) {
        child<QPushButton>(*dialog, "exportButton")->click();
        dialog->reject(); // Esc, or the window's close button
        closedWhileRunning = dialog->isVisible() && dialog->isExporting();
    });
    dialog->exportLogs(logs);
    EXPECT_TRUE(closedWhileRunning); // still up until the export has stopped
    EXPECT_FALSE(dialog->isExporting());
    EXPECT_LT(folderEntries(QStringLiteral("out")).size(), 100);
    dialog.reset(); // and nothing is left running to call a window that is gone
}

// What fails is told in the error box with the system's reason, in the program's own words.
struct FailureCase {
    const char* name;
    std::function<std::vector<kesto::LogSource>(const QTemporaryDir&)> logs;
    std::function<QString(const QTemporaryDir&)> target;
    std::function<QString(const QTemporaryDir&)> errorText;
    bool targetIsFile;
};

class FailureTest : public ExportDialogTest, public ::testing::WithParamInterface<FailureCase> {};

QString ioText(int code) {
    return QString::fromUtf8(kesto::IoError::fromErrno(code).what());
}

TEST_P(FailureTest, TheFailureIsShownInTheErrorBox) {
    const FailureCase& c = GetParam();
    const std::vector<kesto::LogSource> logs = c.logs(dir);
    fileDialogs.answers.push_back(c.target(dir));
    ExportDialog dialog;
    const QString status = runExport(dialog, logs, std::nullopt,
                                     [](ExportDialog& d) { choose(d, "textFormatButton"); });
    EXPECT_EQ(dialog.exportsToFile(), c.targetIsFile);
    const std::vector<QString> errors = boxes.textsOf(ShownBox::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front(), c.errorText(dir));
    EXPECT_EQ(status, QStringLiteral("エクスポートできませんでした"));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailureTest,
    ::testing::Values(
        // One log of two is gone: the other is exported, the missing one named.
        FailureCase{"MissingLog",
                    [](const QTemporaryDir& d) {
                        return std::vector<kesto::LogSource>{
                            sourceAt(d.filePath(QStringLiteral("GONE.LOG"))),
                            sourceAt(kesto::testing::writeFileBytes(
                                d.filePath(QStringLiteral("B.LOG")), sampleLog()))};
                    },
                    [](const QTemporaryDir& d) { return d.filePath(QStringLiteral("out")); },
                    [](const QTemporaryDir& d) {
                        return d.filePath(QStringLiteral("GONE.LOG")) + QStringLiteral(" : ") +
                               ioText(ENOENT);
                    },
                    false},
        // The file chosen is in a folder that does not exist.
        FailureCase{"FileInAMissingFolder",
                    [](const QTemporaryDir& d) {
                        return std::vector<kesto::LogSource>{
                            sourceAt(kesto::testing::writeFileBytes(
                                d.filePath(QStringLiteral("A.LOG")), sampleLog()))};
                    },
                    [](const QTemporaryDir& d) { return d.filePath(QStringLiteral("none/x.txt")); },
                    [](const QTemporaryDir& d) {
                        return d.filePath(QStringLiteral("A.LOG")) +
                               QStringLiteral(" : ファイル %1 を作成できません")
                                   .arg(d.filePath(QStringLiteral("none/x.txt")));
                    },
                    true},
        // Where the folder should be there is a file: the export refuses before it starts.
        FailureCase{"FolderIsAFile",
                    [](const QTemporaryDir& d) {
                        return std::vector<kesto::LogSource>{
                            sourceAt(kesto::testing::writeFileBytes(
                                d.filePath(QStringLiteral("A.LOG")), sampleLog())),
                            sourceAt(kesto::testing::writeFileBytes(
                                d.filePath(QStringLiteral("B.LOG")), sampleLog()))};
                    },
                    [](const QTemporaryDir& d) {
                        return kesto::testing::writeFileBytes(d.filePath(QStringLiteral("plain")),
                                                              "x");
                    },
                    [](const QTemporaryDir& d) {
                        return QStringLiteral("フォルダ %1 を作成できません")
                            .arg(d.filePath(QStringLiteral("plain")));
                    },
                    false}),
    kesto::testing::CaseName());

// The windows that open it: the main window's file menu exports the held log, the contents
// window the entry on screen.
TEST_F(ExportDialogTest, TheMainWindowExportsTheHeldLog) {
    MainWindow window;
    QAction* exportAction = child<QAction>(window, "exportAction");
    EXPECT_TRUE(child<QMenu>(window, "fileMenu")->actions().contains(exportAction));
    EXPECT_EQ(exportAction->text(), QStringLiteral("エクスポート(&E)..."));

    // Nothing held: nothing to export, no window.
    exportAction->trigger();
    EXPECT_EQ(fileDialogs.runs(), 0);

    const QString path = writeLog(QStringLiteral("HELD.LOG"));
    window.openLogFile(path);
    const QString target = dir.filePath(QStringLiteral("held.txt"));
    fileDialogs.answers.push_back(target);
    QString source;
    runExport([&] { exportAction->trigger(); },
              [&](ExportDialog& d) {
                  source = child<QLabel>(d, "sourceLabel")->text();
                  choose(d, "textFormatButton");
              });
    EXPECT_EQ(source, QStringLiteral("対象 : ") + path);
    EXPECT_EQ(fileBytes(target), SampleText);
}

TEST_F(ExportDialogTest, TheContentsWindowExportsTheEntryOnScreen) {
    MainWindow window;
    ContentsWindow contents;
    window.setContentsWindow(&contents);
    const QString path = writeLog(QStringLiteral("HELD.LOG"));
    window.openLogFile(path);

    QAction* exportAction = child<QAction>(contents, "exportAction");
    // Its speed bar keeps its buttons; the command is the bar's context menu and Ctrl+E.
    const auto* bar = child<QFrame>(contents, "buttonPanel");
    EXPECT_EQ(bar->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_TRUE(bar->actions().contains(exportAction));
    EXPECT_EQ(exportAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));

    const QString target = dir.filePath(QStringLiteral("entry.txt"));
    fileDialogs.answers.push_back(target);
    QString source;
    // The main window shows title 2; in the contents window the user exports it, then goes back.
    const auto inContents = kesto::testing::whenModal([&](QWidget* modal) {
        ASSERT_EQ(modal, &contents);
        exportAction->trigger();
        contents.goBack();
    });
    runExport(
        [&] {
            child<QListWidget>(window, "titleList")->setCurrentRow(1);
            window.showSelectedTitle();
        },
        [&](ExportDialog& d) {
            source = child<QLabel>(d, "sourceLabel")->text();
            choose(d, "textFormatButton");
        });
    EXPECT_EQ(source, QStringLiteral("対象 : %1 のタイトル 2").arg(path));
    EXPECT_EQ(fileBytes(target), QByteArray("12)=J HELLO WORLD\na\n\nb\n"));
}

// The library window hands over several logs, from archives too; every one is read.
TEST_F(ExportDialogTest, SeveralLogsGoIntoAFolder) {
    std::vector<kesto::LogSource> logs;
    for (int i = 0; i < 5; ++i)
        logs.push_back(sourceAt(writeLog(QStringLiteral("L%1.LOG").arg(i))));
    fileDialogs.answers.push_back(dir.filePath(QStringLiteral("many")));
    ExportDialog dialog;
    QString source;
    runExport(dialog, logs, 2, [&](ExportDialog& d) {
        source = child<QLabel>(d, "sourceLabel")->text();
        choose(d, "textFormatButton");
    });
    EXPECT_EQ(source, QStringLiteral("対象 : ログ 5 件"));
    // Several logs are exported whole: a title number names an entry of one log only.
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("many/L3.LOG.txt"))), SampleText);
    EXPECT_EQ(folderEntries(QStringLiteral("many")).size(), 6);
}

} // namespace
