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
        BesideCase{"RightWhereItFits", {840, 520}, {100, 200, 580, 324}, {680, 200, 840, 520}},
        BesideCase{
            "LeftWhenOnlyThereItFits", {840, 520}, {1000, 200, 580, 324}, {160, 200, 840, 520}},
        // 670 free on either side of a centred main window: narrower, to the right.
        BesideCase{"NarrowerOnTheSideWithMoreRoom",
                   {840, 520},
                   {670, 378, 580, 324},
                   {1250, 378, 670, 520}},
        BesideCase{"NarrowerOnTheLeftWhenItHasMoreRoom",
                   {840, 520},
                   {800, 378, 580, 324},
                   {0, 378, 800, 520}},
        // Not even the narrowest fits: as near as the screen allows, covering the least.
        BesideCase{
            "AsNearAsTheScreenAllows", {840, 520}, {300, 378, 1400, 324}, {0, 378, 400, 520}},
        BesideCase{"TopKeptOnTheScreen", {840, 520}, {100, 900, 580, 150}, {680, 560, 840, 520}},
        BesideCase{
            "NoTallerThanTheScreen", {840, 1500}, {100, 200, 580, 324}, {680, 0, 840, 1080}}),
    kesto::testing::CaseName());

} // namespace
} // namespace kesto
