// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One table of lines with tabs and the column at which each line's last character starts, for
// every place that lays out tabs: the contents window's text area, the message editor and the
// print layout. A column is one half-width advance; a full-width character takes two.

#include "TabStops.h"

#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
#include <QTextLayout>

namespace kesto::testing {

struct TabColumnCase {
    const char16_t* line;
    int lastColumn;
};

inline const TabColumnCase TabColumnCases[] = {
    {u"\tx", 8},           {u"a\tx", 8},
    {u"1234567\tx", 8},    {u"12345678\t9", 16}, // a tab at a stop moves a whole stop on
    {u"123456789\tx", 16}, {u"\t\tx", 16},
    {u"a\tb\tc\td", 24},   {u"あ\tx", 8},
    {u"あいう\tx", 8},     {u"ああああ\tx", 16}, // four full-width characters end on the stop
    {u"ｱｲｳｴｵｶｷｸ\tx", 16},                        // half-width kana take one column each
    {u"漢字12\tx", 8},     {u"ab\tあいうえお\tx", 24},
};

inline QString tabColumnLine(const TabColumnCase& c) {
    return QString::fromUtf16(c.line);
}

// The column at which the last character of the first line of `view` is laid out, read from
// the layout that draws it.
inline qreal columnOfLastCharacter(const QPlainTextEdit& view) {
    const QTextBlock block = view.document()->firstBlock();
    const QTextLine line = block.layout()->lineAt(0);
    const int last = block.length() - 2;
    return (line.cursorToX(last) - line.cursorToX(0)) / halfWidthAdvance(view.font());
}

} // namespace kesto::testing
