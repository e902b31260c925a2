// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up: the help file, Qt's Japanese texts, the windows in order and what hands them to
// each other, the visible one, and the loop ending with the main window.

#include "Startup.h"

#include "AboutBox.h"
#include "CaseName.h"
#include "ChildWidgets.h"
#include "ContentsWindow.h"
#include "CrLf.h"
#include "ExportDialog.h"
#include "FileBytes.h"
#include "HeldLogs.h"
#include "Help.h"
#include "HelpViewer.h"
#include "LibraryWindow.h"
#include "MainWindow.h"
#include "MessageEditor.h"
#include "ModalDialogs.h"
#include "PrintDialog.h"
#include "ScriptedBoxes.h"
#include "ScriptedFileDialogs.h"
#include "SearchWindow.h"
#include "SpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using kesto::testing::child;

class StartupTest : public ::testing::Test {};

// The help commands look for the help file under the name it is installed with.
TEST_F(StartupTest, TheHelpIsTheInstalledHelpFile) {
    const ApplicationWindows windows;
    EXPECT_EQ(windows.help().helpFile(), QStringLiteral("KESTOW.HLP"));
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

// F1 opens the help contents in every window, and the help opened over a modal window can be
// used there: clicked, as a user clicks it (through the window, where a window blocked by a
// modal one drops the click), it shows the topic clicked. Opened over one window and then over
// another, it is the same viewer.
struct HelpKeyCase {
    const char* name;
    // Shows the window and calls `act` with it while it is shown.
    std::function<void(const ApplicationWindows&, const std::function<void(QWidget*)>& act)> show;
};

class HelpKeyTest : public ::testing::TestWithParam<HelpKeyCase> {};

std::unique_ptr<kesto::testing::LoadedLog> oneTitleLog() {
    return kesto::testing::loadLog("01)=J BOARD ONE\r\nbody\r\n");
}

// A click on the help's topic `row`, as a user clicks it: through the window, where a window
// blocked by a modal one drops the click. True when the topic is then the one shown.
bool clickTopic(kesto::HelpViewer& viewer, int row) {
    if (!QTest::qWaitForWindowExposed(&viewer))
        return false;
    auto* topics = child<QListWidget>(viewer, "topicList");
    if (topics->count() <= row)
        return false;
    const QPoint target =
        topics->viewport()->mapTo(&viewer, topics->visualItemRect(topics->item(row)).center());
    QTest::mouseClick(viewer.windowHandle(), Qt::LeftButton, {}, target);
    return topics->currentRow() == row;
}

// What a user does in `window`: F1, then a click on the help's second topic. `before`: the
// viewer made before, if there was one.
void pressF1AndClickATopic(const ApplicationWindows& windows, QWidget* window,
                           const kesto::HelpViewer* before) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(focus, Qt::Key_F1);
    kesto::HelpViewer* viewer = windows.help().viewer();
    ASSERT_NE(viewer, nullptr);
    if (before) {
        EXPECT_EQ(viewer, before) << "a second viewer";
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
    ASSERT_EQ(child<QListWidget>(*viewer, "topicList")->currentRow(), 0) << "the contents topic";
    EXPECT_TRUE(clickTopic(*viewer, 1)) << "the click did not reach the help";
}

// Calls `act` with the first modal window of type `Modal` to come (one opened by a window that
// is itself modal, say), then closes it.
template <typename Modal>
[[nodiscard]] std::unique_ptr<QTimer> whenModalIs(std::function<void(QWidget*)> act) {
    auto timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [timer = timer.get(), act = std::move(act)] {
        auto* modal = qobject_cast<Modal*>(QApplication::activeModalWidget());
        if (!modal)
            return;
        timer->stop();
        act(modal);
        modal->close();
    });
    timer->start(5);
    return timer;
}

