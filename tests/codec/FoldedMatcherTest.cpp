// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FoldedMatcher.h"

#include "Aozora.h"
#include "CaseName.h"
#include "Cp932.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kesto {
namespace {

using Match = FoldedMatcher::Match;

struct FoldCase {
    const char* name;
    std::string line;
    std::string pattern;
    std::size_t from;
    std::optional<Match> expected;
};

class FoldedFind : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldedFind, MatchesAfterNormalisingBothSides) {
    const FoldCase& c = GetParam();
    EXPECT_EQ(FoldedMatcher(c.pattern).find(c.line, c.from), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FoldedFind,
    ::testing::Values(
        // ＡＢＣ (82 60 82 61 82 62), ABC and abc find one another
        FoldCase{"FullWidthLineLowerPattern", "x\x82\x60\x82\x61\x82\x62", "abc", 0, Match{1, 6}},
        FoldCase{"AsciiLineFullWidthPattern", "ABC", "\x82\x60\x82\x61\x82\x62", 0, Match{0, 3}},
        FoldCase{"LowerLineUpperPattern", "xabc", "ABC", 0, Match{1, 3}},
        // と (82 C6) comes from no other unit, but ﾞ (DE) after it makes ど: only the second
        // と of the line is one
        FoldCase{"SoundMarkAfterTheLastCharacter", "\x82\xc6\xde\x82\xc6", "\x82\xc6", 0,
                 Match{3, 2}},
        FoldCase{"SoundMarkAfterTheOnlyOne", "x\x82\xc6\xde", "\x82\xc6", 0, std::nullopt},
        // 亜 (88 9F) folds to itself only: from inside the first, the second is found
        FoldCase{"KanjiAtACharacterOnly", "\x88\x9f\x88\x9f", "\x88\x9f", 1, Match{2, 2}},
        // ｶﾞｲﾄﾞ (B6 DE B2 C4 DE) and ガイド (83 4B 83 43 83 68)
        FoldCase{"HalfWidthKanaLine", "\xb6\xde\xb2\xc4\xde", "\x83\x4b\x83\x43\x83\x68", 0,
                 Match{0, 5}},
        FoldCase{"HalfWidthKanaPattern", "\x83\x4b\x83\x43\x83\x68", "\xb6\xde\xb2\xc4\xde", 0,
                 Match{0, 6}},
        // ガ from ｶﾞ is one character: カ (83 4A) is not inside it
        FoldCase{"ComposedSoundMarkHidesTheBareKana", "\xb6\xde", "\x83\x4a", 0, std::nullopt},
        // ｶﾞ in the middle of a line maps back to its two bytes
        FoldCase{"SoundMarkAfterText",
                 "ab\xb6\xde"
                 "c",
                 "\x83\x4b", 0, Match{2, 2}},
        // ㌔ (87 60) folds to キロ; a match inside it covers the whole character
        FoldCase{"SquareUnitFoldsToKana", "1\x87\x60", "\x83\x4c\x83\x8d", 0, Match{1, 2}},
        FoldCase{"MatchInsideOneCharacterCoversIt", "\x87\x60", "\x83\x8d", 0, Match{0, 2}},
        // Σ (83 B0) and σ (83 D0)
        FoldCase{"GreekCase", "\x83\xd0", "\x83\xb0", 0, Match{0, 2}},
        // ア (83 41) decodes to a katakana; no A in it
        FoldCase{"NoAsciiInsideAPair", "\x83\x41", "a", 0, std::nullopt},
        // EB 81 has no character; what follows is read after it
        FoldCase{"AfterAnUndecodablePair",
                 "\xeb\x81"
                 "A",
                 "a", 0, Match{2, 1}},
        FoldCase{"AfterACutLeadByte", "AB\x83", "b", 0, Match{1, 1}},
        // the wave dash 81 60 decodes to ～, which folds to ~
        FoldCase{"WaveDashFoldsToTilde", "a\x81\x60", "~", 0, Match{1, 2}},
        FoldCase{"FromSkipsEarlierMatches", "abcABC", "abc", 1, Match{3, 3}},
        // ア (83 41) across the edge of the first sixty-four bytes: its 41 is no A, the A after
        // it is
        FoldCase{"NoLetterInsideAPairAcrossSixtyFourBytes",
                 std::string(63, 'x') + "\x83\x41"
                                        "A",
                 "a", 0, Match{65, 1}},
        // after 81 81 (＝) across the same edge, 41 starts a character again
        FoldCase{"LetterAfterAnEvenRunOfLeadBytes",
                 std::string(62, 'x') + "\x81\x81"
                                        "A",
                 "\x82\x81", 0, Match{64, 1}},
        // ﾞ (DE) after a letter is folded with it: the match takes it in
        FoldCase{"SoundMarkAfterOneOfSeveralLetters", "x\x82\x60\xde", "a", 0, Match{1, 3}},
        // ㍾ (87 8D) folds to 明治 (96 BE 8E A1): each finds the other, and 明 before it is
        // no match of 明治
        FoldCase{"EraSquareIsItsTwoCharacters", "\x96\xbe\x87\x8d", "\x96\xbe\x8e\xa1", 0,
                 Match{2, 2}},
        FoldCase{"EraNameIsItsSquare", "x\x96\xbe\x8e\xa1", "\x87\x8d", 0, Match{1, 4}},
        FoldCase{"EraNameAfterAnotherSquare", "\x87\x8d\x96\xbe\x8e\xa1", "\x87\x8d", 1,
                 Match{2, 4}},
        // 治 is the second half of ㍾'s folded form: no whole unit gives it there alone
        FoldCase{"SecondCharacterOfTheSquare", "\x87\x8d", "\x8e\xa1", 0, Match{0, 2}},
        FoldCase{"TabIsKept", "a\tb", "A\tB", 0, Match{0, 3}},
        FoldCase{"EmptyPatternIsFoundNowhere", "abc", "", 0, std::nullopt}),
    kesto::testing::CaseName());

// A match reported anywhere covers whole characters and its bytes fold to a text holding the
// pattern; a line without a match does not hold the pattern when folded as a whole.
void expectConsistent(const FoldedMatcher& matcher, std::string_view line) {
    const QString whole = FoldedMatcher::fold(decodeCp932(line, ControlBytes::Keep));
    const auto match = matcher.find(line);
    ASSERT_EQ(match.has_value(), whole.contains(matcher.foldedPattern()))
        << QByteArray(line.data(), static_cast<qsizetype>(line.size())).toHex(' ').toStdString();
    if (!match)
        return;
    const std::string_view bytes = line.substr(match->offset, match->length);
    EXPECT_TRUE(FoldedMatcher::fold(decodeCp932(bytes, ControlBytes::Keep))
                    .contains(matcher.foldedPattern()));
    // Starting anywhere up to the first match finds that match: looking for its bytes from
    // the middle of the line still counts characters from the line's start.
    for (std::size_t from = 1; from <= match->offset; ++from)
        ASSERT_EQ(matcher.find(line, from), match) << "from " << from;
}

// A line is folded through tables worked out once at start-up; every unit of the code page,
// alone, after a letter and before the half-width sound mark that may compose with it, folds
// through them as the normaliser folds its character.
TEST(FoldTables, FoldEveryUnitAsTheNormaliserFoldsItsCharacter) {
    std::vector<std::string> units;
    for (int byte = 0; byte < 256; ++byte)
        units.push_back(std::string(1, static_cast<char>(byte)));
    for (int lead = 0x81; lead <= 0xFC; ++lead)
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            units.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    for (const std::string& unit : units)
        for (const std::string& line : {unit, "x" + unit, unit + "\xDE"}) {
            std::u16string folded;
            FoldedMatcher::appendFoldedLine(line, folded);
            const QString expected = FoldedMatcher::fold(decodeCp932(line, ControlBytes::Keep));
            ASSERT_EQ(QString::fromStdU16String(folded), expected)
                << QByteArray::fromStdString(line).toHex(' ').toStdString();
        }
}

TEST(FoldedFindDifferential, AgreesWithFoldingWholeLinesOfRealText) {
    const QByteArray text =
        testing::readAozora("1872_ruby.txt") + testing::readAozora("4363_ruby_5763.txt");
    ASSERT_FALSE(text.isEmpty());
    std::mt19937 random(932);
    const FoldedMatcher common("\x82\xcc"); // の
    for (const QByteArray& full : testing::aozoraLines(text)) {
        const std::string line = full.left(255).toStdString();
        expectConsistent(common, line);
        if (line.empty())
            continue;
        const std::size_t at = random() % line.size();
        const FoldedMatcher slice(std::string_view(line).substr(at, 1 + random() % 6));
        if (!slice.isEmpty())
            expectConsistent(slice, line);
    }
}

// Whatever shortcut a pattern takes, its answer from any offset is the one of folding the whole
// line: long lines of lead bytes, letters and their full-width forms, kanji and the square
// that folds to two of them, and sound marks, for patterns that take each way through.
TEST(FoldedFindDifferential, ShortcutsAgreeWithFoldingTheLine) {
    const std::vector<std::string> units = {
        "\x81",     "\x83",     "\x82",     "\xe0",     "\x41",     "\x61",
        "\x82\x60", "\x82\x81", "\x83\x41", "\x81\x41", "\x96\xbe", "\x8e\xa1",
        "\x87\x8d", "\xde",     "\xb6",     "\x20",     "p",        "\x82\x6f"};
    const std::vector<std::string> patterns = {"A",
                                               "a",
                                               "\x82\x60",         // Ａ
                                               "\x96\xbe\x8e\xa1", // 明治
                                               "\x87\x8d",         // ㍾
                                               "\x8e\xa1",         // 治
                                               "Pa",
                                               "\x83\x4b",  // ガ
                                               "\x81\x41"}; // 、
    std::mt19937 random(64);
    for (int round = 0; round < 3000; ++round) {
        std::string line;
        const std::size_t count = random() % 160;
        for (std::size_t i = 0; i < count; ++i)
            line += units[random() % units.size()];
        for (const std::string& pattern : patterns) {
            const FoldedMatcher matcher(pattern);
            for (std::size_t from = 0; from < line.size(); from += 1 + random() % 8)
                ASSERT_EQ(matcher.find(line, from), matcher.findByFoldingLine(line, from))
                    << "pattern " << QByteArray::fromStdString(pattern).toHex(' ').toStdString()
                    << " from " << from << " in "
                    << QByteArray::fromStdString(line).toHex(' ').toStdString();
        }
    }
}

TEST(FoldedFindDifferential, AgreesWithFoldingWholeLinesOfRandomBytes) {
    std::mt19937 random(255);
    const std::string alphabet = "\x81\x83\x4b\xb6\xde\xdf\xb2\xc4\x41\x61\x82\x60\x87\x5f\xeb\xff";
    for (int round = 0; round < 5000; ++round) {
        std::string line(random() % 24, '\0');
        for (char& byte : line)
            byte = alphabet[random() % alphabet.size()];
        std::string pattern(1 + random() % 3, '\0');
        for (char& byte : pattern)
            byte = alphabet[random() % alphabet.size()];
        const FoldedMatcher matcher(pattern);
        if (!matcher.isEmpty())
            expectConsistent(matcher, line);
    }
}

} // namespace
} // namespace kesto
