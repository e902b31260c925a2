// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up: application title and help file, the windows in order, the visible one, and
// the loop ending with the main window.

#include "Startup.h"

#include "AboutBox.h"
#include "ChildWidgets.h"
#include "ContentsWindow.h"
#include "Help.h"
#include "HelpViewer.h"
#include "MainWindow.h"
#include "MessageEditor.h"
#include "PrintDialog.h"
#include "ScriptedBoxes.h"
#include "SearchWindow.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

using kesto::testing::child;

class StartupTest : public ::testing::Test {};

TEST_F(StartupTest, TheWindowsCarryTheTitleAndTheHelpFile) {
    configureApplication();
    // Qt would append its application display name to every caption the window system shows.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    const ApplicationWindows windows;
    EXPECT_EQ(windows.help().helpFile(), QStringLiteral("KESTOW.HLP"));
    EXPECT_EQ(windows.mainWindow().windowIconText(), QStringLiteral("ＫＥＳＴＯＷ"));
}

// The help viewer is one of the windows the start-up code owns: made over the main window at
// the first help command, the same one at every command after it, and gone with the windows.
TEST_F(StartupTest, TheHelpViewerIsMadeAtTheFirstHelpCommandAndGoesWithTheWindows) {
    kesto::testing::ScriptedBoxes boxes;
    QPointer<kesto::HelpViewer> viewer;
    {
        const ApplicationWindows windows(QStringLiteral(KESTO_HELP_FILE));
        EXPECT_EQ(windows.help().viewer(), nullptr);
        windows.mainWindow().showHelpContents();
        ASSERT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
        viewer = windows.help().viewer();
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->parentWidget(), &windows.mainWindow());
        EXPECT_TRUE(viewer->isVisible());
        windows.mainWindow().showHelpUsage();
        EXPECT_EQ(windows.help().viewer(), viewer);
    }
    EXPECT_TRUE(viewer.isNull());
}

// The status line's hints come from the hint watcher the windows were made with.
TEST_F(StartupTest, TheMainWindowShowsTheLongHintsOfTheApplication) {
    const ApplicationWindows windows;
    MainWindow& window = windows.mainWindow();
    QStatusTipEvent tip(QStringLiteral("ログを開きます"));
    QApplication::sendEvent(child<QWidget>(window, "titleList"), &tip);
    EXPECT_EQ(child<QLabel>(window, "statusLine")->text(), QStringLiteral("ログを開きます"));
}

// Qt's own texts read Japanese after start-up, whatever the system's locale: the context menu
// of a text field (as in the help window), Qt's questions, the file dialog.
TEST_F(StartupTest, QtsOwnTextsAreJapanese) {
    configureApplication();
    QLineEdit field(QStringLiteral("abc"));
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts.append(action->text());
    ASSERT_FALSE(texts.isEmpty());
    for (const QString& text : texts)
        EXPECT_TRUE(text.contains(
            QRegularExpression(QStringLiteral("[\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}]"))))
            << text.toStdString();
    EXPECT_EQ(QLocale().language(), QLocale::Japanese);
}

// Start-up makes and shows the main window alone; every other window comes at its first use,
// once, in whatever order the user asks for them, and stays hidden until it is shown.
TEST_F(StartupTest, OnlyTheMainWindowIsMadeAtStartUpAndTheOthersAtTheirFirstUse) {
    const ApplicationWindows windows;
    EXPECT_EQ(windows.createdWindows(), QStringList{"MainWindow"});
    EXPECT_TRUE(windows.mainWindow().isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QWidgetList shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            shown.append(window);
    EXPECT_EQ(shown, QWidgetList{&windows.mainWindow()});

    MessageEditor& editor = windows.messageEditor();
    EXPECT_EQ(&windows.messageEditor(), &editor);
    EXPECT_FALSE(windows.aboutBox().isVisible());
    EXPECT_FALSE(windows.contentsWindow().isVisible());
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(windows.createdWindows(),
              (QStringList{"MainWindow", "MessageEditor", "AboutBox", "ContentsWindow"}));
}

// The search window costs as much to make as three windows: it comes with the first search,
// once, and the menu's search opens that one window.
TEST_F(StartupTest, TheSearchWindowIsMadeAtTheFirstSearchOnly) {
    const ApplicationWindows windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<SearchWindow*>(window), nullptr);

    child<QAction>(windows.mainWindow(), "searchFolderAction")->trigger();
    SearchWindow& search = windows.searchWindow();
    EXPECT_TRUE(search.isVisible());
    EXPECT_EQ(&windows.searchWindow(), &search);
    EXPECT_EQ(windows.createdWindows(), (QStringList{"MainWindow", "SearchWindow"}));
    search.close();
}

// Start-up stays quick: the file and print dialogs and the printer, each costlier to make than
// a window, wait for the command that first needs them.
TEST_F(StartupTest, NoDialogOrPrinterIsMadeBeforeItIsNeeded) {
    const ApplicationWindows windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        SCOPED_TRACE(window->metaObject()->className());
        EXPECT_EQ(qobject_cast<QFileDialog*>(window), nullptr);
        EXPECT_EQ(qobject_cast<QPrintDialog*>(window), nullptr);
        EXPECT_EQ(window->findChild<QFileDialog*>(), nullptr);
        EXPECT_EQ(window->findChild<QPrintDialog*>(), nullptr);
    }
    EXPECT_EQ(child<kesto::PrintDialog>(windows.contentsWindow(), "printDialog")->printer(),
              nullptr);
}

TEST_F(StartupTest, MainWindowIsCentredAtItsSize) {
    const ApplicationWindows windows;
    MainWindow& window = windows.mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // 580 x 324 is the outer size: the frame, where the window has one, is part of it.
    EXPECT_EQ(window.frameGeometry().size(), QSize(580, 324));
    EXPECT_EQ(window.size(), QSize(580, 324).shrunkBy(window.windowHandle()->frameMargins()));
    const QRect screen = window.screen()->availableGeometry();
    // The window frame, whatever its width, is what sits in the middle.
    EXPECT_LE((window.frameGeometry().center() - screen.center()).manhattanLength(), 2);
}

TEST_F(StartupTest, ClosingTheMainWindowEndsTheLoopWhileTheOthersAreHidden) {
    const ApplicationWindows windows;
    QTimer::singleShot(0, [&windows] { windows.mainWindow().close(); });
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    stuck.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
}

} // namespace
