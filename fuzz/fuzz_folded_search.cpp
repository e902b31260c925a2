// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Arbitrary bytes as a pattern and a line for the folded search: a match is reported exactly
// when the line, decoded and folded as a whole, holds the folded pattern; its bytes lie inside
// the line, start at a character and hold the pattern when folded on their own; and a search
// from any offset up to the match finds the same match (the look for candidate bytes must
// count characters from the line's start).
//
// Input: one byte giving the pattern length (1-8), the pattern, then the line.
//
// Preparing a matcher costs far more than one search, and most inputs the fuzzer makes keep
// the pattern of the input they were made from: matchers are kept per pattern and reused.

#include "Cp932.h"
#include "Cp932Units.h"
#include "FoldedMatcher.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// The starts of the units decodeCp932 reads.
std::string unitStarts(const std::string& line) {
    std::string starts(line.size() + 1, '\0');
    for (std::size_t i = 0; i < line.size(); i += kesto::unitLength(line, i))
        starts[i] = 1;
    starts[line.size()] = 1;
    return starts;
}

const kesto::FoldedMatcher& matcherFor(const std::string& pattern) {
    constexpr std::size_t KeptMatchers = 1024;
    static std::unordered_map<std::string, std::unique_ptr<const kesto::FoldedMatcher>> kept;
    auto found = kept.find(pattern);
    if (found != kept.end())
        return *found->second;
    if (kept.size() >= KeptMatchers)
        kept.clear();
    return *kept.emplace(pattern, std::make_unique<const kesto::FoldedMatcher>(pattern))
                .first->second;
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
    const kesto::FoldedMatcher& matcher = matcherFor(pattern);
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
