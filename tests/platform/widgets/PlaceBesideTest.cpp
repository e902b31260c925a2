// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PlaceBeside.h"

#include "CaseName.h"

#include <gtest/gtest.h>

namespace kesto {
namespace {

struct BesideCase {
    const char* name;
    QSize frame;
    QRect other;
    QRect expected;
};

const QRect Screen(0, 0, 1920, 1080);
const QSize Minimum(400, 300);

class PlacedBeside : public ::testing::TestWithParam<BesideCase> {};

TEST_P(PlacedBeside, GoesBesideTheOtherWindowNotOverIt) {
    const BesideCase& c = GetParam();
    EXPECT_EQ(placedBeside(c.frame, Minimum, c.other, Screen), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PlacedBeside,
    ::testing::Values(
        BesideCase{"RightWhereItFits", {840, 520}, {100, 200, 580, 324}, {688, 200, 840, 520}},
        BesideCase{
            "LeftWhenOnlyThereItFits", {840, 520}, {1000, 200, 580, 324}, {152, 200, 840, 520}},
        // 670 free on either side of a centred main window (662 past the gap): narrower, to the
        // right.
        BesideCase{"NarrowerOnTheSideWithMoreRoom",
                   {840, 520},
                   {670, 378, 580, 324},
                   {1258, 378, 662, 520}},
        BesideCase{"NarrowerOnTheLeftWhenItHasMoreRoom",
                   {840, 520},
                   {800, 378, 580, 324},
                   {0, 378, 792, 520}},
        // Not even the narrowest fits on either side: below, lower, where that leaves it clear.
        BesideCase{
            "BelowWhenNeitherSideHasRoom", {840, 520}, {300, 378, 1400, 324}, {300, 710, 840, 370}},
        BesideCase{
            "AboveWhenOnlyThereItFits", {840, 520}, {300, 700, 1400, 324}, {300, 172, 840, 520}},
        // Nowhere clear of it: the least covered of the four places (here on the left, over
        // 200 x 520 of it; on the right it would cover 280 x 520, below 840 x 220, above
        // 840 x 150).
        BesideCase{"CoveringTheLeastWhereNothingIsClear",
                   {840, 520},
                   {200, 150, 1600, 850},
                   {0, 150, 400, 520}},
        BesideCase{"TopKeptOnTheScreen", {840, 520}, {100, 900, 580, 150}, {688, 560, 840, 520}},
        BesideCase{
            "NoTallerThanTheScreen", {840, 1500}, {100, 200, 580, 324}, {688, 0, 840, 1080}}),
    kesto::testing::CaseName());

// The help window beside a main window centred on a 1280 x 1024 screen: 350 free on either
// side (342 past the gap), which its wrapped text reads at, rather than over the main window at a
// wider size.
TEST(PlacedBesideTheMainWindow, NarrowerBesideRatherThanOverIt) {
    const QRect mainWindow(350, 350, 580, 324);
    EXPECT_EQ(placedBeside({840, 520}, {320, 240}, mainWindow, {0, 0, 1280, 1024}),
              QRect(938, 350, 342, 520));
}

} // namespace
} // namespace kesto