TEST_P(HelpKeyTest, F1OpensTheHelpThatCanBeUsedOverTheWindow) {
    kesto::testing::ScriptedBoxes boxes;
    kesto::testing::ModalWatchdog watchdog(20);
    const ApplicationWindows windows(QStringLiteral(KESTO_HELP_FILE));
    // Opened over the main window first, as it would have been before.
    windows.mainWindow().showHelpContents();
    kesto::HelpViewer* first = windows.help().viewer();
    ASSERT_NE(first, nullptr);
    first->hide();
    bool acted = false;
    GetParam().show(windows, [&](QWidget* window) {
        acted = true;
        pressF1AndClickATopic(windows, window, first);
        EXPECT_EQ(windows.help().viewer()->parentWidget(), window);
        windows.help().viewer()->hide();
    });
    EXPECT_TRUE(acted);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
    // Every window it was handed to has closed: it is back with the main window, whatever
    // became of them.
    ASSERT_EQ(windows.help().viewer(), first);
    EXPECT_EQ(first->parentWidget(), &windows.mainWindow());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, HelpKeyTest,
    ::testing::Values(
        HelpKeyCase{"ContentsWindow",
                    [](const ApplicationWindows& windows, const auto& act) {
                        const auto held = oneTitleLog();
                        ContentsWindow& contents = windows.contentsWindow();
                        const auto answer = kesto::testing::whenModal([&](QWidget* modal) {
                            act(modal);
                            modal->close();
                        });
                        contents.showTitleContents(held->log, 1);
                    }},
        HelpKeyCase{"MessageEditorOverTheContentsWindow",
                    [](const ApplicationWindows& windows, const auto& act) {
                        const auto held = oneTitleLog();
                        ContentsWindow& contents = windows.contentsWindow();
                        QTimer inner;
                        QObject::connect(&inner, &QTimer::timeout, [&] {
                            auto* editor =
                                qobject_cast<MessageEditor*>(QApplication::activeModalWidget());
                            if (!editor)
                                return;
                            inner.stop();
                            act(editor);
                            editor->close();
                        });
                        const auto outer = kesto::testing::whenModal([&](QWidget* modal) {
                            inner.start(5);
                            contents.openMessageEditor();
                            modal->close();
                        });
                        contents.showTitleContents(held->log, 1);
                    }},
        HelpKeyCase{"SearchWindow",
                    [](const ApplicationWindows& windows, const auto& act) {
                        SearchWindow& search = windows.searchWindow();
                        search.openFor(SearchWindow::Scope::Folder);
                        act(&search);
                        search.close();
                    }},
        HelpKeyCase{"LibraryWindow",
                    [](const ApplicationWindows& windows, const auto& act) {
                        LibraryWindow& library = windows.libraryWindow();
                        library.openWindow();
                        act(&library);
                        library.close();
                    }},
        HelpKeyCase{"AboutBox",
                    [](const ApplicationWindows& windows, const auto& act) {
                        const auto answer = kesto::testing::whenModal([&](QWidget* modal) {
                            act(modal);
                            modal->close();
                        });
                        windows.aboutBox().exec();
                    }},
        // Qt's own dialogs, which the program never made a window of its own.
        HelpKeyCase{"OpenDialog",
                    [](const ApplicationWindows& windows, const auto& act) {
                        const auto answer = whenModalIs<QFileDialog>(act);
                        windows.mainWindow().openLog();
                    }},
        HelpKeyCase{"PrintDialogOverTheContentsWindow",
                    [](const ApplicationWindows& windows, const auto& act) {
                        const auto held = oneTitleLog();
                        ContentsWindow& contents = windows.contentsWindow();
                        const auto inner = whenModalIs<QPrintDialog>(act);
                        const auto outer = whenModalIs<ContentsWindow>(
                            [&](QWidget*) { contents.printContents(); });
                        contents.showTitleContents(held->log, 1);
                    }},
        HelpKeyCase{"ExportDialog",
                    [](const ApplicationWindows& windows, const auto& act) {
                        QTemporaryDir dir;
                        windows.mainWindow().openLogFile(kesto::testing::writeFileBytes(
                            dir.filePath(QStringLiteral("a.LOG")), "01)=J BOARD ONE\r\nbody\r\n"));
                        const auto answer = whenModalIs<ExportDialog>(act);
                        windows.mainWindow().exportHeldLog();
                    }}),
    kesto::testing::CaseName());

