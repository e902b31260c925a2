#pragma once
// Centring a window on the screen by its outer frame, at its first showing only.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kesto {

// Call from the window's show event: the platform window exists by then, so its frame is
// known where the platform tells it, and the window has not reached the screen yet.
inline void CentreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // A window's position is that of its frame.
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace kesto
