// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The search menu and the search window on the held log: what a hit lists, and how choosing a
// hit shows its title in the contents window, also from another file by the open command's
// rules.

#include "ContentsWindow.h"
#include "Cp932.h"
#include "FindBar.h"
#include "LineMatcher.h"
#include "LineTextArea.h"
#include "SearchFixture.h"

#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTextBlock>

namespace {

using kesto::testing::child;
using kesto::testing::joinCrLf;
using kesto::testing::ShownBox;
using kesto::testing::whenModal;

const QString ReplaceQuestion =
    QStringLiteral("既にログは読み込まれています。\r\n他のログを読み込みますか？");

// Line 1 before the first title; "A" after a katakana whose second byte is 41.
const QByteArray HeldLog = joinCrLf<QByteArray>({
    "CONNECT A",
    "0001)=J TITLE 0001",
    "\x83\x41\x41 body", // アA body
    "0002)=J TITLE 0002",
    "xA",
});

class SearchWindowTest : public kesto::testing::SearchTest {
protected:
    // What the contents window shows as selected, when it is shown for a hit.
    struct Shown {
        QString caption;
        int line = -1;
        int start = -1;
        QString selected;
        bool barOpen = false;
        QString barText;
    };

    Shown activateAndLook(int row) {
        Shown shown;
        ContentsWindow& contents = windows.contentsWindow();
        auto watch = whenModal(contents, [&](QWidget*) {
            const QTextCursor cursor =
                child<kesto::LineTextArea>(contents, "textArea")->view().textCursor();
            shown = {contents.windowTitle(),
                     cursor.blockNumber(),
                     cursor.selectionStart() - cursor.block().position(),
                     cursor.selectedText(),
                     child<FindBar>(contents, "findBar")->isVisible(),
                     child<QLineEdit>(contents, "findText")->text()};
            contents.close();
        });
        activate(row);
        return shown;
    }
};

TEST_F(SearchWindowTest, TheSearchMenuSitsBetweenFileAndHelpAndOpensTheWindowForItsScope) {
    QStringList menus;
    for (QAction* menu : child<QMenuBar>(mainWindow(), "mainMenu")->actions())
        menus << menu->text();
    EXPECT_EQ(menus, (QStringList{"ファイル(&F)", "検索(&S)", "ヘルプ(&H)"}));

    struct Case {
        const char* action;
        QString text;
        QKeySequence shortcut;
        const char* scope;
    };
    for (const Case& c : {
             Case{"searchLogAction", "ログ内を検索(&F)...", QKeySequence(Qt::CTRL | Qt::Key_F),
                  "heldLogScope"},
             Case{"searchFolderAction", "フォルダ内のログを検索(&D)...", QKeySequence(),
                  "folderScope"},
         }) {
        SCOPED_TRACE(c.action);
        auto* action = child<QAction>(mainWindow(), c.action);
        EXPECT_EQ(action->text(), c.text);
        EXPECT_EQ(action->shortcut(), c.shortcut);
        action->trigger();
        EXPECT_TRUE(search().isVisible());
        EXPECT_EQ(search().windowModality(), Qt::ApplicationModal);
        EXPECT_TRUE(child<QRadioButton>(search(), c.scope)->isChecked());
        search().close();
    }
}

TEST_F(SearchWindowTest, AHitListsFileTitleLineNumberAndTheLineWithItsMatch) {
    open(write("held.log", HeldLog));
    run(QStringLiteral("A"), SearchWindow::Scope::HeldLog);

    struct Row {
        const char* title;
        const char* lineNumber;
        QString line;
        int matchStart;
    };
    const std::vector<Row> expected = {
        {"（タイトルなし）", "1", "CONNECT A", 8},
        {"TITLE 0001", "3", QStringLiteral("アA body"), 1},
        {"TITLE 0002", "5", "xA", 1},
    };
    ASSERT_EQ(search().results().rowCount(), static_cast<int>(expected.size()));
    for (int row = 0; row < static_cast<int>(expected.size()); ++row) {
        SCOPED_TRACE(row);
        const Row& want = expected[static_cast<std::size_t>(row)];
        EXPECT_EQ(cell(row, SearchResults::FileColumn), QStringLiteral("held.log"));
        EXPECT_EQ(cell(row, SearchResults::TitleColumn), QString::fromUtf8(want.title));
        EXPECT_EQ(cell(row, SearchResults::LineNumberColumn), QString::fromLatin1(want.lineNumber));
        EXPECT_EQ(cell(row, SearchResults::LineColumn), want.line);
        EXPECT_EQ(cell(row, SearchResults::LineColumn, SearchResults::MatchStartRole).toInt(),
                  want.matchStart);
        EXPECT_EQ(cell(row, SearchResults::LineColumn, SearchResults::MatchEndRole).toInt(),
                  want.matchStart + 1);
    }
    EXPECT_EQ(child<QLabel>(search(), "hitCount")->text(),
              QStringLiteral("該当 3 行　1 ファイルを検索しました"));
}

TEST_F(SearchWindowTest, AHeldLogHitShowsItsTitleWithTheHitSelected) {
    open(write("held.log", HeldLog));
    run(QStringLiteral("A"), SearchWindow::Scope::HeldLog);

    const Shown shown = activateAndLook(1);
    EXPECT_EQ(shown.caption, QStringLiteral("0001)=J TITLE 0001"));
    EXPECT_EQ(shown.line, 1); // the second line of the title
    EXPECT_EQ(shown.start, 1);
    EXPECT_EQ(shown.selected, QStringLiteral("A"));
    EXPECT_TRUE(shown.barOpen);
    EXPECT_EQ(shown.barText, QStringLiteral("A"));
    EXPECT_EQ(child<QListWidget>(mainWindow(), "titleList")->currentRow(), 0);
    EXPECT_TRUE(boxes.shown.empty());  // the held log is not opened again
    EXPECT_TRUE(search().isVisible()); // back in the results
}

TEST_F(SearchWindowTest, AHitBeforeTheFirstTitleShowsANoticeOnly) {
    open(write("held.log", HeldLog));
    run(QStringLiteral("CONNECT"), SearchWindow::Scope::HeldLog);
    ASSERT_EQ(search().results().rowCount(), 1);
    activate(0);
    EXPECT_EQ(boxes.textsOf(ShownBox::Notice),
              std::vector<QString>{QStringLiteral("この行はどのタイトルにも含まれていません。")});
    EXPECT_FALSE(windows.contentsWindow().isVisible());
}

// A hit in a file other than the held log opens it as the open command does: asking first
// when a log with titles is held, and leaving everything as it was when the user says no.
TEST_F(SearchWindowTest, AHitInAnotherFileOpensItByTheOpenCommandsRules) {
    write("logs/first.LOG", joinCrLf<QByteArray>({"0001)=J FIRST", "needle one"}));
    write("logs/second.LOG",
          joinCrLf<QByteArray>({"0001)=J SECOND", "x", "0002)=J MORE", "a needle"}));
    run(QStringLiteral("needle"), SearchWindow::Scope::Folder, false, folder.filePath("logs"));
    ASSERT_EQ(search().results().rowCount(), 2);

    // Nothing held: no question.
    Shown shown = activateAndLook(0);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(mainWindow().windowTitle(), QStringLiteral("KESTO - first.LOG"));
    EXPECT_EQ(shown.caption, QStringLiteral("0001)=J FIRST"));
    EXPECT_EQ(shown.selected, QStringLiteral("needle"));

    // first.LOG held: its question, answered with cancel.
    boxes.confirmAnswers = {false};
    activate(1);
    EXPECT_EQ(boxes.textsOf(ShownBox::Confirm), std::vector<QString>{ReplaceQuestion});
    EXPECT_EQ(mainWindow().windowTitle(), QStringLiteral("KESTO - first.LOG"));
    EXPECT_FALSE(windows.contentsWindow().isVisible());

    // Answered with OK: second.LOG is opened and the hit's title shown.
    boxes.shown.clear();
    boxes.confirmAnswers = {true};
    shown = activateAndLook(1);
    EXPECT_EQ(boxes.textsOf(ShownBox::Confirm), std::vector<QString>{ReplaceQuestion});
    EXPECT_EQ(mainWindow().windowTitle(), QStringLiteral("KESTO - second.LOG"));
    EXPECT_EQ(shown.caption, QStringLiteral("0002)=J MORE"));
    EXPECT_EQ(shown.line, 1);
    EXPECT_EQ(shown.start, 2);
    EXPECT_EQ(shown.selected, QStringLiteral("needle"));
    EXPECT_EQ(child<QListWidget>(mainWindow(), "titleList")->currentRow(), 1);
    EXPECT_EQ(child<QLabel>(search(), "heldLogName")->text(), QStringLiteral("second.LOG"));
}

TEST_F(SearchWindowTest, WhatCannotBeSearchedIsRefusedWithANotice) {
    struct Case {
        const char* name;
        QString text;
        SearchWindow::Scope scope;
        QString folderPath;
        QString notice;
    };
    const QString missing = folder.filePath("nowhere");
    for (const Case& c : {
             Case{"unencodable", QStringLiteral("€"), SearchWindow::Scope::Folder, folder.path(),
                  kesto::makeLineMatcher(QStringLiteral("€"), false).problem},
             Case{"empty text", QString(), SearchWindow::Scope::Folder, folder.path(),
                  kesto::makeLineMatcher(QString(), false).problem},
             Case{"no held log", QStringLiteral("A"), SearchWindow::Scope::HeldLog, QString(),
                  QStringLiteral("ログが読み込まれていません。")},
             Case{"no folder", QStringLiteral("A"), SearchWindow::Scope::Folder, QStringLiteral(""),
                  QStringLiteral("検索するフォルダを入力してください。")},
             Case{"missing folder", QStringLiteral("A"), SearchWindow::Scope::Folder, missing,
                  QStringLiteral("フォルダ %1 が見つかりません。").arg(missing)},
         }) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        start(c.text, c.scope, false, c.folderPath);
        EXPECT_EQ(boxes.textsOf(ShownBox::Notice), std::vector<QString>{c.notice});
        EXPECT_FALSE(search().isSearching());
        EXPECT_EQ(search().results().rowCount(), 0);
        search().close();
    }
}

