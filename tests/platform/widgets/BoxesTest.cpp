// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real message boxes, driven as a user would: find the box once it is up, read what it
// shows, press a button or a key.

#include "Boxes.h"

#include "ScriptedBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace kesto {
namespace {

// Runs the real message boxes and compares what they show and return with what is expected. A box
// call blocks in its own event loop, so a BoxDriver must be set up before it: its timer fires
// inside that loop, copies the box's contents into a SeenBox and then runs an answer that closes
// the box. The call then returns and the test reads the copy, as the box itself may be gone. The
// last test swaps the real boxes for scripted ones and back.
struct SeenBox {
    bool found = false;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QStringList buttons;
    QString defaultButton;
    Qt::TextFormat format = Qt::AutoText;
};

// Watches for the next modal message box, records what it shows and lets `answer` close it.
class BoxDriver {
public:
    // Polling starts at once but finds nothing until the event loop of a box runs. The connection
    // uses `this`, and it ends with m_timer, which is a member, so no poll can outlive the driver.
    explicit BoxDriver(std::function<void(QMessageBox&)> answer) : m_answer(std::move(answer)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(10);
    }

    const SeenBox& seen() const { return m_seen; }

private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before the answer runs, since that may process events: another poll would append
        // the button texts a second time. One driver therefore serves one box.
        m_timer.stop();
        m_seen.found = true;
        m_seen.caption = box->windowTitle();
        m_seen.icon = box->icon();
        m_seen.text = box->text();
        m_seen.format = box->textFormat();
        for (QAbstractButton* button : box->buttons())
            m_seen.buttons.append(button->text());
        // The order in which buttons() lists them is not relied on. Sorted by code unit, "OK"
        // comes before the half-width "ｷｬﾝｾﾙ".
        m_seen.buttons.sort();
        // A box may have no default button; the text then stays empty.
        if (box->defaultButton())
            m_seen.defaultButton = box->defaultButton()->text();
        // Comes last because it closes the box, so what it shows must have been recorded by then.
        m_answer(*box);
    }

    QTimer m_timer;
    std::function<void(QMessageBox&)> m_answer;
    SeenBox m_seen;
};

// The text is captured by value because the returned function runs later, when the argument may be
// gone. It must equal the button's full text.
std::function<void(QMessageBox&)> press(const QString& text) {
    return [text](QMessageBox& box) {
        for (QAbstractButton* button : box.buttons())
            if (button->text() == text) {
                button->click();
                return;
            }
        box.reject(); // no such button: close it anyway so the test goes on and fails
    };
}

// The key goes to the box rather than to a button, so the box's own choice for Enter or Escape is
// what gets tested.
std::function<void(QMessageBox&)> pressKey(Qt::Key key) {
    return [key](QMessageBox& box) { QTest::keyClick(&box, key); };
}

struct ConfirmCase {
    const char* name;
    std::function<void(QMessageBox&)> answer;
    bool expected;
};

TEST(RealBoxes, ConfirmShowsItsCaptionIconAndButtonsAndIsTrueOnlyForOk) {
    const ConfirmCase cases[] = {
        {"OK pressed", press("OK"), true},
        {"ｷｬﾝｾﾙ pressed", press("ｷｬﾝｾﾙ"), false},
        {"Enter takes the default", pressKey(Qt::Key_Return), true},
        {"Escape cancels", pressKey(Qt::Key_Escape), false},
    };
    for (const ConfirmCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new driver for each case, as the one before has stopped its timer after its box.
        BoxDriver driver(c.answer);
        // Does not return until the driver has answered the box.
        const bool answer = currentBoxes().confirm(
            nullptr,
            QStringLiteral("既にログは読み込まれています。\r\n他のログを読み込みますか？"));
        // If no box was seen, the recorded values are just defaults and comparing them would tell
        // nothing.
        ASSERT_TRUE(driver.seen().found);
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(driver.seen().caption, QStringLiteral("確認"));
        EXPECT_EQ(driver.seen().icon, QMessageBox::Question);
        EXPECT_EQ(driver.seen().buttons,
                  (QStringList{QStringLiteral("OK"), QStringLiteral("ｷｬﾝｾﾙ")}));
        EXPECT_EQ(driver.seen().defaultButton, QStringLiteral("OK"));
        // The CR LF of the program's texts becomes one line break, not a stray CR.
        EXPECT_EQ(driver.seen().text,
                  QStringLiteral("既にログは読み込まれています。\n他のログを読み込みますか？"));
    }
}

TEST(RealBoxes, NoticeIsCaptionedWithTheProgramFileNameWithoutIcon) {
    BoxDriver driver(press("OK"));
    currentBoxes().notice(nullptr, QStringLiteral("ログと認識できませんでした！"));
    ASSERT_TRUE(driver.seen().found);
    // The expected caption is the name of this test program, so renaming the executable means
    // changing it here.
    EXPECT_EQ(driver.seen().caption, QStringLiteral("widgets_tests"));
    EXPECT_EQ(driver.seen().icon, QMessageBox::NoIcon);
    EXPECT_EQ(driver.seen().buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(driver.seen().text, QStringLiteral("ログと認識できませんでした！"));
}

TEST(RealBoxes, ErrorIsCaptionedWithTheApplicationTitleAndEndsItsTextWithAFullStop) {
    BoxDriver driver(pressKey(Qt::Key_Return));
    currentBoxes().error(nullptr, QStringLiteral("ファイルが見つかりません"));

    ASSERT_TRUE(driver.seen().found);
    EXPECT_EQ(driver.seen().caption, QStringLiteral("ＫＥＳＴＯＷ"));
    EXPECT_EQ(driver.seen().icon, QMessageBox::Critical);
    EXPECT_EQ(driver.seen().buttons, QStringList{QStringLiteral("OK")});
    // The caller passes the text without a full stop; the box adds "。".
    EXPECT_EQ(driver.seen().text, QStringLiteral("ファイルが見つかりません。"));
}

TEST(RealBoxes, TextIsShownAsPlainTextSoThatMarkupInALogLineStaysVisible) {
    BoxDriver driver(press("OK"));
    currentBoxes().notice(nullptr, QStringLiteral("<b>ABCD  (12/31)</b>"));
    ASSERT_TRUE(driver.seen().found);
    // With Qt::AutoText the tags would be taken as rich text and vanish into bold type.
    EXPECT_EQ(driver.seen().format, Qt::PlainText);
}

TEST(BoxesSeam, ScriptedBoxesReplaceTheRealOnesUntilRemoved) {
    {
        // Takes the place of the real boxes on construction and gives it back at the end of this
        // block, which is why the block is needed.
        testing::ScriptedBoxes scripted;
        scripted.confirmAnswers = {false};
        EXPECT_EQ(&currentBoxes(), &scripted);
        EXPECT_FALSE(currentBoxes().confirm(nullptr, QStringLiteral("q")));
        // Guards the access to shown[0] below.
        ASSERT_EQ(scripted.shown.size(), 1u);
        EXPECT_EQ(scripted.shown[0].type, testing::ShownBox::Confirm);
    }
    // Back to the real boxes: a real box comes up.
    BoxDriver driver(press("ｷｬﾝｾﾙ"));
    EXPECT_FALSE(currentBoxes().confirm(nullptr, QStringLiteral("q")));
    EXPECT_TRUE(driver.seen().found);
}

} // namespace
} // namespace kesto
