// Adjustment of the trial mixes and the density correction: the strength line
// against B/W worked by hand, the three-cube rule for a group, W/B* rounded
// down and capped by the class, extrapolation, the adjusted mix, the density
// estimate, the 2 % edge, δ, and the refusals.

#include "adjustment.h"
#include "design_report.h"
#include "design_test_support.h"
#include "trial_mix.h"

#include <gtest/gtest.h>

namespace quorvane::design {
namespace {

using test::designed;

// Design (b) of the design tests (test::designB): fcu,0 = 38.2, class 二a (max W/B 0.55),
// water 178, fly ash and slag 20 % each, admixture 1.8 %; trial mixes W/B 0.46, 0.51,
// 0.56 with βs 40, 41, 42 %.
DesignInput designB(std::array<double, 3> strengths)
{
    DesignInput in = test::designB();
    in.trial = TrialInput{};
    for (std::size_t i = 0; i < 3; ++i)
        in.trial->results[i].strength = strengths[i];
    return in;
}

AdjustmentOutcome adjusted(const DesignInput& in)
{
    const DesignResult r = designed(in);
    const TrialOutcome t = trialMixes(r);
    EXPECT_TRUE(t.ok());
    if (!t.ok())
        return {};
    return adjustMix(r, *t.sheet);
}

const Step* stepOf(const Adjustment& a, std::string_view id)
{
    for (const Step& s : a.steps)
        if (s.id == id)
            return &s;
    return nullptr;
}

// Worked by hand, strengths 45.6, 40.2, 35.1 MPa at W/B 0.46, 0.51, 0.56:
//   B/W   1/0.46 = 2.1739 -> 2.174; 1/0.51 = 1.9608 -> 1.961; 1/0.56 = 1.7857 -> 1.786
//   mean  x̄ = 5.921 / 3 = 1.973667; ȳ = 120.9 / 3 = 40.3
//   Sxx   0.200333² + 0.012667² + 0.187667² = 0.040133 + 0.000160 + 0.035219 = 0.075513
//   Sxy   0.200333 × 5.3 + (−0.012667) × (−0.1) + (−0.187667) × (−5.2) = 2.0389
//   Syy   5.3² + 0.1² + 5.2² = 55.14
//   b     2.0389 / 0.075513 = 27.0008 -> 27.00
//   a     40.3 − 27.00 × 1.973667 = −12.989 -> −12.99
//   r²    2.0389² / (0.075513 × 55.14) = 0.99840 -> 0.9984
//   B/W*  (38.2 + 12.99) / 27.00 = 1.895926 -> up to 1.896
//   W/B*  1 / 1.896 = 0.52743 -> down to 0.52; class 二a allows 0.55: 0.52 stands
//   mb    178 / 0.52 = 342.3 -> 342 ≥ 300 (二a, reinforced); mf = mk = 68.4 -> 68;
//         mc = 342 − 136 = 206; ma = 342 × 1.8 % = 6.156 -> 6.16
//   βs    between 0.51 (41 %) and 0.56 (42 %) at 0.52: 41 + 0.2 = 41.2 -> 41 %
//   ms+mg 2400 − 206 − 68 − 68 − 178 = 1880; ms = 1880 × 41 % = 770.8 -> 771; mg = 1109
//   ρc,c  206 + 68 + 68 + 771 + 1109 + 178 = 2400
//   ρc,t  measured 2350: |2350 − 2400| = 50 > 2 % × 2400 = 48: corrected,
//         δ = 2350 / 2400 = 0.9792 -> 0.98
//   lab   206 × 0.98 = 201.88 -> 202; 68 × 0.98 = 66.64 -> 67 (twice);
//         771 × 0.98 = 755.58 -> 756; 1109 × 0.98 = 1086.82 -> 1087;
//         178 × 0.98 = 174.44 -> 174; 6.16 × 0.98 = 6.0368 -> 6.04
TEST(Adjustment, WorkedByHand)
{
    DesignInput in = designB({45.6, 40.2, 35.1});
    in.trial->adjustedDensity = 2350;
    const AdjustmentOutcome out = adjusted(in);
    ASSERT_TRUE(out.ok()) << out.errors[0].message;
    const Adjustment& a = *out.adjustment;
    EXPECT_DOUBLE_EQ(a.points[0].bw, 2.174);
    EXPECT_DOUBLE_EQ(a.points[1].bw, 1.961);
    EXPECT_DOUBLE_EQ(a.points[2].bw, 1.786);
    EXPECT_DOUBLE_EQ(a.line.b, 27.00);
    EXPECT_DOUBLE_EQ(a.line.a, -12.99);
    EXPECT_DOUBLE_EQ(a.line.r2, 0.9984);
    EXPECT_DOUBLE_EQ(a.bw, 1.896);
    EXPECT_DOUBLE_EQ(a.wbLine, 0.52);
    EXPECT_DOUBLE_EQ(a.wb, 0.52);
    EXPECT_FALSE(a.classGoverns);
    EXPECT_FALSE(a.extrapolated);
    EXPECT_DOUBLE_EQ(a.binder, 342);
    EXPECT_FALSE(a.binderRaised);
    EXPECT_DOUBLE_EQ(a.sandRatio, 41);
    EXPECT_DOUBLE_EQ(a.adjusted.cement, 206);
    EXPECT_DOUBLE_EQ(a.adjusted.flyAsh, 68);
    EXPECT_DOUBLE_EQ(a.adjusted.slag, 68);
    EXPECT_DOUBLE_EQ(a.adjusted.sand, 771);
    EXPECT_DOUBLE_EQ(a.adjusted.stone, 1109);
    EXPECT_DOUBLE_EQ(a.adjusted.water, 178);
    EXPECT_DOUBLE_EQ(a.adjusted.admixture, 6.16);
    EXPECT_DOUBLE_EQ(a.density.calculated, 2400);
    EXPECT_FALSE(a.density.estimated);
    EXPECT_DOUBLE_EQ(a.density.delta, 0.98);
    EXPECT_TRUE(a.density.corrected);
    const Masses& lab = a.density.lab;
    EXPECT_DOUBLE_EQ(lab.cement, 202);
    EXPECT_DOUBLE_EQ(lab.flyAsh, 67);
    EXPECT_DOUBLE_EQ(lab.slag, 67);
    EXPECT_DOUBLE_EQ(lab.sand, 756);
    EXPECT_DOUBLE_EQ(lab.stone, 1087);
    EXPECT_DOUBLE_EQ(lab.water, 174);
    EXPECT_DOUBLE_EQ(lab.admixture, 6.04);

    const Step* line = stepOf(a, "strength_line");
    ASSERT_NE(line, nullptr);
    // One "fcu =" and one kind of minus in the report line.
    EXPECT_EQ(line->valueText, "−12.99 + 27.00·(B/W)，r² = 0.9984");
    EXPECT_EQ(stepLine(*line), "强度与胶水比的关系（最小二乘法）：各组 (B/W, fcu)：(2.174, 45.6)、(1.961, 40.2)、(1.786, 35.1)，"
                               "fcu = a + b·(B/W) = −12.99 + 27.00·(B/W)，r² = 0.9984（JGJ 55-2011 第 6.2.1 条）");
    const Step* bw = stepOf(a, "bw");
    ASSERT_NE(bw, nullptr);
    EXPECT_EQ(bw->formula, "B/W* = (fcu,0 − a) / b = (38.2 − (−12.99)) / 27.00");
    // The reminders of the chloride and durability tests.
    ASSERT_GE(a.notes.size(), 2u);
    EXPECT_NE(a.notes[a.notes.size() - 2].find("6.2.4"), std::string::npos);
    EXPECT_NE(a.notes.back().find("6.2.5"), std::string::npos);
}

// A group given as three cubes takes the three-cube rule: 38.0, 45.6, 46.5 has
// 45.6 − 38.0 = 7.6 > 0.15 × 45.6 = 6.84, so the middle one, 45.6; 39.0, 40.2,
// 41.4 stays at the mean 40.2. The line is then the one worked above.
TEST(Adjustment, ThreeCubesGiveTheGroupStrength)
{
    DesignInput in = designB({45.6, 40.2, 35.1});
    in.trial->results[0].strength.reset();
    in.trial->results[0].cubes = std::array<double, 3>{46.5, 38.0, 45.6};
    in.trial->results[1].strength.reset();
    in.trial->results[1].cubes = std::array<double, 3>{39.0, 40.2, 41.4};
    const AdjustmentOutcome out = adjusted(in);
    ASSERT_TRUE(out.ok());
    const Adjustment& a = *out.adjustment;
    ASSERT_TRUE(a.points[0].cubes);
    EXPECT_EQ(a.points[0].cubes->rule, statistics::CubeRule::Middle);
    EXPECT_DOUBLE_EQ(*a.points[0].strength, 45.6);
    EXPECT_EQ(a.points[1].cubes->rule, statistics::CubeRule::Mean);
    EXPECT_DOUBLE_EQ(*a.points[1].strength, 40.2);
    EXPECT_DOUBLE_EQ(a.wb, 0.52);
}

// Strengths 10 MPa higher (55.6, 50.2, 45.1): b stays 27.00, a = −2.99;
// B/W* = (38.2 + 2.99) / 27.00 = 1.52556 -> 1.526; 1 / 1.526 = 0.6553 -> 0.65, above
// the class's 0.55, which governs. 0.55 lies within 0.46-0.56: no extrapolation.
// Strengths 10 MPa lower (35.6, 30.2, 25.1): a = −22.99; B/W* = 61.19 / 27.00 =
// 2.26630 -> 2.267; 1 / 2.267 = 0.44111 -> 0.44, below 0.46: extrapolated, and the
// sand ratio is the nearest end's, 40 %.
// The size of the cubes: each specimen times the factor before the three-cube rule.
//   200 mm below C60, factor 1.05: cubes 40.0, 41.0, 42.0 -> 42.0, 43.05, 44.1, mean 43.05 -> 43.0
//   (half to even on the 0.1), groups 40.2 × 1.05 = 42.21 -> 42.2 and 35.1 × 1.05 = 36.855 -> 36.9.
//   C60 with 100 mm cubes: the factor must come from the lab; typed 0.97 it is used and named so.
TEST(Adjustment, SpecimenSizeFactor)
{
    DesignInput in = designB({0, 40.2, 35.1});
    in.trial->results[0].strength.reset();
    in.trial->results[0].cubes = std::array<double, 3>{40.0, 41.0, 42.0};
    in.trial->specimenMm = 200;
    AdjustmentOutcome out = adjusted(in);
    ASSERT_TRUE(out.ok()) << out.errors[0].message;
    const Adjustment& a = *out.adjustment;
    EXPECT_DOUBLE_EQ(a.sizeFactor, 1.05);
    EXPECT_DOUBLE_EQ(*a.points[0].strength, 43.0);
    EXPECT_DOUBLE_EQ(a.points[0].cubes->sorted[1], 43.05);
    EXPECT_DOUBLE_EQ(*a.points[1].strength, 42.2);
    EXPECT_DOUBLE_EQ(*a.points[1].measuredStrength, 40.2);
    EXPECT_DOUBLE_EQ(*a.points[2].strength, 36.9);
    EXPECT_EQ(a.notes.front(), "试件尺寸 200 mm，各试件强度乘以尺寸换算系数 1.05 换算为 150 mm 立方体强度"
                               "（GB/T 50107-2010 第 4.3.2 条）。");

    // 150 mm cubes change nothing, and say nothing.
    in.trial->specimenMm = 150;
    out = adjusted(in);
    ASSERT_TRUE(out.ok());
    EXPECT_DOUBLE_EQ(*out.adjustment->points[0].strength, 41.0);
    EXPECT_DOUBLE_EQ(*out.adjustment->points[1].strength, 40.2);
    EXPECT_EQ(out.adjustment->notes.front().find("试件尺寸"), std::string::npos);

    in.grade = 60;
    in.trial->specimenMm = 100;
    out = adjusted(in);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.errors[0].field, "trial.specimen_mm");
    EXPECT_EQ(out.errors[0].message, "C60 及以上采用非标准尺寸试件时，尺寸换算系数应由试验确定，请填写尺寸换算系数。");
    in.trial->sizeFactor = 0.97;
    const DesignResult r = designed(in);
    const TrialOutcome t = trialMixes(r);
    ASSERT_TRUE(t.ok());
    out = adjustMix(r, *t.sheet);
    if (out.ok()) {
        EXPECT_TRUE(out.adjustment->sizeFactorTyped);
        EXPECT_NE(out.adjustment->notes.front().find("0.97（试验确定）"), std::string::npos);
    } else {
        // The C60 strengths of design (b) need not give a line; the factor itself was taken.
        EXPECT_NE(out.errors[0].field, "trial.size_factor");
        EXPECT_NE(out.errors[0].field, "trial.specimen_mm");
    }
}

TEST(Adjustment, ClassMaximumAndExtrapolation)
{
    AdjustmentOutcome out = adjusted(designB({55.6, 50.2, 45.1}));
    ASSERT_TRUE(out.ok());
    EXPECT_DOUBLE_EQ(out.adjustment->line.a, -2.99);
    EXPECT_DOUBLE_EQ(out.adjustment->wbLine, 0.65);
    EXPECT_DOUBLE_EQ(out.adjustment->wb, 0.55);
    EXPECT_TRUE(out.adjustment->classGoverns);
    EXPECT_FALSE(out.adjustment->extrapolated);
    EXPECT_NE(out.adjustment->notes[0].find("最大水胶比 0.55"), std::string::npos);

    out = adjusted(designB({35.6, 30.2, 25.1}));
    ASSERT_TRUE(out.ok());
    EXPECT_DOUBLE_EQ(out.adjustment->bw, 2.267);
    EXPECT_DOUBLE_EQ(out.adjustment->wb, 0.44);
    EXPECT_FALSE(out.adjustment->classGoverns);
    EXPECT_TRUE(out.adjustment->extrapolated);
    EXPECT_DOUBLE_EQ(out.adjustment->sandRatio, 40);
    EXPECT_NE(out.adjustment->notes[0].find("外推"), std::string::npos);
}

// Design (a) without a class (W/B 0.60, water 195; trials 0.55, 0.60, 0.65 with βs
// 37, 38, 39 %), strengths 45.9, 43.0, 40.5 at B/W 1.818, 1.667, 1.538:
//   x̄ = 5.023 / 3 = 1.674333, ȳ = 129.4 / 3 = 43.133333
//   Sxx = 0.143667² + 0.007333² + 0.136333² = 0.039281, Sxy = 0.757467
//   b = 19.2834 -> 19.28; a = 43.133333 − 19.28 × 1.674333 = 10.8521 -> 10.85
//   B/W* = (38.2 − 10.85) / 19.28 = 1.418568 -> 1.419; W/B* = 0.70472 -> 0.70
//   mb = 195 / 0.70 = 278.6 -> 279; no class: the minimum at W/B 0.70 (the 0.60 row,
//   reinforced) 280 -> raised to 280, W/B = 195 / 280 = 0.696 -> 0.70
//   βs at 0.70, beyond 0.65: the nearest end, 39 %; ms + mg = 2400 − 280 − 195 = 1925;
//   ms = 1925 × 39 % = 750.75 -> 751; mg = 1174
TEST(Adjustment, BinderRaisedToTheMinimum)
{
    DesignInput in;
    in.grade = 30;
    in.slump = 45;
    in.trial = TrialInput{};
    in.trial->results[0].strength = 45.9;
    in.trial->results[1].strength = 43.0;
    in.trial->results[2].strength = 40.5;
    const AdjustmentOutcome out = adjusted(in);
    ASSERT_TRUE(out.ok());
    const Adjustment& a = *out.adjustment;
    EXPECT_DOUBLE_EQ(a.line.b, 19.28);
    EXPECT_DOUBLE_EQ(a.line.a, 10.85);
    EXPECT_DOUBLE_EQ(a.bw, 1.419);
    EXPECT_DOUBLE_EQ(a.wb, 0.70);
    EXPECT_FALSE(a.classMaximum);
    EXPECT_TRUE(a.extrapolated);
    EXPECT_DOUBLE_EQ(a.binderCalculated, 279);
    EXPECT_TRUE(a.binderRaised);
    EXPECT_DOUBLE_EQ(a.binder, 280);
    EXPECT_DOUBLE_EQ(a.wbEffective, 0.70);
    EXPECT_DOUBLE_EQ(a.sandRatio, 39);
    EXPECT_DOUBLE_EQ(a.adjusted.sand, 751);
    EXPECT_DOUBLE_EQ(a.adjusted.stone, 1174);
}

// Without a measured density of the adjusted mix the trial densities give an
// estimate: 2380, 2370, 2360 at 0.46, 0.51, 0.56 read at 0.52: 2370 − 10 × 0.2 = 2368;
// |2368 − 2400| = 32 ≤ 48: the adjusted mix stands; δ = 2368 / 2400 = 0.9867 -> 0.99.
// With a density missing there is no estimate and no correction.
TEST(Adjustment, DensityEstimatedFromTheTrials)
{
    DesignInput in = designB({45.6, 40.2, 35.1});
    in.trial->results[0].density = 2380;
    in.trial->results[1].density = 2370;
    in.trial->results[2].density = 2360;
    AdjustmentOutcome out = adjusted(in);
    ASSERT_TRUE(out.ok());
    const DensityCorrection& d = out.adjustment->density;
    ASSERT_TRUE(d.measured);
    EXPECT_DOUBLE_EQ(*d.measured, 2368);
    EXPECT_TRUE(d.estimated);
    EXPECT_FALSE(d.corrected);
    EXPECT_DOUBLE_EQ(d.delta, 0.99);
    EXPECT_DOUBLE_EQ(d.lab.cement, 206);

    in.trial->results[2].density.reset();
    out = adjusted(in);
    ASSERT_TRUE(out.ok());
    EXPECT_FALSE(out.adjustment->density.measured);
    EXPECT_FALSE(out.adjustment->density.corrected);
    EXPECT_DOUBLE_EQ(out.adjustment->density.lab.sand, 771);
}

struct Refusal {
    const char* name;
    std::array<std::optional<double>, 3> strengths;
    std::optional<std::array<double, 3>> cubes;   // for the first mix
    const char* message;                          // the last message
};

class AdjustmentRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(AdjustmentRefusals, SayWhy)
{
    const Refusal& c = GetParam();
    DesignInput in = designB({0, 0, 0});
    for (std::size_t i = 0; i < 3; ++i)
        in.trial->results[i].strength = c.strengths[i];
    in.trial->results[0].cubes = c.cubes;
    const AdjustmentOutcome out = adjusted(in);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.errors.back().message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdjustmentRefusals,
    ::testing::Values(
        Refusal{"MissingStrength", {45.6, std::nullopt, 35.1}, {}, "试配 2（W/B 0.51）：尚未输入 28d 抗压强度。"},
        // 30, 40, 50: both extremes differ from 40 by 10 > 6: the group is invalid.
        Refusal{"InvalidCubes", {std::nullopt, 40.2, 35.1}, std::array<double, 3>{30, 40, 50},
                "试配 1（W/B 0.46）：三块试件强度无效，最大值和最小值与中间值之差均超过中间值的15%，该组试验结果无效。"},
        // The same strength everywhere: b = 0.
        Refusal{"FlatLine", {40, 40, 40}, {},
                "强度不随胶水比增大而提高（斜率 b = 0.00 MPa），试配结果不能用于调整水胶比，请检查强度或重新试配。"},
        // Strength falling with B/W: Sxy = 0.200333 × (−5.2) + 0.012667 × 0.1 − 0.187667 × 5.3
        // = −2.0351, b = −2.0351 / 0.075513 = −26.95.
        Refusal{"FallingLine", {35.1, 40.2, 45.6}, {},
                "强度不随胶水比增大而提高（斜率 b = -26.95 MPa），试配结果不能用于调整水胶比，请检查强度或重新试配。"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdjustmentRefusals, BothStrengthAndCubesIsRefused)
{
    DesignInput in = designB({45.6, 40.2, 35.1});
    in.trial->results[1].cubes = std::array<double, 3>{40, 40, 40};
    const AdjustmentOutcome out = adjusted(in);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.errors[0].field, "trial.results[1].cubes");
    EXPECT_EQ(out.errors[0].message, "试配 2：组强度和三块试件强度只能填一种。");
}

// A textbook mix: cement 347, water 193, sand 640, stone 1233 kg/m³, measured 2362.
//   ρc,c = 347 + 193 + 640 + 1233 = 2413
//   δ = 2362 / 2413 = 0.97887 -> 0.98
//   |2362 − 2413| = 51 > 2 % × 2413 = 48.26: every mass × 0.98:
//   347 × 0.98 = 340.06 -> 340; 193 × 0.98 = 189.14 -> 189;
//   640 × 0.98 = 627.2 -> 627; 1233 × 0.98 = 1208.34 -> 1208
struct CorrectionCase {
    const char* name;
    Masses mix;
    double measured;
    double calculated;
    double delta;
    bool corrected;
    Masses lab;
};

Masses mass(double c, double f, double k, double s, double g, double w, double a = 0)
{
    Masses m;
    m.cement = c, m.flyAsh = f, m.slag = k, m.sand = s, m.stone = g, m.water = w, m.admixture = a;
    return m;
}

class DensityCorrections : public ::testing::TestWithParam<CorrectionCase> {};

TEST_P(DensityCorrections, TwoPercentRule)
{
    const CorrectionCase& c = GetParam();
    const CorrectionOutcome out = correctTypedMix(c.mix, c.measured);
    ASSERT_TRUE(out.ok());
    const DensityCorrection& d = *out.correction;
    EXPECT_DOUBLE_EQ(d.calculated, c.calculated);
    EXPECT_DOUBLE_EQ(d.delta, c.delta);
    EXPECT_EQ(d.corrected, c.corrected);
    EXPECT_DOUBLE_EQ(d.lab.cement, c.lab.cement);
    EXPECT_DOUBLE_EQ(d.lab.flyAsh, c.lab.flyAsh);
    EXPECT_DOUBLE_EQ(d.lab.slag, c.lab.slag);
    EXPECT_DOUBLE_EQ(d.lab.sand, c.lab.sand);
    EXPECT_DOUBLE_EQ(d.lab.stone, c.lab.stone);
    EXPECT_DOUBLE_EQ(d.lab.water, c.lab.water);
    EXPECT_DOUBLE_EQ(d.lab.admixture, c.lab.admixture);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DensityCorrections,
    ::testing::Values(
        CorrectionCase{"Textbook", mass(347, 0, 0, 640, 1233, 193), 2362, 2413, 0.98, true,
                       mass(340, 0, 0, 627, 1208, 189)},
        // 2400: 2 % is 48; 2448 and 2352 differ by exactly 2 % and stand (δ 1.02, 0.98).
        CorrectionCase{"ExactlyTwoPercentAbove", mass(300, 0, 0, 700, 1200, 200), 2448, 2400, 1.02, false,
                       mass(300, 0, 0, 700, 1200, 200)},
        CorrectionCase{"ExactlyTwoPercentBelow", mass(300, 0, 0, 700, 1200, 200), 2352, 2400, 0.98, false,
                       mass(300, 0, 0, 700, 1200, 200)},
        // 2449: 49 > 48, corrected by δ = 1.0204 -> 1.02: 306, 714, 1224, 204.
        CorrectionCase{"JustOver", mass(300, 0, 0, 700, 1200, 200), 2449, 2400, 1.02, true,
                       mass(306, 0, 0, 714, 1224, 204)},
        // 2413 × 2 % = 48.26, a hair above in binary; 2413 − 48.26 = 2364.74 stands.
        CorrectionCase{"EdgeInDecimals", mass(347, 0, 0, 640, 1233, 193), 2364.74, 2413, 0.98, false,
                       mass(347, 0, 0, 640, 1233, 193)},
        // Design (b)'s mix at 2300: |2300 − 2400| = 100 > 48; δ = 0.9583 -> 0.96:
        // 209 -> 200.64 -> 201; 70 -> 67.2 -> 67; 768 -> 737.28 -> 737; 1105 -> 1060.8 -> 1061;
        // 178 -> 170.88 -> 171; admixture 6.28 -> 6.0288 -> 6.03.
        CorrectionCase{"WithAdmixtures", mass(209, 70, 70, 768, 1105, 178, 6.28), 2300, 2400, 0.96, true,
                       mass(201, 67, 67, 737, 1061, 171, 6.03)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DensityCorrections, TypedMixRefused)
{
    CorrectionOutcome out = correctTypedMix(mass(0, 0, 0, 640, 1233, 193), 2362);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.errors[0].field, "mix.cement");
    out = correctTypedMix(mass(347, 0, 0, -1, 1233, 193), 2362);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.errors[0].message, "砂用量应在 0～5000 kg/m³ 之间。");
    out = correctTypedMix(mass(347, 0, 0, 640, 1233, 193), 236.2);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.errors[0].field, "density");
}

TEST(StrengthLineFit, ExactLineAndTooFewPoints)
{
    // y = 10 + 20x through three points: b = 20, a = 10, r² = 1.
    const auto line = fitLine({{1.5, 40}, {2.0, 50}, {2.5, 60}});
    ASSERT_TRUE(line);
    EXPECT_DOUBLE_EQ(line->b, 20);
    EXPECT_DOUBLE_EQ(line->a, 10);
    EXPECT_DOUBLE_EQ(line->r2, 1);
    EXPECT_FALSE(fitLine({{2.0, 40}, {2.0, 50}}));
    EXPECT_FALSE(fitLine({{2.0, 40}}));
}

TEST(Interpolation, BetweenAndAtTheEnds)
{
    const std::vector<std::array<double, 2>> p = {{0.46, 40}, {0.51, 41}, {0.56, 42}};
    EXPECT_NEAR(interpolate(p, 0.52), 41.2, 1e-9);
    EXPECT_DOUBLE_EQ(interpolate(p, 0.40), 40);
    EXPECT_DOUBLE_EQ(interpolate(p, 0.60), 42);
    EXPECT_DOUBLE_EQ(interpolate(p, 0.51), 41);
}

} // namespace
} // namespace quorvane::design
