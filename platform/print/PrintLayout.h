// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The print layout as a pure function: lines and font metrics in, placed runs of text out.

#include <QString>
#include <functional>
#include <vector>

namespace kesto {

struct PrintMetrics {
    std::function<int(const QString&)> textWidth; // width of a run in device units
    int textHeight = 0;                           // height of a written line of text
    int charHeight = 0;                           // advance for a line with no text
    qreal halfWidthAdvance = 0;                   // one column; tab stops every 8 of them
    int pageWidth = 0;                            // printable width W
    int pageHeight = 0;                           // printable height H
};

struct PlacedRun {
    int page = 0; // from 0
    int x = 0;
    int y = 0; // top of the run
    QString text;
    // A control character's picture: `text` is the character (one), drawn as a framed
    // abbreviation in a cell two columns wide.
    bool controlPicture = false;
    bool operator==(const PlacedRun&) const = default;
};

struct PrintPages {
    std::vector<PlacedRun> runs;
    int pageCount = 1;
};

// `lines` are decoded with ControlBytes::Keep, so TAB, CR, LF and FF are still visible to the
// layout. A tab moves to the next multiple of 8 columns, always at least one column on; a
// column is one half-width advance, and the position is counted in columns at the nearest one,
// so that a run's width rounded to whole device units cannot put a tab a stop short. Other
// control characters are placed as control pictures, two columns wide.
PrintPages layoutForPrint(const std::vector<QString>& lines, const PrintMetrics& metrics);

// What the print dialog asks for beyond the pages themselves.
struct PrintCopies {
    int copies = 1;
    bool collate = true;  // whole copies one after another, else each page `copies` times
    bool reverse = false; // last page first
    bool twoSided = false;
};

// The pages to print, in order (numbers from 0): `copies` times, collated or not, reversed or
// not. On two sides, a collated copy of an odd page count is followed by a blank page (-1), so
// that every copy begins on a sheet of its own.
std::vector<int> printedPageOrder(int pageCount, const PrintCopies& copies);

} // namespace kesto
