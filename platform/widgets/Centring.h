// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Centring a window on its screen by its outer frame.

class QWidget;

namespace kesto {

// Centres `window` now. Meant for its show event: the platform window exists by then, so its
// frame is known where the platform tells it, and the window has not reached the screen yet.
void centreOnScreen(QWidget& window);

// Centres `window` at its first showing only; later showings keep the place the user left it
// at, since Qt does not re-place a window that was moved.
void centreAtFirstShowing(QWidget& window);

// The same, and centred again once the window manager has framed it, so that the frame, not
// the client area, sits in the middle.
void centreFrameAtFirstShowing(QWidget& window);

} // namespace kesto
