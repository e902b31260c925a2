// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Centring.h"

#include "OuterSize.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kesto {
namespace {

// Watches its window for the first show event, centres it then and goes.
class FirstShowingCentring : public QObject {
public:
    explicit FirstShowingCentring(QWidget& window) : QObject(&window), m_window(window) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_window && event->type() == QEvent::Show) {
            centreOnScreen(m_window);
            m_window.removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget& m_window;
};

} // namespace

void centreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // A window's position is that of its frame.
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

void centreAtFirstShowing(QWidget& window) {
    new FirstShowingCentring(window);
}

void centreFrameAtFirstShowing(QWidget& window) {
    centreAtFirstShowing(window);
    whenFramed(window, [&window](QMargins frame) {
        if (!frame.isNull())
            centreOnScreen(window);
    });
}

} // namespace kesto
