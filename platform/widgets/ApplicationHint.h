// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The application's hint event: the long hint of whatever is under the pointer, or of the
// highlighted menu item, as one signal (empty when the pointer rests on nothing with a hint).
// Widgets and actions carry their long hint as their status tip.

#include <QObject>
#include <QString>

namespace kesto {

class ApplicationHint : public QObject {
    Q_OBJECT
public:
    // Watches the whole running application for as long as it lives. The start-up code owns
    // one for the run; it must go before the application object does.
    ApplicationHint();
    ~ApplicationHint() override;

Q_SIGNALS:
    void hintChanged(const QString& longHint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_current;
};

} // namespace kesto
