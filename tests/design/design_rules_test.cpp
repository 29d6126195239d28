// The design rules one by one, as tables of cases worked by hand. Each case
// notes its arithmetic; halves round to the even digit on the 15-digit form.

#include "design.h"
#include "design_test_support.h"
#include "number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quorvane::design {
namespace {

using test::designed;
using test::stateOf;
using test::stepFormula;

// ---- Rules 1 and 2: sigma and the target strength ----------------------------

struct SigmaCase {
    // The design strength grade fcu,k, in MPa.
    double grade;
    // A typed standard deviation from records. Empty means sigma is read from the table.
    std::optional<double> records;
    double sigma;   // 0: not used (from C60)
    double fcu0;
};

class SigmaAndTarget : public ::testing::TestWithParam<SigmaCase> {};

// fcu,0 is computed as grade + 1.645σ, rounded to 0.1 half-even. The "sigma" step exists only when
// σ is used, which is below C60.
TEST_P(SigmaAndTarget, FollowTheTableOrTheRecordsWithTheirFloors)
{
    const SigmaCase& c = GetParam();
    DesignInput in;
    in.grade = c.grade;
    in.sigma = c.records;
    const DesignResult r = designed(in);
    EXPECT_EQ(r.sigma, c.sigma);
    EXPECT_EQ(r.fcu0, c.fcu0);
    // From C60 there is no sigma step at all, and the case's sigma is 0.
    EXPECT_EQ(r.step("sigma") != nullptr, c.sigma != 0);
}

// A typed record only ever raises σ to its floor, never lowers it. For example, 2.99 at C30
// becomes 3.0, and 3.0 at C55 becomes 4.0. A typed 3.0 at C60 is ignored entirely.
INSTANTIATE_TEST_SUITE_P(Cases, SigmaAndTarget, ::testing::Values(
    // table: ≤ C20 4.0, above C20 up to C45 5.0, above C45 6.0 (up to C55, and C56-C59)
    SigmaCase{15, {}, 4.0, 21.6},     // 15 + 6.58 = 21.58
    SigmaCase{20, {}, 4.0, 26.6},     // 20 + 6.58
    SigmaCase{21, {}, 5.0, 29.2},     // 21 + 8.225 = 29.225
    SigmaCase{25, {}, 5.0, 33.2},
    SigmaCase{45, {}, 5.0, 53.2},
    SigmaCase{46, {}, 6.0, 55.9},     // 46 + 9.87
    SigmaCase{55, {}, 6.0, 64.9},
    SigmaCase{59, {}, 6.0, 68.9},
    // records: floors 3.0 up to C30, 4.0 above C30 below C60
    SigmaCase{25, 2.6, 3.0, 29.9},    // 25 + 4.935 = 29.935
    SigmaCase{30, 2.99, 3.0, 34.9},
    SigmaCase{30, 3.2, 3.2, 35.3},    // 30 + 5.264
    SigmaCase{31, 3.9, 4.0, 37.6},    // 31 + 6.58
    SigmaCase{35, 4.5, 4.5, 42.4},    // 35 + 7.4025
    SigmaCase{55, 3.0, 4.0, 61.6},
    SigmaCase{59, 6.5, 6.5, 69.7},    // 59 + 10.6925
    // from C60: 1.15 fcu,k, records not used
    SigmaCase{60, {}, 0, 69.0},
    SigmaCase{60, 3.0, 0, 69.0},
    SigmaCase{65, {}, 0, 74.8},       // 74.75: half, 7 odd, up
    SigmaCase{75, {}, 0, 86.2},       // 86.25: half, 2 even, stays
    SigmaCase{100, {}, 0, 115.0}));

// The sigma step's text names which table row a grade reads. C57 falls between the listed rows and
// uses the C45–C55 row. From C60 the fcu0 step's name says no σ is used, and a record below its
// floor is shown being raised.
TEST(SigmaAndTarget, GradesBetweenTheTableRowsSayWhichRowTheyRead)
{
    DesignInput in;
    in.grade = 57;
    EXPECT_EQ(stepFormula(designed(in), "sigma"), "无统计资料，C57 查表 4.0.2（C55 以上、C60 以下，按 C45 以上至 C55 一行）");
    in.grade = 22;
    EXPECT_EQ(stepFormula(designed(in), "sigma"), "无统计资料，C22 查表 4.0.2（C20 以上至 C45）");
    in.grade = 20;
    EXPECT_EQ(stepFormula(designed(in), "sigma"), "无统计资料，C20 查表 4.0.2（≤ C20）");
    in.grade = 60;
    in.sigma = 3.0;
    EXPECT_EQ(designed(in).step("fcu0")->name, "配制强度（C60 及以上不用标准差）");
    in.grade = 30;
    in.sigma = 2.6;
    EXPECT_EQ(stepFormula(designed(in), "sigma"), "统计值 2.6 MPa，小于 3.0 MPa，取 3.0 MPa");
}

// ---- Rule 3: cement strength, influence coefficients, binder strength --------

struct CementCase {
    double grade;
    // A measured cement strength. When given, it is used instead of γc × grade.
    std::optional<double> measured;
    double fce;
};

class CementStrength : public ::testing::TestWithParam<CementCase> {};

// fce is the measured value rounded to 0.1 half-even, or else γc × grade. The γc values are 1.12,
// 1.16 and 1.10 for grades 32.5, 42.5 and 52.5.
TEST_P(CementStrength, IsMeasuredOrGammaCTimesGrade)
{
    DesignInput in;
    in.cement.grade = GetParam().grade;
    in.cement.fce = GetParam().measured;
    EXPECT_EQ(designed(in).fce, GetParam().fce);
}

// A measured value is not capped by γc × grade: 50.0 stands even with grade 32.5.
INSTANTIATE_TEST_SUITE_P(Cases, CementStrength, ::testing::Values(
    CementCase{32.5, {}, 36.4},     // 1.12 × 32.5
    CementCase{42.5, {}, 49.3},     // 1.16 × 42.5
    CementCase{52.5, {}, 57.8},     // 1.10 × 52.5 = 57.75
    CementCase{42.5, 48.64, 48.6},
    CementCase{42.5, 48.65, 48.6},  // half, 6 even
    CementCase{32.5, 50.0, 50.0}));

struct InfluenceCase {
    FlyAshClass flyClass;
    double flyAsh;
    SlagGrade slagGrade;
    double slag;
    double gammaF, gammaS;
    // The expected state of "influence_by_test". It is Fail when a dosage lies beyond the table
    // and the coefficient is only provisional.
    CheckState byTest;
};

class Influence : public ::testing::TestWithParam<InfluenceCase> {};

// With the default 42.5 cement, fce is 1.16 × 42.5 = 49.3, so fb = γf × γs × 49.3. Dosages between
// table rows are interpolated linearly, and each γ is rounded to 0.01.
TEST_P(Influence, ReadsTheTableLinearlyBetweenDosages)
{
    const InfluenceCase& c = GetParam();
    DesignInput in;
    in.flyAsh = {c.flyClass, c.flyAsh};
    in.slag = {c.slagGrade, c.slag};
    const DesignResult r = designed(in);
    EXPECT_EQ(r.gammaF, c.gammaF);
    EXPECT_EQ(r.gammaS, c.gammaS);
    EXPECT_EQ(stateOf(r, "influence_by_test"), c.byTest);
    // fb = γf × γs × 49.3, to 0.1
    EXPECT_EQ(r.fb, numtext::roundHalfEven(c.gammaF * c.gammaS * 49.3, 1));
}

INSTANTIATE_TEST_SUITE_P(FlyAsh, Influence, ::testing::Values(
    InfluenceCase{FlyAshClass::II, 10, SlagGrade::S95, 0, 0.95, 1.00, CheckState::Pass},
    InfluenceCase{FlyAshClass::I, 20, SlagGrade::S95, 0, 0.85, 1.00, CheckState::Pass},
    InfluenceCase{FlyAshClass::II, 5, SlagGrade::S95, 0, 0.98, 1.00, CheckState::Pass},    // 0.975
    InfluenceCase{FlyAshClass::II, 15, SlagGrade::S95, 0, 0.90, 1.00, CheckState::Pass},
    InfluenceCase{FlyAshClass::II, 25, SlagGrade::S95, 0, 0.80, 1.00, CheckState::Pass},
    InfluenceCase{FlyAshClass::II, 40, SlagGrade::S95, 0, 0.65, 1.00, CheckState::Pass},
    InfluenceCase{FlyAshClass::II, 45, SlagGrade::S95, 0, 0.65, 1.00, CheckState::Fail}));   // beyond: 40 % row

// 55 % S95 takes the 50 % row value of 0.85 and fails. The last case mixes both minerals: fb =
// 0.85 × 0.95 × 49.3 = 39.80975, which rounds to 39.8.
INSTANTIATE_TEST_SUITE_P(Slag, Influence, ::testing::Values(
    InfluenceCase{FlyAshClass::II, 0, SlagGrade::S75, 20, 1.00, 0.95, CheckState::Pass},   // lower value
    InfluenceCase{FlyAshClass::II, 0, SlagGrade::S95, 30, 1.00, 1.00, CheckState::Pass},   // upper value
    InfluenceCase{FlyAshClass::II, 0, SlagGrade::S75, 40, 1.00, 0.80, CheckState::Pass},
    InfluenceCase{FlyAshClass::II, 0, SlagGrade::S95, 40, 1.00, 0.90, CheckState::Pass},
    InfluenceCase{FlyAshClass::II, 0, SlagGrade::S105, 20, 1.00, 1.05, CheckState::Pass},  // upper + 0.05
    InfluenceCase{FlyAshClass::II, 0, SlagGrade::S105, 40, 1.00, 0.95, CheckState::Pass},
    InfluenceCase{FlyAshClass::II, 0, SlagGrade::S105, 5, 1.00, 1.02, CheckState::Pass},   // 1.00..1.05: 1.025, 2 even
    InfluenceCase{FlyAshClass::II, 0, SlagGrade::S75, 45, 1.00, 0.75, CheckState::Pass},
    InfluenceCase{FlyAshClass::II, 0, SlagGrade::S95, 45, 1.00, 0.88, CheckState::Pass},   // 0.875
    InfluenceCase{FlyAshClass::II, 0, SlagGrade::S95, 50, 1.00, 0.85, CheckState::Pass},
    InfluenceCase{FlyAshClass::II, 0, SlagGrade::S105, 50, 1.00, 0.90, CheckState::Pass},
    InfluenceCase{FlyAshClass::II, 0, SlagGrade::S95, 55, 1.00, 0.85, CheckState::Fail},
    InfluenceCase{FlyAshClass::II, 20, SlagGrade::S75, 20, 0.85, 0.95, CheckState::Pass}));   // fb 39.80975

// An interpolated step names both neighbouring rows with their values. A dosage beyond the table
// names the row it was capped to.
TEST(Influence, InterpolatedStepShowsBothRows)
{
    DesignInput in;
    in.flyAsh = {FlyAshClass::II, 15};
    EXPECT_EQ(stepFormula(designed(in), "gamma_f"), "表 5.1.3，Ⅱ级粉煤灰取上限值，掺量 15 % 在 10 %（0.95）与 20 %（0.85）之间内插");
    in.flyAsh.percent = 45;
    EXPECT_EQ(stepFormula(designed(in), "gamma_f"), "表 5.1.3，Ⅱ级粉煤灰取上限值，掺量 45 % 超出表列 40 %，暂按 40 % 取，应经试验确定");
}

// ---- Rule 4: the water-binder ratio -------------------------------------------

TEST(WaterBinderRatio, UsesTheStoneCoefficientsAndRoundedInputs)
{
    // Pebble uses the coefficients 0.49 and 0.13, crushed stone uses 0.53 and 0.20 (see the
    // overrides test). 38.2 is the default input's target strength.
    DesignInput in;
    in.stone.type = StoneType::Pebble;
    // 0.49 × 49.3 / (38.2 + 0.49 × 0.13 × 49.3) = 24.157 / 41.34041 = 0.5843
    EXPECT_EQ(designed(in).wbCalculated, 0.58);
    in.stone.type = StoneType::Crushed;
    in.grade = 60;
    // From C60 W/B comes from Table 7.3.2, the middle of 0.28–0.34: 0.31. Formula
    // 5.1.1 (fcu,0 = 69.0: 26.129 / (69.0 + 5.2258) = 0.3520) is a reference line only.
    const DesignResult r = designed(in);
    // The formula result is kept as a reference. 0.3520 rounds to 0.35, but the governing value
    // comes from the table.
    EXPECT_EQ(r.wbFormula, 0.35);
    EXPECT_EQ(r.wbCalculated, 0.31);
    EXPECT_EQ(r.wb, 0.31);
    EXPECT_EQ(stateOf(r, "hs_wb"), CheckState::Pass);
}

// ---- Rule 5: durability ------------------------------------------------------

struct ExposureCase {
    Exposure exposure;
    // Marks cold air-entrained concrete, which relaxes the class limits for some classes.
    bool cold;
    // Each class maximum is at or below 0.65, so the class limit is the one that governs.
    double governing;   // with a typed W/B of 0.65
    const char* name;
};

class Durability : public ::testing::TestWithParam<ExposureCase> {};

// The governing W/B is the smaller of the calculated value and the class maximum, and the step
// name says when the class controls. `max_wb` can never fail, because the governing value already
// meets the limit.
TEST_P(Durability, TheClassMaximumGovernsAboveIt)
{
    const ExposureCase& c = GetParam();
    DesignInput in;
    in.exposure = c.exposure;
    in.coldAirEntrained = c.cold;
    in.overrides.wb = 0.65;
    const DesignResult r = designed(in);
    EXPECT_EQ(r.wbCalculated, 0.65);
    EXPECT_EQ(r.wb, c.governing);
    EXPECT_EQ(r.step("wb")->name, c.name);
    EXPECT_NE(stateOf(r, "max_wb"), CheckState::Fail);
}

// Cold air-entrained concrete raises the maximum by 0.05 for IIb (0.50 to 0.55) and IIIa (0.45 to
// 0.50). With no class, the typed 0.65 stands.
INSTANTIATE_TEST_SUITE_P(Cases, Durability, ::testing::Values(
    ExposureCase{Exposure::None, false, 0.65, "控制水胶比"},
    ExposureCase{Exposure::I, false, 0.60, "控制水胶比（一类环境最大水胶比控制）"},
    ExposureCase{Exposure::IIa, false, 0.55, "控制水胶比（二a类环境最大水胶比控制）"},
    ExposureCase{Exposure::IIb, false, 0.50, "控制水胶比（二b类环境最大水胶比控制）"},
    ExposureCase{Exposure::IIb, true, 0.55, "控制水胶比（二b类环境最大水胶比控制）"},
    ExposureCase{Exposure::IIIa, false, 0.45, "控制水胶比（三a类环境最大水胶比控制）"},
    ExposureCase{Exposure::IIIa, true, 0.50, "控制水胶比（三a类环境最大水胶比控制）"},
    ExposureCase{Exposure::IIIb, true, 0.40, "控制水胶比（三b类环境最大水胶比控制）"}));

struct GradeCase {
    Exposure exposure;
    bool cold;
    Structure structure;
    double grade;
    const char* limit;
    CheckState state;
};

class MinimumGrade : public ::testing::TestWithParam<GradeCase> {};

// The check's limit text and its state both follow the class and structure. `anyFailed` must track
// this check alone, so no other check fails for these inputs.
TEST_P(MinimumGrade, FailsBelowTheClassMinimum)
{
    const GradeCase& c = GetParam();
    DesignInput in;
    in.exposure = c.exposure;
    in.coldAirEntrained = c.cold;
    in.structure = c.structure;
    in.grade = c.grade;
    const DesignResult r = designed(in);
    EXPECT_EQ(r.check("min_grade")->limit, c.limit);
    EXPECT_EQ(stateOf(r, "min_grade"), c.state);
    EXPECT_EQ(r.anyFailed(), c.state == CheckState::Fail);
}

INSTANTIATE_TEST_SUITE_P(Cases, MinimumGrade, ::testing::Values(
    GradeCase{Exposure::I, false, Structure::Reinforced, 20, "≥ C20", CheckState::Pass},
    GradeCase{Exposure::I, false, Structure::Reinforced, 19, "≥ C20", CheckState::Fail},
    GradeCase{Exposure::IIa, false, Structure::Reinforced, 25, "≥ C25", CheckState::Pass},
    GradeCase{Exposure::IIa, false, Structure::Reinforced, 20, "≥ C25", CheckState::Fail},
    GradeCase{Exposure::IIb, false, Structure::Reinforced, 25, "≥ C30", CheckState::Fail},
    GradeCase{Exposure::IIb, true, Structure::Reinforced, 25, "≥ C25", CheckState::Pass},
    GradeCase{Exposure::IIIa, false, Structure::Reinforced, 30, "≥ C35", CheckState::Fail},
    GradeCase{Exposure::IIIa, true, Structure::Reinforced, 30, "≥ C30", CheckState::Pass},
    GradeCase{Exposure::IIIb, false, Structure::Reinforced, 40, "≥ C40", CheckState::Pass},
    GradeCase{Exposure::IIIb, false, Structure::Reinforced, 35, "≥ C40", CheckState::Fail},
    GradeCase{Exposure::I, false, Structure::Prestressed, 25, "≥ C30", CheckState::Fail},
    GradeCase{Exposure::I, false, Structure::Prestressed, 30, "≥ C30", CheckState::Pass},
    GradeCase{Exposure::IIIb, false, Structure::Prestressed, 45, "≥ C50", CheckState::Fail},
    GradeCase{Exposure::IIIb, false, Structure::Prestressed, 50, "≥ C50", CheckState::Pass},
    GradeCase{Exposure::I, false, Structure::Plain, 20, "≥ C20", CheckState::Pass}));

// With no exposure class, both durability checks are reported as Note rather than omitted. The
// "alkali" check is absent: `check` returns nullptr.
TEST(Durability, WithoutAClassNothingIsCheckedButSaidSo)
{
    const DesignResult r = designed(DesignInput{});
    EXPECT_EQ(stateOf(r, "max_wb"), CheckState::Note);
    EXPECT_EQ(stateOf(r, "min_grade"), CheckState::Note);
    EXPECT_EQ(r.check("alkali"), nullptr);
}

// ---- Rule 6: water ------------------------------------------------------------

struct WaterCase {
    StoneType stone;
    double size;
    double slump;
    double reduction;
    // mw0′ is the table value, kept to 0.1.
    double table;   // mw0′
    // mw0 = mw0′ × (1 − reduction %), rounded to a whole kilogram half-even. For example, 237.5 ×
    // 0.75 = 178.125 gives 178.
    double water;   // mw0
};

class Water : public ::testing::TestWithParam<WaterCase> {};

// The table value is interpolated between size columns, then raised for slumps above 90 mm. The
// raise is 5 kg per 20 mm, counted from the 90 mm value.
TEST_P(Water, ReadsTheTableBetweenSizesAndAboveNinetyMillimetres)
{
    const WaterCase& c = GetParam();
    DesignInput in;
    in.stone = {c.stone, c.size};
    in.slump = c.slump;
    in.admixture.waterReduction = c.reduction;
    const DesignResult r = designed(in);
    EXPECT_EQ(r.waterTable, c.table);
    EXPECT_EQ(r.masses.water, c.water);
}

INSTANTIATE_TEST_SUITE_P(Cases, Water, ::testing::Values(
    WaterCase{StoneType::Crushed, 16, 30, 0, 200, 200},
    WaterCase{StoneType::Crushed, 10, 10, 0, 200, 200},        // below the first column (16)
    WaterCase{StoneType::Crushed, 20, 31, 0, 195, 195},        // the ≤ 50 mm row
    WaterCase{StoneType::Crushed, 31.5, 70, 0, 195, 195},
    WaterCase{StoneType::Crushed, 40, 90, 0, 195, 195},
    WaterCase{StoneType::Crushed, 25, 90, 0, 210.7, 211},      // 215 - 10 × 5/11.5 = 210.652
    WaterCase{StoneType::Pebble, 10, 30, 0, 190, 190},
    WaterCase{StoneType::Pebble, 16, 50, 0, 188, 188},         // 200 - 20 × 0.6
    WaterCase{StoneType::Pebble, 20, 90, 0, 195, 195},
    WaterCase{StoneType::Pebble, 40, 10, 0, 150, 150},
    WaterCase{StoneType::Crushed, 20, 100, 0, 217.5, 218},     // 215 + 5 × 10/20; half, 7 odd
    WaterCase{StoneType::Crushed, 20, 250, 0, 255, 255},       // 215 + 5 × 160/20
    WaterCase{StoneType::Pebble, 31.5, 180, 0, 207.5, 208},
    WaterCase{StoneType::Crushed, 25, 180, 0, 233.2, 233},     // 210.7 + 22.5
    WaterCase{StoneType::Crushed, 20, 180, 25, 237.5, 178},    // 178.125
    WaterCase{StoneType::Crushed, 20, 150, 25, 230, 172},      // 172.5: half, 2 even
    WaterCase{StoneType::Crushed, 20, 150, 15, 230, 196}));    // 195.5: half, 5 odd

// The water step's text says whether the size was interpolated or clamped to 16 mm. It also names
// the slump row read.
TEST(Water, SizeInterpolationIsShownInTheStep)
{
    DesignInput in;
    in.stone = {StoneType::Crushed, 25};
    in.slump = 90;
    EXPECT_EQ(stepFormula(designed(in), "water_table"),
              "表 5.2.1-2，碎石，最大粒径 25 mm（20 mm 与 31.5 mm 之间内插），坍落度 90 mm（≤ 90 mm 一行）");
    in.stone = {StoneType::Crushed, 10};
    EXPECT_EQ(stepFormula(designed(in), "water_table"),
              "表 5.2.1-2，碎石，最大粒径 10 mm 小于表中 16 mm，按 16 mm 取，坍落度 90 mm（≤ 90 mm 一行）");
}

struct RangeCase {
    double wb;
    CheckState state;
};

class WaterTableRange : public ::testing::TestWithParam<RangeCase> {};

// "water_table_range" is Pass from 0.40 to 0.80 inclusive and Note outside. It is never Fail.
// Every case uses plain concrete.
TEST_P(WaterTableRange, WarnsOutsideFortyToEightyHundredths)
{
    DesignInput in;
    in.structure = Structure::Plain;
    in.overrides.wb = GetParam().wb;
    EXPECT_EQ(stateOf(designed(in), "water_table_range"), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaterTableRange, ::testing::Values(
    RangeCase{0.39, CheckState::Note}, RangeCase{0.40, CheckState::Pass}, RangeCase{0.80, CheckState::Pass},
    RangeCase{0.81, CheckState::Note}));

// ---- Rule 7: binder and its minimum ---------------------------------------------

struct BinderCase {
    Structure structure;
    Exposure exposure;
    double wb;        // typed
    double minimum;
};

class MinimumBinder : public ::testing::TestWithParam<BinderCase> {};

// The minimum binder is read from the row of the governing maximum W/B. With a class, that is the
// class maximum rather than the typed W/B. Water is fixed at 200. The limit text is "≥ N kg/m³"
// with N as a whole number.
TEST_P(MinimumBinder, ReadsTheRowOfTheGoverningMaximum)
{
    const BinderCase& c = GetParam();
    DesignInput in;
    in.structure = c.structure;
    in.exposure = c.exposure;
    in.overrides.wb = c.wb;
    in.overrides.water = 200;
    const DesignResult r = designed(in);
    EXPECT_EQ(r.minimumBinder, c.minimum);
    EXPECT_EQ(r.check("min_binder")->limit, "≥ " + std::to_string(static_cast<int>(c.minimum)) + " kg/m³");
}

// Without a class, the typed W/B picks the row, with row ends inclusive: 0.45 reads the 0.45 row
// (330), while 0.46 reads the 0.50 row (320). Anything above 0.60 reads the 0.60 row. Prestressed
// matches reinforced at 0.51 but needs 300 rather than 280 at 0.60.
INSTANTIATE_TEST_SUITE_P(WithoutClass, MinimumBinder, ::testing::Values(
    BinderCase{Structure::Reinforced, Exposure::None, 0.40, 330},
    BinderCase{Structure::Reinforced, Exposure::None, 0.45, 330},
    BinderCase{Structure::Reinforced, Exposure::None, 0.46, 320},
    BinderCase{Structure::Plain, Exposure::None, 0.50, 320},
    BinderCase{Structure::Reinforced, Exposure::None, 0.51, 300},
    BinderCase{Structure::Prestressed, Exposure::None, 0.51, 300},
    BinderCase{Structure::Plain, Exposure::None, 0.55, 280},
    BinderCase{Structure::Plain, Exposure::None, 0.56, 250},
    BinderCase{Structure::Reinforced, Exposure::None, 0.60, 280},
    BinderCase{Structure::Prestressed, Exposure::None, 0.60, 300},
    BinderCase{Structure::Reinforced, Exposure::None, 0.70, 280},
    BinderCase{Structure::Plain, Exposure::None, 0.80, 250}));

// A low typed W/B does not reach the 0.45 row here, because the class maximum picks the row
// instead. For example, IIa's 0.55 gives 300.
INSTANTIATE_TEST_SUITE_P(WithClass, MinimumBinder, ::testing::Values(
    BinderCase{Structure::Reinforced, Exposure::IIa, 0.40, 300},    // row of 二a's 0.55
    BinderCase{Structure::Plain, Exposure::I, 0.40, 250},           // row of 一's 0.60
    BinderCase{Structure::Reinforced, Exposure::IIIa, 0.40, 330},   // 0.45
    BinderCase{Structure::Reinforced, Exposure::IIb, 0.40, 320}));  // 0.50

// C20, no class, crushed 40 mm, slump 30 mm:
//   fcu,0 = 20 + 1.645 × 4.0 = 26.58 -> 26.6;  W/B = 26.129 / (26.6 + 5.2258) = 0.8210 -> 0.82
//   water 165 kg (crushed 40 mm, ≤ 30 mm row); mb0 = 165 / 0.82 = 201.2 -> 201
//   minimum: W/B 0.82 above 0.60 reads the 0.60 row, reinforced 280 -> mb0 = 280
//   effective W/B = 165 / 280 = 0.589 -> 0.59, used by the sand ratio: crushed 40 mm,
//   0.50 row 30-35, 0.60 row 33-38, at 0.9 of the way: 32.7-37.7, medium 35.2 -> 35 %
//   mass method: 2400 - 280 - 165 = 1955; ms0 = 1955 × 35 % = 684.25 -> 684; mg0 = 1271
TEST(MinimumBinder, RaisesTheBinderAndUsesTheEffectiveRatioAfterwards)
{
    DesignInput in;
    in.grade = 20;
    in.slump = 30;
    in.stone = {StoneType::Crushed, 40};
    const DesignResult r = designed(in);
    EXPECT_EQ(r.wbCalculated, 0.82);
    EXPECT_EQ(r.masses.water, 165);
    EXPECT_EQ(r.binderCalculated, 201);
    EXPECT_TRUE(r.binderRaised);
    EXPECT_EQ(r.binder, 280);
    EXPECT_EQ(r.wbEffective, 0.59);
    // The binder step shows both the computed and the raised amount, with the row that supplied
    // the minimum.
    EXPECT_EQ(stepFormula(r, "binder"), "计算值 201 kg 小于表 3.0.4 最小胶凝材料用量 280 kg（钢筋混凝土，最大水胶比 0.60），取 280 kg");
    EXPECT_EQ(stepFormula(r, "wb_effective"), "W/B = mw0 / mb0 = 165 / 280");
    EXPECT_EQ(r.step("sand_ratio_table")->value, 35.2);
    EXPECT_EQ(r.sandRatio, 35);
    EXPECT_EQ(r.masses.cement, 280);
    EXPECT_EQ(r.masses.sand, 684);
    EXPECT_EQ(r.masses.stone, 1271);
    // A raised binder is a Note, not a Fail: the minimum is met by raising it.
    EXPECT_EQ(stateOf(r, "min_binder"), CheckState::Note);
    EXPECT_EQ(r.check("min_binder")->text,
              "最小胶凝材料用量，钢筋混凝土，最大水胶比 0.60；计算值 201 kg 不足，已取最小用量，实际水胶比 0.59");
    EXPECT_EQ(stateOf(r, "water_table_range"), CheckState::Note);   // 0.82 > 0.80
}

// The inputs match the test above except for grade 15. C15 has no minimum, so the binder stays at
// its computed value.
TEST(MinimumBinder, NoneForC15AndBelow)
{
    DesignInput in;
    in.grade = 15;
    in.slump = 30;
    in.stone = {StoneType::Crushed, 40};
    const DesignResult r = designed(in);
    EXPECT_EQ(r.minimumBinder, 0);
    EXPECT_FALSE(r.binderRaised);
    EXPECT_EQ(r.binder, r.binderCalculated);
    EXPECT_EQ(stateOf(r, "min_binder"), CheckState::Note);
    // No effective W/B step is added when the binder was not raised.
    EXPECT_EQ(r.step("wb_effective"), nullptr);
}

// ---- Rule 8: cement, mineral admixtures, admixture -------------------------------

TEST(Binder, SplitsIntoMineralsAndCementAndDosesTheAdmixture)
{
    DesignInput in;
    in.overrides.water = 175;
    in.overrides.wb = 0.50;                 // mb0 = 350
    in.flyAsh.percent = 15;                 // 52.5 -> 52 (half, 2 even)
    in.slag.percent = 25;                   // 87.5 -> 88 (half, 7 odd)
    in.admixture.dosage = 0.35;             // 1.225 -> 1.22 (half, 2 even)
    const DesignResult r = designed(in);
    EXPECT_EQ(r.binder, 350);
    EXPECT_EQ(r.masses.flyAsh, 52);
    EXPECT_EQ(r.masses.slag, 88);
    // Cement is the remainder after the rounded minerals. The three masses therefore always add up
    // to exactly the binder.
    EXPECT_EQ(r.masses.cement, 210);        // 350 - 52 - 88
    EXPECT_EQ(r.masses.admixture, 1.22);
}

struct AdmixtureLimitCase {
    Structure structure;
    CementType cement;
    double wb;
    // The expected limits for fly ash, slag and the combined total, all in %.
    double flyAsh, slag, composite;   // the limits
};

class AdmixtureLimits : public ::testing::TestWithParam<AdmixtureLimitCase> {};

// Each limit passes at its value and fails one percent above it. The combined check is isolated
// with slag at 20 and fly ash at composite − 20. For the first row, 35 + 20 = 55 passes, and 35 +
// 21 = 56 fails while each single check still passes.
TEST_P(AdmixtureLimits, PassAtTheLimitAndFailAboveIt)
{
    const AdmixtureLimitCase& c = GetParam();
    DesignInput in;
    in.structure = c.structure;
    in.cement.type = c.cement;
    in.overrides.wb = c.wb;
    // Each call overwrites both percentages in the shared `in` before designing.
    const auto run = [&](double fly, double slag) {
        in.flyAsh.percent = fly;
        in.slag.percent = slag;
        return designed(in);
    };
    // The `int` cast drops the decimals, which is why whole-number limits are expected.
    const auto limitText = [](double v) { return "≤ " + std::to_string(static_cast<int>(v)) + " %"; };

    DesignResult r = run(c.flyAsh, 0);
    EXPECT_EQ(r.check("fly_ash_max")->limit, limitText(c.flyAsh));
    EXPECT_EQ(r.check("slag_max")->limit, limitText(c.slag));
    EXPECT_EQ(r.check("composite_max")->limit, limitText(c.composite));
    EXPECT_EQ(stateOf(r, "fly_ash_max"), CheckState::Pass);
    EXPECT_EQ(stateOf(run(c.flyAsh + 1, 0), "fly_ash_max"), CheckState::Fail);
    EXPECT_EQ(stateOf(run(0, c.slag), "slag_max"), CheckState::Pass);
    EXPECT_EQ(stateOf(run(0, c.slag + 1), "slag_max"), CheckState::Fail);
    // together: each within its own row, the total at and above the composite row
    const double fly = c.composite - 20;
    // Guards the case table: if composite − 20 exceeded the fly-ash limit, the combined failure
    // could not be separated from a fly-ash failure.
    ASSERT_LE(fly, c.flyAsh);
    EXPECT_EQ(stateOf(run(fly, 20), "composite_max"), CheckState::Pass);
    r = run(fly, 21);
    EXPECT_EQ(stateOf(r, "composite_max"), CheckState::Fail);
    EXPECT_EQ(stateOf(r, "fly_ash_max"), CheckState::Pass);
    EXPECT_EQ(stateOf(r, "slag_max"), CheckState::Pass);
}

// 0.40 and 0.41 sit on either side of the W/B boundary, for example reinforced P·O going from
// 35/55 to 30/45. The prestressed 0.35 case shows the lower row also covers values below 0.40.
INSTANTIATE_TEST_SUITE_P(Cases, AdmixtureLimits, ::testing::Values(
    AdmixtureLimitCase{Structure::Reinforced, CementType::PO, 0.40, 35, 55, 55},
    AdmixtureLimitCase{Structure::Reinforced, CementType::PI_PII, 0.40, 45, 65, 65},
    AdmixtureLimitCase{Structure::Reinforced, CementType::PO, 0.41, 30, 45, 45},
    AdmixtureLimitCase{Structure::Reinforced, CementType::PI_PII, 0.45, 40, 55, 55},
    AdmixtureLimitCase{Structure::Prestressed, CementType::PO, 0.40, 30, 45, 45},
    AdmixtureLimitCase{Structure::Prestressed, CementType::PI_PII, 0.35, 35, 55, 55},
    AdmixtureLimitCase{Structure::Prestressed, CementType::PO, 0.50, 20, 35, 35},
    AdmixtureLimitCase{Structure::Prestressed, CementType::PI_PII, 0.50, 25, 45, 45}));

// Plain concrete reports all three mineral checks as Note, even at 60 % fly ash.
TEST(AdmixtureLimits, PlainConcreteHasNoneButSaysSo)
{
    DesignInput in;
    in.structure = Structure::Plain;
    in.flyAsh.percent = 60;
    const DesignResult r = designed(in);
    for (const char* id : {"fly_ash_max", "slag_max", "composite_max"})
        EXPECT_EQ(stateOf(r, id), CheckState::Note) << id;
}

// ---- Rule 9: sand ratio -----------------------------------------------------------

struct SandCase {
    StoneType stone;
    double size;
    double wb;
    SandType sand;
    double slump;
    // βs′ is read from the table to 0.1.
    double base;    // βs′
    // βs is βs′ plus 1 % per 20 mm of slump above 60 mm, rounded to a whole percent.
    double ratio;   // βs
};

class SandRatio : public ::testing::TestWithParam<SandCase> {};

// Medium sand takes the middle of a table range, fine sand the low end and coarse sand the high
// end. For example, 20 mm at 0.40 gives 29–34.
TEST_P(SandRatio, ReadsTheTableBetweenRowsAndColumns)
{
    const SandCase& c = GetParam();
    DesignInput in;
    in.stone = {c.stone, c.size};
    in.sand = c.sand;
    in.slump = c.slump;
    in.overrides.wb = c.wb;
    in.overrides.water = 220;   // keeps the binder above its minimum
    const DesignResult r = designed(in);
    // The sand table must read the typed W/B. A raised binder would switch the lookup to the
    // effective ratio.
    ASSERT_FALSE(r.binderRaised);
    EXPECT_EQ(r.step("sand_ratio_table")->value, c.base);
    EXPECT_EQ(r.sandRatio, c.ratio);
}

// W/B below 0.40 uses the 0.40 row, and above 0.70 uses the 0.70 row. Interpolated range ends are
// rounded to 0.1 half-even before the middle is taken. The 180 mm case adds (180 − 60)/20 = 6.
INSTANTIATE_TEST_SUITE_P(Cases, SandRatio, ::testing::Values(
    SandCase{StoneType::Crushed, 20, 0.50, SandType::Medium, 60, 34.5, 34},    // 32-37; 34.5 half, 4 even
    SandCase{StoneType::Crushed, 20, 0.40, SandType::Fine, 50, 29, 29},
    SandCase{StoneType::Crushed, 20, 0.40, SandType::Coarse, 50, 34, 34},
    SandCase{StoneType::Crushed, 16, 0.70, SandType::Coarse, 50, 44, 44},
    SandCase{StoneType::Crushed, 10, 0.70, SandType::Fine, 50, 39, 39},        // as the 16 mm column
    SandCase{StoneType::Pebble, 10, 0.40, SandType::Fine, 50, 26, 26},
    SandCase{StoneType::Pebble, 16, 0.40, SandType::Medium, 50, 28.4, 28},     // 25.4-31.4
    SandCase{StoneType::Crushed, 20, 0.35, SandType::Medium, 50, 31.5, 32},    // the 0.40 row; half, 1 odd
    SandCase{StoneType::Crushed, 20, 0.75, SandType::Medium, 50, 40.5, 40},    // the 0.70 row 38-43
    SandCase{StoneType::Crushed, 25, 0.50, SandType::Medium, 50, 34.0, 34},    // 31.5-36.5
    SandCase{StoneType::Crushed, 31.5, 0.50, SandType::Medium, 50, 33.3, 33},  // 30.85 -> 30.8, 35.85 -> 35.8
    SandCase{StoneType::Pebble, 40, 0.60, SandType::Coarse, 50, 36, 36},
    SandCase{StoneType::Crushed, 20, 0.55, SandType::Medium, 70, 36.0, 36},    // 33.5-38.5; 36.0 + 0.5, half, 6 even
    SandCase{StoneType::Crushed, 20, 0.50, SandType::Medium, 180, 34.5, 40})); // 34.5 + 6 = 40.5, half, 0 even

// ---- Rule 10: aggregates -------------------------------------------------------------

TEST(Aggregates, AVolumeMethodWithNoRoomLeftIsRefused)
{
    // The binder is 300 / 0.2 = 1500 kg, which at 1000 kg/m³ fills 1.5 m³ and leaves negative room
    // for aggregate. The refusal is a single error on the pseudo-field "aggregates", and only a
    // fragment of its message is checked.
    DesignInput in;
    in.method = Method::Volume;
    in.overrides.wb = 0.2;
    in.overrides.water = 300;       // binder 1500 kg
    in.densities.cement = 1000;     // 1.5 m³ of cement alone
    const DesignOutcome out = design(in);
    ASSERT_FALSE(out.ok());
    ASSERT_EQ(out.errors.size(), 1u);
    EXPECT_EQ(out.errors[0].field, "aggregates");
    EXPECT_NE(out.errors[0].message.find("骨料体积"), std::string::npos);
}

// ---- Overrides ---------------------------------------------------------------------

TEST(Overrides, EachTypedValueReplacesItsStep)
{
    // A typed fb skips the γ product, and its step says the value was typed.
    DesignInput in;
    in.overrides.fb = 45;
    // 0.53 × 45 / (38.2 + 0.53 × 0.20 × 45) = 23.85 / 42.97 = 0.5550 -> 0.56
    DesignResult r = designed(in);
    EXPECT_EQ(r.fb, 45);
    EXPECT_EQ(stepFormula(r, "fb"), "用户输入");
    EXPECT_EQ(r.wbCalculated, 0.56);

    in = {};
    in.flyAsh.percent = 20;
    in.overrides.gammaF = 0.7;      // fb = 0.70 × 1.00 × 49.3 = 34.51 -> 34.5
    r = designed(in);
    EXPECT_EQ(r.gammaF, 0.7);
    EXPECT_EQ(r.fb, 34.5);

    in = {};
    // Typing the out-of-table coefficient, or typing fb itself, turns "influence_by_test" from
    // Fail to Pass.
    in.slag.percent = 55;           // beyond the table until γs is typed
    EXPECT_EQ(stateOf(designed(in), "influence_by_test"), CheckState::Fail);
    in.overrides.gammaS = 0.9;      // fb = 1.00 × 0.90 × 49.3 = 44.37 -> 44.4
    r = designed(in);
    EXPECT_EQ(stateOf(r, "influence_by_test"), CheckState::Pass);
    EXPECT_EQ(r.fb, 44.4);
    in.overrides.gammaS.reset();
    in.overrides.fb = 40;           // a typed fb makes the coefficients irrelevant
    EXPECT_EQ(stateOf(designed(in), "influence_by_test"), CheckState::Pass);

    in = {};
    in.overrides.wb = 0.45;
    r = designed(in);
    EXPECT_EQ(r.wbCalculated, 0.45);
    EXPECT_EQ(stepFormula(r, "wb_calculated"), "用户输入");

    in = {};
    // Typed water removes the table step, and "water_table_range" drops to Note because no table
    // was read.
    in.overrides.water = 200;
    r = designed(in);
    EXPECT_EQ(r.masses.water, 200);
    EXPECT_EQ(r.step("water_table"), nullptr);
    EXPECT_EQ(stateOf(r, "water_table_range"), CheckState::Note);

    in = {};
    // A typed sand ratio removes the table step entirely.
    in.overrides.sandRatio = 36;
    r = designed(in);
    EXPECT_EQ(r.sandRatio, 36);
    EXPECT_EQ(r.step("sand_ratio_table"), nullptr);
}

// Typed values at the ends of their ranges, with every choice that moves the
// result far: a design or a refusal with a message, never nan or a throw.
TEST(Overrides, ExtremeTypedValuesGiveADesignOrARefusal)
{
    // Grade 100, 45 % + 45 % minerals, admixture {50, 10} and 10 % air push every input to an end
    // of its range. The grid has 2^5 values × 2 methods × 8 masks = 512 runs.
    int designs = 0;
    for (double fb : {10.0, 120.0})
        for (double wb : {0.2, 1.0})
            for (double water : {100.0, 300.0})
                for (double sand : {10.0, 60.0})
                    for (double gamma : {0.1, 1.2})
                        for (Method method : {Method::Mass, Method::Volume})
                            for (int typed = 0; typed < 64; typed += 9) {   // which of the six are typed
                                DesignInput in;
                                in.grade = 100;
                                in.method = method;
                                in.flyAsh.percent = 45;
                                in.slag.percent = 45;
                                in.admixture = {50, 10};
                                in.air = 10;
                                Overrides& o = in.overrides;
                                if (typed & 1) o.fb = fb;
                                if (typed & 2) o.wb = wb;
                                if (typed & 4) o.water = water;
                                if (typed & 8) o.sandRatio = sand;
                                if (typed & 16) o.gammaF = gamma;
                                if (typed & 32) o.gammaS = gamma;
                                const DesignOutcome out = design(in);
                                if (!out.ok()) {
                                    ASSERT_FALSE(out.errors.empty());
                                    EXPECT_FALSE(out.errors[0].message.empty());
                                    continue;
                                }
                                ++designs;
                                // Every design must have a finite ratio and density, and a
                                // strictly positive cement mass.
                                for (double v : out.result->ratio)
                                    ASSERT_TRUE(std::isfinite(v));
                                ASSERT_TRUE(std::isfinite(out.result->density));
                                ASSERT_GT(out.result->masses.cement, 0);
                            }
    // At least one combination must produce a design rather than a refusal.
    EXPECT_GT(designs, 0);
}

// ---- Purity ----------------------------------------------------------------------------

TEST(Design, TheSameInputGivesTheSameResultWhateverRanBefore)
{
    // `design` must carry no state between calls. `a` is designed, then an unrelated volume-method
    // C80 input, then `a` again, and the step texts and ratios must match.
    DesignInput a;
    a.exposure = Exposure::IIa;
    a.flyAsh.percent = 20;
    const DesignOutcome first = design(a);
    DesignInput other;
    other.grade = 80;
    other.method = Method::Volume;
    (void)design(other);
    const DesignOutcome again = design(a);
    ASSERT_TRUE(first.ok() && again.ok());
    ASSERT_EQ(first.result->steps.size(), again.result->steps.size());
    // Steps are compared by their formula and value text, which includes any rounding shown.
    for (std::size_t i = 0; i < first.result->steps.size(); ++i)
        EXPECT_EQ(first.result->steps[i].formula + first.result->steps[i].valueText,
                  again.result->steps[i].formula + again.result->steps[i].valueText);
    EXPECT_EQ(first.result->ratio, again.result->ratio);
}

// Every combination of the choices gives finite numbers or a refusal with a
// message: never nan, inf or a throw.
TEST(Design, NeverGivesNanOrInfinity)
{
    // The grid has 8 × 3 × 6 × 2^5 = 4608 inputs. Volume designs use 10 % air and mass designs use
    // 1 %.
    int designs = 0, refused = 0;
    for (double grade : {15.0, 22.0, 30.0, 47.0, 57.0, 60.0, 85.0, 100.0})
        for (double slump : {10.0, 75.0, 250.0})
            for (double size : {10.0, 16.0, 20.0, 25.0, 31.5, 40.0})
                for (StoneType stone : {StoneType::Crushed, StoneType::Pebble})
                    for (Method method : {Method::Mass, Method::Volume})
                        for (double mineral : {0.0, 45.0})
                            for (Exposure exposure : {Exposure::None, Exposure::IIIb})
                                for (Structure structure : {Structure::Plain, Structure::Prestressed}) {
                                    DesignInput in;
                                    in.grade = grade;
                                    in.slump = slump;
                                    in.stone = {stone, size};
                                    in.method = method;
                                    in.flyAsh.percent = mineral;
                                    in.slag.percent = mineral;
                                    in.exposure = exposure;
                                    in.structure = structure;
                                    in.air = method == Method::Volume ? 10 : 1;
                                    const DesignOutcome out = design(in);
                                    ++designs;
                                    if (!out.ok()) {
                                        ++refused;
                                        ASSERT_FALSE(out.errors.empty());
                                        EXPECT_FALSE(out.errors[0].message.empty());
                                        continue;
                                    }
                                    const DesignResult& r = *out.result;
                                    const Masses& m = r.masses;
                                    // Every value listed must be finite and non-negative,
                                    // including `wbEffective` when the binder was not raised.
                                    for (double v : {r.fcu0, r.fb, r.wb, r.wbEffective, r.sandRatio, r.density,
                                                     m.cement, m.flyAsh, m.slag, m.sand, m.stone, m.water})
                                        ASSERT_TRUE(std::isfinite(v) && v >= 0);
                                    for (double v : r.ratio)
                                        ASSERT_TRUE(std::isfinite(v));
                                    for (const Step& s : r.steps) {
                                        ASSERT_TRUE(std::isfinite(s.value));
                                        // Step text is also searched, so a NaN cannot slip through
                                        // formatting as "nan" or "inf".
                                        ASSERT_EQ(s.valueText.find("nan"), std::string::npos);
                                        ASSERT_EQ(s.valueText.find("inf"), std::string::npos);
                                    }
                                }
    // More than half of the 4608 inputs must give a design, so refusals cannot be how the checks
    // are met.
    EXPECT_GT(designs - refused, designs / 2);
}

} // namespace
} // namespace quorvane::design
