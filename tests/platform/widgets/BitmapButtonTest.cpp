// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The bitmap button: glyph a fixed margin from the left edge, caption centred to its right.

#include "BitmapButton.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace kesto::testing {
namespace {

constexpr QRgb GlyphColour = qRgb(255, 0, 255);

// The columns [first, last] holding a pixel for which `matches` is true, or {-1, -1}.
template <typename Matches> std::pair<int, int> columns(const QImage& image, Matches matches) {
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (matches(image.pixel(x, y))) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST(BitmapButtonTest, PutsTheGlyphAtTheMarginAndCentresTheCaptionInTheRest) {
    BitmapButton button;
    button.setText(QStringLiteral("OK"));
    button.resize(81, 35);
    QPixmap glyph(18, 18);
    glyph.fill(QColor(GlyphColour));
    button.setIcon(QIcon(glyph));
    button.setIconSize(QSize(18, 18));
    button.setMargin(2);

    const QImage image = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto glyphColumns = columns(image, [](QRgb pixel) { return pixel == GlyphColour; });
    EXPECT_EQ(glyphColumns, std::make_pair(2, 19));

    // The caption's dark pixels, right of the glyph, sit in the middle of the space left.
    const QImage caption = image.copy(20, 4, image.width() - 20, image.height() - 8);
    const auto textColumns = columns(caption, [](QRgb pixel) { return qGray(pixel) < 100; });
    ASSERT_GE(textColumns.first, 0);
    const double textCentre = 20 + (textColumns.first + textColumns.second) / 2.0;
    EXPECT_NEAR(textCentre, 20 + (81 - 20) / 2.0, 2.0);
}

TEST(BitmapButtonTest, WithoutAGlyphTheCaptionIsCentredOnTheWholeButton) {
    BitmapButton button;
    button.setText(QStringLiteral("OK"));
    button.resize(81, 35);
    EXPECT_EQ(button.captionRect(), QRect(0, 0, 81, 35));
}

} // namespace
} // namespace kesto::testing
