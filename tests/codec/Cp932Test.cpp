// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Cp932.h"

#include "Aozora.h"
#include "CaseName.h"
#include "Cp932Preference.h"
#include "Cp932Units.h"
#include "UnitTable.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <map>
#include <string>

namespace kesto {
namespace {

// Checks the code page 932 decoder and encoder in three ways: against fixed cases, against glibc's
// iconv on real texts, and by round trips over the double-byte codes, the half-width kana and
// whole texts. The bulk-made unit table is then held to what the two converters say of each unit
// alone. Fixed cases write their bytes as hex, which this helper turns into raw bytes, while the
// two helpers after it turn results back into something readable in a failure message. Tests that
// loop over a text first assert that it was read, since an empty one would pass without checking
// anything.
QByteArray bytesFromHex(const char* hex) {
    return QByteArray::fromHex(hex);
}

// Lists UTF-16 units, not characters, so a surrogate pair shows as two codes and look-alikes can
// be told apart: A followed by the replacement character gives "U+0041 U+FFFD ".
std::string codes(const QString& text) {
    std::string out;
    for (QChar c : text)
        out += QString::asprintf("U+%04X ", c.unicode()).toStdString();
    return out;
}

std::string hexOf(const QByteArray& bytes) {
    return bytes.toHex(' ').toStdString();
}

// The bytes are hex digits, not raw bytes: a raw 00 would end the C string, while "000a" carries
// it.
struct DecodeCase {
    const char* name;
    const char* bytes;
    ControlBytes controls;
    std::u16string expected;
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, GivesTheCharacters) {
    const DecodeCase& c = GetParam();
    const QString expected = QString::fromStdU16String(c.expected);
    const QString decoded = decodeCp932(bytesFromHex(c.bytes), c.controls);
    EXPECT_EQ(decoded, expected) << codes(decoded) << " instead of " << codes(expected);
}

constexpr auto Keep = ControlBytes::Keep;
constexpr auto Visible = ControlBytes::Visible;

// With Visible, a control byte becomes its picture at U+2400 plus the byte, 7F becomes U+2421 and
// a tab stays a tab. User-defined codes number on from U+E000 with 188 trail bytes to a lead: F9
// FC is 9 * 188 + 187 = 1879, hex 757, hence U+E757.
INSTANTIATE_TEST_SUITE_P(
    Cp932, DecodeTest,
    ::testing::Values(
        // ICU's table would swap 1A, 1C and 7F: the ASCII range must map to itself.
        DecodeCase{"AsciiControlsKept", "1a1c7f095c7e", Keep, u"\x1A\x1C\x7F\t\\~"},
        DecodeCase{"ControlsVisible", "000a0d1a1b1f7f09", Visible,
                   u"\u2400\u240A\u240D\u241A\u241B\u241F\u2421\t"},
        DecodeCase{"Empty", "", Visible, u""},
        DecodeCase{"Hiragana", "82a082a282a4", Visible, u"あいう"},
        DecodeCase{"MixedAsciiKanaKanji", "41b1b2835e42", Visible,
                   u"Aｱｲタ"
                   u"B"},
        DecodeCase{"WaveDash", "8160", Visible, u"\uFF5E"},
        DecodeCase{"NecRow13", "8740875f", Visible, u"①㍉"},
        DecodeCase{"IbmExtension", "fa5cfc4b", Visible, u"纊黑"},
        DecodeCase{"NecSelectedIbm", "ed40", Visible, u"纊"},
        // A kana-range byte after a lead byte is its trail byte, not a kana.
        DecodeCase{"KanaRangeTrail", "82a1", Visible, u"ぃ"},
        // User-defined rows come out as ICU's private-use characters.
        DecodeCase{"UserDefined", "f040f9fc", Visible, u"\uE000\uE757"},
        // A lead byte cut off at the end of the line (Qt alone would drop it).
        DecodeCase{"CutOffLead", "4182", Visible, u"A\uFFFD"},
        DecodeCase{"CutOffLeadAlone", "e0", Visible, u"\uFFFD"},
        DecodeCase{"CutOffAfterPair", "82a082", Visible, u"あ\uFFFD"},
        // A lead byte whose next byte is no trail byte: that byte is read again on its own.
        DecodeCase{"LeadThenAscii", "8130", Visible, u"\uFFFD0"},
        DecodeCase{"LeadThenDel", "817f41", Keep,
                   u"\uFFFD\x7F"
                   u"A"},
        DecodeCase{"LeadThenLf", "820a", Visible, u"\uFFFD\u240A"},
        DecodeCase{"LeadThenBadByte", "81fd", Visible, u"\uFFFD\uFFFD"},
        // Bytes that start nothing.
        DecodeCase{"LoneBadBytes", "80a0fdfeff", Visible, u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"BadByteThenPair", "fd82a0", Visible, u"\uFFFDあ"},
        // Well-formed pairs without a character: one U+FFFD for the pair.
        DecodeCase{"UnmappedPair", "eb81", Visible, u"\uFFFD"},
        DecodeCase{"UnmappedPairInRun", "82a0854082a2", Visible, u"あ\uFFFDい"}),
    kesto::testing::CaseName());

// glibc's converter, line by line; an empty optional when it rejects the line.
std::optional<QString> iconvDecode(const QByteArray& bytes) {
    // The byte order is named because plain UTF-16 would make glibc put a byte order mark in
    // front, which would count as a character in the comparison.
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // iconv wants a pointer to non-const input, so it works on a copy; data() detaches it from the
    // caller's bytes.
    QByteArray in = bytes;
    // One input byte gives at most one two-byte unit, so four bytes for each is ample. Too small a
    // buffer would make iconv fail, and that would read as a rejected line.
    std::string out(static_cast<std::size_t>(bytes.size()) * 4 + 4, '\0');
    char* inPtr = in.data();
    std::size_t inLeft = static_cast<std::size_t>(in.size());
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Closed before the result is looked at, so both ways out below release the converter.
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0)
        return std::nullopt;
    // iconv lowers outLeft by what it writes. For "a" the buffer has 8 bytes and 6 stay free,
    // which makes one unit.
    const auto units = static_cast<qsizetype>((out.size() - outLeft) / 2);
    return QString(reinterpret_cast<const QChar*>(out.data()), units);
}

class AozoraDecodeTest : public ::testing::TestWithParam<const char*> {};

TEST_P(AozoraDecodeTest, AgreesWithIconvLineByLine) {
    const QByteArray text = testing::readAozora(GetParam());
    ASSERT_FALSE(text.isEmpty());
    // A missing converter and a rejected line both come back as an empty optional. This tells them
    // apart before the loop, where the first line would otherwise be reported as rejected.
    ASSERT_TRUE(iconvDecode("a").has_value()) << "glibc has no CP932 converter";

    int lineNumber = 0;
    for (const QByteArray& line : testing::aozoraLines(text)) {
        ++lineNumber;
        std::optional<QString> expected = iconvDecode(line);
        if (!expected) {
            // The one pair of these texts outside code page 932: EB 81 shows as U+FFFD, the
            // rest of its line as iconv reads it.
            const qsizetype bad = line.indexOf(bytesFromHex("eb81"));
            // A line rejected for any other reason fails here instead of being patched up.
            ASSERT_GE(bad, 0) << GetParam() << " line " << lineNumber << " rejected by iconv";
            const auto before = iconvDecode(line.left(bad));
            const auto after = iconvDecode(line.mid(bad + 2));
            // Only the first EB 81 of a line is cut out. A second one, or a match that straddles
            // two real pairs, leaves a half that iconv rejects, and the test stops here.
            ASSERT_TRUE(before && after) << GetParam() << " line " << lineNumber;
            expected = *before + QChar(0xFFFD) + *after;
        }
        ASSERT_EQ(decodeCp932(line, ControlBytes::Keep), *expected)
            << GetParam() << " line " << lineNumber;
    }
}

INSTANTIATE_TEST_SUITE_P(Cp932, AozoraDecodeTest,
                         ::testing::Values("45630_txt_23610.txt", "113_ruby_995.txt",
                                           "3798_ruby_27269.txt", "4363_ruby_5763.txt",
                                           "1872_ruby.txt"));

TEST(AozoraDecode, TheNonCp932PairIsWhereTheReadmeSaysAndIsOneReplacement) {
    const QByteArray text = testing::readAozora("1872_ruby.txt");
    ASSERT_FALSE(text.isEmpty());
    // Pins the offset first, so that a different copy of the text fails here and not in the checks
    // on the decoded text below.
    ASSERT_EQ(text.mid(121589, 2), bytesFromHex("eb81"));
    // The slice ends right after the pair, so the last character is what the pair became. A count
    // of one then shows both that the pair gave a single replacement and that nothing before it
    // gave any.
    const QString decoded = decodeCp932(text.left(121589 + 2), ControlBytes::Keep);
    EXPECT_EQ(decoded.back(), QChar(0xFFFD));
    EXPECT_EQ(decoded.count(QChar(0xFFFD)), 1);
}

struct EncodeCase {
    const char* name;
    std::u16string text;
    const char* bytes;
};

class EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, GivesTheBytes) {
    const EncodeCase& c = GetParam();
    const Cp932Encoding encoded = encodeCp932(QString::fromStdU16String(c.text));
    // -1 means no character was refused; otherwise it is the index of the first one that was.
    EXPECT_EQ(encoded.badIndex, -1);
    EXPECT_EQ(hexOf(encoded.bytes), hexOf(bytesFromHex(c.bytes)));
}

