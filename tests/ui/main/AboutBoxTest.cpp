// The about box: shown from the help menu, closed by Enter or its close command, centred at
// its first showing and found where it was left afterwards.

#include "MainWindowFixture.h"
#include "platform/BitmapButton.h"
#include "ui/Kestoabout/Kestoabout.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace kesto::testing {
namespace {

class AboutBoxTest : public ::testing::Test {
protected:
    void SetUp() override { AboutBox = &Box; }
    void TearDown() override { AboutBox = nullptr; }

    // Shows the box modally, lets `act` close it, and gives the modal result.
    int ShowAndThen(std::function<void(QWidget*)> act) {
        const auto answer = WhenModal([this, act](QWidget* modal) {
            EXPECT_EQ(modal, &Box);
            Place = Box.pos();
            Frame = Box.frameGeometry();
            Focus = QApplication::focusWidget();
            act(modal);
            if (Box.isVisible())
                Box.done(-1); // still open: fail rather than wait
        });
        return Box.exec();
    }

    TAboutBox Box;
    QPoint Place;
    QRect Frame;
    QWidget* Focus = nullptr;
};

TEST_F(AboutBoxTest, EnterRightAfterShowingClosesLikeOk) {
    const int result = ShowAndThen([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(Focus, Box.OKButton);
    EXPECT_FALSE(Box.isVisible());
}

// Escape has no button to press here; the close command ends the box like OK.
TEST_F(AboutBoxTest, EscapeDoesNothingAndCloseCommandReturnsLikeOk) {
    bool openAfterEscape = false;
    const int result = ShowAndThen([&](QWidget* modal) {
        QTest::keyClick(modal, Qt::Key_Escape);
        openAfterEscape = modal->isVisible();
        modal->close();
    });
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST_F(AboutBoxTest, CentredFirstThenFoundWhereItWasMoved) {
    ShowAndThen([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((Frame.center() - screen.center()).manhattanLength(), 2);

    const QPoint moved = Place + QPoint(-37, 23);
    ShowAndThen([moved](QWidget* modal) {
        modal->move(moved);
        QTest::keyClick(modal, Qt::Key_Return);
    });
    // Space presses the button, which has the focus at every showing.
    EXPECT_EQ(
        ShowAndThen([](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); }),
        QDialog::Accepted);
    EXPECT_EQ(Place, moved);
}

TEST_F(AboutBoxTest, ShowsNameVersionAndAFixedSize) {
    EXPECT_EQ(Box.windowTitle(), QStringLiteral("バージョン情報"));
    EXPECT_EQ(Box.ProductName->text(), QStringLiteral("KESTO for Windows"));
    EXPECT_EQ(Box.Version->text(), QStringLiteral("ver 0.00 03"));
    EXPECT_FALSE(Box.ProgramIcon->pixmap().isNull());
    EXPECT_FALSE(Box.OKButton->icon().isNull());
    EXPECT_EQ(Box.minimumSize(), Box.maximumSize());
    EXPECT_EQ(Box.size(), QSize(280, 198));
}

TEST_F(AboutBoxTest, HelpMenuShowsTheBox) {
    ScriptedBoxes boxes;
    TMainForm form;
    const auto answer = WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
    bool shown = false;
    QObject::connect(&Box, &QDialog::finished, [&shown] { shown = true; });
    form.HelpAboutItem->trigger();
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace kesto::testing
