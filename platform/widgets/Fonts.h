#pragma once
// The faces the layouts name ("ＭＳ 明朝", "System") mapped to installed Japanese faces, the
// face that draws the control pictures, and fonts sized in pixels, which a layout file cannot
// hold.

#include <QFont>
#include <QString>

namespace kesto {

// The installed face that has the Control Pictures block (U+2400-U+2421).
extern const QString ControlPicturesFace;

void installFontSubstitutions();

// A font of `family` at `pixels` pixels high.
QFont pixelFont(const QString& family, int pixels);

// The system's menu face, for a menu bar: it and the menus it opens share one face, whatever
// the font of the window around it.
QFont menuFont();

} // namespace kesto
