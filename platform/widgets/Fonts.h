#pragma once
// The faces the layouts name ("ＭＳ 明朝", "System") mapped to installed Japanese faces, and
// fonts sized in pixels, which a layout file cannot hold.

#include <QFont>
#include <QString>

namespace kesto {

void installFontSubstitutions();

// A font of `family` at `pixels` pixels high.
QFont pixelFont(const QString& family, int pixels);

} // namespace kesto
