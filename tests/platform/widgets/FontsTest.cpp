#include "Fonts.h"

#include "Cp932.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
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

QImage drawn(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 4, metrics.height() + 4,
                 QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(2, 2 + metrics.ascent(), text);
    painter.end();
    return image;
}

// Control bytes show as their control pictures, on screen and on paper; unless a face draws
// them, each is the same missing-glyph box and NUL, LF, FF, ESC and DEL look alike.
TEST(ControlPictures, EveryControlByteLooksDifferentInTheLayoutsFaces) {
    for (const char* face : {"ＭＳ 明朝", "System"}) {
        SCOPED_TRACE(face);
        const QFont font = pixelFont(QString::fromUtf8(face), 13);
        std::vector<QImage> images;
        for (const char byte : {'\x00', '\x0a', '\x0c', '\x1b', '\x7f', '\x01', '\x0d'}) {
            const QString shown = decodeCp932(std::string_view(&byte, 1));
            ASSERT_EQ(shown.size(), 1);
            SCOPED_TRACE(static_cast<int>(shown.at(0).unicode()));
            EXPECT_TRUE(QFontMetrics(font).inFontUcs4(shown.at(0).unicode()));
            const QImage image = drawn(font, shown);
            for (const QImage& other : images)
                EXPECT_NE(image, other);
            images.push_back(image);
        }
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
