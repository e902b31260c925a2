#include "platform/ApplicationHint.h"

#include "platform/SpeedButton.h"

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

void Enter(QWidget* widget) {
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(widget, &event);
}

void Leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

QStringList Hints(const QSignalSpy& spy) {
    QStringList hints;
    for (const QList<QVariant>& arguments : spy)
        hints.append(arguments.at(0).toString());
    return hints;
}

class ApplicationHintTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hint is one for the application; start every test from "no hint".
        QWidget nothing;
        QStatusTipEvent empty{QString()};
        QApplication::sendEvent(&nothing, &empty);
    }
    ApplicationHint& Hint = ApplicationHint::Instance();
};

TEST_F(ApplicationHintTest, EnteringAButtonGivesItsLongHintAndLeavingItAnEmptyOne) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new SpeedButton;
    button->SetHint(QStringLiteral("開く|ログを開きます"));
    layout->addWidget(button);
    QSignalSpy spy(&Hint, &ApplicationHint::HintChanged);

    Enter(button);
    Leave(button);
    Enter(button);

    // The tip also passes the window on its way up, yet each change is reported once.
    EXPECT_EQ(Hints(spy), (QStringList{QStringLiteral("ログを開きます"), QString(),
                                       QStringLiteral("ログを開きます")}));
}

TEST_F(ApplicationHintTest, AWidgetWithoutHintReportsNothing) {
    QWidget plain;
    QSignalSpy spy(&Hint, &ApplicationHint::HintChanged);
    Enter(&plain);
    Leave(&plain);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ApplicationHintTest, MovingBetweenTwoButtonsGivesTheSecondHint) {
    SpeedButton open;
    open.SetHint(QStringLiteral("開く|ログを開きます"));
    SpeedButton exit;
    exit.SetHint(QStringLiteral("終了|KESTO を終了する"));
    QSignalSpy spy(&Hint, &ApplicationHint::HintChanged);
    Enter(&open);
    Leave(&open);
    Enter(&exit);
    EXPECT_EQ(Hints(spy), (QStringList{QStringLiteral("ログを開きます"), QString(),
                                       QStringLiteral("KESTO を終了する")}));
}

TEST_F(ApplicationHintTest, HighlightingMenuItemsGivesTheirHints) {
    QMenu menu;
    QAction* open = menu.addAction(QStringLiteral("開く(&O)..."));
    open->setStatusTip(QStringLiteral("ログを開きます"));
    QAction* contents = menu.addAction(QStringLiteral("目次(&C)"));
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QSignalSpy spy(&Hint, &ApplicationHint::HintChanged);

    QTest::mouseMove(&menu, menu.actionGeometry(open).center());
    QTest::mouseMove(&menu, menu.actionGeometry(contents).center());
    menu.close();

    // An item without a hint clears the status line.
    ASSERT_GE(spy.count(), 2);
    EXPECT_EQ(Hints(spy).mid(0, 2), (QStringList{QStringLiteral("ログを開きます"), QString()}));
}

TEST_F(ApplicationHintTest, TheStatusTipStillReachesTheWindowAfterThisFilter) {
    QMainWindow window;
    auto* button = new SpeedButton;
    button->SetHint(QStringLiteral("内容|内容を表示する"));
    window.setCentralWidget(button);
    window.statusBar();
    Enter(button);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("内容を表示する"));
}

} // namespace
} // namespace kesto
