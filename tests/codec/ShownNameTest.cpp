// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// File names as bytes, shown as text: UTF-8 where they are, else code page 932, else with the
// bytes that decode as neither escaped; always one line.

#include "ShownName.h"

#include "CaseName.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace kesto {
namespace {

struct ShownCase {
    const char* name;
    std::string bytes;
    QString shown;
};

class ShownNameTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownNameTest, ReadsAsThePersonWhoNamedItWrote) {
    EXPECT_EQ(shownName(GetParam().bytes), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ShownNameTest,
    ::testing::Values(
        ShownCase{"Ascii", "PCVAN0101.LOG", QStringLiteral("PCVAN0101.LOG")},
        ShownCase{"Utf8", "通信ログ.LOG", QStringLiteral("通信ログ.LOG")},
        // 83 8D 83 4F: ログ
        ShownCase{"Cp932", "\x83\x8d\x83\x4f.LOG", QStringLiteral("ログ.LOG")},
        // B1 B2: ｱｲ, half-width kana, single bytes that are no UTF-8
        ShownCase{"HalfWidthKana", "\xb1\xb2.TXT", QStringLiteral("ｱｲ.TXT")},
        // 83 2E: a lead byte whose next byte cannot follow it
        ShownCase{"StrayLead", "\x83.LOG", QStringLiteral("\\x83.LOG")},
        // 81 then the end: a lead byte cut off
        ShownCase{"LeadAtTheEnd", "LOG\x81", QStringLiteral("LOG\\x81")},
        // A0 is no character in code page 932
        ShownCase{"UndefinedByte", "\x83\x8d\xa0.LOG", QStringLiteral("\\x83\\x8D\\xA0.LOG")},
        ShownCase{"TabInUtf8", "a\tb.LOG", QStringLiteral("a\\x09b.LOG")},
        ShownCase{"NewlineInUtf8", "a\nb.LOG", QStringLiteral("a\\x0Ab.LOG")},
        ShownCase{"CarriageReturnAndEscape", "a\r\x1b.LOG", QStringLiteral("a\\x0D\\x1B.LOG")},
        ShownCase{"Delete", "a\x7f.LOG", QStringLiteral("a\\x7F.LOG")},
        // ログ with a TAB: code page 932, its control byte escaped too
        ShownCase{"TabInCp932", "\x83\x8d\t\x83\x4f", QStringLiteral("ロ\\x09グ")},
        ShownCase{"TabBesideUndecodable", "\t\x83", QStringLiteral("\\x09\\x83")}),
    testing::CaseName());

// The escaped form reads back to the very bytes, and only an escaped form does.
TEST(EscapedName, ReadsBackToItsBytes) {
    for (const std::string& bytes : {std::string("\x83\x8d\x83\x4f.LOG"), std::string("a\\b\t"),
                                     std::string("\xff\x00z", 3), std::string()}) {
        const QString escaped = escapedName(bytes);
        for (const QChar c : escaped)
            EXPECT_TRUE(c.unicode() >= 0x20 && c.unicode() < 0x7f) << escaped.toStdString();
        EXPECT_EQ(unescapedName(escaped), std::optional<std::string>(bytes))
            << escaped.toStdString();
    }
    EXPECT_EQ(escapedName("a\\b"), QStringLiteral("a\\x5Cb"));
    for (const QString& text :
         {QStringLiteral("ログ.LOG"), QStringLiteral("a\\b"), QStringLiteral("\\x8"),
          QStringLiteral("\\xZZ"), QStringLiteral("\\")})
        EXPECT_EQ(unescapedName(text), std::nullopt) << text.toStdString();
}

} // namespace
} // namespace kesto
