// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Loads and draws, a slice at a time while the event loop has nothing else to do, the glyphs
// that log text is made of (ASCII, half-width kana, the JIS symbols, kana and kanji) in the
// font of `view`. Qt loads a glyph from the font file the first time a text needs it, and
// renders it the first time it is drawn: without this, the first entry a window shows waits
// for a few thousand of them, three times as long as any later one. Each slice takes a
// millisecond or two; the work stops when `view` goes. While `busy` says so, it waits instead
// (looking again a few times a second), so that it never holds up work of the window's own.

#include <functional>

class QWidget;

namespace kesto {

void warmGlyphsWhileIdle(QWidget& view, std::function<bool()> busy = {});

} // namespace kesto
