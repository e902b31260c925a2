// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Fonts.h"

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

QImage drawnDigit(const QFont& font, QChar digit) {
    const QFontMetrics metrics(font);
    QImage image(metrics.maxWidth() + 4, metrics.height() + 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(2, 2 + metrics.ascent(), QString(digit));
    return image;
}

// Pixels dark in one image and light in the other.
int clearlyDifferentPixels(const QImage& one, const QImage& other) {
    int count = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const int a = qGray(one.pixel(x, y));
            const int b = qGray(other.pixel(x, y));
            if ((a < 96 && b > 160) || (b < 96 && a > 160))
                ++count;
        }
    return count;
}

// The digits a count is read by stay apart in the status line's face: at 11 pixels the
// Mincho's 8 differs from its 6 in 3 pixels and from its 0 in 4, and is read as either.
TEST(StatusLineFont, KeepsTheRoundDigitsApart) {
    const QFont font = statusLineFont();
    EXPECT_EQ(QFontInfo(font).pixelSize(), 12);
    const QString digits = QStringLiteral("03689");
    for (qsizetype i = 0; i < digits.size(); ++i)
        for (qsizetype j = 0; j < i; ++j) {
            SCOPED_TRACE((QString(digits.at(j)) + digits.at(i)).toStdString());
            EXPECT_GE(clearlyDifferentPixels(drawnDigit(font, digits.at(i)),
                                             drawnDigit(font, digits.at(j))),
                      5);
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
