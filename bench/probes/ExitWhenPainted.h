// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Ends a start-up probe the moment its main window has been painted for the first time:
// start-up is over then, and tearing the windows down is not part of it.

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

class ExitWhenPainted : public QObject {
public:
    explicit ExitWhenPainted(QWidget& window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            // Let the paint finish, then leave without running destructors.
            QTimer::singleShot(0, [] { std::_Exit(0); });
        return false;
    }
};
