// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The filter's own passes over every display text at once (folded once for the folded
// filter, as bytes side by side for the exact one) against the search's matchers on each text:
// the entries found must be exactly those the matcher finds, on the texts where folding and
// character boundaries are tricky.

#include "EntryBytes.h"
#include "FoldedTexts.h"
#include "LibraryEntries.h"
#include "LineMatcher.h"
#include "StrayLeadCases.h"

#include <QString>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Display texts as code page 932 bytes, side by side as a log's entries lie.
const std::vector<std::string>& trickyTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> made = {
            "\xb6\xde\xb2\xc4\xde",                     // ｶﾞｲﾄﾞ: sound marks compose
            "\x83\x4b\x83\x43\x83\x68",                 // ガイド
            "\x83\x4a\x83\x8c\x83\x93\x83\x5f\x81\x5b", // カレンダー
            "\xb6",                                     // ｶ
            "\x83\x4b",                                 // ガ, twice: short texts side by side
            "\x83\x4b",
            "\x82\xc6\xde",                     // と + ﾞ: ど
            "\x82\xc6",                         // と
            "\x82\x60\x82\x61\x82\x62 abc ABC", // ＡＢＣ abc ABC
            "\x83\x41",                         // ア: its second byte is "A"
            "\x83\x5c",                         // ソ: its second byte is "\"
            "\xca\xdf\xb0\xc3\xa8",             // ﾊﾟｰﾃｨ
            "\x87\x54\x87\x8d",                 // Ⅰ㈱: fold to more than one character
            "\x81\x4a",                         // ゛ on its own
            "",                                 // an empty display text
            "#12/40 PCS12345 \x83\x8d\x83\x93\x83\x68\x83\x93\x82\xcc\x96\xe9", // ロンドンの夜
            "\x81", // a lead byte at the end
            "abc\x82",
        };
        for (const kesto::testing::StrayLeadCase& c : kesto::testing::strayLeadCases())
            made.push_back(c.line);
        return made;
    }();
    return texts;
}

const std::vector<QString>& trickyPatterns() {
    static const std::vector<QString> patterns = {
        QStringLiteral("ｶ"),        QStringLiteral("ｶﾞ"),     QStringLiteral("ガ"),
        QStringLiteral("カ"),       QStringLiteral("ガイド"), QStringLiteral("ど"),
        QStringLiteral("と"),       QStringLiteral("ﾞ"),      QStringLiteral("゛"),
        QStringLiteral("A"),        QStringLiteral("ａｂｃ"), QStringLiteral("ア"),
        QStringLiteral("ｱ"),        QStringLiteral("\\"),     QStringLiteral("パーティ"),
        QStringLiteral("ﾊ"),        QStringLiteral("i"),      QStringLiteral("(株)"),
        QStringLiteral("株"),       QStringLiteral("ー"),     QStringLiteral("の"),
        QStringLiteral("ロンドン"), QStringLiteral("0"),      QStringLiteral("12/40"),
    };
    return patterns;
}

kesto::LibraryLog logOf(const std::vector<std::string>& texts) {
    kesto::LibraryLog log;
    for (const std::string& text : texts) {
        kesto::LibraryEntry entry;
        entry.displayText = text;
        log.entries.push_back(entry);
    }
    return log;
}

// Each text is found as the search's folded matcher finds it, whether the log came folded
// from the reading threads or is folded when it is taken; and the one text looked at alone
// (the rows shown, narrowed) the same.
TEST(FoldedTexts, FindExactlyWhatTheFoldedMatcherFinds) {
    const std::vector<std::string>& texts = trickyTexts();
    const kesto::LibraryLog log = logOf(texts);
    FoldedTexts folded;
    folded.append(log, FoldedTexts::foldEntries(log.entries));
    folded.append(log, {});
    ASSERT_EQ(folded.size(), 2 * texts.size());

    for (const QString& pattern : trickyPatterns()) {
        const LibraryEntries::TextFilter filter =
            LibraryEntries::TextFilter::fromText(pattern, true);
        ASSERT_TRUE(filter.foldedPattern) << pattern.toStdString();
        const auto matcher = kesto::makeLineMatcher(pattern, true).matcher;
        std::vector<unsigned char> holds;
        folded.findAll(*filter.foldedPattern, holds);
        ASSERT_EQ(holds.size(), folded.size());
        for (std::size_t id = 0; id < folded.size(); ++id) {
            const std::string& text = texts[id % texts.size()];
            const bool expected = matcher->matches(text);
            EXPECT_EQ(holds[id] != 0, expected)
                << pattern.toStdString() << " in text " << id % texts.size();
            EXPECT_EQ(folded.holds(static_cast<std::uint32_t>(id), *filter.foldedPattern), expected)
                << pattern.toStdString() << " in text " << id % texts.size() << " alone";
        }
    }
}

