// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SpeedButton.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QtDebug>

namespace kesto {
namespace {

// One half of a glyph file with every pixel of the transparent colour cleared.
QPixmap halfWithoutColour(const QImage& glyph, int left, int width, QRgb transparent) {
    QImage half = glyph.copy(left, 0, width, glyph.height()).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < half.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(half.scanLine(y));
        for (int x = 0; x < half.width(); ++x)
            if ((row[x] & RGB_MASK) == (transparent & RGB_MASK))
                row[x] = qRgba(0, 0, 0, 0);
    }
    return QPixmap::fromImage(half);
}

} // namespace

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent) {
    // Drawn raised at all times, as speed buttons are, not only while the pointer is over it.
    setAutoRaise(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Speed buttons act on the window; the keyboard focus stays where the user left it.
    setFocusPolicy(Qt::NoFocus);
}

void SpeedButton::setGlyph(const QString& path) {
    m_glyphPath = path;
    const QIcon icon = glyphIcon(path);
    if (icon.isNull())
        qWarning("SpeedButton: cannot load the glyph %s", qUtf8Printable(path));
    setIcon(icon);
    if (!icon.isNull())
        setIconSize(icon.availableSizes().constFirst());
}

QIcon glyphIcon(const QString& path) {
    const QImage glyph(path);
    if (glyph.isNull() || glyph.width() < 2)
        return {};
    const int width = glyph.width() / 2;
    const QRgb transparent = glyph.pixel(0, glyph.height() - 1);
    QIcon icon;
    icon.addPixmap(halfWithoutColour(glyph, 0, width, transparent), QIcon::Normal);
    icon.addPixmap(halfWithoutColour(glyph, width, width, transparent), QIcon::Disabled);
    return icon;
}

void SpeedButton::setHint(const QString& hint) {
    m_hintText = hint;
    setToolTip(shortHint(hint));
    setStatusTip(longHint(hint));
}

QString shortHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

QString longHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

} // namespace kesto
