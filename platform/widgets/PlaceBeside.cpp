// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PlaceBeside.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <array>

namespace kesto {
namespace {

enum class Side { Right, Left, Below, Above };

// Left between the two windows: the eye tells them apart, and a frame a pixel or two wider
// than the toolkit knew yet (the window manager reports its extents late) covers nothing.
constexpr int Gap = 8;

// The room between `other` and the screen's edge on `side`, less the gap.
int roomOn(Side side, const QRect& other, const QRect& screen) {
    switch (side) {
    case Side::Right:
        return screen.right() - other.right() - Gap;
    case Side::Left:
        return other.left() - screen.left() - Gap;
    case Side::Below:
        return screen.bottom() - other.bottom() - Gap;
    case Side::Above:
        return other.top() - screen.top() - Gap;
    }
    return 0;
}

// The frame on `side` of `other`: as large as `frame` where the room allows, down to
// `minimum` across the side where it does not, then pushed onto the screen.
QRect frameOn(Side side, QSize frame, QSize minimum, const QRect& other, const QRect& screen) {
    const int room = roomOn(side, other, screen);
    QRect placed;
    if (side == Side::Right || side == Side::Left) {
        const int width = std::min(frame.width(), std::max(room, minimum.width()));
        const int left = side == Side::Right ? other.right() + 1 + Gap : other.left() - width - Gap;
        placed = QRect(left, other.top(), width, frame.height());
    } else {
        const int height = std::min(frame.height(), std::max(room, minimum.height()));
        const int top = side == Side::Below ? other.bottom() + 1 + Gap : other.top() - height - Gap;
        placed = QRect(other.left(), top, frame.width(), height);
    }
    placed.moveLeft(std::clamp(placed.left(), screen.left(), screen.right() + 1 - placed.width()));
    placed.moveTop(std::clamp(placed.top(), screen.top(), screen.bottom() + 1 - placed.height()));
    return placed;
}

qint64 coveredArea(const QRect& placed, const QRect& other) {
    const QRect covered = placed.intersected(other);
    return covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
}

} // namespace

QRect placedBeside(QSize frame, QSize minimum, const QRect& other, const QRect& screen) {
    frame = frame.boundedTo(screen.size());
    minimum = minimum.boundedTo(frame);
    const std::array<Side, 4> sides = {Side::Right, Side::Left, Side::Below, Side::Above};
    std::array<QRect, 4> placed;
    for (std::size_t i = 0; i < sides.size(); ++i)
        placed[i] = frameOn(sides[i], frame, minimum, other, screen);
    const auto clear = [&](std::size_t i) { return !placed[i].intersects(other); };

    // Beside: at full size where it fits, the right first; else the side with more room.
    for (std::size_t i : {0u, 1u})
        if (clear(i) && placed[i].width() == frame.width())
            return placed[i];
    if (clear(0) || clear(1)) {
        if (!clear(1) || (clear(0) && placed[0].width() >= placed[1].width()))
            return placed[0];
        return placed[1];
    }
    // Below or above, in the same way.
    if (clear(2) || clear(3)) {
        if (!clear(3) || (clear(2) && placed[2].height() >= placed[3].height()))
            return placed[2];
        return placed[3];
    }
    // Nowhere clear of it: where the least of it is covered, in the same order on a tie.
    std::size_t best = 0;
    for (std::size_t i = 1; i < placed.size(); ++i)
        if (coveredArea(placed[i], other) < coveredArea(placed[best], other))
            best = i;
    return placed[best];
}

void placeBeside(QWidget& window, const QWidget& other, QSize smallest) {
    const QWidget& otherWindow = *other.window();
    const QScreen* screen =
        otherWindow.screen() ? otherWindow.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect frame = window.frameGeometry();
    const QSize frameExtra = frame.size() - window.size();
    const QSize minimum = window.minimumSizeHint().expandedTo(smallest) + frameExtra;
    const QRect placed = placedBeside(frame.size(), minimum, otherWindow.frameGeometry(),
                                      screen->availableGeometry());
    window.resize(placed.size() - frameExtra);
    window.move(placed.topLeft());
}

} // namespace kesto
