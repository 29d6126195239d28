/*
 * Applies the three-cube rule: sorts the cubes, compares the two gaps to the middle cube against
 * 15 % of it on their comparableDecimal forms, and picks the mean, the middle cube or no result.
 * The name and id functions map each outcome to fixed text.
 */
#include "cube_group.h"

#include "number_text.h"


#include <algorithm>
#include <cmath>

namespace quorvane::statistics {

double comparableDecimal(double value)
{
    // Binary noise (about 1e-14 at concrete strengths) goes; every digit a
    // testing machine reports stays.
    return numtext::roundHalfEven(value, 9);
}

bool isPlausibleStrength(double value)
{
    return std::isfinite(value) && value > 0 && value <= kMaxStrength;
}

CubeGroupResult evaluateCubeGroup(const std::array<double, 3>& cubes)
{
    CubeGroupResult result;
    result.sorted = cubes;
    // Finite values this large have no decimal form to compare.
    if (!std::all_of(cubes.begin(), cubes.end(), [](double c) { return std::isfinite(c) && std::abs(c) < 1e15; })) {
        result.rule = CubeRule::Invalid;
        result.explanation = "试件强度超出计算范围，该组试验结果无效";
        return result;
    }
    std::sort(result.sorted.begin(), result.sorted.end());
    const double low = result.sorted[0];
    const double middle = result.sorted[1];
    const double high = result.sorted[2];
    result.lowDifference = comparableDecimal(middle - low);
    result.highDifference = comparableDecimal(high - middle);
    result.limit = comparableDecimal(0.15 * middle);

    // Example: 30.0, 35.0 and 41.0 give differences 5.0 and 6.0 against a limit of 5.25, so only
    // the high side is out and the middle 35.0 is used.
    const bool lowOut = result.lowDifference > result.limit;
    const bool highOut = result.highDifference > result.limit;
    if (lowOut && highOut) {
        result.rule = CubeRule::Invalid;
        result.explanation = "最大值和最小值与中间值之差均超过中间值的15%，该组试验结果无效";
        return result;
    }
    if (lowOut || highOut) {
        result.rule = CubeRule::Middle;
        result.value = numtext::roundHalfEven(middle, 1);
        result.explanation = highOut ? "最大值与中间值之差超过中间值的15%，取中间值"
                                     : "最小值与中间值之差超过中间值的15%，取中间值";
        return result;
    }
    result.rule = CubeRule::Mean;
    // Example: 30.0, 31.0 and 32.1 average 31.0333… and round to 31.0.
    result.value = numtext::roundHalfEven((low + middle + high) / 3, 1);
    result.explanation = "取三块试件强度的平均值";
    return result;
}

const char* cubeRuleName(CubeRule rule)
{
    switch (rule) {
    case CubeRule::Mean:
        return "平均值";
    case CubeRule::Middle:
        return "中间值";
    case CubeRule::Invalid:
        return "无效";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

const char* cubeRuleId(CubeRule rule)
{
    switch (rule) {
    case CubeRule::Mean:
        return "mean";
    case CubeRule::Middle:
        return "middle";
    case CubeRule::Invalid:
        return "invalid";
    }
    return "";
}

} // namespace quorvane::statistics
