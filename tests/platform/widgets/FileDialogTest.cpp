// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FileDialog.h"

#include "FileBytes.h"
#include "ModalDialogs.h"
#include "ScriptedFileDialogs.h"
#include "TypedPaths.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>

namespace kesto {
namespace {

TEST(NameFilters, PairNamesWithPatternsAndAnEmptyPatternListsEverything) {
    struct Case {
        QString filter;
        QStringList expected;
    };
    for (const Case& c : {
             Case{"ユーザー指定||ログファイル|*.LOG", {"ユーザー指定 (*)", "ログファイル (*.LOG)"}},
             Case{"A|*.UP|B|*.MIL", {"A (*.UP)", "B (*.MIL)"}},
             Case{"", {}},
         }) {
        EXPECT_EQ(nameFiltersOf(c.filter), c.expected) << c.filter.toStdString();
    }
}

// The Qt dialog is made only when first asked for, once, as a child of the window, with the
// options of its mode.
TEST(FileDialogMaking, TheDialogComesAtItsFirstUseWithTheOptionsOfItsMode) {
    struct Case {
        const char* name;
        FileDialog::Mode mode;
        QFileDialog::AcceptMode accept;
        QFileDialog::Options options;
    };
    for (const Case& c : {
             Case{"open", FileDialog::Mode::Open, QFileDialog::AcceptOpen,
                  QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails},
             Case{"save", FileDialog::Mode::Save, QFileDialog::AcceptSave,
                  QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite},
         }) {
        SCOPED_TRACE(c.name);
        QWidget window;
        FileDialog fileDialog(&window, QStringLiteral("Dialog1"), c.mode,
                              QStringLiteral("テキスト|*.TXT *.txt|すべて|"));
        EXPECT_EQ(window.findChild<QFileDialog*>(), nullptr);

        QFileDialog& dialog = fileDialog.dialog();
        EXPECT_EQ(&fileDialog.dialog(), &dialog);
        EXPECT_EQ(window.findChildren<QFileDialog*>(), QList<QFileDialog*>{&dialog});
        EXPECT_EQ(dialog.objectName(), QStringLiteral("Dialog1"));
        EXPECT_EQ(dialog.acceptMode(), c.accept);
        // Any name may be typed: a missing file is reported by whatever reads it.
        EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
        EXPECT_EQ(dialog.options(), c.options);
        EXPECT_TRUE(dialog.defaultSuffix().isEmpty());
        EXPECT_EQ(dialog.nameFilters(), (QStringList{"テキスト (*.TXT *.txt)", "すべて (*)"}));
        EXPECT_TRUE(fileDialog.fileName().isEmpty());
    }
}

// The windows on screen other than `except`.
QWidgetList shownWindowsBut(const QWidget& except) {
    QWidgetList shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window != &except)
            shown.append(window);
    return shown;
}

// A path typed into the dialog brings up its completion list; Enter then chooses the path
// and closes the dialog, and nothing of it may stay on screen: a completion list left behind
// would swallow the user's next click.
TEST(FileDialogClosing, NothingOfTheDialogStaysOnScreenAfterATypedPathAndEnter) {
    for (const FileDialog::Mode mode : {FileDialog::Mode::Open, FileDialog::Mode::Save}) {
        SCOPED_TRACE(mode == FileDialog::Mode::Open ? "open" : "save");
        QTemporaryDir dir;
        for (const char* name : {"abc1.log", "abc2.log"})
            testing::writeFileBytes(dir.filePath(QString::fromLatin1(name)), {});
        QWidget window;
        window.show();
        FileDialog fileDialog(&window, QStringLiteral("dialog"), mode,
                              QStringLiteral("ログ|*.log"));
        fileDialog.dialog().setDirectory(dir.path());
        bool completionsShown = false;
        testing::ModalWatchdog watchdog(20);
        const auto typing = testing::whenModal([&](QWidget* modal) {
            auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setFocus();
            QTest::keyClicks(name, dir.filePath(QStringLiteral("abc")));
            QCompleter* completer = name->completer();
            ASSERT_NE(completer, nullptr);
            // The list comes once the dialog's model has read the folder, on a thread of its
            // own; where that is slow to be asked for, the completer is asked outright.
            const auto listShown = [&] { return completer->popup()->isVisible(); };
            if (!QTest::qWaitFor(listShown, 2000))
                completer->complete();
            completionsShown = QTest::qWaitFor(listShown);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            if (modal->isVisible())
                QTest::keyClick(name, Qt::Key_Return);
        });
        EXPECT_TRUE(fileDialog.execute());
        EXPECT_TRUE(completionsShown);
        QApplication::processEvents();
        EXPECT_TRUE(shownWindowsBut(window).isEmpty());
        for (QWidget* left : shownWindowsBut(window))
            ADD_FAILURE() << "left on screen: " << left->metaObject()->className();
    }
}

// Paths typed into the name field never block the window, in every kind of dialog.
TEST(FileDialogTyping, APathThatBlocksAReaderDoesNotBlockTheWindow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList paths = testing::blockingPaths(dir.path());
    for (const FileDialog::Mode mode :
         {FileDialog::Mode::Open, FileDialog::Mode::Save, FileDialog::Mode::Folder}) {
        QWidget window;
        FileDialog fileDialog(&window, QStringLiteral("dialog"), mode,
                              QStringLiteral("ログ|*.log"));
        bool typed = false;
        testing::FileDialogScript script([&](QFileDialog& shown) -> std::optional<QString> {
            shown.show();
            auto* name = shown.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name) {
                testing::typeWithoutBlocking(*name, paths);
                typed = true;
            }
            shown.hide();
            return std::nullopt;
        });
        EXPECT_FALSE(fileDialog.execute());
        script.uninstall();
        EXPECT_TRUE(typed);
    }
}

// The folder dialog chooses existing folders only, and offers the folder chosen last again.
TEST(FileDialogMaking, TheFolderDialogChoosesFolders) {
    QWidget window;
    FileDialog fileDialog(&window, QStringLiteral("folderDialog"), FileDialog::Mode::Folder,
                          QString());
    QFileDialog& dialog = fileDialog.dialog();
    EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.options(), QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);

    const QString folder = QDir::tempPath();
    QString offered;
    testing::FileDialogScript script([&](QFileDialog& shown) {
        offered = shown.directory().absolutePath();
        return std::optional<QString>(folder);
    });
    EXPECT_TRUE(fileDialog.execute());
    EXPECT_EQ(fileDialog.fileName(), folder);
    EXPECT_TRUE(fileDialog.execute());
    EXPECT_EQ(offered, QDir(folder).absolutePath());
    script.uninstall();
}

} // namespace
} // namespace kesto
