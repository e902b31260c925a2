// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Driving modal windows in tests: act on the modal window a command opens from inside its
// loop, and never let a window left open hang the suite.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace kesto::testing {

namespace detail {

inline std::unique_ptr<QTimer> whenModal(std::function<void(QWidget*)> act,
                                         const QWidget* awaited) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(5);
    QObject::connect(timer.get(), &QTimer::timeout,
                     [timer = timer.get(), act = std::move(act), awaited] {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (modal && (!awaited || modal == awaited)) {
                             timer->stop();
                             act(modal);
                         }
                     });
    timer->start();
    return timer;
}

} // namespace detail

// Calls `act` once with the modal window a command is about to wait on, from inside its loop.
// Keep the result for as long as the command may run: a modal window that never came must not
// be answered by a later test.
[[nodiscard]] inline std::unique_ptr<QTimer> whenModal(std::function<void(QWidget*)> act) {
    return detail::whenModal(std::move(act), nullptr);
}

// The same once `awaited` is the modal window: a window shown modally may open another (the
// search window opens the contents window), and the first would be taken for it otherwise.
[[nodiscard]] inline std::unique_ptr<QTimer> whenModal(const QWidget& awaited,
                                                       std::function<void(QWidget*)> act) {
    return detail::whenModal(std::move(act), &awaited);
}

// Closes every modal window still open `seconds` after it was made, reporting each as a
// failure, so that a broken test fails instead of waiting for a click nobody gives.
class ModalWatchdog {
public:
    explicit ModalWatchdog(int seconds = 10) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            for (int tries = 0; tries < 10; ++tries) {
                QWidget* modal = QApplication::activeModalWidget();
                if (!modal)
                    break;
                ADD_FAILURE() << "window left open: " << modal->objectName().toStdString();
                modal->close();
                QApplication::processEvents();
            }
        });
        m_timer.start(seconds * 1000);
    }

private:
    QTimer m_timer;
};

} // namespace kesto::testing
