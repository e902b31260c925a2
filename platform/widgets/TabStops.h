#pragma once
// Tab stops of a text area every 8 average character widths of its font, as the print layout
// places them, kept so when the font changes.

class QPlainTextEdit;

namespace kesto {

// The distance between tab stops for the font of `edit`: 8 average character widths.
int tabStopDistanceFor(const QPlainTextEdit& edit);
// Sets the tab stops of `edit` now and again whenever its font changes.
void keepTabStopsAtEightCharacters(QPlainTextEdit& edit);

} // namespace kesto
