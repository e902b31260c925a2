#include "Fonts.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace kesto {

void installFontSubstitutions() {
    // fontconfig knows the IPA faces under their English and their Japanese family names;
    // Noto CJK stands in where the IPA fonts are not installed.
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

} // namespace kesto
