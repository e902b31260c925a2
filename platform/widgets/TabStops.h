// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Tab stops of a text area every 8 half-width columns of its font, as the print layout places
// them, kept so when the font changes. A full-width character takes two columns.

#include <QtGlobal>

class QFont;
class QFontMetricsF;
class QPlainTextEdit;

namespace kesto {

// The advance of one half-width column in `font`: the width of a digit, which in the
// Japanese faces is exactly half the width of a full-width character. (A face's average
// character width is not that: it is rounded, and for some faces wider than any digit.)
qreal halfWidthAdvance(const QFontMetricsF& metrics);
// The same for `font` on the screen.
qreal halfWidthAdvance(const QFont& font);
// The distance between tab stops for the font of `edit`: 8 half-width columns. A tab always
// moves at least one column: text that ends on a stop moves on to the next one.
qreal tabStopDistanceFor(const QPlainTextEdit& edit);
// Sets the tab stops of `edit` now and again whenever its font changes.
void keepTabStopsAtEightCharacters(QPlainTextEdit& edit);

} // namespace kesto
