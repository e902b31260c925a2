#include "FileDialog.h"

#include <QDir>
#include <QFileDialog>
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
    FileDialog::setRunner([&](QFileDialog& shown) {
        offered = shown.directory().absolutePath();
        return std::optional<QString>(folder);
    });
    EXPECT_TRUE(fileDialog.execute());
    EXPECT_EQ(fileDialog.fileName(), folder);
    EXPECT_TRUE(fileDialog.execute());
    EXPECT_EQ(offered, QDir(folder).absolutePath());
    FileDialog::setRunner({});
}

} // namespace
} // namespace kesto
