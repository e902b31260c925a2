// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One matching line of a search.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kesto {

struct SearchHit {
    std::string path;
    std::size_t fileIndex = 0;    // position of the file in the search order
    std::int16_t titleNumber = 0; // 0: before the first title, or past the listed ones
    std::string titleText;        // the title's display text (CP932 bytes), empty for 0
    std::int16_t lineNumber = 0;  // stored line number, 1-based
    std::size_t offset = 0;       // first match in the line, bytes
    std::size_t length = 0;
    std::string lineBytes; // the stored line, CP932 bytes
};

// The same hit with its texts where the search found them, valid only while it is looked at:
// for work on each hit that keeps nothing of it (a row of text), without a copy of each text.
struct SearchHitView {
    std::string_view path;
    std::size_t fileIndex = 0;
    std::int16_t titleNumber = 0;
    std::string_view titleText;
    std::int16_t lineNumber = 0;
    std::size_t offset = 0;
    std::size_t length = 0;
    std::string_view lineBytes;

    SearchHit kept() const {
        return {std::string(path), fileIndex, titleNumber, std::string(titleText),
                lineNumber,        offset,    length,      std::string(lineBytes)};
    }
};

} // namespace kesto
