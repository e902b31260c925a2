#include "platform/FileDialog.h"

#include <QFileDialog>
#include <QWidget>
#include <gtest/gtest.h>

namespace kesto {
namespace {

TEST(NameFilters, PairNamesWithPatternsAndAnEmptyPatternListsEverything) {
    struct Case {
        QString Filter;
        QStringList Expected;
    };
    for (const Case& c : {
             Case{"ユーザー指定||ログファイル|*.LOG", {"ユーザー指定 (*)", "ログファイル (*.LOG)"}},
             Case{"A|*.UP|B|*.MIL", {"A (*.UP)", "B (*.MIL)"}},
             Case{"", {}},
         }) {
        EXPECT_EQ(NameFiltersOf(c.Filter), c.Expected) << c.Filter.toStdString();
    }
}

// The Qt dialog is made only when first asked for, once, as a child of the window, with the
// options of its mode.
TEST(FileDialogMaking, TheDialogComesAtItsFirstUseWithTheOptionsOfItsMode) {
    struct Case {
        const char* Name;
        FileDialog::Mode Mode;
        QFileDialog::AcceptMode Accept;
        QFileDialog::Options Options;
    };
    for (const Case& c : {
             Case{"open", FileDialog::Mode::Open, QFileDialog::AcceptOpen,
                  QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails},
             Case{"save", FileDialog::Mode::Save, QFileDialog::AcceptSave,
                  QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite},
         }) {
        SCOPED_TRACE(c.Name);
        QWidget window;
        FileDialog fileDialog(&window, QStringLiteral("Dialog1"), c.Mode,
                              QStringLiteral("テキスト|*.TXT *.txt|すべて|"));
        EXPECT_EQ(window.findChild<QFileDialog*>(), nullptr);

        QFileDialog& dialog = fileDialog.Dialog();
        EXPECT_EQ(&fileDialog.Dialog(), &dialog);
        EXPECT_EQ(window.findChildren<QFileDialog*>(), QList<QFileDialog*>{&dialog});
        EXPECT_EQ(dialog.objectName(), QStringLiteral("Dialog1"));
        EXPECT_EQ(dialog.acceptMode(), c.Accept);
        // Any name may be typed: a missing file is reported by whatever reads it.
        EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
        EXPECT_EQ(dialog.options(), c.Options);
        EXPECT_TRUE(dialog.defaultSuffix().isEmpty());
        EXPECT_EQ(dialog.nameFilters(), (QStringList{"テキスト (*.TXT *.txt)", "すべて (*)"}));
        EXPECT_TRUE(fileDialog.FileName().isEmpty());
    }
}

} // namespace
} // namespace kesto
