// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Fonts.h"

#include <QApplication>
#include <QFont>
#include <QString>
#include <QStringList>

namespace kesto {

void installFontSubstitutions() {
    // fontconfig knows the IPA faces under their English and their Japanese family names;
    // Noto CJK stands in where the IPA fonts are not installed. Control bytes need no face of
    // their own: their pictures are drawn by the program (ControlPictures.h).
    QFont::insertSubstitutions(QStringLiteral("ＭＳ 明朝"),
                               {QStringLiteral("IPAMincho"), QStringLiteral("IPA明朝"),
                                QStringLiteral("Noto Serif CJK JP")});
    QFont::insertSubstitutions(QStringLiteral("System"),
                               {QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック"),
                                QStringLiteral("Noto Sans CJK JP")});
}

QFont pixelFont(const QString& family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

// At 11 pixels the Mincho draws 8 as a 0 with a pixel or two across it, so that 388 reads 300
// at a glance, smoothed or not, hinted or not; its 12 pixel drawing, without smoothing, keeps
// 0, 3, 6, 8 and 9 apart and still sits well inside the 30 pixel line.
QFont statusLineFont() {
    QFont font = pixelFont(QStringLiteral("ＭＳ 明朝"), 12);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The platform's menus are drawn in its System face; here that is the Japanese face the
// layouts' "System" maps to, which holds the Latin letters too, so a menu needs one face only.
QFont menuFont() {
    QFont font = pixelFont(QStringLiteral("System"), 12);
    // Every property marked as set, so that none is taken from the window around a menu bar.
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

void installMenuFont() {
    QApplication::setFont(menuFont(), "QMenuBar");
    QApplication::setFont(menuFont(), "QMenu");
}

} // namespace kesto