// Encoding is many to one: U+301C and U+FF5E both write 81 60, and the yen sign writes 5C like the
// backslash. Such look-alikes do not come back as themselves when decoded, so they are tested in
// this direction only.
INSTANTIATE_TEST_SUITE_P(
    Cp932, EncodeTest,
    ::testing::Values(EncodeCase{"Empty", u"", ""},
                      // ICU would write 7F for U+001A, 1A for U+001C, 1C for U+007F.
                      EncodeCase{"AsciiAndControls", u"A\t\r\n\x1A\x1C\x7F\\~",
                                 "41090d0a1a1c7f5c7e"},
                      EncodeCase{"Japanese", u"あいｱ纊①", "82a082a2b1fa5c8740"},
                      EncodeCase{"FullwidthTildeIsTheWaveDashCode", u"\uFF5E", "8160"},
                      EncodeCase{"LookAlikes", u"\u301C\u2016\u2212\u00A2\u00A3\u00AC\u2014",
                                 "81608161817c8191819281ca815c"},
                      EncodeCase{"JisRomanYenAndOverline", u"\u00A5\u203E", "5c7e"},
                      EncodeCase{"LookAlikesAmongKanji", u"日\u301C本\u00A5", "93fa8160967b5c"}),
    kesto::testing::CaseName());

