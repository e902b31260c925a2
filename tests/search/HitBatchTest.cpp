// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The packed hits of a file give back every hit as it was found: the texts of the titles
// written once, a title's text kept for the hits after it, and a cut batch still counting
// every matching line.

#include "HitBatch.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kesto {
namespace {

struct Found {
    std::int16_t titleNumber;
    std::string titleText;
    std::int16_t lineNumber;
    std::size_t offset;
    std::size_t length;
    std::string line;
};

std::string packAll(const std::vector<Found>& hits) {
    std::string packed;
    for (const Found& found : hits) {
        SearchHitView view;
        view.titleNumber = found.titleNumber;
        view.titleText = found.titleText;
        view.lineNumber = found.lineNumber;
        view.offset = found.offset;
        view.length = found.length;
        view.lineBytes = found.line;
        HitBatch::pack(view, packed);
    }
    return packed;
}

void expectHit(const HitBatch& batch, std::size_t index, const Found& want) {
    const SearchHitView hit = batch.at(index);
    EXPECT_EQ(hit.titleNumber, want.titleNumber) << index;
    EXPECT_EQ(hit.titleText, want.titleText) << index;
    EXPECT_EQ(hit.lineNumber, want.lineNumber) << index;
    EXPECT_EQ(hit.offset, want.offset) << index;
    EXPECT_EQ(hit.length, want.length) << index;
    EXPECT_EQ(hit.lineBytes, want.line) << index;
}

const std::string LongestLine(255, '\x82');

// Before the first title, two hits of one title, a title of an empty text, a title again
// after another, a longest line with its match at the end, a line of no byte.
const std::vector<Found> Hits = {
    {0, "", 2, 0, 6, "needle in hay"},
    {1, "\x83\x5e\x83\x43\x83\x67\x83\x8b", 5, 3, 2,
     "ab\x82\xa0"
     "cd"}, // タイトル
    {1, "\x83\x5e\x83\x43\x83\x67\x83\x8b", 6, 0, 1, "x"},
    {2, "", 9, 1, 1, " y"},
    {3, "TITLE 3", 10, 0, 3, "abc"},
    {2, "", 11, 0, 1, "z"},
    {799, "LAST", 11999, 253, 2, LongestLine},
    {799, "LAST", 11999, 0, 0, ""},
};

TEST(HitBatch, GivesBackEveryHitAsPacked) {
    const std::string packed = packAll(Hits);
    const HitBatch batch("/logs/A.LOG", 7, packed, Hits.size());
    ASSERT_EQ(batch.size(), Hits.size());
    EXPECT_EQ(batch.matchingLines(), Hits.size());
    EXPECT_EQ(batch.path(), "/logs/A.LOG");
    for (std::size_t index = 0; index < Hits.size(); ++index) {
        expectHit(batch, index, Hits[index]);
        EXPECT_EQ(batch.at(index).path, "/logs/A.LOG");
        EXPECT_EQ(batch.at(index).fileIndex, 7u);
    }
    // A title's text is written once for the hits that follow in it: the second hit of a
    // title adds less than it would alone, by its title's text (and the packing's header).
    const std::size_t alone = packAll({Hits[2]}).size();
    EXPECT_EQ(packAll({Hits[1], Hits[2]}).size(),
              packAll({Hits[1]}).size() + alone - Hits[2].titleText.size() - 2);
}

TEST(HitBatch, ACutBatchKeepsTheFirstHitsAndCountsEveryLine) {
    const std::string packed = packAll(Hits);
    for (const std::size_t limit :
         {std::size_t{0}, std::size_t{1}, std::size_t{3}, Hits.size(), Hits.size() + 5}) {
        const HitBatch batch("B.LOG", 0, packed, 40, limit);
        ASSERT_EQ(batch.size(), std::min(limit, Hits.size())) << limit;
        EXPECT_EQ(batch.matchingLines(), 40u) << limit;
        for (std::size_t index = 0; index < batch.size(); ++index)
            expectHit(batch, index, Hits[index]);
    }
    const HitBatch whole("B.LOG", 0, packed, Hits.size());
    const HitBatch first = whole.first(2);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first.matchingLines(), Hits.size());
    expectHit(first, 1, Hits[1]);
    EXPECT_EQ(whole.first(100).size(), Hits.size());
    EXPECT_TRUE(HitBatch().empty());
    EXPECT_TRUE(HitBatch("C.LOG", 0, {}, 0).empty());
}

} // namespace
} // namespace kesto