// The exact filter's pass finds what the exact matcher finds in each text: no "A" in the
// second byte of ア, the "0" after a lead byte standing alone, texts side by side. The texts
// come joined from the reading threads, or not, or joined for other entries (one text short),
// which is not used.
TEST(EntryBytes, FindExactlyWhatTheExactMatcherFinds) {
    const std::vector<std::string>& texts = trickyTexts();
    const kesto::LibraryLog log = logOf(texts);
    EntryBytes bytes;
    bytes.append(log.entries, EntryBytes::joinTexts(log.entries));
    bytes.append(log.entries);
    bytes.append(log.entries, EntryBytes::joinTexts({log.entries.begin(), log.entries.end() - 1}));
    ASSERT_EQ(bytes.size(), 3 * texts.size());
    std::vector<QString> patterns = trickyPatterns();
    for (const char* extra : {"@", "abc", "ABC", "c", "#1", " "})
        patterns.push_back(QString::fromLatin1(extra));
    for (const kesto::testing::StrayLeadCase& c : kesto::testing::strayLeadCases())
        patterns.push_back(QString::fromStdString(c.pattern));
    for (const QString& pattern : patterns) {
        const LibraryEntries::TextFilter filter =
            LibraryEntries::TextFilter::fromText(pattern, false);
        ASSERT_TRUE(filter.exactPattern) << pattern.toStdString();
        std::vector<unsigned char> holds;
        bytes.findAll(*filter.exactPattern, holds);
        ASSERT_EQ(holds.size(), bytes.size());
        for (std::size_t id = 0; id < bytes.size(); ++id)
            EXPECT_EQ(holds[id] != 0, filter.exact->matches(texts[id % texts.size()]))
                << pattern.toStdString() << " in text " << id % texts.size();
    }
    // A NUL byte ends each text there: a text holding one is left to the matcher.
    EXPECT_FALSE(LibraryEntries::TextFilter::fromText(QString(QChar(0)), false).exactPattern);
}

// A large library's texts lie in several chunks; the entries on either side of a chunk's
// end are found as any other.
TEST(FoldedTexts, FindAcrossTheChunksOfALargeLibrary) {
    FoldedTexts folded;
    std::vector<std::string> texts;
    for (int log = 0; log < 4; ++log) { // about 350 000 characters
        std::vector<std::string> entries;
        for (int n = 0; n < 10000; ++n)
            // "#n ｶﾞ" every seventh, "#n ｶ" otherwise: ｶ finds all, ｶﾞ (ガ) only those.
            entries.push_back("#" + std::to_string(log * 10000 + n) +
                              (n % 7 == 0 ? " \xb6\xde" : " \xb6"));
        kesto::LibraryLog read = logOf(entries);
        folded.append(read, FoldedTexts::foldEntries(read.entries));
        texts.insert(texts.end(), entries.begin(), entries.end());
    }
    ASSERT_EQ(folded.size(), texts.size());
    for (const QString& pattern :
         {QStringLiteral("ｶﾞ"), QStringLiteral("ｶ"), QStringLiteral("9 ｶ")}) {
        const LibraryEntries::TextFilter filter =
            LibraryEntries::TextFilter::fromText(pattern, true);
        const auto matcher = kesto::makeLineMatcher(pattern, true).matcher;
        std::vector<unsigned char> holds;
        folded.findAll(*filter.foldedPattern, holds);
        std::size_t differing = 0;
        for (std::size_t id = 0; id < texts.size(); ++id)
            differing += (holds[id] != 0) != matcher->matches(texts[id]);
        EXPECT_EQ(differing, 0u) << pattern.toStdString();
    }
}

// A fold that does not belong to the log's entries (one separator too few) is not used.
TEST(FoldedTexts, FoldsAgainWhatTheLogDidNotBringFolded) {
    kesto::LibraryLog log = logOf({"\xb6\xde", "abc"}); // ｶﾞ, abc
    FoldedTexts folded;
    folded.append(log, FoldedTexts::foldEntries({log.entries.front()}));
    ASSERT_EQ(folded.size(), 2u);
    EXPECT_EQ(folded.text(0), u"ガ");
    EXPECT_EQ(folded.text(1), u"abc");
}

} // namespace
