#include "Fonts.h"


#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace kesto {
namespace {

struct FaceCase {
    const char* named;
    QStringList installed;
};

// The test main installs the substitutions, as start-up does.
TEST(FontSubstitution, TheFacesTheLayoutsNameResolveToInstalledJapaneseFaces) {
    const FaceCase cases[] = {
        {"ＭＳ 明朝", {"IPAMincho", "IPA明朝", "Noto Serif CJK JP"}},
        {"System", {"IPAGothic", "IPAゴシック", "Noto Sans CJK JP"}},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.named);
        QFont font(QString::fromUtf8(c.named));
        font.setPixelSize(12);
        const QFontInfo info(font);
        EXPECT_TRUE(c.installed.contains(info.family())) << info.family().toStdString();
        const QFontMetrics metrics(font);
        for (char32_t code : {U'あ', U'ア', U'漢', U'ｱ', U'＞'})
            EXPECT_TRUE(metrics.inFontUcs4(code)) << static_cast<unsigned>(code);
    }
}

// The menu bar and its drop-down menus share the system's menu face, whatever face the window
// around the menu bar has.
TEST(MenuFont, HoldsAgainstTheWindowsFontAndMatchesTheMenus) {
    installMenuFont();
    QWidget window;
    window.setFont(pixelFont(QStringLiteral("ＭＳ 明朝"), 12));
    auto* bar = new QMenuBar(&window);
    bar->setFont(menuFont());
    QMenu* menu = bar->addMenu(QStringLiteral("ファイル(&F)"));
    menu->ensurePolished(); // as before it is first shown
    const QFontInfo barFace(bar->font());
    EXPECT_EQ(barFace.family(), QFontInfo(menu->font()).family());
    EXPECT_EQ(barFace.pixelSize(), QFontInfo(menu->font()).pixelSize());
    EXPECT_EQ(barFace.family(), QFontInfo(pixelFont(QStringLiteral("System"), 12)).family());
    EXPECT_NE(barFace.family(), QFontInfo(window.font()).family());
    // A text field's context menu is a menu too.
    QLineEdit field;
    const std::unique_ptr<QMenu> context(field.createStandardContextMenu());
    context->ensurePolished();
    EXPECT_EQ(QFontInfo(context->font()).family(), barFace.family());
}

} // namespace
} // namespace kesto
