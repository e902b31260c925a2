// The real message boxes, driven as a user would: find the box once it is up, read what it
// shows, press a button or a key.

#include "platform/Boxes.h"

#include "support/ScriptedBoxes.h"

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

struct SeenBox {
    bool Found = false;
    QString Caption;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Text;
    QStringList Buttons;
    QString DefaultButton;
    Qt::TextFormat Format = Qt::AutoText;
};

// Watches for the next modal message box, records what it shows and lets `answer` close it.
class BoxDriver {
public:
    explicit BoxDriver(std::function<void(QMessageBox&)> answer) : Answer(std::move(answer)) {
        QObject::connect(&Timer, &QTimer::timeout, [this] { Poll(); });
        Timer.start(10);
    }

    SeenBox Seen;

private:
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        Timer.stop();
        Seen.Found = true;
        Seen.Caption = box->windowTitle();
        Seen.Icon = box->icon();
        Seen.Text = box->text();
        Seen.Format = box->textFormat();
        for (QAbstractButton* button : box->buttons())
            Seen.Buttons.append(button->text());
        Seen.Buttons.sort();
        if (box->defaultButton())
            Seen.DefaultButton = box->defaultButton()->text();
        Answer(*box);
    }

    QTimer Timer;
    std::function<void(QMessageBox&)> Answer;
};

std::function<void(QMessageBox&)> Press(const QString& text) {
    return [text](QMessageBox& box) {
        for (QAbstractButton* button : box.buttons())
            if (button->text() == text) {
                button->click();
                return;
            }
        box.reject(); // no such button: close it anyway so the test goes on and fails
    };
}

std::function<void(QMessageBox&)> Key(Qt::Key key) {
    return [key](QMessageBox& box) { QTest::keyClick(&box, key); };
}

struct ConfirmCase {
    const char* Name;
    std::function<void(QMessageBox&)> Answer;
    bool Expected;
};

TEST(RealBoxes, ConfirmShowsItsCaptionIconAndButtonsAndIsTrueOnlyForOk) {
    const ConfirmCase cases[] = {
        {"OK pressed", Press("OK"), true},
        {"ｷｬﾝｾﾙ pressed", Press("ｷｬﾝｾﾙ"), false},
        {"Enter takes the default", Key(Qt::Key_Return), true},
        {"Escape cancels", Key(Qt::Key_Escape), false},
    };
    for (const ConfirmCase& c : cases) {
        SCOPED_TRACE(c.Name);
        BoxDriver driver(c.Answer);
        const bool answer = CurrentBoxes().Confirm(
            nullptr,
            QStringLiteral("既にログは読み込まれています。\r\n他のログを読み込みますか？"));
        ASSERT_TRUE(driver.Seen.Found);
        EXPECT_EQ(answer, c.Expected);
        EXPECT_EQ(driver.Seen.Caption, QStringLiteral("確認"));
        EXPECT_EQ(driver.Seen.Icon, QMessageBox::Question);
        EXPECT_EQ(driver.Seen.Buttons,
                  (QStringList{QStringLiteral("OK"), QStringLiteral("ｷｬﾝｾﾙ")}));
        EXPECT_EQ(driver.Seen.DefaultButton, QStringLiteral("OK"));
        // The CR LF of the program's texts becomes one line break, not a stray CR.
        EXPECT_EQ(driver.Seen.Text,
                  QStringLiteral("既にログは読み込まれています。\n他のログを読み込みますか？"));
    }
}

TEST(RealBoxes, NoticeIsCaptionedWithTheProgramFileNameWithoutIcon) {
    BoxDriver driver(Press("OK"));
    CurrentBoxes().Notice(nullptr, QStringLiteral("ログと認識できませんでした！"));
    ASSERT_TRUE(driver.Seen.Found);
    EXPECT_EQ(driver.Seen.Caption, QStringLiteral("platform_widgets_test"));
    EXPECT_EQ(driver.Seen.Icon, QMessageBox::NoIcon);
    EXPECT_EQ(driver.Seen.Buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(driver.Seen.Text, QStringLiteral("ログと認識できませんでした！"));
}

TEST(RealBoxes, ErrorIsCaptionedWithTheApplicationTitleAndEndsItsTextWithAFullStop) {
    const QString before = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("ＫＥＳＴＯＷ"));
    BoxDriver driver(Key(Qt::Key_Return));
    CurrentBoxes().Error(nullptr, QStringLiteral("ファイルが見つかりません"));
    QGuiApplication::setApplicationDisplayName(before);

    ASSERT_TRUE(driver.Seen.Found);
    EXPECT_EQ(driver.Seen.Caption, QStringLiteral("ＫＥＳＴＯＷ"));
    EXPECT_EQ(driver.Seen.Icon, QMessageBox::Critical);
    EXPECT_EQ(driver.Seen.Buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(driver.Seen.Text, QStringLiteral("ファイルが見つかりません。"));
}

TEST(RealBoxes, TextIsShownAsPlainTextSoThatMarkupInALogLineStaysVisible) {
    BoxDriver driver(Press("OK"));
    CurrentBoxes().Notice(nullptr, QStringLiteral("<b>ABCD  (12/31)</b>"));
    ASSERT_TRUE(driver.Seen.Found);
    EXPECT_EQ(driver.Seen.Format, Qt::PlainText);
}

TEST(BoxesSeam, ScriptedBoxesReplaceTheRealOnesUntilRemoved) {
    {
        testing::ScriptedBoxes scripted;
        scripted.ConfirmAnswers = {false};
        EXPECT_EQ(&CurrentBoxes(), &scripted);
        EXPECT_FALSE(CurrentBoxes().Confirm(nullptr, QStringLiteral("q")));
        ASSERT_EQ(scripted.Shown.size(), 1u);
        EXPECT_EQ(scripted.Shown[0].Type, testing::ShownBox::Confirm);
    }
    // Back to the real boxes: a real box comes up.
    BoxDriver driver(Press("ｷｬﾝｾﾙ"));
    EXPECT_FALSE(CurrentBoxes().Confirm(nullptr, QStringLiteral("q")));
    EXPECT_TRUE(driver.Seen.Found);
}

} // namespace
} // namespace kesto
