// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Window sizes given as outer sizes, frame included, as the layouts mean them, and acting
// once the window manager has framed a window.

#include <QMargins>
#include <QSize>
#include <functional>

class QWidget;

namespace kesto {

// Calls `act` with the frame of `window` at its first exposure, when the window manager (if
// any) has put it into its frame: only then is the frame known. Empty margins where nothing
// frames the window.
void whenFramed(QWidget& window, std::function<void(QMargins frame)> act);

enum class AfterSizing { StayPut, CentreOnScreen };

// Gives `window` the outer size `outer` once it is framed: the client area becomes `outer`
// less the frame. Where nothing frames the window, the client size is `outer` itself, as set
// now. With CentreOnScreen the framed window is centred again at its new size.
void setOuterSizeOnceFramed(QWidget& window, QSize outer, AfterSizing after);

} // namespace kesto
