// Two designs worked by hand first, then checked against the engine line by
// line: every step's formula and value, the masses, the ratio and the checks.

#include "design.h"
#include "design_report.h"
#include "design_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quorvane::design {
namespace {

using test::designed;

struct ExpectedStep {
    const char* symbol;
    const char* formula;
    const char* value;
};

void expectSteps(const DesignResult& r, const std::vector<ExpectedStep>& expected)
{
    ASSERT_EQ(r.steps.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        EXPECT_EQ(r.steps[i].symbol, expected[i].symbol);
        EXPECT_EQ(r.steps[i].formula, expected[i].formula);
        EXPECT_EQ(r.steps[i].valueText, expected[i].value);
    }
}

// (a) C30, no test records, P·O 42.5, crushed stone 20 mm, slump 35-50 mm
// (45), reinforced, class 一, no admixtures, mass method 2400 kg/m3.
//
//   σ       C30 lies above C20 up to C45: 5.0 MPa
//   fcu,0   30 + 1.645 × 5.0 = 38.225 -> 38.2 MPa
//   fce     1.16 × 42.5 = 49.3 MPa
//   γf = γs = 1.00 (none), fb = 1.00 × 1.00 × 49.3 = 49.3 MPa
//   αa, αb  crushed: 0.53, 0.20
//   W/B     0.53 × 49.3 / (38.2 + 0.53 × 0.20 × 49.3) = 26.129 / 43.4258 = 0.6017 -> 0.60
//   class 一 allows 0.60: min(0.60, 0.60) = 0.60
//   mw0′    crushed 20 mm, slump ≤ 50 mm row: 195 kg; no reducer: mw0 = 195
//   mb0     195 / 0.60 = 325 kg; minimum (reinforced, max W/B 0.60) 280: kept
//   mc0     325 - 0 - 0 = 325
//   βs′     crushed 20 mm, W/B 0.60 row: 35-40 %, medium sand midpoint 37.5
//   βs      slump ≤ 60: 37.5 -> 38 % (a half, 7 odd: up)
//   ms0+mg0 2400 - 325 - 0 - 0 - 195 = 1880; ms0 = 1880 × 38 % = 714.4 -> 714; mg0 = 1166
//   ρc,c    325 + 0 + 0 + 714 + 1166 + 195 = 2400
//   ratio   1 : 0 : 0 : 714/325 = 2.197 -> 2.20 : 1166/325 = 3.588 -> 3.59 : 195/325 = 0.60
//   checks  W/B 0.60 ≤ 0.60, C30 ≥ C20, 325 ≥ 280, admixtures 0 %, W/B in 0.40-0.80: all met
TEST(WorkedDesign, A_C30ClassOneNoAdmixtures)
{
    DesignInput in;
    in.grade = 30;
    in.slump = 45;
    in.exposure = Exposure::I;
    const DesignResult r = designed(in);

    expectSteps(r, {
        {"σ", "无统计资料，C30 查表 4.0.2（C20 以上至 C45）", "5.0 MPa"},
        {"fcu,0", "fcu,0 = fcu,k + 1.645σ = 30 + 1.645 × 5.0", "38.2 MPa"},
        {"fce", "fce = γc·fce,g = 1.16 × 42.5", "49.3 MPa"},
        {"γf", "未掺粉煤灰", "1.00"},
        {"γs", "未掺矿渣粉", "1.00"},
        {"fb", "fb = γf·γs·fce = 1.00 × 1.00 × 49.3", "49.3 MPa"},
        {"αa, αb", "表 5.1.2，碎石", "0.53, 0.20"},
        {"W/B", "W/B = αa·fb / (fcu,0 + αa·αb·fb) = 0.53 × 49.3 / (38.2 + 0.53 × 0.20 × 49.3)", "0.60"},
        {"W/B", "W/B = min(0.60, 0.60)", "0.60"},
        {"mw0′", "表 5.2.1-2，碎石，最大粒径 20 mm，坍落度 45 mm（≤ 50 mm 一行）", "195 kg"},
        {"mw0", "mw0 = mw0′", "195 kg"},
        {"mb0", "mb0 = mw0 / (W/B) = 195 / 0.60", "325 kg"},
        {"mc0", "mc0 = mb0 − mf0 − mk0 = 325 − 0 − 0", "325 kg"},
        {"βs′", "表 5.4.2，碎石，最大粒径 20 mm，W/B 0.60：35 %～40 %，中砂取中值", "37.5 %"},
        {"βs", "βs = βs′ = 37.5", "38 %"},
        {"ms0 + mg0", "ms0 + mg0 = mcp − mc0 − mf0 − mk0 − mw0 = 2400 − 325 − 0 − 0 − 195", "1880 kg"},
        {"ms0", "ms0 = (ms0 + mg0)·βs = 1880 × 38 %", "714 kg"},
        {"mg0", "mg0 = (ms0 + mg0) − ms0 = 1880 − 714", "1166 kg"},
        {"ρc,c", "ρc,c = mc0 + mf0 + mk0 + ms0 + mg0 + mw0 = 325 + 0 + 0 + 714 + 1166 + 195", "2400 kg/m³"},
        {"mc0 : mf0 : mk0 : ms0 : mg0 : mw0", "mc0 : mf0 : mk0 : ms0 : mg0 : mw0 = 325 : 0 : 0 : 714 : 1166 : 195",
         "1 : 0.00 : 0.00 : 2.20 : 3.59 : 0.60"},
    });

    EXPECT_EQ(r.fcu0, 38.2);
    EXPECT_EQ(r.wbCalculated, 0.60);
    EXPECT_EQ(r.wb, 0.60);
    EXPECT_EQ(r.wbEffective, 0.60);
    EXPECT_EQ(r.binder, 325);
    EXPECT_EQ(r.minimumBinder, 280);
    EXPECT_FALSE(r.binderRaised);
    EXPECT_EQ(r.masses.cement, 325);
    EXPECT_EQ(r.masses.flyAsh, 0);
    EXPECT_EQ(r.masses.slag, 0);
    EXPECT_EQ(r.masses.sand, 714);
    EXPECT_EQ(r.masses.stone, 1166);
    EXPECT_EQ(r.masses.water, 195);
    EXPECT_EQ(r.masses.admixture, 0);
    EXPECT_EQ(r.density, 2400);
    EXPECT_EQ(r.ratio, (std::array<double, 6>{1, 0, 0, 2.20, 3.59, 0.60}));

    for (const char* id : {"max_wb", "min_grade", "min_binder", "fly_ash_max", "slag_max", "composite_max",
                           "water_table_range", "influence_by_test"})
        EXPECT_EQ(test::stateOf(r, id), CheckState::Pass) << id;
    EXPECT_EQ(test::stateOf(r, "chloride"), CheckState::Note);
    EXPECT_EQ(r.check("alkali"), nullptr) << "class 一 sets no alkali limit";
    EXPECT_EQ(r.check("hs_wb"), nullptr);
    EXPECT_FALSE(r.anyFailed());
}

// (b) C30, measured fce 48.6 MPa, fly ash Ⅱ 20 %, slag S95 20 %, crushed
// 20 mm, slump 180 mm, water reducer 25 % at 1.8 %, reinforced, class 二a,
// mass method 2400 kg/m3.
//
//   σ 5.0, fcu,0 = 38.2 MPa as in (a); fce = 48.6 (measured)
//   γf      fly ash Ⅱ, upper value at 20 %: 0.85
//   γs      S95, upper value at 20 %: 1.00
//   fb      0.85 × 1.00 × 48.6 = 41.31 -> 41.3 MPa
//   W/B     0.53 × 41.3 / (38.2 + 0.53 × 0.20 × 41.3) = 21.889 / 42.5778 = 0.5141 -> 0.51
//   class 二a allows 0.55: min(0.51, 0.55) = 0.51, the calculation governs
//   mw0′    90 mm row 215 kg + 5 × (180 - 90) / 20 = 215 + 22.5 = 237.5 kg
//   mw0     237.5 × (1 - 25 %) = 178.125 -> 178 kg
//   mb0     178 / 0.51 = 349.02 -> 349 kg; minimum (reinforced, 二a max 0.55) 300: kept
//   mf0     349 × 20 % = 69.8 -> 70;  mk0 = 70;  mc0 = 349 - 70 - 70 = 209
//   ma0     349 × 1.8 % = 6.282 -> 6.28 kg
//   βs′     W/B 0.51 between the 0.50 row (32-37) and the 0.60 row (35-40):
//           32 + 0.1 × 3 = 32.3, 37 + 0.1 × 3 = 37.3; medium sand midpoint 34.8
//   βs      34.8 + (180 - 60) / 20 = 40.8 -> 41 %
//   ms0+mg0 2400 - 209 - 70 - 70 - 178 = 1873; ms0 = 1873 × 41 % = 767.93 -> 768; mg0 = 1105
//   ρc,c    209 + 70 + 70 + 768 + 1105 + 178 = 2400
//   ratio   1 : 70/209 = 0.335 -> 0.33 : 0.33 : 768/209 = 3.675 -> 3.67 : 1105/209 = 5.287 -> 5.29
//           : 178/209 = 0.852 -> 0.85
//   checks  W/B 0.51 ≤ 0.55; C30 ≥ C25; 349 ≥ 300; P·O, reinforced, W/B > 0.40: fly ash
//           20 ≤ 30, slag 20 ≤ 45, together 40 ≤ 45; chloride ≤ 0.20 %, alkali ≤ 3.0 kg/m3 as notes
TEST(WorkedDesign, B_C30ClassTwoAWithAdmixtures)
{
    DesignInput in;
    in.grade = 30;
    in.slump = 180;
    in.exposure = Exposure::IIa;
    in.cement.fce = 48.6;
    in.flyAsh = {FlyAshClass::II, 20};
    in.slag = {SlagGrade::S95, 20};
    in.admixture = {25, 1.8};
    const DesignResult r = designed(in);

    expectSteps(r, {
        {"σ", "无统计资料，C30 查表 4.0.2（C20 以上至 C45）", "5.0 MPa"},
        {"fcu,0", "fcu,0 = fcu,k + 1.645σ = 30 + 1.645 × 5.0", "38.2 MPa"},
        {"fce", "实测值 48.6", "48.6 MPa"},
        {"γf", "表 5.1.3，Ⅱ级粉煤灰取上限值，掺量 20 %", "0.85"},
        {"γs", "表 5.1.3，S95级矿渣粉取上限值，掺量 20 %", "1.00"},
        {"fb", "fb = γf·γs·fce = 0.85 × 1.00 × 48.6", "41.3 MPa"},
        {"αa, αb", "表 5.1.2，碎石", "0.53, 0.20"},
        {"W/B", "W/B = αa·fb / (fcu,0 + αa·αb·fb) = 0.53 × 41.3 / (38.2 + 0.53 × 0.20 × 41.3)", "0.51"},
        {"W/B", "W/B = min(0.51, 0.55)", "0.51"},
        {"mw0′", "表 5.2.1-2，碎石，最大粒径 20 mm，坍落度 90 mm 时 215 kg，每增大 20 mm 加 5 kg：215 + 5 × (180 − 90) / 20",
         "237.5 kg"},
        {"mw0", "mw0 = mw0′(1 − β) = 237.5 × (1 − 25 %)", "178 kg"},
        {"mb0", "mb0 = mw0 / (W/B) = 178 / 0.51", "349 kg"},
        {"mf0", "mf0 = mb0·βf = 349 × 20 %", "70 kg"},
        {"mk0", "mk0 = mb0·βk = 349 × 20 %", "70 kg"},
        {"mc0", "mc0 = mb0 − mf0 − mk0 = 349 − 70 − 70", "209 kg"},
        {"ma0", "ma0 = mb0·βa = 349 × 1.8 %", "6.28 kg"},
        {"βs′", "表 5.4.2，碎石，最大粒径 20 mm，W/B 0.51（0.50 与 0.60 之间内插）：32.3 %～37.3 %，中砂取中值", "34.8 %"},
        {"βs", "βs = βs′ + 1 % × (坍落度 − 60) / 20 = 34.8 + (180 − 60) / 20", "41 %"},
        {"ms0 + mg0", "ms0 + mg0 = mcp − mc0 − mf0 − mk0 − mw0 = 2400 − 209 − 70 − 70 − 178", "1873 kg"},
        {"ms0", "ms0 = (ms0 + mg0)·βs = 1873 × 41 %", "768 kg"},
        {"mg0", "mg0 = (ms0 + mg0) − ms0 = 1873 − 768", "1105 kg"},
        {"ρc,c", "ρc,c = mc0 + mf0 + mk0 + ms0 + mg0 + mw0 = 209 + 70 + 70 + 768 + 1105 + 178", "2400 kg/m³"},
        {"mc0 : mf0 : mk0 : ms0 : mg0 : mw0", "mc0 : mf0 : mk0 : ms0 : mg0 : mw0 = 209 : 70 : 70 : 768 : 1105 : 178",
         "1 : 0.33 : 0.33 : 3.67 : 5.29 : 0.85"},
    });
    EXPECT_EQ(r.step("wb")->name, "控制水胶比（计算水胶比控制）");

    EXPECT_EQ(r.fce, 48.6);
    EXPECT_EQ(r.gammaF, 0.85);
    EXPECT_EQ(r.gammaS, 1.00);
    EXPECT_EQ(r.fb, 41.3);
    EXPECT_EQ(r.wbCalculated, 0.51);
    EXPECT_EQ(r.wb, 0.51);
    EXPECT_EQ(r.wbEffective, 0.51);
    EXPECT_EQ(r.waterTable, 237.5);
    EXPECT_EQ(r.binder, 349);
    EXPECT_EQ(r.minimumBinder, 300);
    EXPECT_EQ(r.sandRatio, 41);
    EXPECT_EQ(r.masses.cement, 209);
    EXPECT_EQ(r.masses.flyAsh, 70);
    EXPECT_EQ(r.masses.slag, 70);
    EXPECT_EQ(r.masses.sand, 768);
    EXPECT_EQ(r.masses.stone, 1105);
    EXPECT_EQ(r.masses.water, 178);
    EXPECT_EQ(r.masses.admixture, 6.28);
    EXPECT_EQ(r.density, 2400);
    EXPECT_EQ(r.ratio, (std::array<double, 6>{1, 0.33, 0.33, 3.67, 5.29, 0.85}));

    struct {
        const char* id;
        const char* limit;
        const char* value;
        CheckState state;
    } const checks[] = {
        {"max_wb", "≤ 0.55", "0.51", CheckState::Pass},
        {"min_grade", "≥ C25", "C30", CheckState::Pass},
        {"min_binder", "≥ 300 kg/m³", "349 kg/m³", CheckState::Pass},
        {"fly_ash_max", "≤ 30 %", "20 %", CheckState::Pass},
        {"slag_max", "≤ 45 %", "20 %", CheckState::Pass},
        {"composite_max", "≤ 45 %", "40 %", CheckState::Pass},
        {"water_table_range", "0.40～0.80", "0.51", CheckState::Pass},
        {"influence_by_test", "粉煤灰 ≤ 40 %，矿渣粉 ≤ 50 %", "粉煤灰 20 %，矿渣粉 20 %", CheckState::Pass},
        {"chloride", "≤ 0.20 %", "按原材料检验", CheckState::Note},
        {"alkali", "≤ 3.0 kg/m³", "按原材料检验", CheckState::Note},
    };
    ASSERT_EQ(r.checks.size(), std::size(checks));
    for (std::size_t i = 0; i < std::size(checks); ++i) {
        SCOPED_TRACE(checks[i].id);
        EXPECT_EQ(r.checks[i].id, checks[i].id);
        EXPECT_EQ(r.checks[i].limit, checks[i].limit);
        EXPECT_EQ(r.checks[i].value, checks[i].value);
        EXPECT_EQ(r.checks[i].state, checks[i].state);
    }
}

// (b) by the volume method with the default densities and 1 % air.
//   V = 1 - 209/2900 - 70/2400 - 70/2900 - 178/1000 - 0.01 × 1
//     = 1 - 0.072069 - 0.029167 - 0.024138 - 0.178 - 0.01 = 0.686626 -> 0.6866 m³
//   ms0 + mg0 = 0.6866 / (0.41/2600 + 0.59/2700) = 0.6866 / 0.00037621 = 1825.04 -> 1825
//   ms0 = 0.41 × 1825 = 748.25 -> 748;  mg0 = 0.59 × 1825 = 1076.75 -> 1077
//   ρc,c = 209 + 70 + 70 + 748 + 1077 + 178 = 2352
TEST(WorkedDesign, B_ByVolumeMethod)
{
    DesignInput in = test::designB();
    in.method = Method::Volume;
    const DesignResult r = designed(in);

    EXPECT_EQ(test::stepFormula(r, "aggregate_volume"),
              "V = 1 − mc0/ρc − mf0/ρf − mk0/ρk − mw0/ρw − 0.01α = 1 − 209/2900 − 70/2400 − 70/2900 − 178/1000 − 0.01 × 1");
    EXPECT_EQ(r.aggregateVolume, 0.6866);
    EXPECT_EQ(test::stepFormula(r, "aggregate"), "ms0 + mg0 = V / (βs/ρs + (1 − βs)/ρg) = 0.6866 / (0.41/2600 + 0.59/2700)");
    EXPECT_EQ(r.aggregateMass, 1825);
    EXPECT_EQ(r.masses.sand, 748);
    EXPECT_EQ(r.masses.stone, 1077);
    EXPECT_EQ(r.density, 2352);
    EXPECT_EQ(r.ratio, (std::array<double, 6>{1, 0.33, 0.33, 3.58, 5.15, 0.85}));
}

// The report of (b) holds the inputs, every step line, the results and the checks.
TEST(WorkedDesign, ReportOfBShowsEveryPart)
{
    DesignInput in = test::designB();
    const DesignResult r = designed(in);
    const std::vector<std::string> lines = reportLines(r);
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("  环境类别：二a类"));
    EXPECT_TRUE(has("  外加剂：减水率 25 %，掺量 1.8 %"));
    EXPECT_TRUE(has("  2. 配制强度：fcu,0 = fcu,k + 1.645σ = 30 + 1.645 × 5.0 = 38.2 MPa（JGJ 55-2011 第 4.0.1 条）"));
    EXPECT_TRUE(has("  11. 用水量：mw0 = mw0′(1 − β) = 237.5 × (1 − 25 %) = 178 kg（JGJ 55-2011 第 5.2.2 条）"));
    EXPECT_TRUE(has("  外加剂 ma0 = 6.28 kg"));
    EXPECT_TRUE(has("  配合比 水泥 : 粉煤灰 : 矿渣粉 : 砂 : 石 : 水 = 1 : 0.33 : 0.33 : 3.67 : 5.29 : 0.85"));
    EXPECT_TRUE(has("  【满足】最大水胶比，二a类环境：限值 ≤ 0.55，设计值 0.51（GB 50010-2010 表 3.5.3；JGJ 55-2011 第 3.0.3 条）"));
    EXPECT_TRUE(has("  结论：各项检查均满足，配合比应经试配调整后确定。"));
    for (std::size_t i = 0; i < r.steps.size(); ++i)
        EXPECT_TRUE(has("  " + std::to_string(i + 1) + ". " + stepLine(r.steps[i]))) << r.steps[i].id;
    EXPECT_EQ(reportText(r).back(), '\n');
}

} // namespace
} // namespace quorvane::design
