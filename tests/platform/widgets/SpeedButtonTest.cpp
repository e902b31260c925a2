// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SpeedButton.h"

#include "ui_SpeedButtonForm.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace kesto {
namespace {

// Checks how a button turns one wide bitmap into two icon images, how it splits a hint at a bar
// character, and that it is drawn raised. The glyph tests write a small bitmap to a temporary
// folder, hand its path to setGlyph and read single pixels back through the helper below, which
// renders the icon at the button's own icon size so that pixel positions match those in the glyph.
// Other tests apply the same expectations to the images in the application's resources and to a
// button built from a form layout.
QImage iconImage(const SpeedButton& button, QIcon::Mode mode) {
    return button.icon().pixmap(button.iconSize(), mode).toImage();
}

// An 8 x 4 glyph file: a red left half and a blue right half. The lower-left pixel has an
// unusual colour, which must become transparent wherever it occurs, while olive stays.
class GlyphFixture : public ::testing::Test {
protected:
    static inline const QColor Key{10, 20, 30};
    static inline const QColor Olive{128, 128, 0};
    static inline const QColor Red{255, 0, 0};
    static inline const QColor Blue{0, 0, 255};
    QTemporaryDir m_dir;
    QString m_path;

    void SetUp() override {
        // RGB32 holds no alpha, so transparency found later can only come from setGlyph.
        QImage glyph(8, 4, QImage::Format_RGB32);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                glyph.setPixelColor(x, y, x < 4 ? Red : Blue);
        // Rows count from the top, so y = 3 is the bottom row and this is the lower-left pixel.
        glyph.setPixelColor(0, 3, Key);
        // The same colour away from the corner shows that the match goes by colour, not by
        // position.
        glyph.setPixelColor(2, 1, Key);
        glyph.setPixelColor(1, 1, Olive);
        // Column 4 is the first of the right half, so this pixel ends up at (0, 3) of the disabled
        // image.
        glyph.setPixelColor(4, 3, Key);
        m_path = m_dir.filePath(QStringLiteral("glyph.bmp"));
        // BMP stores the colours without loss, which the exact comparisons need. If the save
        // fails, the fatal assertion keeps the test body from running.
        ASSERT_TRUE(glyph.save(m_path, "BMP"));
    }
};

TEST_F(GlyphFixture, LeftHalfIsTheNormalImageRightHalfTheDisabledOne) {
    SpeedButton button;
    button.setGlyph(m_path);
    EXPECT_EQ(button.iconSize(), QSize(4, 4));
    EXPECT_EQ(button.glyph(), m_path);

    const QImage normal = iconImage(button, QIcon::Normal);
    ASSERT_EQ(normal.size(), QSize(4, 4));
    EXPECT_EQ(normal.pixelColor(3, 0), Red);
    const QImage disabled = iconImage(button, QIcon::Disabled);
    ASSERT_EQ(disabled.size(), QSize(4, 4));
    // Qt would grey the normal image itself if no disabled one were given.
    EXPECT_EQ(disabled.pixelColor(3, 0), Blue);
}

TEST_F(GlyphFixture, TheLowerLeftPixelsColourIsTransparentEverywhereAndOnlyIt) {
    SpeedButton button;
    button.setGlyph(m_path);
    const QImage normal = iconImage(button, QIcon::Normal);
    EXPECT_EQ(normal.pixelColor(0, 3).alpha(), 0);
    EXPECT_EQ(normal.pixelColor(2, 1).alpha(), 0);
    EXPECT_EQ(normal.pixelColor(1, 1), Olive);
    const QImage disabled = iconImage(button, QIcon::Disabled);
    EXPECT_EQ(disabled.pixelColor(0, 3).alpha(), 0);
    // This is (5, 3) of the file, right beside the key pixel, and it keeps its blue.
    EXPECT_EQ(disabled.pixelColor(1, 3), Blue);
}

TEST(SpeedButtonGlyph, AFileThatCannotBeLoadedLeavesTheButtonWithoutIcon) {
    SpeedButton button;
    button.setGlyph(QStringLiteral(":/glyphs/NoSuchGlyph.bmp"));
    EXPECT_TRUE(button.icon().isNull());
}

// The size is that of the whole file, so a glyph of 40 x 20 holds two images of 20 x 20.
struct ShippedImage {
    const char* path;
    QSize size;
    int maxColours; // 0: not a palette image
};

TEST(ShippedImages, HaveTheirSizesAndColourDepths) {
    const ShippedImage images[] = {
        {":/glyphs/MainOpen.bmp", {40, 20}, 256},    {":/glyphs/MainExit.bmp", {40, 20}, 256},
        {":/glyphs/MainContents.bmp", {32, 16}, 16}, {":/glyphs/Back.bmp", {32, 16}, 16},
        {":/glyphs/Save.bmp", {32, 16}, 16},         {":/glyphs/Message.bmp", {32, 16}, 16},
        {":/glyphs/Print.bmp", {32, 16}, 16},        {":/images/OkGlyph.bmp", {36, 18}, 16},
        {":/images/ProgramIcon.bmp", {32, 32}, 256}, {":/images/kesto.png", {32, 32}, 0},
    };
    for (const ShippedImage& shipped : images) {
        SCOPED_TRACE(shipped.path);
        const QImage image(QString::fromLatin1(shipped.path));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), shipped.size);
        if (shipped.maxColours > 0) {
            // Qt loads BMPs of 4 and of 8 bits per pixel alike as Indexed8, so only the colour
            // count below tells them apart.
            EXPECT_EQ(image.format(), QImage::Format_Indexed8);
            EXPECT_LE(image.colorCount(), shipped.maxColours);
        } else {
            EXPECT_TRUE(image.hasAlphaChannel());
        }
    }
}

