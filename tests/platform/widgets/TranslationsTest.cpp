#include "Translations.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

namespace kesto {
namespace {

// A text the user reads as Japanese: it holds kana or kanji.
bool isJapanese(const QString& text) {
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if ((code >= 0x3040 && code <= 0x30FF) || (code >= 0x4E00 && code <= 0x9FFF))
            return true;
    }
    return false;
}

class JapaneseTranslations : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(installJapaneseTranslations()); }
};

TEST_F(JapaneseTranslations, TextFieldContextMenusAreJapanese) {
    QLineEdit field(QStringLiteral("abc"));
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    int texts = 0;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        ++texts;
        EXPECT_TRUE(isJapanese(action->text())) << action->text().toStdString();
    }
    EXPECT_GE(texts, 5);
}

TEST_F(JapaneseTranslations, FileDialogLabelsAndButtonsAreJapanese) {
    QFileDialog dialog;
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        SCOPED_TRACE(name);
        const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(isJapanese(label->text())) << label->text().toStdString();
    }
    int buttons = 0;
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty())
            continue;
        ++buttons;
        EXPECT_TRUE(isJapanese(button->text())) << button->text().toStdString();
    }
    EXPECT_GE(buttons, 2);
}

TEST_F(JapaneseTranslations, QtsOwnQuestionsAndDatesAreJapanese) {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    for (const QAbstractButton* button : box.buttons())
        EXPECT_TRUE(isJapanese(button->text())) << button->text().toStdString();
    const QString date = QLocale().toString(QDate(2026, 12, 20), QLocale::LongFormat);
    EXPECT_TRUE(isJapanese(date)) << date.toStdString();
}

// Start-up may run more than once in a process (every test does it): the translations are
// the application's, installed once, not once more at every call.
TEST_F(JapaneseTranslations, InstallingAgainAddsNoSecondTranslator) {
    ASSERT_TRUE(installJapaneseTranslations());
    ASSERT_TRUE(installJapaneseTranslations());
    EXPECT_EQ(
        QCoreApplication::instance()
            ->findChildren<QTranslator*>(QStringLiteral("qtbase_ja"), Qt::FindDirectChildrenOnly)
            .size(),
        1);
}

} // namespace
} // namespace kesto
