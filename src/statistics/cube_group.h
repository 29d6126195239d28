#pragma once
// A group's compressive strength from its three cubes (GB/T 50081).
//
// The group value is the mean of the three cube strengths. When the largest
// or the smallest differs from the middle one by more than 15 % of the middle
// one, both extremes are set aside and the middle one is the group value.
// When both differ by more than that, the group has no valid result.
//
// How the rule is applied here:
// - The comparison uses the raw differences (largest − middle, middle −
//   smallest) against 0.15 × middle, each as comparableDecimal() gives it,
//   so binary noise cannot tip a case either way. A difference
//   of exactly 15 % is not "more than 15 %": the mean stands.
// - The group value (mean or middle) is rounded to 0.1 MPa, halves to even
//   (GB/T 8170) on the 15-digit decimal form: 30.05 → 30.0, 30.15 → 30.2.
// - The cubes may come in any order.
//
// This rule knows nothing of plausible ranges; isPlausibleStrength() below is
// the one bound that callers check entered strengths against.

#include <array>
#include <string>

namespace quorvane::statistics {

// A computed value as the decimal it stands for: rounded to 1e-9 MPa on its
// 15-digit decimal form. What comparisons of computed strengths work on, so
// that 47.495 − 41.3 equals 0.15 × 41.3 as it does on paper.
double comparableDecimal(double value);

// Strengths above this are refused as entry mistakes (MPa). No concrete cube
// comes near it; typing 350 for 35.0 does.
inline constexpr double kMaxStrength = 200;

// Whether a strength (MPa) lies in (0, kMaxStrength] and is finite.
bool isPlausibleStrength(double value);

enum class CubeRule {
    Mean,     // the mean of the three cubes
    Middle,   // one extreme differs by more than 15 %: the middle cube
    Invalid,  // both extremes differ by more than 15 %: no result
};

struct CubeGroupResult {
    CubeRule rule = CubeRule::Mean;
    // The group strength, MPa, to 0.1; 0 for an invalid group.
    double value = 0;
    // The cubes from smallest to largest.
    std::array<double, 3> sorted{};
    // middle − smallest, largest − middle and 0.15 × middle, each on its
    // 15-digit decimal form (what the rule compared).
    double lowDifference = 0;
    double highDifference = 0;
    double limit = 0;
    // What the rule did, in Chinese, e.g. "取三块试件强度的平均值" or
    // "最大值与中间值之差超过中间值的15%，取中间值". For an invalid group this
    // is the reason it is invalid.
    std::string explanation;

    bool valid() const { return rule != CubeRule::Invalid; }
};

// Applies the rule to three cube strengths (MPa). Never throws: a cube that is
// not finite, or 1E+15 or more in size, makes the group invalid with its reason.
CubeGroupResult evaluateCubeGroup(const std::array<double, 3>& cubes);

// Short names of the rules for tables: "平均值", "中间值", "无效"; and ids
// for machine-readable output: "mean", "middle", "invalid".
const char* cubeRuleName(CubeRule rule);
const char* cubeRuleId(CubeRule rule);

} // namespace quorvane::statistics