TEST(ShippedImages, GlyphsAreTwoDifferentImagesOnAnOliveKey) {
    for (const char* path :
         {":/glyphs/MainOpen.bmp", ":/glyphs/MainExit.bmp", ":/glyphs/MainContents.bmp",
          ":/glyphs/Back.bmp", ":/glyphs/Save.bmp", ":/glyphs/Message.bmp", ":/glyphs/Print.bmp",
          ":/images/OkGlyph.bmp"}) {
        SCOPED_TRACE(path);
        const QImage glyph(QString::fromLatin1(path));
        ASSERT_FALSE(glyph.isNull());
        EXPECT_EQ(glyph.pixelColor(0, glyph.height() - 1), QColor(128, 128, 0));
        const int half = glyph.width() / 2;
        EXPECT_NE(glyph.copy(0, 0, half, glyph.height()),
                  glyph.copy(half, 0, half, glyph.height()));

        SpeedButton button;
        button.setGlyph(QString::fromLatin1(path));
        EXPECT_EQ(button.iconSize(), QSize(half, glyph.height()));
        // Olive turns transparent here because it is the lower-left colour of these files; in the
        // fixture's glyph, with another key, it stays.
        EXPECT_EQ(iconImage(button, QIcon::Normal).pixelColor(0, glyph.height() - 1).alpha(), 0);
    }
}

struct HintCase {
    const char* hint;
    const char* shortHint;
    const char* longHint;
};

// A speed button is drawn raised while the pointer is nowhere near it: its edge shows against
// the bar it sits on, not only its glyph.
TEST(SpeedButtonLook, IsDrawnRaisedWithoutThePointerOverIt) {
    QWidget bar;
    bar.resize(40, 30);
    QPalette colours = bar.palette();
    colours.setColor(QPalette::Window, QColor(192, 192, 192));
    bar.setPalette(colours);
    bar.setAutoFillBackground(true);
    // The bar owns the button and deletes it.
    auto* button = new SpeedButton(&bar);
    button->setGlyph(QStringLiteral(":/glyphs/MainOpen.bmp"));
    button->setGeometry(7, 4, 23, 23);
    const QImage drawn = bar.grab().toImage();
    // A point outside the button, which begins at x = 7 and y = 4, gives the bar's colour as
    // drawn.
    const QColor background = drawn.pixelColor(2, 2);
    int edgePixels = 0;
    int edgeDrawn = 0;
    // The button covers x 7 to 29 and y 4 to 26, so these are its top and bottom rows.
    for (int x = 7; x < 30; ++x)
        for (const int y : {4, 26}) {
            ++edgePixels;
            edgeDrawn += drawn.pixelColor(x, y) != background ? 1 : 0;
        }
    for (int y = 4; y < 27; ++y)
        for (const int x : {7, 29}) {
            ++edgePixels;
            edgeDrawn += drawn.pixelColor(x, y) != background ? 1 : 0;
        }
    // Four sides of 23 pixels make 92, with corners counted twice; more than 69 must differ, which
    // leaves a style room for some edge pixels in the bar's colour.
    EXPECT_GT(edgeDrawn, edgePixels * 3 / 4);
}

// Only the first bar splits the hint, so "a|b|c" gives "a" and "b|c". Without a bar the whole text
// serves as both forms, while a bar at either end leaves that side empty.
TEST(SpeedButtonHint, ShortFormIsTheTooltipLongFormTheStatusTip) {
    const HintCase cases[] = {
        {"開く|ログを開きます", "開く", "ログを開きます"},
        {"戻る", "戻る", "戻る"},
        {"|長い説明だけ", "", "長い説明だけ"},
        {"短い|", "短い", ""},
        {"a|b|c", "a", "b|c"},
        {"", "", ""},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.hint);
        SpeedButton button;
        button.setHint(QString::fromUtf8(c.hint));
        EXPECT_EQ(button.hint(), QString::fromUtf8(c.hint));
        EXPECT_EQ(button.toolTip(), QString::fromUtf8(c.shortHint));
        EXPECT_EQ(button.statusTip(), QString::fromUtf8(c.longHint));
    }
}

TEST(SpeedButtonInForm, GlyphAndHintPropertiesAreSetFromTheLayout) {
    QWidget form;
    Ui::SpeedButtonForm ui;
    ui.setupUi(&form);
    EXPECT_EQ(ui.openButton->glyph(), QStringLiteral(":/glyphs/MainOpen.bmp"));
    EXPECT_FALSE(ui.openButton->icon().isNull());
    EXPECT_EQ(ui.openButton->iconSize(), QSize(20, 20));
    EXPECT_EQ(ui.openButton->toolTip(), QStringLiteral("開く"));
    EXPECT_EQ(ui.openButton->statusTip(), QStringLiteral("ログを開きます"));
    EXPECT_FALSE(ui.openButton->autoRaise()); // raised, as speed buttons are
}

} // namespace
} // namespace kesto
