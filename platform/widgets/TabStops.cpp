// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TabStops.h"

#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QPlainTextEdit>

namespace kesto {
namespace {

constexpr int CharactersPerTab = 8;

void applyTabStops(QPlainTextEdit& edit) {
    edit.setTabStopDistance(tabStopDistanceFor(edit));
}

// A font set on a window reaches its text areas later, as a font change event.
class TabStopKeeper : public QObject {
public:
    explicit TabStopKeeper(QPlainTextEdit& edit) : QObject(&edit), m_edit(edit) {
        edit.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_edit && event->type() == QEvent::FontChange)
            applyTabStops(m_edit);
        return false;
    }

private:
    QPlainTextEdit& m_edit;
};

} // namespace

qreal halfWidthAdvance(const QFontMetricsF& metrics) {
    return metrics.horizontalAdvance(QLatin1Char('0'));
}

qreal halfWidthAdvance(const QFont& font) {
    return halfWidthAdvance(QFontMetricsF(font));
}

// Not rounded: a 13 pixel face has columns 6.5 pixels wide, and its text is laid out at that
// advance, so rounded stops would drift off the columns by half a pixel a stop.
qreal tabStopDistanceFor(const QPlainTextEdit& edit) {
    return CharactersPerTab * halfWidthAdvance(edit.font());
}

void keepTabStopsAtEightCharacters(QPlainTextEdit& edit) {
    applyTabStops(edit);
    new TabStopKeeper(edit);
}

} // namespace kesto
