// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BitmapButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace kesto {

// Paints a push button in two passes: the style draws it with no icon or text, then paintEvent()
// puts both where glyphRect() and captionRect() say, worked out afresh from the margin, icon and
// height at each repaint.
BitmapButton::BitmapButton(QWidget* parent) : QPushButton(parent) {}

void BitmapButton::setMargin(int margin) {
    m_glyphMargin = margin;
    update();
}

QRect BitmapButton::glyphRect() const {
    // Without an icon this is QSize(), which is -1 by -1, so callers test the icon before they use
    // the rectangle.
    const QSize size = icon().isNull() ? QSize() : iconSize();
    return QRect(QPoint(m_glyphMargin, (height() - size.height()) / 2), size);
}

QRect BitmapButton::captionRect() const {
    // right() is the last pixel inside, hence the + 1: margin 2 and a 16 pixel icon start the
    // caption at 18.
    const int left = icon().isNull() ? 0 : glyphRect().right() + 1;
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
        painter.drawPixmap(glyphRect().topLeft(), icon().pixmap(iconSize(), mode));
    }
    painter.drawItemText(captionRect(), Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                         isEnabled(), text(), QPalette::ButtonText);
}

} // namespace kesto
