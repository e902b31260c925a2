// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The application's title, "ＫＥＳＴＯＷ": it captions the error box and names the program where
// its main window is minimized. It is kept apart from Qt's application display name, which the
// window system would append to every window's caption.

#include <QString>

namespace kesto {

QString applicationTitle();

} // namespace kesto