TEST_F(SearchWindowTest, TheBrowseButtonChoosesAFolderThroughTheFolderDialog) {
    dialogs.answers.push_back(folder.path());
    child<QAction>(mainWindow(), "searchFolderAction")->trigger();
    child<QPushButton>(search(), "browseButton")->click();
    EXPECT_EQ(dialogs.runs(), 1);
    EXPECT_EQ(child<QLineEdit>(search(), "folderPath")->text(), folder.path());
    auto* dialog = search().findChild<QFileDialog*>(QStringLiteral("folderDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
}

// After an open that failed the main window shows no log (its old lines are still in the
// store): the search window says so, finds nothing there, and drops the hits it listed from it.
TEST_F(SearchWindowTest, AfterAFailedOpenTheHeldLogScopeHasNoLogAndItsHitsAreGone) {
    open(write("held.log", HeldLog));
    run(QStringLiteral("A"), SearchWindow::Scope::HeldLog);
    ASSERT_EQ(search().results().rowCount(), 3);
    search().close();

    open(folder.filePath(QStringLiteral("nonexist.LOG")));
    ASSERT_EQ(boxes.textsOf(ShownBox::Error).size(), 1U);
    EXPECT_EQ(mainWindow().windowTitle(), QStringLiteral("KESTO - nonexist.LOG"));
    child<QAction>(mainWindow(), "searchLogAction")->trigger();
    EXPECT_EQ(child<QLabel>(search(), "heldLogName")->text(),
              QStringLiteral("（ログが読み込まれていません）"));
    EXPECT_EQ(search().results().rowCount(), 0);
    EXPECT_EQ(child<QLabel>(search(), "hitCount")->text(), QString());
    child<QLineEdit>(search(), "searchText")->setText(QStringLiteral("A"));
    child<QPushButton>(search(), "searchButton")->click();
    EXPECT_EQ(boxes.textsOf(ShownBox::Notice),
              std::vector<QString>{QStringLiteral("ログが読み込まれていません。")});
    EXPECT_EQ(search().results().rowCount(), 0);
}

// While hits are listed, opening the window again from either menu item keeps the scope they
// were found in; with none listed, the menu item's scope is chosen.
TEST_F(SearchWindowTest, ReopeningKeepsTheScopeOfTheListedHits) {
    const QString held = write("held.log", HeldLog);
    open(held);
    run(QStringLiteral("A"), SearchWindow::Scope::Folder, false, folder.path());
    ASSERT_GT(search().results().rowCount(), 0);
    search().close();
    child<QAction>(mainWindow(), "searchLogAction")->trigger();
    EXPECT_TRUE(child<QRadioButton>(search(), "folderScope")->isChecked());
    search().close();

    // Another log read in place of the held one leaves folder hits as they are.
    open(held);
    child<QAction>(mainWindow(), "searchLogAction")->trigger();
    EXPECT_GT(search().results().rowCount(), 0);
    EXPECT_TRUE(child<QRadioButton>(search(), "folderScope")->isChecked());
}

// Counts are written with the locale's thousands separators, in the status and on the bar.
TEST_F(SearchWindowTest, CountsAreGroupedInThousands) {
    QByteArray log = "0001)=J TITLE\r\n";
    for (int line = 0; line < 1234; ++line)
        log += "A\r\n";
    open(write("many.log", log));
    run(QStringLiteral("A"), SearchWindow::Scope::HeldLog);
    EXPECT_EQ(child<QLabel>(search(), "hitCount")->text(),
              QStringLiteral("該当 1,234 行　1 ファイルを検索しました"));
}

// The status has the room of its longest text from the start and the window never widens as it
// changes; the progress bar keeps the room of its widest count and shows no count before a
// search; the buttons stay in view after a cancel.
TEST_F(SearchWindowTest, TheStatusLineHasRoomForItsLongestTextAndNothingMoves) {
    child<QAction>(mainWindow(), "searchFolderAction")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&search()));
    const QSize size = search().size();
    auto* status = child<QLabel>(search(), "hitCount");
    auto* bar = child<QProgressBar>(search(), "progressBar");
    EXPECT_FALSE(bar->isTextVisible());
    const QRect barPlace = bar->geometry();
    const QRect closePlace = child<QPushButton>(search(), "closeButton")->geometry();

    status->setText(search().longestStatus());
    EXPECT_TRUE(search().longestStatus().contains(QStringLiteral("999,999,999")));
    bar->setRange(0, 999999);
    bar->setValue(999999);
    bar->setFormat(QStringLiteral("999,999 / 999,999"));
    bar->setTextVisible(true);
    QApplication::processEvents();
    EXPECT_EQ(search().size(), size);
    EXPECT_LE(status->sizeHint().width(), status->width());
    EXPECT_LE(bar->sizeHint().width(), bar->width());
    EXPECT_EQ(bar->geometry(), barPlace);
    EXPECT_EQ(child<QPushButton>(search(), "closeButton")->geometry(), closePlace);
    EXPECT_TRUE(search().rect().contains(closePlace));

    run(QStringLiteral("A"), SearchWindow::Scope::Folder, false, folder.path());
    child<QPushButton>(search(), "cancelButton")->click();
    QApplication::processEvents();
    EXPECT_EQ(search().size(), size);
    EXPECT_EQ(child<QPushButton>(search(), "closeButton")->geometry(), closePlace);
}

