// Start-up: application title and help file, the windows in order, the visible one, and
// the loop ending with the main window.

#include "Startup.h"

#include "AboutBox.h"
#include "ChildWidgets.h"
#include "ContentsWindow.h"
#include "Help.h"
#include "MainWindow.h"
#include "MessageEditor.h"
#include "PrintDialog.h"
#include "SearchWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QPrintDialog>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

using kesto::testing::child;

class StartupTest : public ::testing::Test {};

TEST_F(StartupTest, ConfigurationSetsTitleAndHelpFile) {
    configureApplication();
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("ＫＥＳＴＯＷ"));
    EXPECT_EQ(kesto::Help::helpFile(), QStringLiteral("KESTOW.HLP"));
}

TEST_F(StartupTest, WindowsAreCreatedInOrderAndOnlyTheMainWindowIsShown) {
    const ApplicationWindows windows;
    EXPECT_EQ(windows.createdWindows(), (QStringList{"MainWindow", "AboutBox", "ContentsWindow",
                                                     "MessageEditor", "SearchWindow"}));
    EXPECT_TRUE(windows.mainWindow().isVisible());
    EXPECT_FALSE(windows.aboutBox().isVisible());
    EXPECT_FALSE(windows.contentsWindow().isVisible());
    EXPECT_FALSE(windows.messageEditor().isVisible());
    EXPECT_FALSE(windows.searchWindow().isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    QWidgetList shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            shown.append(window);
    EXPECT_EQ(shown, QWidgetList{&windows.mainWindow()});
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
    const MainWindow& window = windows.mainWindow();
    EXPECT_EQ(window.size(), QSize(580, 324));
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
