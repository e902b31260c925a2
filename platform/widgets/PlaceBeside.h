// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Placing a window beside another, not over it.

#include <QRect>
#include <QSize>

class QWidget;

namespace kesto {

// Where a window whose frame is `frame` goes on a screen whose free area is `screen` so as
// not to cover the window framed by `other`: to the right of it where it fits, else to the
// left; where it fits on neither side, on the side with more room, made narrower down to
// `minimum` wide. With no room for `minimum` on either side it goes below or above, made
// lower down to `minimum` high; and where even that would cover `other`, to whichever of the
// four places covers the least of it. It is made no larger than the screen and kept on it,
// level with `other` as far as it fits. The result is the frame's rectangle.
QRect placedBeside(QSize frame, QSize minimum, const QRect& other, const QRect& screen);

// Moves (and if need be narrows or lowers, down to `smallest` or its own minimum size,
// whichever is larger) `window` beside `other`'s window, on the screen `other` is on.
void placeBeside(QWidget& window, const QWidget& other, QSize smallest);

} // namespace kesto