struct RefusalCase {
    const char* name;
    std::u16string text;
    // Counted in UTF-16 units from 0: in "café" the é is at 3, and an emoji after one kana is at
    // 1, its first surrogate.
    qsizetype badIndex;
};

class EncodeRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(EncodeRefusalTest, NamesTheFirstCharacterAndWritesNothing) {
    const RefusalCase& c = GetParam();
    const Cp932Encoding encoded = encodeCp932(QString::fromStdU16String(c.text));
    EXPECT_FALSE(encoded.ok());
    EXPECT_EQ(encoded.badIndex, c.badIndex);
    // Nothing is kept of the part before the refusal: "caf" could be encoded, yet no bytes come
    // back.
    EXPECT_TRUE(encoded.bytes.isEmpty()) << hexOf(encoded.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cp932, EncodeRefusalTest,
    ::testing::Values(RefusalCase{"Latin", u"caf\u00E9", 3},
                      RefusalCase{"EmojiCountsAtItsFirstUnit", u"あ\U0001F600い\U0001F600", 1},
                      RefusalCase{"KanjiOutsideTheCodePage", u"森\u9DD7外", 1}, // 鷗
                      RefusalCase{"SupplementaryKanji", u"\U00020BB7", 0},
                      RefusalCase{"AfterLookAlike", u"\u301C\u00E9", 1},
                      RefusalCase{"LoneSurrogate", u"ab\xD800", 2},
                      RefusalCase{"C1Control", u"\u0080", 0},
                      RefusalCase{"ReplacementCharacter", u"\uFFFD", 0},
                      // ICU maps this private-use character one way to 87 82 (№).
                      RefusalCase{"OneWayMapping", u"№\uF86F", 1},
                      RefusalCase{"FirstOfSeveral", u"ok\u00E9\U0001F600", 2}),
    kesto::testing::CaseName());

TEST(Cp932RoundTrip, EveryDoubleByteCharacterEncodesToItsCanonicalCode) {
    // Maps each character to the one code the encoder should write for it, since several codes can
    // decode to the same character.
    std::map<char16_t, int> canonical;
    int characters = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        // Lead bytes are 81 to 9F and E0 to FC; the bytes between them are not leads.
        if (lead > 0x9F && lead < 0xE0)
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const QString decoded = decodeCp932(std::string_view(pair, 2));
            // Holds for pairs without a character too: they give one U+FFFD, which is skipped
            // below.
            ASSERT_EQ(decoded.size(), 1) << std::hex << lead << trail;
            const char16_t c = decoded[0].unicode();
            if (c == 0xFFFD)
                continue;
            ++characters;
            const int code = lead << 8 | trail;
            auto [it, inserted] = canonical.try_emplace(c, code);
            // The lower preference wins, whichever code comes first. 纊 is met at ED 40 and again
            // at FA 5C, and the encoder is expected to write FA 5C.
            if (!inserted && testing::preference(code) < testing::preference(it->second))
                it->second = code;
        }
    }
    // Counts codes, not distinct characters. The floor keeps the test from passing on an almost
    // empty map if the decoder gave U+FFFD for nearly everything.
    EXPECT_GT(characters, 9000); // 7724 JIS/NEC/IBM characters and 1880 user-defined ones

    // A second pass, because a later code can still replace an earlier one until every pair has
    // been seen.
    for (const auto& [c, code] : canonical) {
        const Cp932Encoding encoded = encodeCp932(QString(QChar(c)));
        const QByteArray expected = QByteArray(1, static_cast<char>(code >> 8)) +
                                    QByteArray(1, static_cast<char>(code & 0xFF));
        ASSERT_TRUE(encoded.ok()) << "U+" << std::hex << int(c);
        EXPECT_EQ(hexOf(encoded.bytes), hexOf(expected)) << "U+" << std::hex << int(c);
        EXPECT_EQ(decodeCp932(encoded.bytes), QString(QChar(c)));
    }
}

