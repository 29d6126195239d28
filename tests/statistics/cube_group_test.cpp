/*
 * Tests evaluateCubeGroup. It sorts three cube strengths and measures the largest and smallest
 * against 15 % of the middle one. From that it takes the mean, the middle value or no result,
 * rounded to 0.1 half to even. It also tests the out-of-range explanation, the rule names and ids,
 * and the (0, 200] range of isPlausibleStrength.
 */
#include "cube_group.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorvane::statistics;

namespace {

TEST(CubeGroup, GivesTheMeanTheMiddleOrNoResult)
{
    struct Case {
        std::array<double, 3> cubes;
        CubeRule rule;
        double value;
        const char* why;
    };
    // Several cases sit exactly on the 15 % limit. A difference equal to the limit counts as
    // within it, even where the binary subtraction lands just above.
    const Case cases[] = {
        // (35.2 + 36.1 + 34.8) / 3 = 35.3667 -> 35.4
        {{35.2, 36.1, 34.8}, CubeRule::Mean, 35.4, "plain mean"},
        // middle 40.0, 15 % = 6.0; 46.0 - 40.0 = 6.0 is not more than 15 %: (124.0) / 3 = 41.33 -> 41.3
        {{40.0, 46.0, 38.0}, CubeRule::Mean, 41.3, "largest exactly 15 % above"},
        {{40.0, 46.1, 38.0}, CubeRule::Middle, 40.0, "largest 6.1 above"},
        // 40.0 - 34.0 = 6.0 = 15 %: (34 + 40 + 41) / 3 = 38.33 -> 38.3
        {{40.0, 34.0, 41.0}, CubeRule::Mean, 38.3, "smallest exactly 15 % below"},
        {{40.0, 33.9, 41.0}, CubeRule::Middle, 40.0, "smallest 6.1 below"},
        {{40.0, 47.0, 33.0}, CubeRule::Invalid, 0, "both 7.0 away"},
        // 0.15 x 41.3 = 6.195 both ways. In binary 47.495 - 41.3 and 41.3 - 35.105
        // both come out above 0.15 x 41.3, which would make the group invalid.
        {{41.3, 47.495, 35.105}, CubeRule::Mean, 41.3, "exactly 15 % both ways"},
        // 0.15 x 33.3 = 4.995 = 38.295 - 33.3; mean 104.595 / 3 = 34.865 -> 34.9
        {{33.3, 38.295, 33.0}, CubeRule::Mean, 34.9, "exactly 15 % above, binary noise upwards"},
        // Halves to even on the decimal form: 30.05 -> 30.0, 30.15 -> 30.2
        {{30.05, 30.05, 30.05}, CubeRule::Mean, 30.0, "half to even, down"},
        {{30.15, 30.15, 30.15}, CubeRule::Mean, 30.2, "half to even, up"},
        // The middle one is rounded too: 35.25 -> 35.2
        {{35.25, 50.0, 35.0}, CubeRule::Middle, 35.2, "middle rounded to 0.1"},
    };
    for (const Case& c : cases) {
        const CubeGroupResult result = evaluateCubeGroup(c.cubes);
        EXPECT_EQ(result.rule, c.rule) << c.why;
        // Exact equality is intended: the result value is already rounded to 0.1, so it must match
        // the decimal literal. Invalid cases expect 0.
        EXPECT_EQ(result.value, c.value) << c.why;
        // valid() is true exactly when the rule is not Invalid.
        EXPECT_EQ(result.valid(), c.rule != CubeRule::Invalid) << c.why;
    }
}

TEST(CubeGroup, OrderOfTheCubesDoesNotMatter)
{
    const std::array<std::array<double, 3>, 6> orders = {{
        {38.0, 40.0, 46.1}, {38.0, 46.1, 40.0}, {40.0, 38.0, 46.1},
        {40.0, 46.1, 38.0}, {46.1, 38.0, 40.0}, {46.1, 40.0, 38.0},
    }};
    for (const auto& cubes : orders) {
        const CubeGroupResult result = evaluateCubeGroup(cubes);
        EXPECT_EQ(result.rule, CubeRule::Middle);
        EXPECT_EQ(result.value, 40.0);
        EXPECT_EQ(result.sorted, (std::array<double, 3>{38.0, 40.0, 46.1}));
        EXPECT_EQ(result.highDifference, 6.1);
        EXPECT_EQ(result.lowDifference, 2.0);
        EXPECT_EQ(result.limit, 6.0);
    }
}

// Largest-off and smallest-off groups both take the middle value, but each names its own side in
// the explanation.
TEST(CubeGroup, ExplainsWhichRuleApplied)
{
    EXPECT_EQ(evaluateCubeGroup({35.2, 36.1, 34.8}).explanation, "取三块试件强度的平均值");
    EXPECT_EQ(evaluateCubeGroup({40.0, 46.1, 38.0}).explanation, "最大值与中间值之差超过中间值的15%，取中间值");
    EXPECT_EQ(evaluateCubeGroup({40.0, 33.9, 41.0}).explanation, "最小值与中间值之差超过中间值的15%，取中间值");
    EXPECT_EQ(evaluateCubeGroup({40.0, 47.0, 33.0}).explanation,
              "最大值和最小值与中间值之差均超过中间值的15%，该组试验结果无效");
    EXPECT_STREQ(cubeRuleName(CubeRule::Middle), "中间值");
    EXPECT_STREQ(cubeRuleId(CubeRule::Middle), "middle");
}

// Infinity, NaN and finite extremes such as ±1e308 all give an invalid group with the out-of-range
// explanation, not one of the 15 % explanations.
TEST(CubeGroup, ValuesWithoutADecimalFormMakeTheGroupInvalid)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const std::array<double, 3>& cubes : {std::array<double, 3>{30, inf, 31}, {30, std::nan(""), 31},
                                               {-1e308, 1e308, 30}}) {
        const CubeGroupResult result = evaluateCubeGroup(cubes);
        EXPECT_FALSE(result.valid());
        EXPECT_EQ(result.explanation, "试件强度超出计算范围，该组试验结果无效");
    }
}

// Both bounds are tested. Zero is rejected, 200 is accepted, and just above 200 is rejected, as
// are infinity and NaN.
TEST(CubeGroup, PlausibleStrengthsAreAboveZeroUpTo200)
{
    EXPECT_TRUE(isPlausibleStrength(0.01));
    EXPECT_TRUE(isPlausibleStrength(200));
    EXPECT_FALSE(isPlausibleStrength(0));
    EXPECT_FALSE(isPlausibleStrength(-5));
    EXPECT_FALSE(isPlausibleStrength(200.01));
    EXPECT_FALSE(isPlausibleStrength(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(isPlausibleStrength(std::nan("")));
}

} // namespace
