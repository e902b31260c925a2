// Arbitrary bytes as a pattern and a line for the folded search: a match is reported exactly
// when the line, decoded and folded as a whole, holds the folded pattern; its bytes lie inside
// the line, start at a character and hold the pattern when folded on their own; and a search
// from any offset up to the match finds the same match (the look for candidate bytes must
// count characters from the line's start).
//
// Input: one byte giving the pattern length (1-8), the pattern, then the line.

#include "Cp932.h"
#include "FoldedMatcher.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

bool isLead(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool isTrail(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// The starts of the units decodeCp932 reads.
std::string unitStarts(const std::string& line) {
    std::string starts(line.size() + 1, '\0');
    for (std::size_t i = 0; i < line.size();) {
        starts[i] = 1;
        const bool pair = isLead(static_cast<unsigned char>(line[i])) && i + 1 < line.size() &&
                          isTrail(static_cast<unsigned char>(line[i + 1]));
        i += pair ? 2 : 1;
    }
    starts[line.size()] = 1;
    return starts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::size_t patternLength = 1 + data[0] % 8;
    if (size < 1 + patternLength)
        return 0;
    const std::string pattern(reinterpret_cast<const char*>(data + 1), patternLength);
    const std::string line(reinterpret_cast<const char*>(data + 1 + patternLength),
                           size - 1 - patternLength);
    const kesto::FoldedMatcher matcher(pattern);
    if (matcher.isEmpty())
        return 0;

    const QString whole =
        kesto::FoldedMatcher::fold(kesto::decodeCp932(line, kesto::ControlBytes::Keep));
    const auto match = matcher.find(line);
    check(match.has_value() == whole.contains(matcher.foldedPattern()), "found as the whole");
    if (!match)
        return 0;
    check(match->length > 0 && match->offset + match->length <= line.size(), "inside the line");
    const std::string starts = unitStarts(line);
    check(starts[match->offset] && starts[match->offset + match->length], "whole characters");
    const std::string bytes = line.substr(match->offset, match->length);
    check(kesto::FoldedMatcher::fold(kesto::decodeCp932(bytes, kesto::ControlBytes::Keep))
              .contains(matcher.foldedPattern()),
          "the match's bytes hold the pattern");
    for (std::size_t from = 1; from <= match->offset; ++from)
        check(matcher.find(line, from) == match, "same match from an earlier offset");
    return 0;
}
