// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ExactSearch.h"

#include "Log.h"
#include "LogTestSupport.h"
#include "StrayLeadCases.h"

#include <fstream>
#include <iterator>
#include <random>

namespace kesto {
namespace {

using testing::CaseName;
using testing::joinCrLf;
using testing::TempDir;

constexpr std::size_t None = std::string_view::npos;

// The rule as plainly as it can be written: cut the line into its characters from its start,
// and compare at every character start from `from` on where the pattern ends at one too.
std::size_t referenceFind(std::string_view line, std::string_view pattern, std::size_t from) {
    if (pattern.empty())
        return None;
    std::vector<bool> starts(line.size() + 1, false);
    for (std::size_t i = 0; i < line.size(); i += unitLength(line, i))
        starts[i] = true;
    starts[line.size()] = true;
    for (std::size_t i = from; i + pattern.size() <= line.size(); ++i)
        if (starts[i] && starts[i + pattern.size()] && line.substr(i, pattern.size()) == pattern)
            return i;
    return None;
}

struct BoundaryCase {
    std::string name;
    std::string line;
    std::string pattern;
    std::size_t from;
    std::size_t expected;
};

class FindAtBoundary : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(FindAtBoundary, FindsOnlyCharacterStarts) {
    const BoundaryCase& c = GetParam();
    EXPECT_EQ(findAtBoundary(c.line, c.pattern, c.from), c.expected);
    EXPECT_EQ(referenceFind(c.line, c.pattern, c.from), c.expected) << "the table itself";
}

const std::string CutLine = std::string(254, 'x') + "\x83"; // 254 x, a lead byte cut at 255

INSTANTIATE_TEST_SUITE_P(
    Cases, FindAtBoundary,
    ::testing::Values(
        // ア (83 41): the A is its second byte
        BoundaryCase{"AsciiAfterLeadByteIsNoMatch", "\x83\x41", "A", 0, None},
        BoundaryCase{"AsciiAfterACharacterMatches",
                     "\x83\x41"
                     "A",
                     "A", 0, 2},
        // ソ (83 5C) is found as itself, and its 5C is no backslash
        BoundaryCase{"SoIsFoundAsItself", "x\x83\x5c", "\x83\x5c", 0, 1},
        BoundaryCase{"BackslashInsideSoIsNoMatch", "\x83\x5c", "\\", 0, None},
        // 亜 (88 9F) then ア: the 9F 83 in the middle looks like a pair but is not one
        BoundaryCase{"PairAcrossTwoCharactersIsNoMatch", "\x88\x9f\x83\x41", "\x9f\x83", 0, None},
        BoundaryCase{"AtLineStart", "ABC", "AB", 0, 0},
        BoundaryCase{"AtLineEnd", "xxABC", "BC", 0, 3},
        BoundaryCase{"WholeLine", "\x82\xa0", "\x82\xa0", 0, 0}, // あ
        BoundaryCase{"LongerThanTheLine", "AB", "ABC", 0, None},
        BoundaryCase{"EmptyPatternIsFoundNowhere", "AB", "", 0, None},
        BoundaryCase{"EmptyLine", "", "A", 0, None},
        // a pattern that ends in a lead byte standing alone may not take half of a pair
        BoundaryCase{"PatternEndingInALeadByte", "A\x83\x41", "A\x83", 0, None},
        BoundaryCase{"PatternEndingInALeadByteAtTheEnd", "xA\x83", "A\x83", 0, 1},
        BoundaryCase{"PatternEndingInALeadByteBeforeAStrayByte",
                     "A\x83"
                     "0",
                     "A\x83", 0, 0},
        // EB 81 decodes to nothing but is still one two-byte unit
        BoundaryCase{"UndecodablePairIsOneUnit",
                     "\xeb\x81"
                     "A",
                     "\x81"
                     "A",
                     0, None},
        BoundaryCase{"AfterAnUndecodablePair",
                     "\xeb\x81"
                     "A",
                     "A", 0, 2},
        // a lead byte before a byte that cannot follow it stands alone, as the screen shows it
        BoundaryCase{"LeadBeforeControlStandsAlone",
                     "\x83\x09"
                     "A",
                     "\x09", 0, 1},
        BoundaryCase{"LeadBeforeDigitStandsAlone", "\x81\x30", "0", 0, 1},
        // 81 81 is a pair, the third 81 stands alone before the 0
        BoundaryCase{"StrayLeadAfterALeadRun", "\x81\x81\x81\x30", "0", 0, 3},
        BoundaryCase{"CutLeadByteAtByte255", CutLine, "\x83", 0, 254},
        BoundaryCase{"CutLeadByteIsNoPair", CutLine, "\x83\x41", 0, None},
        // half-width kana (A1-DF) stand alone; B1 is ｱ
        BoundaryCase{"HalfWidthKanaStandAlone", "\xb1\xb1", "\xb1", 1, 1},
        // 〜 as CP932 writes it (81 60), after 亜 (88 9F): the 9F is a second byte
        BoundaryCase{"LookAlikeWaveDash", "\x88\x9f\x81\x60", "\x81\x60", 0, 2},
        BoundaryCase{"FromSkipsEarlierMatches", "ABAB", "AB", 1, 2},
        BoundaryCase{"FromInsideAPairStillCountsFromTheLineStart",
                     "\x83\x41"
                     "A",
                     "A", 1, 2},
        BoundaryCase{"FromPastTheEnd", "AB", "B", 5, None},
        // a run of lead-range bytes: 81 81 | 81 81 | 41 - only the A after an even run
        BoundaryCase{"ParityOfALeadRun",
                     "\x81\x81\x81\x81"
                     "A\x81"
                     "A",
                     "A", 0, 4},
        BoundaryCase{"OddLeadRunHidesTheAscii",
                     "\x81\x81\x81"
                     "AA",
                     "A", 0, 4}),
    CaseName());

// Both checks at once over many lines: the fast search and the plain walk agree at every start
// offset for every pattern taken from the line itself.
void expectAgreement(std::string_view line, std::string_view pattern) {
    for (std::size_t from = 0; from <= line.size(); from += 1 + line.size() / 8)
        ASSERT_EQ(findAtBoundary(line, pattern, from), referenceFind(line, pattern, from))
            << "line of " << line.size() << " bytes, pattern of " << pattern.size() << ", from "
            << from;
}

std::vector<std::string> aozoraLines() {
    std::vector<std::string> lines;
    for (const char* name :
         {"1872_ruby.txt", "4363_ruby_5763.txt", "3798_ruby_27269.txt", "113_ruby_995.txt"}) {
        std::ifstream in(std::string(KESTO_AOZORA_DIR) + "/" + name, std::ios::binary);
        if (!in)
            ADD_FAILURE() << "cannot read " << KESTO_AOZORA_DIR << "/" << name;
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find("\r\n", start);
            if (end == std::string::npos)
                end = text.size();
            // stored lines are at most 255 bytes; the cut can leave a lead byte at the end
            lines.push_back(text.substr(start, std::min<std::size_t>(end - start, MaxLineBytes)));
            start = end + 2;
        }
    }
    return lines;
}

TEST(FindAtBoundaryDifferential, AgreesWithThePlainWalkOnRealText) {
    const std::vector<std::string> lines = aozoraLines();
    ASSERT_FALSE(lines.empty()) << "cannot read the texts in " << KESTO_AOZORA_DIR;
    std::mt19937 random(932);
    // Patterns from real text at any offset (half of them not at a boundary), and the ASCII
    // and kana bytes a user types most, which turn up as second bytes everywhere.
    const std::vector<std::string> fixed = {"A",        "\\",       "@", "\x81\x40",
                                            "\x82\xcc", "\x83\x41", "|"};
    for (const std::string& line : lines) {
        for (const std::string& pattern : fixed)
            expectAgreement(line, pattern);
        if (line.empty())
            continue;
        const std::size_t at = random() % line.size();
        const std::size_t length = 1 + random() % 4;
        expectAgreement(line, std::string_view(line).substr(at, length));
        expectAgreement(lines[random() % lines.size()], std::string_view(line).substr(at, length));
    }
}

TEST(FindAtBoundaryDifferential, AgreesWithThePlainWalkOnRandomBytes) {
    std::mt19937 random(255);
    // Bytes drawn mostly from the lead range and a few others, so that long runs of lead-range
    // bytes and every kind of pair turn up.
    // 30 and 7F cannot be second bytes, so stray lead bytes turn up too.
    const std::string alphabet = "\x81\x82\x83\x9f\xe0\xfc\x40\x41\x5c\x7f\x80\xa0\xb1\xfd\x30\x09";
    for (int round = 0; round < 20000; ++round) {
        std::string line(random() % 40, '\0');
        for (char& byte : line)
            byte = alphabet[random() % alphabet.size()];
        std::string pattern(1 + random() % 3, '\0');
        for (char& byte : pattern)
            byte = alphabet[random() % alphabet.size()];
        expectAgreement(line, pattern);
    }
}

TEST(FindAtBoundary, SeesStrayLeadBytesAsTheScreenShowsThem) {
    for (const testing::StrayLeadCase& c : testing::strayLeadCases()) {
        SCOPED_TRACE(c.name);
        const BoundarySearch search(c.pattern);
        std::vector<std::size_t> found;
        for (std::size_t at = search.find(c.line); at != None;
             at = search.find(c.line, at + c.pattern.size()))
            found.push_back(at);
        std::vector<std::size_t> expected;
        for (const testing::StrayLeadMatch& match : c.matches)
            expected.push_back(match.offset);
        EXPECT_EQ(found, expected);
    }
}

TEST(IsCharacterBoundary, CountsFromTheLineStart) {
    // A ア 81 81, a 81 standing alone before 0, then a cut 81
    const std::string_view line = "A\x83\x41\x81\x81\x81\x30\x81";
    const std::vector<bool> expected = {true, true, false, true, false, true, true, true, true};
    for (std::size_t offset = 0; offset <= line.size(); ++offset)
        EXPECT_EQ(isCharacterBoundary(line, offset), expected[offset]) << offset;
    EXPECT_FALSE(isCharacterBoundary(line, line.size() + 1));
}

TEST(TitleOfLine, NamesTheListedTitleHoldingTheLine) {
    TempDir dir;
    Log log;
    kesto::testing::Recorder recorder;
    EXPECT_EQ(log.titleOfLine(1), 0) << "a log never loaded";
    // lines: 1 intro, 2 title 1, 3 body, 4 title 2, 5 body
    log.load(dir.write("log.log", "intro\r\nLOG OUT\r\nbody\r\nLOG OUT\r\nbody\r\n"),
             recorder.callbacks());
    ASSERT_EQ(log.titleCount(), 2);
    const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 0}, {2, 1}, {3, 1},
                                                    {4, 2}, {5, 2}, {6, 0}, {-3, 0}};
    for (const auto& [line, title] : cases)
        EXPECT_EQ(log.titleOfLine(line), title) << "line " << line;
}

TEST(TitleOfLine, LinesOfTitlesPastThe799thBelongToNone) {
    TempDir dir;
    Log log;
    kesto::testing::Recorder recorder;
    const LoadResult result = log.load(
        dir.write("full.log", joinCrLf(1000, [](int) { return "LOG OUT"; })), recorder.callbacks());
    ASSERT_EQ(result.titles, 1000);
    EXPECT_EQ(log.titleOfLine(1), 1);
    EXPECT_EQ(log.titleOfLine(799), 799);
    EXPECT_EQ(log.titleOfLine(800), 0);
    EXPECT_EQ(log.titleOfLine(1000), 0);
}

} // namespace
} // namespace kesto
