// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "GlyphWarmUp.h"

#include "Cp932.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <QTextLayout>
#include <QTimer>
#include <QWidget>
#include <string>
#include <utility>

namespace kesto {
namespace {

// A glyph costs some 30 microseconds to load and render: a slice of this many takes about a
// millisecond and a half, which is all an event that comes meanwhile waits.
constexpr qsizetype CharactersPerSlice = 48;

// ASCII, the half-width kana, then every double-byte unit from 81 40 to the end of the JIS
// kanji (EA A4), with the NEC symbols of row 13, decoded; the codes that are no character are
// left out. The IBM extensions after them are rare in logs and wait for their first use.
QString commonCharacters() {
    std::string bytes;
    for (int b = 0x20; b < 0x7F; ++b)
        bytes += static_cast<char>(b);
    for (int b = 0xA1; b <= 0xDF; ++b)
        bytes += static_cast<char>(b);
    for (int lead = 0x81; lead <= 0xEA; ++lead) {
        if (lead == 0xA0)
            lead = 0xE0;
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            if (trail != 0x7F) {
                bytes += static_cast<char>(lead);
                bytes += static_cast<char>(trail);
            }
    }
    QString text = decodeCp932(bytes);
    text.remove(QChar::ReplacementCharacter);
    return text;
}

class GlyphWarmer : public QObject {
public:
    GlyphWarmer(QWidget& view, std::function<bool()> busy)
        : QObject(&view), m_view(view), m_busy(std::move(busy)), m_text(commonCharacters()) {
        setObjectName(QStringLiteral("glyphWarmUp"));
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &GlyphWarmer::warmSlice);
        m_timer.start();
    }

private:
    static constexpr int BusyLookMilliseconds = 100;

    void warmSlice() {
        if (m_busy && m_busy()) {
            m_timer.setInterval(BusyLookMilliseconds);
            return;
        }
        m_timer.setInterval(0);
        QTextLayout layout(m_text.mid(m_done, CharactersPerSlice), m_view.font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QPainter painter(&m_canvas);
        layout.draw(&painter, QPointF(0, 0));
        painter.end();
        m_done += CharactersPerSlice;
        if (m_done >= m_text.size()) {
            m_timer.stop();
            deleteLater();
        }
    }

    QWidget& m_view;
    const std::function<bool()> m_busy;
    const QString m_text;
    qsizetype m_done = 0;
    // Drawn on as the window's backing store is: the glyphs are rendered for that format.
    QImage m_canvas{64, 64, QImage::Format_ARGB32_Premultiplied};
    QTimer m_timer;
};

} // namespace

void warmGlyphsWhileIdle(QWidget& view, std::function<bool()> busy) {
    new GlyphWarmer(view, std::move(busy));
}

} // namespace kesto
