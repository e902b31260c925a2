// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MatchDelegate.h"

#include "SearchResults.h"

#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace {

// Paints a list cell in two passes: the style draws everything except the text, then a one-line
// text layout draws the text over it, with the match range read from the model's two match roles
// given its own colours.
const QColor MatchColour(255, 236, 139);

} // namespace

void MatchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QString text = item.text;
    // Emptied after the copy is taken, or the style would draw the text as well, beneath the
    // marked one.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // Background, selection and focus as every other cell; the text is ours.
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const int start = index.data(SearchResults::MatchStartRole).toInt();
    const int end = index.data(SearchResults::MatchEndRole).toInt();
    QTextLayout layout(text, item.font);
    // An empty range adds no format, so the line is drawn plain.
    if (end > start) {
        QTextLayout::FormatRange match;
        match.start = start;
        match.length = end - start;
        match.format.setBackground(MatchColour);
        // Overrides the pen set below, so the match stays black on its light background even in a
        // selected row.
        match.format.setForeground(QColor(Qt::black));
        layout.setFormats({match});
    }
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    layout.endLayout();

    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QPalette::ColorGroup group =
        (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    // The line is never wrapped or elided; the clip cuts what is too wide for the cell.
    painter->setClipRect(textRect);
    painter->setPen(item.palette.color(group, (option.state & QStyle::State_Selected)
                                                  ? QPalette::HighlightedText
                                                  : QPalette::Text));
    const qreal top = textRect.top() + (textRect.height() - line.height()) / 2;
    layout.draw(painter, QPointF(textRect.left() + margin, top));
    painter->restore();
}
