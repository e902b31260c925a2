// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LineMatcher.h"

#include "CaseName.h"
#include "Cp932.h"
#include "DecodedPosition.h"
#include "StrayLeadCases.h"

#include <gtest/gtest.h>

namespace kesto {
namespace {

struct ProblemCase {
    const char* name;
    QString text;
    QString problem;
};

class LineMatcherProblems : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(LineMatcherProblems, RefuseWhatCannotBeSearched) {
    const ProblemCase& c = GetParam();
    for (const bool folded : {false, true}) {
        const MatcherOrProblem made = makeLineMatcher(c.text, folded);
        EXPECT_EQ(made.matcher, nullptr);
        EXPECT_EQ(made.problem, c.problem);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineMatcherProblems,
    ::testing::Values(ProblemCase{"Empty", QString(),
                                  QStringLiteral("検索する文字列を入力してください")},
                      ProblemCase{"OutsideCp932", QStringLiteral("ab😀"),
                                  QStringLiteral("検索できない文字があります: 「😀」")},
                      ProblemCase{"HangulIsNotCp932", QStringLiteral("한"),
                                  QStringLiteral("検索できない文字があります: 「한」")},
                      ProblemCase{"ReplacementCharacter", QStringLiteral("a\uFFFD"),
                                  QStringLiteral("検索できない文字があります: 「\uFFFD」")},
                      ProblemCase{"ByteOrderMarkFirst", QStringLiteral("\uFEFFabc"),
                                  QStringLiteral("検索できない文字があります: 「\uFEFF」")},
                      // a high surrogate without its low half is one character, not two
                      ProblemCase{"LoneHighSurrogate", QChar(0xD83D) + QStringLiteral("ab"),
                                  QStringLiteral("検索できない文字があります: 「") + QChar(0xD83D) +
                                      QStringLiteral("」")}),
    kesto::testing::CaseName());

struct MatchCase {
    const char* name;
    QString text;
    bool folded;
    std::string line;
    std::vector<LineMatch> expected;
};

class LineMatcherFinds : public ::testing::TestWithParam<MatchCase> {};

TEST_P(LineMatcherFinds, EveryMatchOfTheLine) {
    const MatchCase& c = GetParam();
    const MatcherOrProblem made = makeLineMatcher(c.text, c.folded);
    ASSERT_NE(made.matcher, nullptr) << made.problem.toStdString();
    EXPECT_EQ(made.matcher->findAll(c.line), c.expected);
    EXPECT_EQ(made.matcher->matches(c.line), !c.expected.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineMatcherFinds,
    ::testing::Values(
        // ア (83 41) A ア A: only the two As that are characters
        MatchCase{"ExactSkipsSecondBytes",
                  "A",
                  false,
                  "\x83\x41"
                  "A\x83\x41"
                  "A",
                  {{2, 1}, {5, 1}}},
        MatchCase{"ExactDoesNotOverlap", "aa", false, "aaaaa", {{0, 2}, {2, 2}}},
        // 〜 U+301C is written 81 60, − U+2212 is 81 7C: the codes CP932 logs hold
        MatchCase{"WaveDashLookAlike",
                  QStringLiteral("〜"),
                  false,
                  "1\x81\x60"
                  "2",
                  {{1, 2}}},
        MatchCase{"MinusLookAlike", QStringLiteral("−"), false, "\x81\x7c", {{0, 2}}},
        // ¥ U+00A5 is the JIS-Roman 5C, found as a single byte only
        MatchCase{"YenIsTheByte5C", QStringLiteral("¥"), false, "\\\x83\x5c", {{0, 1}}},
        MatchCase{"ExactKeepsCase", "abc", false, "ABC", {}},
        // ＡＢＣ (82 60 82 61 82 62) and ABC
        MatchCase{"FoldedIgnoresWidthAndCase",
                  "abc",
                  true,
                  "ABC\x82\x60\x82\x61\x82\x62",
                  {{0, 3}, {3, 6}}},
        // ｶﾞｲﾄﾞ (B6 DE B2 C4 DE) found by ガイド typed in full width
        MatchCase{"FoldedKana", QStringLiteral("ガイド"), true, "x\xb6\xde\xb2\xc4\xde", {{1, 5}}}),
    kesto::testing::CaseName());

// The exact and the folded search find the same characters as the screen shows where a lead
// byte stands alone, and each match lands on screen where the table says.
TEST(LineMatcherStrayLeads, BothSearchesSeeTheScreensCharacters) {
    for (const testing::StrayLeadCase& c : testing::strayLeadCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeCp932(c.line), QString::fromStdString(c.screen));
        std::vector<LineMatch> expected;
        for (const testing::StrayLeadMatch& match : c.matches) {
            expected.push_back({match.offset, match.length});
            EXPECT_EQ(decodedPosition(c.line, match.offset),
                      static_cast<qsizetype>(match.screenStart));
        }
        for (const bool folded : {false, true}) {
            const MatcherOrProblem made =
                makeLineMatcher(QString::fromStdString(c.pattern), folded);
            ASSERT_NE(made.matcher, nullptr);
            EXPECT_EQ(made.matcher->findAll(c.line), expected) << (folded ? "folded" : "exact");
        }
    }
}

} // namespace
} // namespace kesto
