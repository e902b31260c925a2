// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ShortenedCellDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>

namespace kesto {

QString startWiderThan(const QString& text, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    // A first guess of as many characters of average width as fill the cell, and one more;
    // doubled while the start still fits, which narrow or zero-width characters make it do.
    qsizetype length = std::max(width, 0) / std::max(metrics.averageCharWidth(), 1) + 1;
    while (length < text.size()) {
        // A surrogate pair stays whole.
        if (text.at(length - 1).isHighSurrogate())
            ++length;
        const QString start = text.first(length);
        if (metrics.horizontalAdvance(start) > width)
            return start;
        length *= 2;
    }
    return text;
}

void ShortenedCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    constexpr auto Extras =
        QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator;
    if (!(item.features & Extras) && item.textElideMode == Qt::ElideRight &&
        !item.text.contains(QChar::LineFeed) && !item.text.contains(QChar::LineSeparator))
        item.text = startWiderThan(item.text, item.font, item.rect.width());
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
}

} // namespace kesto
