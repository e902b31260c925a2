#include "PlaceBeside.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace kesto {

QRect placedBeside(QSize frame, QSize minimum, const QRect& other, const QRect& screen) {
    const int roomRight = screen.right() - other.right();
    const int roomLeft = other.left() - screen.left();
    const bool right =
        frame.width() <= roomRight || (frame.width() > roomLeft && roomRight >= roomLeft);
    const int room = right ? roomRight : roomLeft;
    const int width = std::min({frame.width(), std::max(room, minimum.width()), screen.width()});
    const int height = std::min(frame.height(), screen.height());
    int left = right ? other.right() + 1 : other.left() - width;
    // Kept on the screen, even when that means covering part of the other window.
    left = std::clamp(left, screen.left(), screen.right() + 1 - width);
    const int top = std::clamp(other.top(), screen.top(), screen.bottom() + 1 - height);
    return {left, top, width, height};
}

void placeBeside(QWidget& window, const QWidget& other, int narrowest) {
    const QWidget& otherWindow = *other.window();
    const QScreen* screen =
        otherWindow.screen() ? otherWindow.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect frame = window.frameGeometry();
    const QSize frameExtra = frame.size() - window.size();
    const QSize minimum = window.minimumSizeHint().expandedTo(QSize(narrowest, 0)) + frameExtra;
    const QRect placed = placedBeside(frame.size(), minimum, otherWindow.frameGeometry(),
                                      screen->availableGeometry());
    window.resize(placed.size() - frameExtra);
    window.move(placed.topLeft());
}

} // namespace kesto
