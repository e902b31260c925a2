#pragma once
// Placing a window beside another, not over it.

#include <QRect>
#include <QSize>

class QWidget;

namespace kesto {

// Where a window whose frame is `frame` goes beside the window framed by `other` on a screen
// whose free area is `screen`: to the right of it where it fits, else to the left; where it
// fits on neither side, on the side with more room, made narrower down to `minimum` wide,
// and when even that does not fit, as near to `other` as the screen allows. It is made no
// taller than the screen, and its top is level with `other`'s as far as it fits. The result
// is the frame's rectangle.
QRect placedBeside(QSize frame, QSize minimum, const QRect& other, const QRect& screen);

// Moves (and if need be narrows, down to `narrowest` or its own minimum width, whichever is
// wider) `window` beside `other`'s window, on the screen `other` is on.
void placeBeside(QWidget& window, const QWidget& other, int narrowest);

} // namespace kesto
