// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The frame a window manager draws around a message box: a title and a close button, nothing
// to minimise or maximise a box with.

class QWidget;

namespace kesto {

// Call before `box` is first shown. Boxes are dialogs of a fixed size, which tells most window
// managers to draw no such buttons; openbox (3.6) draws a minimise button on every dialog and a
// maximise button on fixed-size ones too, and takes no hint to leave them off but the window
// type. Under openbox the box is therefore typed a toolbar first (no minimise, no maximise,
// title and close kept) and a dialog after it; other window managers, and the platforms that
// have none, see the box as Qt describes it.
void frameAsBox(QWidget& box);

} // namespace kesto
