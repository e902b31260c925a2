// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The faces the layouts name ("ＭＳ 明朝", "System") mapped to installed Japanese faces, and
// fonts sized in pixels, which a layout file cannot hold.

#include <QFont>
#include <QString>

namespace kesto {

void installFontSubstitutions();

// A font of `family` at `pixels` pixels high.
QFont pixelFont(const QString& family, int pixels);

// The face of the main window's status line: the Mincho of the window at 12 pixels, drawn
// crisp (see Fonts.cpp).
QFont statusLineFont();

// The system's menu face, "System" at 12 pixels: menu bars and the menus they open (and the
// context menus) share it, whatever the font of the window around a menu bar.
QFont menuFont();
// Makes menuFont() the face of every menu bar and menu of the application. A window with a
// font of its own still passes it on to its menu bar, which then needs menuFont() set.
void installMenuFont();

} // namespace kesto
