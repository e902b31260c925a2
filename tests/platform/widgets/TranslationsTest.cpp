// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Translations.h"

#include "FileBytes.h"
#include "FileDialog.h"
#include "ModalDialogs.h"
#include "PrintDialog.h"
#include "ScriptedPrintDialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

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

// Every text a user can see in `window` and its visible children: captions, labels, buttons,
// group titles, tabs, list entries, column headers and the rows of item views. Paths and the
// folders of the side bar name the user's own files, not the dialog's words.
QStringList textsShownNow(const QWidget& window) {
    QStringList texts{window.windowTitle()};
    const auto shown = [&window](const QWidget* widget) { return widget->isVisibleTo(&window); };
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (shown(label))
            texts.append(label->text());
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (shown(button))
            texts.append(button->text());
    for (const QGroupBox* group : window.findChildren<QGroupBox*>())
        if (shown(group))
            texts.append(group->title());
    for (const QTabWidget* tabs : window.findChildren<QTabWidget*>())
        if (shown(tabs))
            for (int tab = 0; tab < tabs->count(); ++tab)
                if (tabs->isTabVisible(tab))
                    texts.append(tabs->tabText(tab));
    for (const QComboBox* box : window.findChildren<QComboBox*>())
        if (shown(box) && box->objectName() != QStringLiteral("lookInCombo"))
            for (int item = 0; item < box->count(); ++item)
                texts.append(box->itemText(item));
    for (const QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        if (!shown(view) || !model || view->objectName() == QStringLiteral("sidebar") ||
            qobject_cast<const QComboBox*>(view->parentWidget()))
            continue;
        const auto* tree = qobject_cast<const QTreeView*>(view);
        for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
            if (tree && tree->isColumnHidden(column))
                continue;
            texts.append(model->headerData(column, Qt::Horizontal).toString());
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
                texts.append(model->index(row, column, view->rootIndex()).data().toString());
        }
    }
    texts.removeIf([](const QString& text) { return text.startsWith(u'/'); });
    return texts;
}

// The texts of `window` on each page of each of its tab widgets.
QStringList visibleTexts(QWidget& window) {
    QStringList texts = textsShownNow(window);
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(&window))
            continue;
        const int current = tabs->currentIndex();
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            texts += textsShownNow(window);
        }
        tabs->setCurrentIndex(current);
    }
    return texts;
}

// The English words among `texts`: runs of two or more Latin letters. Abbreviations in
// capitals (PDF, ANSI, JIS), units and file name extensions are written so in Japanese too.
std::string englishWords(const QStringList& texts) {
    static const QSet<QString> Units{
        QStringLiteral("in"), QStringLiteral("mm"),  QStringLiteral("cm"),  QStringLiteral("pt"),
        QStringLiteral("pc"), QStringLiteral("KiB"), QStringLiteral("MiB"), QStringLiteral("GiB")};
    static const QRegularExpression Word(QStringLiteral("(?<![.A-Za-z])[A-Za-z]{2,}"));
    QStringList words;
    for (const QString& text : texts) {
        for (auto match = Word.globalMatch(text); match.hasNext();) {
            const QString word = match.next().captured();
            if (!Units.contains(word) && word != word.toUpper())
                words.append(word + QStringLiteral(" in \"") + text + QLatin1Char('"'));
        }
    }
    words.removeDuplicates();
    return words.join(QStringLiteral(", ")).toStdString();
}

