// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The program's windows as start-up makes them, with scripted boxes and file dialogs, and the
// steps a user takes in the search window.

#include "ChildWidgets.h"
#include "GeneratedText.h"
#include "HeldLogs.h"
#include "MainWindow.h"
#include "ModalDialogs.h"
#include "ScriptedBoxes.h"
#include "ScriptedFileDialogs.h"
#include "SearchWindow.h"
#include "Startup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace kesto::testing {

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    void TearDown() override { search().close(); }

    QString write(const QString& name, const QByteArray& bytes) {
        return writeFileBytes(folder.filePath(name), bytes);
    }
    // A folder of `copies` logs of Japanese text, each a hard link to one file of about
    // 290 KB with "の" on most of its 2 600 lines, so that a long search costs no disk space.
    QString archive(int copies) {
        const QString original =
            write("archive/0000.LOG", "0001)=J VOLUME\r\n" + generatedJapaneseText(2600));
        for (int i = 1; i < copies; ++i) {
            const QString name =
                folder.filePath(QStringLiteral("archive/%1.LOG").arg(i, 4, 10, QLatin1Char('0')));
            if (::link(QFile::encodeName(original).constData(),
                       QFile::encodeName(name).constData()) != 0)
                ADD_FAILURE() << "cannot link " << name.toStdString();
        }
        return folder.filePath("archive");
    }
    // Opens `path` through the open command.
    void open(const QString& path) {
        dialogs.answers.push_back(path);
        mainWindow().openLog();
    }

    // Opens the search window from the main window's menu and starts a search.
    void start(const QString& text, SearchWindow::Scope scope, bool folded = false,
               const QString& folderPath = QString()) {
        child<QAction>(mainWindow(), scope == SearchWindow::Scope::Folder ? "searchFolderAction"
                                                                          : "searchLogAction")
            ->trigger();
        child<QLineEdit>(search(), "searchText")->setText(text);
        child<QCheckBox>(search(), "foldOption")->setChecked(folded);
        if (!folderPath.isNull())
            child<QLineEdit>(search(), "folderPath")->setText(folderPath);
        child<QPushButton>(search(), "searchButton")->click();
    }
    // Waits for the search to end; false when it did not within `seconds`.
    bool finish(int seconds = 30) {
        return QTest::qWaitFor([this] { return !search().isSearching(); }, seconds * 1000);
    }
    void run(const QString& text, SearchWindow::Scope scope, bool folded = false,
             const QString& folderPath = QString()) {
        start(text, scope, folded, folderPath);
        EXPECT_TRUE(finish());
    }

    QString cell(int row, int column, int role = Qt::DisplayRole) const {
        return search().results().index(row, column).data(role).toString();
    }
    // Chooses hit `row` as a user does: makes it current in the list and presses Enter.
    void activate(int row) {
        auto* list = child<QTableView>(search(), "resultList");
        list->setCurrentIndex(search().results().index(row, 0));
        QTest::keyClick(list, Qt::Key_Return);
    }

    MainWindow& mainWindow() const { return windows.mainWindow(); }
    SearchWindow& search() const { return windows.searchWindow(); }

    QTemporaryDir folder;
    ScriptedBoxes boxes;
    ScriptedFileDialogs dialogs;
    ApplicationWindows windows;
    ModalWatchdog watchdog{20}; // a contents window nobody closes fails the test, not the run
};

} // namespace kesto::testing
