// Cubes that are not 150 mm, converted to the 150 mm cube before the
// three-cube rule.

#include "cube_group.h"
#include "specimen_size.h"

#include <gtest/gtest.h>

namespace st = quorvane::statistics;

namespace {

TEST(SpecimenSize, FactorsByStandardBelowC60AndTypedFromC60)
{
    struct Case {
        int size;
        double grade;
        std::optional<double> typed;
        double factor;   // expected when ok
        bool ok;
    };
    const Case cases[] = {
        {150, 30, std::nullopt, 1.00, true},
        {100, 30, std::nullopt, 0.95, true},
        {200, 55, std::nullopt, 1.05, true},
        {100, 30, 0.95, 0, false},          // below C60 the standard's factor, not a typed one
        {150, 60, std::nullopt, 1.00, true},
        {100, 60, std::nullopt, 0, false},  // from C60 the lab's factor is needed
        {100, 80, 0.92, 0.92, true},
        {100, 80, 0.79, 0, false},
        {100, 80, 1.20, 1.20, true},
        {120, 30, std::nullopt, 0, false},
    };
    for (const Case& c : cases) {
        const st::SizeFactor f = st::specimenSizeFactor(c.size, c.grade, c.typed);
        EXPECT_EQ(f.ok(), c.ok) << c.size << " mm C" << c.grade << " " << f.error;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(f.factor, c.factor) << c.size << " mm C" << c.grade;
        }
    }
}

// Three 100 mm cubes 36.1, 35.8, 37.0 at C30: × 0.95 each gives 34.295,
// 34.01, 35.15, all within 15 % of the middle 34.295; mean 103.455 / 3 =
// 34.485 → 34.5 MPa. Unconverted the group would be 36.3 MPa.
TEST(SpecimenSize, ConvertsEachSpecimenBeforeTheThreeCubeRule)
{
    const st::SizeFactor f = st::specimenSizeFactor(100, 30, std::nullopt);
    const double a = st::convertedStrength(36.1, f.factor);
    EXPECT_DOUBLE_EQ(a, 34.295);
    const st::CubeGroupResult group = st::evaluateCubeGroup(
        {a, st::convertedStrength(35.8, f.factor), st::convertedStrength(37.0, f.factor)});
    EXPECT_EQ(group.rule, st::CubeRule::Mean);
    EXPECT_DOUBLE_EQ(group.value, 34.5);
    EXPECT_EQ(st::sizeFactorNote(100, f),
              "试件尺寸 100 mm，各试件强度乘以尺寸换算系数 0.95 换算为 150 mm 立方体强度（GB/T 50107-2010 第 4.3.2 条）");
    EXPECT_EQ(st::sizeFactorNote(150, st::specimenSizeFactor(150, 30, std::nullopt)), "");
}

} // namespace
