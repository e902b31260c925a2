// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ApplicationHint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStatusTipEvent>

namespace kesto {

ApplicationHint::ApplicationHint() {
    QCoreApplication::instance()->installEventFilter(this);
}

ApplicationHint::~ApplicationHint() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

// Qt sends a status tip event when the pointer enters a widget with a status tip (an empty
// one when it leaves) and when a menu item is highlighted; it travels up the parent chain,
// so the same tip may pass here several times and only a change is reported.
bool ApplicationHint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (tip != m_current) {
            m_current = tip;
            Q_EMIT hintChanged(tip);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kesto
