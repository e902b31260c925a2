#pragma once
// The faces the layouts name ("ＭＳ 明朝", "System") mapped to installed Japanese faces.

namespace kesto {

void InstallFontSubstitutions();

} // namespace kesto
