// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OuterSize.h"

#include "Centring.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace kesto {
namespace {

// Waits for the window's platform window to appear (at the show event), then for its first
// exposure; acts and goes.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget& window, std::function<void(QMargins)> act)
        : QObject(&window), m_window(window), m_act(std::move(act)) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A null m_watchedWindow means no platform window is being watched yet, so a second Show
        // before the first exposure does not install the filter twice. If that window is destroyed
        // first, the QPointer turns null and the next Show picks up its successor.
        if (watched == &m_window && event->type() == QEvent::Show && m_window.windowHandle() &&
            !m_watchedWindow) {
            m_watchedWindow = m_window.windowHandle();
            m_watchedWindow->installEventFilter(this);
        } else if (watched == m_watchedWindow && event->type() == QEvent::Expose &&
                   m_watchedWindow->isExposed()) {
            // Both filters go before the call, so events that m_act causes by resizing or moving
            // the window cannot run it again.
            m_watchedWindow->removeEventFilter(this);
            m_window.removeEventFilter(this);
            m_act(m_watchedWindow->frameMargins());
            deleteLater();
        }
        return false;
    }

private:
    QWidget& m_window;
    std::function<void(QMargins)> m_act;
    QPointer<QWindow> m_watchedWindow;
};

} // namespace

void whenFramed(QWidget& window, std::function<void(QMargins frame)> act) {
    // Owned by `window` through its parent, so it goes with a window that is never exposed. On a
    // window already shown, it waits for the next Show event.
    new FrameWatch(window, std::move(act));
}

void setOuterSizeOnceFramed(QWidget& window, QSize outer, AfterSizing after) {
    window.resize(outer);
    whenFramed(window, [&window, outer, after](QMargins frame) {
        if (frame.isNull())
            return;
        // With `outer` 800 x 600 and margins of 4 left, right and below and 30 above, the client
        // area becomes 792 x 566.
        window.resize(outer.shrunkBy(frame));
        if (after == AfterSizing::CentreOnScreen)
            centreOnScreen(window);
    });
}

} // namespace kesto
