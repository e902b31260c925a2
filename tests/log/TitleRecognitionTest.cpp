#include "ByteSearch.h"
#include "LogIndex.h"
#include "LogTestSupport.h"
#include "TitleLiterals.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace kesto {
namespace {

// Code page 932 pieces the fixtures are made of.
#define WSP "\x81\x40"                    // 　
#define OSL "\x82\x6E\x82\x72\x82\x6B"    // ＯＳＬ
#define XX "\x82\x77\x82\x77"             // ＸＸ
#define FY "\x82\x78"                     // Ｙ
#define SENDER "\x94\xAD\x90\x4D\x8E\xD2" // 発信者

struct RecognitionCase {
    const char* name;
    std::string line;
    std::int16_t foundBefore;
    bool title;
    std::int16_t foundAfter;
};

const std::vector<RecognitionCase> RecognitionCases = {
    {"NumberedShort", "#1/2", 0, true, 1},
    {"NumberedSlashAtByte4", "#12/345 x", 0, true, 1},
    {"NumberedSlashAtByte6", "#1234/5", 0, true, 1},
    {"NumberedSlashAtByte7", "#12345/6", 0, false, 0},
    {"NumberedNeedsADigit", "#a/1", 0, false, 0},
    {"NumberedNeedsASlash", "#1", 0, false, 0},
    {"PcvanAfterOneByte", " PCVAN", 1, true, 0},
    {"PcvanAfterAStar", "*PCVAN", 0, true, 0},
    {"PcvanFollowedByMore", " PCVAN ", 0, false, 0},
    {"PcvanDecidesBeforeTheJoinRule", " PCVAN )=J x", 0, false, 0},
    {"PcvanAtByte1DecidesNothing", "PCVAN )=J x", 0, true, 0},
    {"PcvanAtByte3DecidesNothing", "ab PCVAN )=J x", 0, true, 0},
    // 　＝＝＝ＰＣ－ＶＡＮ＝＝＝
    {"PcBanner",
     WSP "\x81\x81\x81\x81\x81\x81\x82\x6F\x82\x62\x81\x7C\x82\x75\x82\x60\x82\x6D"
         "\x81\x81\x81\x81\x81\x81",
     1, true, 0},
    {"PcBannerAfterABlank", " " WSP "\x81\x81\x81\x81\x81\x81\x82\x6F\x82\x62", 0, false, 0},
    {"UpperJoin", "12)=J TITLE", 0, true, 0},
    {"LowerJoin", "12)=j title", 0, true, 0},
    {"JoinNeedsTheBlank", "abc)=J", 0, false, 0},
    {"LogOut", "LOG OUT", 0, true, 0},
    {"LogOutNotAtStart", " LOG OUT", 0, false, 0},
    // xxサービスを中止いたします
    {"ServiceEnds",
     "xx\x83\x54\x81\x5B\x83\x72\x83\x58\x82\xF0\x92\x86\x8E\x7E\x82\xA2\x82\xBD"
     "\x82\xB5\x82\xDC\x82\xB7",
     0, true, 0},
    {"OslEndsTheLine", XX OSL, 1, true, 0},
    {"OslNotAtTheEnd", XX OSL FY, 0, false, 0},
    {"OnlyTheFirstOslCounts", OSL "\x82\x77" OSL, 0, false, 0},
    {"OslDecidesBeforeTheSenderRule", OSL "\x82\x77" SENDER, 0, false, 0},
    {"OslWithABlankGoesOn", XX " " OSL SENDER, 0, true, 0},
    {"OslWithAWideSpaceGoesOn", XX WSP OSL SENDER, 0, true, 0},
    // 88 81 then "@": the bytes 81 40 of "　" across two characters still count as one.
    {"WideSpaceMatchesAcrossCharacters", "\x88\x81@" OSL SENDER, 0, true, 0},
    {"WideSpaceAcrossCharactersStopsTheOslRule", "\x88\x81@" OSL, 0, false, 0},
    {"OslWithoutBlanks",
     "\x88\x81"
     "A" OSL,
     0, true, 0},
    {"Stars", "\x81\x96\x81\x96\x81\x96\x81\x96" WSP "x", 1, true, 0}, // ＊＊＊＊　x
    {"Parenthesis", "ABCD  (12/31) subject", 0, true, 0},
    {"ParenthesisAfterNumberedTitle", "ABCD  (12/31) subject", 1, false, 1},
    {"ParenthesisByte3Blank", "AB  (x)", 0, false, 0},
    {"ParenthesisByte2Blank", "A  (x)", 0, false, 0},
    {"ParenthesisWithGreater", "ABCD  (x)>", 0, false, 0},
    {"ParenthesisWithWideGreater", "ABCD  (x)\x81\x84", 0, false, 0}, // ＞
    {"ParenthesisWithBlackStar", "ABCD  (x)\x81\x9A", 0, false, 0},   // ★
    {"ParenthesisAfterWideSpace", WSP "BCD  (x)", 0, false, 0},
    {"ParenthesisNeedsClose", "ABCD  (x", 0, false, 0},
    {"ParenthesisCloseAnywhere", ")BCD  (x", 0, true, 0},
    {"Sender", "From: " SENDER, 1, true, 0},
    {"NewsAtStart", "\x8D\xA1\x89\xF1\x82\xCC\x82\xA8\x92\x6D\x82\xE7\x82\xB9", 0, true, 0},
    {"NewsNotAtStart", " \x8D\xA1\x89\xF1\x82\xCC\x82\xA8\x92\x6D\x82\xE7\x82\xB9", 0, false, 0},
    {"Empty", "", 1, false, 1},
    {"PlainLineLeavesTitleFound", "plain text", 1, false, 1},
};

class IsTitleLineRules : public ::testing::TestWithParam<RecognitionCase> {};

TEST_P(IsTitleLineRules, Decides) {
    const RecognitionCase& c = GetParam();
    std::int16_t titleFound = c.foundBefore;
    EXPECT_EQ(isTitleLine(c.line, titleFound), c.title);
    EXPECT_EQ(titleFound, c.foundAfter);
}

INSTANTIATE_TEST_SUITE_P(Lines, IsTitleLineRules, ::testing::ValuesIn(RecognitionCases),
                         testing::CaseName());

// The skipping search must agree with a plain search wherever the literal's bytes occur,
// overlap, or are cut off at the end.
TEST(ByteSearch, FindsTheFirstOccurrenceLikeAPlainSearch) {
    using namespace literals;
    const Literal all[] = {Pcvan,       PcBanner,  UpperJoin, LowerJoin, LogOut,      ServiceEnds,
                           Osl,         WideSpace, Blank,     Stars,     BlanksParen, CloseParen,
                           WideGreater, Greater,   BlackStar, Sender,    NewsToday};
    std::mt19937 random(1234);
    for (const Literal& literal : all) {
        const std::string_view bytes = literal.bytes;
        for (int round = 0; round < 400; ++round) {
            std::string text;
            const int pieces = static_cast<int>(random() % 6);
            for (int i = 0; i < pieces; ++i) {
                // Pieces of the literal itself, whole or cut, and stray bytes from it.
                const std::size_t from = random() % bytes.size();
                const std::size_t length = 1 + random() % (bytes.size() - from);
                text += random() % 3 == 0 ? std::string(bytes)
                                          : std::string(bytes.substr(from, length));
                if (random() % 2)
                    text += static_cast<char>(bytes[random() % bytes.size()]);
            }
            SCOPED_TRACE(::testing::PrintToString(text));
            const std::size_t expected = std::string_view(text).find(bytes);
            ASSERT_EQ(find(text, literal), expected);
            ASSERT_EQ(contains(text, literal), expected != std::string_view::npos);
            for (std::size_t position = 1; position <= text.size(); ++position)
                ASSERT_EQ(isAt(text, literal, position), expected == position - 1);
        }
    }
}

} // namespace
} // namespace kesto
