// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Arbitrary line bytes and page sizes through the print layout: every run lies inside its
// page (but for a single character wider than the page, which is printed anyway at the left
// edge), runs come in reading order, and every character of the lines is placed exactly once.

#include "Cp932.h"
#include "PrintLayout.h"

#include <QString>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

constexpr std::size_t HeaderBytes = 6 + 16;
constexpr std::size_t MaxLineBytes = 255; // what a stored line can hold

// The printed form of a line: the layout's own controls vanish, the others show as symbols.
QString printedCharacters(const QString& line) {
    QString printed;
    for (const QChar ch : line) {
        const char16_t c = ch.unicode();
        if (c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D)
            continue;
        printed += c == 0x7F ? QChar(0x2421) : c < 0x20 ? QChar(char16_t(0x2400 + c)) : ch;
    }
    return printed;
}

// The stand-in font's measure, called a great many times by the layout's cuts: kept out of
// the coverage, which is about the layout's own decisions.
__attribute__((no_sanitize("coverage"))) int widthOf(const QString& text,
                                                     const std::array<int, 16>& widths) {
    int width = 0;
    for (const QChar c : text)
        width += widths[c.unicode() % 16];
    return width;
}

bool singleCharacter(const QString& text) {
    return text.size() == 1 || (text.size() == 2 && text[0].isHighSurrogate());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < HeaderBytes)
        return 0;
    // Page and font from the first bytes; character widths (0..63) from the next sixteen.
    std::array<int, 16> widths{};
    for (std::size_t i = 0; i < widths.size(); ++i)
        widths[i] = data[6 + i] & 0x3F;
    kesto::PrintMetrics metrics;
    metrics.textWidth = [&widths](const QString& text) { return widthOf(text, widths); };
    metrics.pageWidth = 1 + (data[0] | (data[1] & 0x07) << 8);  // 1..2048
    metrics.pageHeight = 1 + (data[2] | (data[3] & 0x0F) << 8); // 1..4096
    metrics.textHeight = 1 + (data[4] & 0x7F);
    // A line without text advances at least half a text height, as every real font does;
    // only then does the page rule keep a run of text above the bottom edge.
    metrics.charHeight = (metrics.textHeight + 1) / 2 + (data[4] >> 7) * metrics.textHeight / 2;
    metrics.halfWidthAdvance = data[5] & 0x3F;

    // The rest: lines as the store holds them (cut at CR LF, at most 255 bytes), so that TAB,
    // LF, FF and a lone CR reach the layout inside a line.
    std::vector<QString> lines;
    const std::string_view rest(reinterpret_cast<const char*>(data) + HeaderBytes,
                                size - HeaderBytes);
    for (std::size_t start = 0; start <= rest.size();) {
        std::size_t end = rest.find("\r\n", start);
        if (end == std::string_view::npos)
            end = rest.size();
        const std::string_view line = rest.substr(start, std::min(end - start, MaxLineBytes));
        lines.push_back(kesto::decodeCp932(line, kesto::ControlBytes::Keep));
        start = end + 2;
    }

    const kesto::PrintPages pages = kesto::layoutForPrint(lines, metrics);

    QString expected;
    for (const QString& line : lines)
        expected += printedCharacters(line);
    QString placed;
    // A control byte's picture takes a cell two columns wide, whatever its character's width
    // in the font.
    const auto widthOfRun = [&metrics](const kesto::PlacedRun& run) {
        return run.controlPicture ? qRound(2 * metrics.halfWidthAdvance)
                                  : metrics.textWidth(run.text);
    };
    const kesto::PlacedRun* previous = nullptr;
    for (const kesto::PlacedRun& run : pages.runs) {
        const int width = widthOfRun(run);
        check(!run.text.isEmpty(), "no empty runs");
        check(run.page >= 0 && run.page < pages.pageCount, "on a printed page");
        check(run.x >= 0 && run.y >= 0, "below and right of the top-left corner");
        check(run.x + width <= metrics.pageWidth || (run.x == 0 && singleCharacter(run.text)),
              "inside the width, but for one character too wide for any line");
        check(run.y == 0 || run.y + metrics.textHeight <= metrics.pageHeight,
              "above the bottom edge");
        if (previous != nullptr) {
            const bool later =
                run.page > previous->page ||
                (run.page == previous->page &&
                 (run.y > previous->y ||
                  (run.y == previous->y && run.x >= previous->x + widthOfRun(*previous))));
            check(later, "runs in reading order, never on top of each other");
        }
        if (run.controlPicture) {
            // The picture stands for the control character itself, one to a run.
            check(run.text.size() == 1 &&
                      (run.text[0].unicode() < 0x20 || run.text[0].unicode() == 0x7F),
                  "a picture is one control character");
            const char16_t c = run.text[0].unicode();
            placed += c == 0x7F ? QChar(0x2421) : QChar(char16_t(0x2400 + c));
        } else {
            placed += run.text;
        }
        previous = &run;
    }
    check(placed == expected, "every character placed once, in order");
    check(pages.pageCount == (pages.runs.empty() ? 1 : pages.runs.back().page + 1),
          "the page count ends at the last page with text");
    return 0;
}
