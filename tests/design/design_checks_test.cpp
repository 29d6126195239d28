// The checks of high-strength concrete and the material requirements listed
// with every design.

#include "design.h"
#include "design_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane::design {
namespace {

using test::designed;
using test::stateOf;

// The one-letter aliases keep each row of the case table below on a single line.
constexpr auto P = CheckState::Pass;
constexpr auto F = CheckState::Fail;

// A row gives the grade, the typed water–binder ratio, water and sand ratio, and the fly-ash
// percent, followed by the expected state of each of the four range checks. With fly ash at 0 the
// whole binder is cement, so the cement check sees the full binder.
struct HighStrengthCase {
    double grade;
    double wb;          // typed
    double water;       // typed; binder = water / wb
    double sandRatio;   // typed
    double flyAsh;
    CheckState wbState, binderState, sandState, cementState;
};

class HighStrength : public ::testing::TestWithParam<HighStrengthCase> {};

TEST_P(HighStrength, RangesHoldFromC60AndWarnOutside)
{
    const HighStrengthCase& c = GetParam();
    DesignInput in;
    in.grade = c.grade;
    in.overrides.wb = c.wb;
    in.overrides.water = c.water;
    in.overrides.sandRatio = c.sandRatio;
    in.flyAsh.percent = c.flyAsh;
    in.admixture.waterReduction = 25;   // the high-range water reducer 7.3.1 asks for
    const DesignResult r = designed(in);
    // The binder must stay at water / wb as typed. If the design raised it, the binder and cement
    // checks would judge a different amount than the row's note gives.
    ASSERT_FALSE(r.binderRaised);
    EXPECT_EQ(stateOf(r, "hs_wb"), c.wbState);
    EXPECT_EQ(stateOf(r, "hs_binder"), c.binderState);
    EXPECT_EQ(stateOf(r, "hs_sand_ratio"), c.sandState);
    EXPECT_EQ(stateOf(r, "hs_cement_max"), c.cementState);
    // A typed value outside Table 7.3.2's range fails (7.3.2: the table holds
    // without test data; a value beyond it is for trials to justify).
    const bool anyOutside = c.wbState == F || c.binderState == F || c.sandState == F || c.cementState == F;
    // The other checks of these designs must therefore not fail. Any Fail among the four has to
    // show up in anyFailed, and an all-Pass row must leave it false.
    EXPECT_EQ(r.anyFailed(), anyOutside);
}

// Worked rows at C60: 170 / 0.34 = 500 passes, 144 / 0.30 = 480 passes and 143.7 / 0.30 = 479
// fails, so the binder bounds are inclusive. Sand ratios 35 and 42 pass while 34 and 43 fail. A
// cement content of 500 passes but 501 fails. With 20 % fly ash, the 486 binder gives 486 × 0.8 ≈
// 389 cement.
INSTANTIATE_TEST_SUITE_P(Cases, HighStrength, ::testing::Values(
    // C60-C79: W/B 0.28-0.34, binder 480-560
    HighStrengthCase{60, 0.34, 170, 35, 0, P, P, P, P},      // binder 500, cement 500
    HighStrengthCase{60, 0.35, 170, 42, 20, F, P, P, P},     // binder 486, cement 389
    HighStrengthCase{79, 0.28, 156.8, 34, 20, P, P, F, P},   // binder 560
    HighStrengthCase{60, 0.27, 156.8, 43, 20, F, F, F, P},   // binder 581
    HighStrengthCase{60, 0.30, 144, 38, 0, P, P, P, P},      // binder 480
    HighStrengthCase{60, 0.30, 143.7, 38, 0, P, F, P, P},    // binder 479
    HighStrengthCase{60, 0.30, 150.3, 38, 0, P, P, P, F},    // binder 501, all cement
    // C80-C99: 0.26-0.28, 520-580
    HighStrengthCase{80, 0.28, 156.8, 38, 30, P, P, P, P},   // binder 560
    HighStrengthCase{80, 0.29, 156.8, 38, 30, F, P, P, P},   // binder 541
    HighStrengthCase{95, 0.26, 153.4, 38, 30, P, F, P, P},   // binder 590
    // C100: 0.24-0.26, 550-600
    HighStrengthCase{100, 0.24, 144, 38, 30, P, P, P, P},    // binder 600
    HighStrengthCase{100, 0.27, 150, 38, 30, F, P, P, P},    // binder 555.6 -> 556
    HighStrengthCase{100, 0.26, 140.4, 38, 30, P, F, P, P}));  // binder 540

// Below C60 none of these checks may appear in the result at all. A Pass would not be enough; the
// lookup has to return null.
TEST(HighStrength, NoRangeChecksBelowC60)
{
    DesignInput in;
    in.grade = 55;
    const DesignResult r = designed(in);
    for (const char* id : {"hs_wb", "hs_binder", "hs_sand_ratio", "hs_cement_max", "hs_silica_fume_max"})
        EXPECT_EQ(r.check(id), nullptr) << id;
}

struct MaterialCase {
    Structure structure;
    Exposure exposure;
    const char* chlorideLimit;
    const char* alkaliLimit;   // nullptr: no alkali check
};

class MaterialRequirements : public ::testing::TestWithParam<MaterialCase> {};

TEST_P(MaterialRequirements, ListTheLimitsThatApply)
{
    const MaterialCase& c = GetParam();
    DesignInput in;
    in.structure = c.structure;
    in.exposure = c.exposure;
    // Grade 50 keeps the high-strength checks out, so the rows vary only structure and exposure.
    in.grade = 50;
    const DesignResult r = designed(in);
    const Check* chloride = r.check("chloride");
    ASSERT_NE(chloride, nullptr);
    EXPECT_EQ(chloride->limit, c.chlorideLimit);
    // The chloride check is a Note that lists a requirement; it is never judged Pass or Fail.
    EXPECT_EQ(chloride->state, CheckState::Note);
    const Check* alkali = r.check("alkali");
    if (c.alkaliLimit) {
        ASSERT_NE(alkali, nullptr);
        EXPECT_EQ(alkali->limit, c.alkaliLimit);
        EXPECT_EQ(alkali->state, CheckState::Note);
    } else {
        EXPECT_EQ(alkali, nullptr);
    }
}

// The limits are compared as exact text. With no exposure, a reinforced design lists its limit for
// every environment in one text. Plain concrete lists 1.00 % for each environment.
INSTANTIATE_TEST_SUITE_P(Cases, MaterialRequirements, ::testing::Values(
    MaterialCase{Structure::Reinforced, Exposure::I, "≤ 0.30 %", nullptr},
    MaterialCase{Structure::Reinforced, Exposure::IIa, "≤ 0.20 %", "≤ 3.0 kg/m³"},
    MaterialCase{Structure::Reinforced, Exposure::IIb, "≤ 0.15 %", "≤ 3.0 kg/m³"},
    MaterialCase{Structure::Reinforced, Exposure::IIIa, "≤ 0.15 %", "≤ 3.0 kg/m³"},
    MaterialCase{Structure::Reinforced, Exposure::IIIb, "≤ 0.10 %", "≤ 3.0 kg/m³"},
    MaterialCase{Structure::Prestressed, Exposure::I, "≤ 0.06 %", nullptr},
    MaterialCase{Structure::Prestressed, Exposure::None, "≤ 0.06 %", nullptr},
    MaterialCase{Structure::Reinforced, Exposure::None,
                 "干燥环境 ≤ 0.30 %；潮湿但不含氯离子的环境 ≤ 0.20 %；潮湿且含有氯离子的环境、盐渍土环境 ≤ 0.10 %；"
                 "除冰盐等侵蚀性物质的腐蚀环境 ≤ 0.06 %",
                 nullptr},
    MaterialCase{Structure::Plain, Exposure::IIa,
                 "干燥环境 ≤ 1.00 %；潮湿但不含氯离子的环境 ≤ 1.00 %；潮湿且含有氯离子的环境、盐渍土环境 ≤ 1.00 %；"
                 "除冰盐等侵蚀性物质的腐蚀环境 ≤ 1.00 %",
                 "≤ 3.0 kg/m³"}));

TEST(Checks, KeepTheirOrderAndIds)
{
    DesignInput in;
    // Grade 60 brings in the high-strength checks and exposure IIa brings in the alkali check, so
    // all 19 ids appear.
    in.grade = 60;
    in.exposure = Exposure::IIa;
    const DesignResult r = designed(in);
    std::vector<std::string> ids;
    for (const Check& c : r.checks)
        ids.push_back(c.id);
    // The ids are compared in order, so adding, renaming or moving a check means updating this
    // list.
    EXPECT_EQ(ids, (std::vector<std::string>{"max_wb", "min_grade", "min_binder", "fly_ash_max", "slag_max",
                                             "composite_max", "water_table_range", "influence_by_test", "hs_wb",
                                             "hs_binder", "hs_sand_ratio", "hs_cement_max", "hs_silica_fume_max",
                                             "hs_mineral_total", "hs_max_size", "hs_water_reducer", "hs_sand",
                                             "chloride", "alkali"}));
}

} // namespace
} // namespace quorvane::design
