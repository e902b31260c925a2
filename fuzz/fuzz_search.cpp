// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Arbitrary bytes as a pattern and a line: the exact search must find exactly the places a
// plain walk over the line's characters finds (the pattern starting and ending at a character
// boundary), from every offset, without reading outside the line (the line is copied to a
// buffer of its own size, so AddressSanitizer sees any overread).
//
// Input: one byte giving the pattern length (1-8), the pattern, then the line.

#include "ExactSearch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Every character start of the line, one unit after the other from the start.
std::unique_ptr<bool[]> referenceBoundaries(std::string_view line) {
    auto boundaries = std::make_unique<bool[]>(line.size() + 1);
    for (std::size_t i = 0; i <= line.size(); ++i)
        boundaries[i] = false;
    for (std::size_t i = 0; i < line.size(); i += kesto::unitLength(line, i))
        boundaries[i] = true;
    boundaries[line.size()] = true;
    return boundaries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::size_t patternLength = 1 + data[0] % 8;
    if (size < 1 + patternLength)
        return 0;
    const auto pattern = std::make_unique<char[]>(patternLength);
    std::copy(data + 1, data + 1 + patternLength, pattern.get());
    const std::size_t lineLength = size - 1 - patternLength;
    const auto line = std::make_unique<char[]>(lineLength ? lineLength : 1);
    std::copy(data + 1 + patternLength, data + size, line.get());
    const std::string_view text(line.get(), lineLength);
    const std::string_view needle(pattern.get(), patternLength);

    const auto boundaries = referenceBoundaries(text);
    for (std::size_t offset = 0; offset <= text.size(); ++offset)
        check(kesto::isCharacterBoundary(text, offset) == boundaries[offset], "boundary");

    const kesto::BoundarySearch search(needle);
    std::size_t expected = std::string_view::npos;
    for (std::size_t from = text.size() + 1; from-- > 0;) {
        // the first start at or after `from`, found walking back from the end
        if (from + needle.size() <= text.size() && boundaries[from] &&
            boundaries[from + needle.size()] && text.substr(from, needle.size()) == needle)
            expected = from;
        check(search.find(text, from) == expected, "find from an offset");
        check(kesto::findAtBoundary(text, needle, from) == expected, "findAtBoundary");
    }
    return 0;
}
