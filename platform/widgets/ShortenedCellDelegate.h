// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Draws a one-line cell as QStyledItemDelegate does, with less work for a long text. The style
// lays out a cell's whole text three times (to size it, to elide it and to draw it): for
// titles of a hundred characters in a column that shows thirty, most of a repaint went into
// shaping characters that are cut off. This delegate hands the style only a start of the text
// that is already wider than the cell, which the style breaks and elides as it would the whole.
// Cells with an icon, a check box or more than one line are drawn from the whole text.

#include <QStyledItemDelegate>

namespace kesto {

class ShortenedCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// The start of `text` that is wider than `width` in `font` and ends at a character, so that
// eliding it at the right to `width` or less gives what eliding the whole text does; the whole
// text when no shorter start is wider.
QString startWiderThan(const QString& text, const QFont& font, int width);

} // namespace kesto
