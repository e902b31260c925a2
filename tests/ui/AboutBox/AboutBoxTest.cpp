// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The about box: shown from the help menu, closed by enter or its close command, centred at
// its first showing and found where it was left afterwards.

#include "AboutBox.h"

#include "BitmapButton.h"
#include "ChildWidgets.h"
#include "MainWindowFixture.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace kesto::testing {
namespace {

class AboutBoxTest : public ::testing::Test {
protected:
    // Shows the box modally, lets `act` close it, and gives the modal result.
    int showAndThen(std::function<void(QWidget*)> act) {
        const auto answer = whenModal([this, act](QWidget* modal) {
            EXPECT_EQ(modal, &box);
            // The focus is the active window's: read it once the box is active.
            EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
            place = box.pos();
            frame = box.frameGeometry();
            focus = QApplication::focusWidget();
            act(modal);
            if (box.isVisible())
                box.done(-1); // still open: fail rather than wait
        });
        return box.exec();
    }

    AboutBox box;
    QPoint place;
    QRect frame;
    QWidget* focus = nullptr;
};

TEST_F(AboutBoxTest, EnterRightAfterShowingClosesLikeOk) {
    const int result = showAndThen([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(focus, child<kesto::BitmapButton>(box, "okButton"));
    EXPECT_FALSE(box.isVisible());
}

// Escape has no button to press here; the close command ends the box like OK.
TEST_F(AboutBoxTest, EscapeDoesNothingAndCloseCommandReturnsLikeOk) {
    bool openAfterEscape = false;
    const int result = showAndThen([&](QWidget* modal) {
        QTest::keyClick(modal, Qt::Key_Escape);
        openAfterEscape = modal->isVisible();
        modal->close();
    });
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST_F(AboutBoxTest, CentredFirstThenFoundWhereItWasMoved) {
    showAndThen([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((frame.center() - screen.center()).manhattanLength(), 2);

    const QPoint moved = place + QPoint(-37, 23);
    showAndThen([moved](QWidget* modal) {
        modal->move(moved);
        QTest::keyClick(modal, Qt::Key_Return);
    });
    // Space presses the button, which has the focus at every showing.
    EXPECT_EQ(
        showAndThen([](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); }),
        QDialog::Accepted);
    EXPECT_EQ(place, moved);
}

TEST_F(AboutBoxTest, ShowsNameVersionAndAFixedSize) {
    EXPECT_EQ(box.windowTitle(), QStringLiteral("バージョン情報"));
    EXPECT_EQ(child<QLabel>(box, "productName")->text(), QStringLiteral("KESTO for Windows"));
    EXPECT_EQ(child<QLabel>(box, "version")->text(), QStringLiteral("ver 0.00 03"));
    EXPECT_EQ(child<QLabel>(box, "license")->text(), QStringLiteral("ライセンス GPL-3.0-or-later"));
    EXPECT_FALSE(child<QLabel>(box, "programIcon")->pixmap().isNull());
    EXPECT_FALSE(child<kesto::BitmapButton>(box, "okButton")->icon().isNull());
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    EXPECT_EQ(box.size(), QSize(280, 198));
}

// Sized to their texts in the box's face, the labels stay inside the panel and clear of each
// other and of the picture.
TEST_F(AboutBoxTest, LabelsFitThePanelWithoutOverlapping) {
    box.show();
    const QRect panel = child<QWidget>(box, "framePanel")->contentsRect();
    std::vector<QRect> parts{child<QLabel>(box, "programIcon")->geometry()};
    for (const char* name : {"productName", "version", "license", "copyright"}) {
        const QRect label = child<QLabel>(box, name)->geometry();
        EXPECT_TRUE(panel.contains(label)) << name;
        for (const QRect& other : parts)
            EXPECT_FALSE(label.intersects(other)) << name;
        parts.push_back(label);
    }
    box.hide();
}

TEST_F(AboutBoxTest, HelpMenuShowsTheBox) {
    ScriptedBoxes boxes;
    MainWindow form;
    form.setAboutBox(&box);
    const auto answer = whenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
    bool shown = false;
    QObject::connect(&box, &QDialog::finished, [&shown] { shown = true; });
    child<QAction>(form, "aboutAction")->trigger();
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace kesto::testing
