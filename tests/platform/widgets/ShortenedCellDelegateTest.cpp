// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ShortenedCellDelegate.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <gtest/gtest.h>

namespace kesto {
namespace {

struct CellCase {
    const char* name;
    QString text;
};

QString repeated(const QString& piece, int times) {
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

std::vector<CellCase> cellCases() {
    return {
        {"empty", QString()},
        {"short, fits", QStringLiteral("#12/3 PCS12345")},
        {"long Japanese title", repeated(QStringLiteral("吾輩は猫である。名前はまだ無い。"), 12)},
        {"long Latin title", repeated(QStringLiteral("Lorem ipsum dolor sit amet, "), 10)},
        // Characters of no width make the first guess of the start fit.
        {"zero-width spaces first",
         repeated(QString(QChar(0x200B)), 300) + repeated(QStringLiteral("ロンドン"), 40)},
        {"narrow characters", repeated(QStringLiteral("i."), 400)},
        // A pair that the first guess would cut through.
        {"surrogate pairs", repeated(QString::fromUtf8("\xF0\xA0\x80\x8B"), 200)},
        {"control pictures", repeated(QString(QChar(0x241B)) + QStringLiteral("[0m本文"), 50)},
    };
}

// A table that gives the options its cells are painted with.
struct Table : QTableView {
    using QTableView::initViewItemOption;
};

// The cell of `text` painted by `delegate` in a table of one column `width` pixels wide.
QImage paintedCell(QAbstractItemDelegate* delegate, const QString& text, int width, bool selected) {
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), text);
    Table table;
    table.setModel(&model);
    table.setItemDelegate(delegate);
    QStyleOptionViewItem option;
    table.initViewItemOption(&option);
    option.rect = QRect(0, 0, width, table.fontMetrics().height() + 4);
    option.widget = &table;
    option.state |= QStyle::State_Enabled | QStyle::State_Active;
    if (selected)
        option.state |= QStyle::State_Selected;
    option.textElideMode = Qt::ElideRight;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    delegate->paint(&painter, option, model.index(0, 0));
    painter.end();
    table.setItemDelegate(nullptr);
    return image;
}

TEST(ShortenedCellDelegate, PaintsEveryCellAsTheStyledDelegateDoes) {
    QStyledItemDelegate styled;
    ShortenedCellDelegate shortened;
    for (const CellCase& c : cellCases())
        for (const int width : {40, 200, 360})
            for (const bool selected : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << c.name << ", " << width << " px" << (selected ? ", selected" : ""));
                EXPECT_EQ(paintedCell(&shortened, c.text, width, selected),
                          paintedCell(&styled, c.text, width, selected));
            }
}

TEST(ShortenedCellDelegate, HandsOnAStartTooWideForTheCellAndNoLonger) {
    QFont font(QStringLiteral("System"));
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    for (const CellCase& c : cellCases())
        for (const int width : {40, 360}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << width << " px");
            const QString start = startWiderThan(c.text, font, width);
            ASSERT_TRUE(c.text.startsWith(start));
            EXPECT_FALSE(start.size() < c.text.size() && start.back().isHighSurrogate());
            if (start.size() < c.text.size()) {
                EXPECT_GT(metrics.horizontalAdvance(start), width);
            }
        }
    // A title of a hundred and ninety characters in a column that shows under thirty: at
    // most about twice those handed on.
    const QString title = cellCases()[2].text;
    EXPECT_LT(startWiderThan(title, font, 360).size(), title.size() / 3);
}

} // namespace
} // namespace kesto
