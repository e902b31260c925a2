#pragma once
// The print layout as a pure function: lines and font metrics in, placed runs of text out.

#include <QString>
#include <functional>
#include <vector>

namespace kesto {

struct PrintMetrics {
    std::function<int(const QString&)> TextWidth; // width of a run in device units
    int TextHeight = 0;                           // height of a written line of text
    int CharHeight = 0;                           // advance for a line with no text
    int AverageCharWidth = 0;                     // tab stops every 8 of these
    int PageWidth = 0;                            // printable width W
    int PageHeight = 0;                           // printable height H
};

struct PlacedRun {
    int Page = 0; // from 0
    int X = 0;
    int Y = 0; // top of the run
    QString Text;
    bool operator==(const PlacedRun&) const = default;
};

struct PrintPages {
    std::vector<PlacedRun> Runs;
    int PageCount = 1;
};

// `lines` are decoded with ControlBytes::Keep, so TAB, CR, LF and FF are still visible to the
// layout.
PrintPages LayoutForPrint(const std::vector<QString>& lines, const PrintMetrics& metrics);

} // namespace kesto
