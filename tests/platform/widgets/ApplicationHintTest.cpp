// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ApplicationHint.h"

#include "SpeedButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace kesto {
namespace {

// Checks that hints of widgets and menu items arrive as hintChanged signals while the pointer
// moves. The tests send enter and leave events straight to a widget, or move the mouse over a real
// menu, and a QSignalSpy collects what the ApplicationHint of the fixture reports. sendEvent
// delivers at once, so the spy is complete when a helper returns; it must be created before the
// first event. The last test looks at a window's status bar instead, to see that the event still
// gets there.
void enter(QWidget* widget) {
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// Each entry of the spy is one emission with its argument list, and the hint is the first
// argument. Empty hints stay in the list, because a cleared hint is a report too.
QStringList hints(const QSignalSpy& spy) {
    QStringList hints;
    for (const QList<QVariant>& arguments : spy)
        hints.append(arguments.at(0).toString());
    return hints;
}

class ApplicationHintTest : public ::testing::Test {
protected:
    ApplicationHint m_hint; // from "no hint", watching the application for this test only
};

TEST_F(ApplicationHintTest, EnteringAButtonGivesItsLongHintAndLeavingItAnEmptyOne) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new SpeedButton;
    // The text holds a short and a long hint divided by "|"; the part after the bar is the one
    // expected in the signal.
    button->setHint(QStringLiteral("開く|ログを開きます"));
    // Makes the window the button's parent, which gives the status tip a way up and leaves
    // deletion to the window.
    layout->addWidget(button);
    QSignalSpy spy(&m_hint, &ApplicationHint::hintChanged);

    enter(button);
    leave(button);
    enter(button);

    // The tip also passes the window on its way up, yet each change is reported once.
    EXPECT_EQ(hints(spy), (QStringList{QStringLiteral("ログを開きます"), QString(),
                                       QStringLiteral("ログを開きます")}));
}

TEST_F(ApplicationHintTest, AWidgetWithoutHintReportsNothing) {
    QWidget plain;
    QSignalSpy spy(&m_hint, &ApplicationHint::hintChanged);
    enter(&plain);
    leave(&plain);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ApplicationHintTest, MovingBetweenTwoButtonsGivesTheSecondHint) {
    SpeedButton open;
    open.setHint(QStringLiteral("開く|ログを開きます"));
    SpeedButton exit;
    exit.setHint(QStringLiteral("終了|KESTO を終了する"));
    QSignalSpy spy(&m_hint, &ApplicationHint::hintChanged);
    enter(&open);
    // Leaving comes first, as with a real pointer, so an empty hint is expected between the two
    // texts.
    leave(&open);
    enter(&exit);
    EXPECT_EQ(hints(spy), (QStringList{QStringLiteral("ログを開きます"), QString(),
                                       QStringLiteral("KESTO を終了する")}));
}

TEST_F(ApplicationHintTest, HighlightingMenuItemsGivesTheirHints) {
    QMenu menu;
    QAction* open = menu.addAction(QStringLiteral("開く(&O)..."));
    open->setStatusTip(QStringLiteral("ログを開きます"));
    QAction* contents = menu.addAction(QStringLiteral("目次(&C)"));
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // Created after the menu is up, so that reports from opening it are not counted.
    QSignalSpy spy(&m_hint, &ApplicationHint::hintChanged);

    QTest::mouseMove(&menu, menu.actionGeometry(open).center());
    QTest::mouseMove(&menu, menu.actionGeometry(contents).center());
    menu.close();

    // An item without a hint clears the status line.
    ASSERT_GE(spy.count(), 2);
    // Compares just the first two reports, since closing the menu may add more.
    EXPECT_EQ(hints(spy).mid(0, 2), (QStringList{QStringLiteral("ログを開きます"), QString()}));
}

TEST_F(ApplicationHintTest, TheStatusTipStillReachesTheWindowAfterThisFilter) {
    QMainWindow window;
    auto* button = new SpeedButton;
    button->setHint(QStringLiteral("内容|内容を表示する"));
    window.setCentralWidget(button);
    // The call creates the status bar; without one the main window has nowhere to show the tip.
    window.statusBar();
    enter(button);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("内容を表示する"));
}

} // namespace
} // namespace kesto
