// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The texts a window shows cut short: each visible label, button (check and radio boxes too)
// and combo box whose size hint, the room its text needs, is wider than the room it has.

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace kesto::testing {

// Each as "text (width of wanted px)".
inline QStringList clippedTexts(const QWidget& window) {
    QStringList found;
    const auto check = [&found](const QWidget* part, const QString& text) {
        if (part->isVisible() && !text.isEmpty() && part->sizeHint().width() > part->width())
            found.append(QStringLiteral("%1 (%2 of %3 px)")
                             .arg(text)
                             .arg(part->width())
                             .arg(part->sizeHint().width()));
    };
    for (const QLabel* label : window.findChildren<QLabel*>())
        check(label, label->text());
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        check(button, button->text());
    for (const QComboBox* box : window.findChildren<QComboBox*>())
        check(box, box->currentText());
    return found;
}

// Lets the window's layout and the window system finish with it: returns once its geometry
// and its parts' have stayed the same for 200 ms (or after 3 s).
inline void waitUntilSettled(const QWidget& window) {
    const auto shape = [&window] {
        QList<QRect> rects{window.geometry()};
        for (const QWidget* part : window.findChildren<QWidget*>())
            rects.append(part->geometry());
        return rects;
    };
    QElapsedTimer total;
    total.start();
    QElapsedTimer still;
    still.start();
    QList<QRect> last = shape();
    while (still.elapsed() < 200 && total.elapsed() < 3000) {
        QTest::qWait(20);
        const QList<QRect> now = shape();
        if (now != last) {
            last = now;
            still.restart();
        }
    }
}

} // namespace kesto::testing
