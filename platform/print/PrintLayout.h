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
    int averageCharWidth = 0;                     // tab stops every 8 of these
    int pageWidth = 0;                            // printable width W
    int pageHeight = 0;                           // printable height H
};

struct PlacedRun {
    int page = 0; // from 0
    int x = 0;
    int y = 0; // top of the run
    QString text;
    bool operator==(const PlacedRun&) const = default;
};

struct PrintPages {
    std::vector<PlacedRun> runs;
    int pageCount = 1;
};

// `lines` are decoded with ControlBytes::Keep, so TAB, CR, LF and FF are still visible to the
// layout.
PrintPages layoutForPrint(const std::vector<QString>& lines, const PrintMetrics& metrics);

} // namespace kesto
