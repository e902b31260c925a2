// Start-up: application title and help file, the four windows in order, the visible one, and
// the loop ending with the main window.

#include "ui/Main/Startup.h"

#include "platform/Help.h"
#include "ui/Kestoabout/Kestoabout.h"
#include "ui/Main/Main.h"
#include "ui/Sub_a/Sub_a.h"
#include "ui/Sub_b/Sub_b.h"

#include <QApplication>
#include <QFileDialog>
#include <QPrintDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class StartupTest : public ::testing::Test {
protected:
    void TearDown() override { DestroyApplicationWindows(); }
};

TEST_F(StartupTest, ConfigurationSetsTitleAndHelpFile) {
    ConfigureApplication();
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("ＫＥＳＴＯＷ"));
    EXPECT_EQ(kesto::Help::HelpFile(), QStringLiteral("KESTOW.HLP"));
}

TEST_F(StartupTest, WindowsAreCreatedInOrderAndOnlyTheMainWindowIsShown) {
    CreateApplicationWindows();
    EXPECT_EQ(CreatedWindows(), (QStringList{"TMainForm", "TAboutBox", "TForm1", "TForm2"}));
    ASSERT_NE(MainForm, nullptr);
    ASSERT_NE(AboutBox, nullptr);
    ASSERT_NE(Form1, nullptr);
    ASSERT_NE(Form2, nullptr);
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_FALSE(AboutBox->isVisible());
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    QWidgetList shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            shown.append(window);
    EXPECT_EQ(shown, QWidgetList{MainForm});
}

// Start-up stays quick: the file and print dialogs and the printer, each costlier to make than
// a window, wait for the command that first needs them.
TEST_F(StartupTest, NoDialogOrPrinterIsMadeBeforeItIsNeeded) {
    CreateApplicationWindows();
    ASSERT_NE(Form1, nullptr);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        SCOPED_TRACE(window->metaObject()->className());
        EXPECT_EQ(qobject_cast<QFileDialog*>(window), nullptr);
        EXPECT_EQ(qobject_cast<QPrintDialog*>(window), nullptr);
        EXPECT_EQ(window->findChild<QFileDialog*>(), nullptr);
        EXPECT_EQ(window->findChild<QPrintDialog*>(), nullptr);
    }
    EXPECT_EQ(Form1->Printer(), nullptr);
}

TEST_F(StartupTest, MainWindowIsCentredAtItsSize) {
    CreateApplicationWindows();
    EXPECT_EQ(MainForm->size(), QSize(580, 324));
    const QRect screen = MainForm->screen()->availableGeometry();
    // The window frame, whatever its width, is what sits in the middle.
    EXPECT_LE((MainForm->frameGeometry().center() - screen.center()).manhattanLength(), 2);
}

TEST_F(StartupTest, ClosingTheMainWindowEndsTheLoopWhileTheOthersAreHidden) {
    CreateApplicationWindows();
    QTimer::singleShot(0, [] { MainForm->close(); });
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    stuck.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
}

} // namespace