// Alt+D puts the focus into the folder field, choosing the folder scope.
TEST_F(SearchWindowTest, AltDMovesTheFocusIntoTheFolderField) {
    child<QAction>(mainWindow(), "searchLogAction")->trigger();
    search().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&search()));
    QTest::keyClick(child<QLineEdit>(search(), "searchText"), Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(child<QRadioButton>(search(), "folderScope")->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(search(), "folderPath"));
}

// The window is centred at its first showing only: later showings keep where the user put it.
TEST_F(SearchWindowTest, TheWindowKeepsThePlaceTheUserMovedItTo) {
    child<QAction>(mainWindow(), "searchLogAction")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&search()));
    const QPoint moved = search().pos() + QPoint(-37, 23);
    search().move(moved);
    search().close();
    child<QAction>(mainWindow(), "searchFolderAction")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&search()));
    EXPECT_EQ(search().pos(), moved);
}

// The folder chooser opens at the folder typed in the field.
TEST_F(SearchWindowTest, TheFolderChooserOpensAtTheTypedFolder) {
    write("inner/a.log", HeldLog);
    const QString typed = folder.filePath(QStringLiteral("inner"));
    QString shownFolder;
    QString caption;
    dialogs.whileOffered = [&](QFileDialog& dialog) {
        shownFolder = dialog.directory().absolutePath();
        caption = dialog.windowTitle();
    };
    child<QAction>(mainWindow(), "searchFolderAction")->trigger();
    child<QLineEdit>(search(), "folderPath")->setText(typed);
    child<QPushButton>(search(), "browseButton")->click();
    EXPECT_EQ(shownFolder, typed);
    EXPECT_EQ(caption, QStringLiteral("フォルダの選択"));
}

} // namespace