// A folder with what a file dialog lists in every column: a folder, a log of some kilobytes
// and a text file, named in digits and Japanese so that no name is an English word.
class DialogTexts : public JapaneseTranslations {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("フォルダ１")));
        for (const auto& [name, size] :
             {std::pair{"ログ１.LOG", 99 * 1024 + 500}, std::pair{"２０２６.TXT", 12}}) {
            testing::writeFileBytes(folder.filePath(QString::fromUtf8(name)),
                                    QByteArray(size, 'x'));
        }
    }

    // Shows `dialog` on the test folder until every row has arrived; its list.
    QTreeView* showListed(QFileDialog& dialog) {
        dialog.setDirectory(folder.path());
        dialog.show();
        auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        const int rows = dialog.fileMode() == QFileDialog::Directory ? 1 : 3;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            QApplication::processEvents();
            const QAbstractItemModel& model = *list->model();
            if (model.rowCount(list->rootIndex()) < rows)
                return false;
            // Sizes and types are filled in as the model's worker looks at the files.
            for (int row = 0; row < rows; ++row)
                if (model.index(row, 2, list->rootIndex()).data().toString().isEmpty())
                    return false;
            return true;
        }));
        return list;
    }

    // Shows `dialog` on the test folder and walks its texts.
    QStringList textsOfFileDialog(QFileDialog& dialog) {
        if (!showListed(dialog))
            return {};
        QStringList texts = visibleTexts(dialog);
        dialog.hide();
        return texts;
    }

    QTemporaryDir folder;
};

TEST_F(DialogTexts, FileAndFolderDialogsShowNoEnglish) {
    QWidget window;
    for (const FileDialog::Mode mode :
         {FileDialog::Mode::Open, FileDialog::Mode::Save, FileDialog::Mode::Folder}) {
        SCOPED_TRACE(static_cast<int>(mode));
        FileDialog dialog(&window, QStringLiteral("dialog"), mode,
                          QStringLiteral("ユーザー指定||ログ・ファイル|*.LOG"));
        const QStringList texts = textsOfFileDialog(dialog.dialog());
        EXPECT_EQ(englishWords(texts), "");
        // The rows were walked: the folder's type is among the texts.
        EXPECT_TRUE(texts.contains(QStringLiteral("フォルダ"))) << texts.join(u'|').toStdString();
    }
}

// Every column of the file list is wide enough for what it shows: no size, type, date or name
// is cut short.
TEST_F(DialogTexts, FileListColumnsShowTheirTextsWhole) {
    QWidget window;
    FileDialog dialog(&window, QStringLiteral("dialog"), FileDialog::Mode::Open,
                      QStringLiteral("ユーザー指定|"));
    QTreeView* list = showListed(dialog.dialog());
    ASSERT_NE(list, nullptr);
    const QAbstractItemModel& model = *list->model();
    const QFontMetrics metrics = list->fontMetrics();
    for (int row = 0; row < model.rowCount(list->rootIndex()); ++row) {
        for (int column = 0; column < model.columnCount(list->rootIndex()); ++column) {
            const QString text = model.index(row, column, list->rootIndex()).data().toString();
            SCOPED_TRACE(text.toStdString());
            // The name column has the row's icon before the text.
            const int room = list->header()->sectionSize(column) - (column == 0 ? 40 : 8);
            EXPECT_LE(metrics.horizontalAdvance(text), room);
        }
    }
    dialog.dialog().hide();
}

TEST_F(DialogTexts, PrintAndPrintPropertiesDialogsShowNoEnglish) {
    QWidget window;
    PrintDialog print(&window, QStringLiteral("printDialog"));
    QStringList printTexts;
    QStringList propertiesTexts;
    testing::PrintDialogScript script([&](QPrintDialog& dialog, QPrinter&) {
        dialog.show();
        QApplication::processEvents();
        // The options the dialog folds away at first.
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            if (button->text().contains(QStringLiteral("オプション")))
                button->click();
        QApplication::processEvents();
        printTexts = visibleTexts(dialog);
        auto* properties = dialog.findChild<QAbstractButton*>(QStringLiteral("properties"));
        EXPECT_NE(properties, nullptr);
        if (properties) {
            EXPECT_TRUE(properties->isEnabled());
            const auto answer = kesto::testing::whenModal([&](QWidget* modal) {
                propertiesTexts = visibleTexts(*modal);
                modal->close();
            });
            properties->click();
        }
        dialog.hide();
        return false;
    });
    const kesto::testing::ModalWatchdog watchdog;
    EXPECT_EQ(print.execute(), nullptr);
    script.uninstall();
    EXPECT_GT(printTexts.size(), 10);
    EXPECT_EQ(englishWords(printTexts), "");
    EXPECT_GT(propertiesTexts.size(), 3);
    EXPECT_EQ(englishWords(propertiesTexts), "");
}

} // namespace
} // namespace kesto
