// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TitleRecognition.h"

#include "ByteSearch.h"
#include "LogTestSupport.h"
#include "TitleLiterals.h"
#include "TitleScreen.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kesto {

// Failures name the kind rather than its number.
static void PrintTo(TitleKind kind, std::ostream* out) {
    *out << titleKindName(kind);
}

namespace {

// Code page 932 pieces the fixtures are made of.
#define WSP "\x81\x40"                    // 　
#define OSL "\x82\x6E\x82\x72\x82\x6B"    // ＯＳＬ
#define XX "\x82\x77\x82\x77"             // ＸＸ
#define FY "\x82\x78"                     // Ｙ
#define SENDER "\x94\xAD\x90\x4D\x8E\xD2" // 発信者

// Each rule's lines, with the kind of entry the rule gives (nothing for a line that begins
// none), and whether a numbered title was seen since the last title of another kind, before
// and after the line.
struct RecognitionCase {
    const char* name;
    std::string line;
    bool afterNumberedBefore;
    std::optional<TitleKind> kind;
    bool afterNumberedAfter;
};

constexpr std::optional<TitleKind> NoTitle;
constexpr TitleKind Post = TitleKind::Post;
constexpr TitleKind Login = TitleKind::Login;
constexpr TitleKind Board = TitleKind::Board;
constexpr TitleKind Logout = TitleKind::Logout;
constexpr TitleKind Library = TitleKind::Library;
constexpr TitleKind Notice = TitleKind::Notice;
constexpr TitleKind Listing = TitleKind::Listing;
constexpr TitleKind Mail = TitleKind::Mail;

const std::vector<RecognitionCase> RecognitionCases = {
    {"NumberedShort", "#1/2", false, Post, true},
    {"NumberedSlashAtByte4", "#12/345 x", false, Post, true},
    {"NumberedSlashAtByte6", "#1234/5", false, Post, true},
    {"NumberedSlashAtByte7", "#12345/6", false, NoTitle, false},
    {"NumberedNeedsADigit", "#a/1", false, NoTitle, false},
    {"NumberedNeedsASlash", "#1", false, NoTitle, false},
    {"PcvanAfterOneByte", " PCVAN", true, Login, false},
    {"PcvanAfterAStar", "*PCVAN", false, Login, false},
    {"PcvanFollowedByMore", " PCVAN ", false, NoTitle, false},
    {"PcvanDecidesBeforeTheJoinRule", " PCVAN )=J x", false, NoTitle, false},
    {"PcvanAtByte1DecidesNothing", "PCVAN )=J x", false, Board, false},
    {"PcvanAtByte3DecidesNothing", "ab PCVAN )=J x", false, Board, false},
    // 　＝＝＝ＰＣ－ＶＡＮ＝＝＝
    {"PcBanner",
     WSP "\x81\x81\x81\x81\x81\x81\x82\x6F\x82\x62\x81\x7C\x82\x75\x82\x60\x82\x6D"
         "\x81\x81\x81\x81\x81\x81",
     true, Login, false},
    {"PcBannerAfterABlank", " " WSP "\x81\x81\x81\x81\x81\x81\x82\x6F\x82\x62", false, NoTitle,
     false},
    {"UpperJoin", "12)=J TITLE", false, Board, false},
    {"LowerJoin", "12)=j title", false, Board, false},
    {"JoinNeedsTheBlank", "abc)=J", false, NoTitle, false},
    {"LogOut", "LOG OUT", false, Logout, false},
    {"LogOutNotAtStart", " LOG OUT", false, NoTitle, false},
    // xxサービスを中止いたします
    {"ServiceEnds",
     "xx\x83\x54\x81\x5B\x83\x72\x83\x58\x82\xF0\x92\x86\x8E\x7E\x82\xA2\x82\xBD"
     "\x82\xB5\x82\xDC\x82\xB7",
     false, Logout, false},
    {"OslEndsTheLine", XX OSL, true, Library, false},
    {"OslNotAtTheEnd", XX OSL FY, false, NoTitle, false},
    {"OnlyTheFirstOslCounts", OSL "\x82\x77" OSL, false, NoTitle, false},
    {"OslDecidesBeforeTheSenderRule", OSL "\x82\x77" SENDER, false, NoTitle, false},
    {"OslWithABlankGoesOn", XX " " OSL SENDER, false, Mail, false},
    {"OslWithAWideSpaceGoesOn", XX WSP OSL SENDER, false, Mail, false},
    // 88 81 then "@": the bytes 81 40 of "　" across two characters still count as one.
    {"WideSpaceMatchesAcrossCharacters", "\x88\x81@" OSL SENDER, false, Mail, false},
    {"WideSpaceAcrossCharactersStopsTheOslRule", "\x88\x81@" OSL, false, NoTitle, false},
    {"OslWithoutBlanks",
     "\x88\x81"
     "A" OSL,
     false, Library, false},
    {"Stars", "\x81\x96\x81\x96\x81\x96\x81\x96" WSP "x", true, Notice, false}, // ＊＊＊＊　x
    {"Parenthesis", "ABCD  (12/31) subject", false, Listing, false},
    {"ParenthesisAfterNumberedTitle", "ABCD  (12/31) subject", true, NoTitle, true},
    {"ParenthesisByte3Blank", "AB  (x)", false, NoTitle, false},
    {"ParenthesisByte2Blank", "A  (x)", false, NoTitle, false},
    {"ParenthesisWithGreater", "ABCD  (x)>", false, NoTitle, false},
    {"ParenthesisWithWideGreater", "ABCD  (x)\x81\x84", false, NoTitle, false}, // ＞
    {"ParenthesisWithBlackStar", "ABCD  (x)\x81\x9A", false, NoTitle, false},   // ★
    {"ParenthesisAfterWideSpace", WSP "BCD  (x)", false, NoTitle, false},
    {"ParenthesisNeedsClose", "ABCD  (x", false, NoTitle, false},
    {"ParenthesisCloseAnywhere", ")BCD  (x", false, Listing, false},
    // Longer than a log stores (255 bytes), with its ")" among the bytes stored.
    {"ParenthesisCloseLateInALongLine",
     "ABCD  (" + std::string(243, 'x') + ")" + std::string(100, 'x'), false, Listing, false},
    {"Sender", "From: " SENDER, true, Mail, false},
    // 今回のお知らせ
    {"NewsAtStart", "\x8D\xA1\x89\xF1\x82\xCC\x82\xA8\x92\x6D\x82\xE7\x82\xB9", false, Notice,
     false},
    {"NewsNotAtStart", " \x8D\xA1\x89\xF1\x82\xCC\x82\xA8\x92\x6D\x82\xE7\x82\xB9", false, NoTitle,
     false},
    // Where two rules would take a line, the kind is the earlier rule's.
    {"NumberedBeforeTheJoinRule", "#1/2 a)=J b", false, Post, true},
    {"JoinBeforeTheSenderRule", "12)=J " SENDER, true, Board, false},
    // サービスを中止いたしますＯＳＬ: no blank, ends in ＯＳＬ, but the logout rule comes first
    {"LogoutBeforeTheOslRule",
     "\x83\x54\x81\x5B\x83\x72\x83\x58\x82\xF0\x92\x86\x8E\x7E\x82\xA2\x82\xBD"
     "\x82\xB5\x82\xDC\x82\xB7" OSL,
     false, Logout, false},
    {"ParenthesisBeforeTheSenderRule", "ABCD  (x) " SENDER, false, Listing, false},
    {"Empty", "", true, NoTitle, true},
    {"PlainLineLeavesTheStateAsItIs", "plain text", true, NoTitle, true},
};

class TitleRules : public ::testing::TestWithParam<RecognitionCase> {};

TEST_P(TitleRules, DecideTheKind) {
    const RecognitionCase& c = GetParam();
    RecognitionState state{c.afterNumberedBefore};
    EXPECT_EQ(recogniseTitle(c.line, state), c.kind);
    EXPECT_EQ(state.afterNumberedTitle, c.afterNumberedAfter);
}

INSTANTIATE_TEST_SUITE_P(Lines, TitleRules, ::testing::ValuesIn(RecognitionCases),
                         testing::CaseName());

// あ and x: bytes of no marker, in pairs and alone, so that markers fall on either parity.
std::string plainText(std::size_t length) {
    std::string text;
    while (text.size() < length)
        text += text.size() % 5 == 4 ? "x" : "\x82\xA0";
    text.resize(length);
    return text;
}

// The quick look before the rules: wherever a marker stands in a line of any length, and
// whatever a line that starts as a title holds after, the line goes on to the rules; a line
// of plain text with none of them is ruled out once it is long enough to be worth a look.
TEST(TitleScreen, LetsEveryMarkerThroughWhereverItStands) {
    using namespace literals;
    const std::string_view markers[] = {CloseParen.bytes, ServiceEnds.bytes, Osl.bytes,
                                        Sender.bytes};
    const std::string_view starts[] = {"#1/2",         "LOG OUT",   " PCVAN",
                                       PcBanner.bytes, Stars.bytes, NewsToday.bytes};
    for (std::size_t length = 0; length <= 80; ++length) {
        const std::string plain = plainText(length);
        SCOPED_TRACE(length);
        if (length >= 32) {
            EXPECT_FALSE(mayBeTitle(plain));
        }
        for (const std::string_view marker : markers)
            for (std::size_t at = 0; at <= length; ++at) {
                const std::string line =
                    plain.substr(0, at) + std::string(marker) + plain.substr(at);
                ASSERT_TRUE(mayBeTitle(line)) << ::testing::PrintToString(line);
            }
        for (const std::string_view start : starts)
            ASSERT_TRUE(mayBeTitle(std::string(start) + plain)) << start;
    }
}

// The same look over a whole block of a file: every place where a marker starts or a ")"
// stands is given, in order and inside the bytes, wherever it falls among the blocks of the
// look and the pieces it keeps their bits in; plain text gives none. Bytes past the end are
// there to be read, as the reader's buffer has them, and say nothing. Both widths of the look.
class MarkerPlaces
    : public ::testing::TestWithParam<void (*)(std::string_view, std::vector<std::uint32_t>&)> {};

TEST_P(MarkerPlaces, FindsEveryMarkerPlaceOfABlockOfBytes) {
    const auto findMarkerPlaces = GetParam();
    using namespace literals;
    const std::string_view markers[] = {CloseParen.bytes, ServiceEnds.bytes, Osl.bytes,
                                        Sender.bytes};
    const std::string slack(MarkerPlacesSlack, ')');
    for (const std::size_t length : {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 100, 4096, 4127, 8200}) {
        const std::string plain = plainText(length);
        std::vector<std::uint32_t> places;
        const std::string bytes = plain + slack;
        findMarkerPlaces(std::string_view(bytes).substr(0, plain.size()), places);
        EXPECT_TRUE(places.empty()) << length;
        for (const std::string_view marker : markers)
            for (std::size_t at = 0; at <= length; ++at) {
                // Near the ends and the place where the look starts a new piece.
                if (at > 40 && at + 40 < length && (at < 4056 || at > 4136))
                    continue;
                const std::string line =
                    plain.substr(0, at) + std::string(marker) + plain.substr(at);
                const std::string held = line + slack;
                places.clear();
                findMarkerPlaces(std::string_view(held).substr(0, line.size()), places);
                ASSERT_TRUE(std::ranges::find(places, at) != places.end())
                    << length << " " << at << " " << ::testing::PrintToString(marker);
                ASSERT_TRUE(std::ranges::is_sorted(places) &&
                            std::ranges::adjacent_find(places) == places.end() &&
                            places.back() < line.size());
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, MarkerPlaces,
                         ::testing::Values(&kesto::findMarkerPlaces,
                                           &kesto::findMarkerPlacesSixteenAtATime));

// A log read from a file finds a line's title as recognising that line on its own does,
// wherever the line falls against the blocks the file is read in (starting just before the end
// of one, running on into the next or starting it) and against the stretches a block is looked
// at in for markers, a few hundred bytes each.
TEST(TitleScreen, ALogFindsEachTitleWhereverItsLineFallsInTheFile) {
    constexpr std::size_t ReadBlock = 64 * 1024;
    std::vector<std::size_t> starts;
    for (const std::size_t around : {std::size_t{4096}, ReadBlock})
        for (std::size_t start = around - 40; start <= around + 2; ++start)
            starts.push_back(start);
    Log log;
    for (const RecognitionCase& c : RecognitionCases) {
        SCOPED_TRACE(c.name);
        for (const std::size_t start : starts) {
            // Lines of plain text up to `start`, the case's line, then one more plain line.
            std::string file;
            while (file.size() + 80 < start)
                file += plainText(60) + "\r\n";
            file += plainText(start - file.size() - 2) + "\r\n";
            file += c.line + "\r\n" + plainText(30) + "\r\n";
            std::size_t given = 0;
            log.loadFrom([&](void* buffer, std::size_t count) {
                const std::size_t size = std::min(count, file.size() - given);
                std::memcpy(buffer, file.data() + given, size);
                given += size;
                return static_cast<ssize_t>(size);
            });
            std::vector<std::pair<int, TitleKind>> expected;
            RecognitionState state;
            for (int k = 1; k <= log.lineCount(); ++k)
                if (const auto kind = recogniseTitle(log.line(k), state))
                    expected.emplace_back(k, *kind);
            std::vector<std::pair<int, TitleKind>> found;
            for (int number = 1; number <= log.titleCount(); ++number)
                found.emplace_back(log.title(number).lines.first, log.titleKind(number));
            ASSERT_EQ(found, expected) << start;
            // A case that wants a numbered title before it has none here.
            if (c.kind && !c.afterNumberedBefore) {
                ASSERT_EQ(expected.size(), 1u) << start;
            }
        }
    }
}

// Every kind has a name of its own, and each name leads back to its kind.
TEST(TitleKindNames, NameEachKindOnce) {
    std::set<std::string_view> names;
    for (const TitleKind kind : AllTitleKinds) {
        EXPECT_FALSE(titleKindName(kind).empty());
        names.insert(titleKindName(kind));
        EXPECT_EQ(titleKindNamed(titleKindName(kind)), kind);
    }
    EXPECT_EQ(names.size(), std::size(AllTitleKinds));
    EXPECT_EQ(titleKindNamed(""), std::nullopt);
    EXPECT_EQ(titleKindNamed("Post"), std::nullopt);
}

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

// Two literals that share their rarest bytes are looked for in one pass: it must find either
// where a plain search finds it.
TEST(ByteSearch, FindsEitherOfTwoLiteralsLikeTwoPlainSearches) {
    using namespace literals;
    const std::string pieces[] = {")=J ", ")=j ", ")=", "=J", "=j ", ")", "J ", " ", "x"};
    std::mt19937 random(99);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        for (int i = static_cast<int>(random() % 8); i > 0; --i)
            text += pieces[random() % std::size(pieces)];
        SCOPED_TRACE(::testing::PrintToString(text));
        const bool expected = text.find(UpperJoin.bytes) != std::string::npos ||
                              text.find(LowerJoin.bytes) != std::string::npos;
        ASSERT_EQ(containsEither(text, UpperJoin, LowerJoin), expected);
    }
}

} // namespace
} // namespace kesto