// A box is deleted as it closes, and the help opened by F1 in it must not go with it: it is
// back with the main window, still shown, and takes clicks. Whether the viewer was made in the
// box or handed to it from the main window.
TEST_F(StartupTest, TheHelpOpenedByF1InABoxOutlivesTheBox) {
    for (const bool openedBefore : {false, true}) {
        SCOPED_TRACE(openedBefore ? "handed to the box" : "made in the box");
        const kesto::testing::ModalWatchdog watchdog(20);
        QTemporaryDir dir;
        const ApplicationWindows windows(QStringLiteral(KESTO_HELP_FILE));
        if (openedBefore) {
            windows.mainWindow().showHelpContents();
            ASSERT_NE(windows.help().viewer(), nullptr);
            windows.help().viewer()->hide();
        }
        const kesto::HelpViewer* before = windows.help().viewer();
        QPointer<QWidget> box;
        QString boxText;
        const auto answer = whenModalIs<QMessageBox>([&](QWidget* modal) {
            box = modal;
            boxText = static_cast<QMessageBox*>(modal)->text();
            pressF1AndClickATopic(windows, modal, before);
            ASSERT_NE(windows.help().viewer(), nullptr);
            EXPECT_EQ(windows.help().viewer()->parentWidget(), modal);
        });
        windows.mainWindow().openLogFile(dir.filePath(QStringLiteral("none.LOG")));
        EXPECT_EQ(boxText, QStringLiteral("ファイルが見つかりません。"));
        EXPECT_TRUE(box.isNull()) << "the box was kept";
        const QPointer<kesto::HelpViewer> viewer = windows.help().viewer();
        ASSERT_FALSE(viewer.isNull()) << "the help went with the box";
        EXPECT_EQ(viewer->parentWidget(), &windows.mainWindow());
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_TRUE(clickTopic(*viewer, 2)) << "the help took no click";
        viewer->hide();
    }
}

// The status line's hints come from the hint watcher the windows were made with.
TEST_F(StartupTest, TheMainWindowShowsTheLongHintsOfTheApplication) {
    const ApplicationWindows windows;
    MainWindow& window = windows.mainWindow();
    QStatusTipEvent tip(QStringLiteral("ログを開きます"));
    QApplication::sendEvent(child<QWidget>(window, "titleList"), &tip);
    EXPECT_EQ(child<QLabel>(window, "statusLine")->text(), QStringLiteral("ログを開きます"));
}

// Start-up gives the application Qt's own texts in Japanese and the Japanese locale, whatever
// the system's: nothing else in this suite installs them. What those texts read is the
// translations suite's to check.
TEST_F(StartupTest, QtsOwnTextsAreJapanese) {
    configureApplication();
    EXPECT_EQ(
        QCoreApplication::instance()
            ->findChildren<QTranslator*>(QStringLiteral("qtbase_ja"), Qt::FindDirectChildrenOnly)
            .size(),
        1);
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

// The main window's contents command shows the contents window the start-up owns, made at
// that first use.
TEST_F(StartupTest, TheContentsCommandShowsTheContentsWindowOfTheWindows) {
    kesto::testing::ScriptedBoxes boxes;
    kesto::testing::ScriptedFileDialogs dialogs;
    QTemporaryDir dir;
    const ApplicationWindows windows;
    dialogs.answers.push_back(kesto::testing::writeFileBytes(
        dir.filePath(QStringLiteral("a.LOG")),
        kesto::testing::joinCrLf<QByteArray>({"01)=J FIRST", "body 1"})));
    windows.mainWindow().openLog();
    child<QListWidget>(windows.mainWindow(), "titleList")->setCurrentRow(0);
    const kesto::testing::ModalWatchdog watchdog;
    QWidget* shown = nullptr;
    const auto answer = kesto::testing::whenModal([&](QWidget* modal) {
        shown = modal;
        modal->close();
    });
    child<kesto::SpeedButton>(windows.mainWindow(), "contentsButton")->click();
    EXPECT_EQ(windows.createdWindows(), (QStringList{"MainWindow", "ContentsWindow"}));
    EXPECT_EQ(shown, &windows.contentsWindow());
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
