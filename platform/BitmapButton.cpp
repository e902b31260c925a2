/*
 * Draws a push button whose glyph stands a set distance from the left edge and whose caption is
 * centred in the room right of it. paintEvent has the style draw the bare button, then places both
 * parts by GlyphRect and CaptionRect.
 */
#include "platform/BitmapButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace kesto {

BitmapButton::BitmapButton(QWidget* parent) : QPushButton(parent) {}

void BitmapButton::SetMargin(int margin) {
    GlyphMargin = margin;
    update();
}

QRect BitmapButton::GlyphRect() const {
    const QSize size = icon().isNull() ? QSize() : iconSize();
    return QRect(QPoint(GlyphMargin, (height() - size.height()) / 2), size);
}

QRect BitmapButton::CaptionRect() const {
    // QRect::right() is the last pixel inside the glyph, hence the + 1: a margin of 4 and a glyph
    // 16 wide start the caption at 20.
    const int left = icon().isNull() ? 0 : GlyphRect().right() + 1;
    return QRect(left, 0, width() - left, height());
}

void BitmapButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The frame, bevel and focus come from the style; glyph and caption are placed here.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    if (!icon().isNull()) {
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        painter.drawPixmap(GlyphRect().topLeft(), icon().pixmap(iconSize(), mode));
    }
    painter.drawItemText(CaptionRect(), Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                         isEnabled(), text(), QPalette::ButtonText);
}

} // namespace kesto