// The table the converters read is made in bulk; every unit in it must say what decoding and
// encoding that unit alone say.
TEST(UnitTable, AgreesWithDecodingAndEncodingEachUnitAlone) {
    // Single bytes include lead bytes on their own, which decode as cut off. The pairs are limited
    // to valid lead and second bytes, so each entry is exactly one unit and its length can be
    // checked.
    std::vector<std::string> units;
    for (int byte = 0; byte < 256; ++byte)
        units.push_back(std::string(1, static_cast<char>(byte)));
    for (int lead = 0x81; lead <= 0xFC; ++lead)
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            if (isLeadByte(static_cast<unsigned char>(lead)) &&
                isSecondByte(static_cast<unsigned char>(trail)))
                units.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    const UnitTable& table = UnitTable::instance();
    for (const std::string& unit : units) {
        SCOPED_TRACE(hexOf(QByteArray::fromStdString(unit)));
        std::size_t length = 0;
        const DecodedUnit& found = table.unitAt(unit, 0, length);
        ASSERT_EQ(length, unit.size());
        const QString text = decodeCp932(unit, ControlBytes::Keep);
        ASSERT_EQ(text.size(), 1);
        EXPECT_EQ(found.character, text[0].unicode());
        // Private-use characters count as not decodable here although the decoder gives them: F0
        // 40 becomes U+E000, but the table must mark it false.
        const bool decodable =
            text[0] != QChar(0xFFFD) && !(text[0] >= QChar(0xE000) && text[0] <= QChar(0xF8FF));
        EXPECT_EQ(found.decodable, decodable);
        const Cp932Encoding encoded = encodeCp932(text);
        // Stays 0 for a unit that is not decodable or cannot be encoded. Otherwise the bytes are
        // joined high to low, 82 A0 giving 0x82A0; the unsigned cast keeps a byte from 80 up from
        // being sign-extended over the rest.
        int code = 0;
        if (decodable && encoded.ok())
            for (const char byte : encoded.bytes)
                code = code << 8 | static_cast<unsigned char>(byte);
        EXPECT_EQ(found.reencoded, code);
        // putUtf8 is exercised only on units that start at 80 or above.
        if (static_cast<unsigned char>(unit[0]) >= 0x80) {
            char utf8[8] = {};
            std::size_t offset = 0;
            const char* end = table.putUtf8(unit, offset, utf8);
            // putUtf8 moves offset past the unit it read and returns the end of what it wrote: for
            // あ, offset is 2 and three bytes are written.
            EXPECT_EQ(offset, unit.size());
            EXPECT_EQ(QByteArray(utf8, end - utf8), text.toUtf8());
        }
    }
}

TEST(Cp932RoundTrip, HalfWidthKana) {
    for (int byte = 0xA1; byte <= 0xDF; ++byte) {
        const QByteArray bytes(1, static_cast<char>(byte));
        const QString decoded = decodeCp932(bytes);
        // The 63 kana bytes map in order onto U+FF61 to U+FF9F: B1 is 10 hex past A1, so it gives
        // U+FF71, ｱ.
        ASSERT_EQ(decoded, QString(QChar(0xFF61 + byte - 0xA1))) << std::hex << byte;
        EXPECT_EQ(encodeCp932(decoded).bytes, bytes) << std::hex << byte;
    }
}

TEST(Cp932RoundTrip, AozoraTextsEncodeBackToTheirBytes) {
    // Without the one non-CP932 pair, whose U+FFFD cannot be written back.
    for (const char* name : {"113_ruby_995.txt", "3798_ruby_27269.txt", "4363_ruby_5763.txt"}) {
        const QByteArray text = testing::readAozora(name);
        ASSERT_FALSE(text.isEmpty());
        // The whole text goes through at once, line breaks included, so controls must be kept:
        // Visible would turn each CR and LF into a picture character.
        const Cp932Encoding encoded = encodeCp932(decodeCp932(text, ControlBytes::Keep));
        ASSERT_TRUE(encoded.ok()) << name << " at " << encoded.badIndex;
        // Equality to the byte also needs the texts to use only the codes the encoder prefers; an
        // ED 40 would come back as FA 5C.
        EXPECT_TRUE(encoded.bytes == text) << name;
    }
}

} // namespace
} // namespace kesto
