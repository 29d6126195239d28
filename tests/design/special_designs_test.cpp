// Worked designs of special concretes through design(), each done by hand
// first: the limits that apply, the one that governs, and the masses.
// Halves round to the even digit on the 15-digit form.

#include "design.h"
#include "design_file.h"
#include "design_json.h"
#include "design_report.h"
#include "design_test_support.h"
#include "adjustment.h"
#include "trial_mix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quorvane::design {
namespace {

using test::designed;
using test::stateOf;
using test::stepFormula;

// (a) A pumped C35 P8: crushed 25 mm, slump 180, fly ash Ⅱ 15 %, S95 20 %,
// water reducer 25 % at 2 %, pumped 60 m through a 125 mm pipe, class 二a.
//   fcu,0 = 35 + 1.645 × 5.0 = 43.2; fce = 1.16 × 42.5 = 49.3
//   γf: 15 % between 10 % (0.95) and 20 % (0.85) = 0.90; γs = 1.00; fb = 0.90 × 49.3 = 44.37 → 44.4
//   W/B = 0.53 × 44.4 / (43.2 + 0.106 × 44.4) = 23.532 / 47.9064 = 0.491 → 0.49
//   caps: 二a 0.55; Table 7.1.2 P8 above C30 0.50 → min(0.49, 0.55, 0.50) = 0.49, the computed one
//   mw0′ = 210.7 + 5 × 90 / 20 = 233.2; mw0 = 233.2 × 0.75 = 174.9 → 175; mb0 = 175 / 0.49 = 357.1 → 357
//   minimum binder: 3.0.4 300 (二a, 0.55); 7.1.2 320; 7.4.2 300 → 320 ≤ 357, no raise
//   mf0 = 53.55 → 54; mk0 = 71.4 → 71; mc0 = 232
//   βs: 33.7 + 6 = 39.7 → 40 %, inside 35–45 % (7.1.2 ∩ 7.4.2): not moved
//   ms0 + mg0 = 2400 − 232 − 54 − 71 − 175 = 1868; ms0 = 747.2 → 747; mg0 = 1121
//   pump: crushed, 50–100 m → 1 : 4.0; 25 × 4.0 = 100 ≤ 125 (largest 31.25 → 31.2 mm)
TEST(SpecialDesigns, A_PumpedImpermeableC35)
{
    DesignInput in;
    in.grade = 35;
    in.exposure = Exposure::IIa;
    in.stone.maxSize = 25;
    in.flyAsh = {FlyAshClass::II, 15};
    in.slag = {SlagGrade::S95, 20};
    in.admixture = {25, 2};
    in.special.impermeability = 8;
    in.special.pumped = PumpedInput{60, 125};
    const DesignResult r = designed(in);
    EXPECT_EQ(r.wb, 0.49);
    EXPECT_EQ(stepFormula(r, "wb"), "W/B = min(0.49, 0.55, 0.50)");
    EXPECT_EQ(r.binder, 357);
    EXPECT_FALSE(r.binderRaised);
    EXPECT_EQ(r.specialMinimumBinder, 320);
    EXPECT_EQ(r.sandRatio, 40);
    EXPECT_EQ(r.step("sand_ratio_special"), nullptr);
    EXPECT_EQ(r.masses, (Masses{232, 54, 71, 747, 1121, 175, 7.14, 0}));
    for (const char* id : {"imperm_max_wb", "imperm_min_binder", "imperm_sand_ratio", "pump_size_ratio",
                           "pump_min_binder", "pump_sand_ratio", "pump_admixture"})
        EXPECT_EQ(stateOf(r, id), CheckState::Pass) << id;
    EXPECT_EQ(r.check("pump_size_ratio")->limit, "≤ 31.2 mm");
    EXPECT_FALSE(r.anyFailed());
}

// (b) A C30 F150, air-entrained, salt frost, crushed 20 mm, slump 120, air 6.0 %.
//   fb = 49.3; W/B = 26.129 / (38.2 + 5.2258) = 0.6017 → 0.60
//   Table 7.2.2-1 F150 air-entrained: 0.50 → W/B = 0.50 (7.2.2 governs)
//   mw0′ = 215 + 5 × 30 / 20 = 222.5 → mw0 = 222 (half to even); mb0 = 222 / 0.50 = 444
//   minimum binder: 3.0.4 at 0.50 320; F150 350 → 444 stands
//   βs: W/B 0.50, 20 mm: 32–37 %, middle 34.5 + 3 = 37.5 → 38 %
//   ms0 + mg0 = 2400 − 444 − 222 = 1734; ms0 = 658.92 → 659; mg0 = 1075
//   air: Table 3.0.7, 20 mm, salt 6.0 %, at most 7.0 %: 6.0 passes, 5.9 fails
TEST(SpecialDesigns, B_FrostResistantC30F150)
{
    DesignInput in;
    in.slump = 120;
    in.air = 6.0;
    in.special.frost = FrostInput{150, true, FrostEnvironment::Salt};
    DesignResult r = designed(in);
    EXPECT_EQ(r.wbCalculated, 0.60);
    EXPECT_EQ(r.wb, 0.50);
    EXPECT_EQ(r.step("wb")->clause, "JGJ 55-2011 第 7.2.2 条、表 7.2.2-1");
    EXPECT_EQ(r.binder, 444);
    EXPECT_EQ(r.sandRatio, 38);
    EXPECT_EQ(r.masses, (Masses{444, 0, 0, 659, 1075, 222, 0, 0}));
    EXPECT_EQ(stateOf(r, "frost_max_wb"), CheckState::Pass);
    EXPECT_EQ(stateOf(r, "frost_min_binder"), CheckState::Pass);
    EXPECT_EQ(stateOf(r, "frost_air"), CheckState::Pass);
    EXPECT_EQ(stateOf(r, "frost_composite_max"), CheckState::Pass);
    EXPECT_FALSE(r.anyFailed());

    in.air = 5.9;
    EXPECT_EQ(stateOf(designed(in), "frost_air"), CheckState::Fail);
    // Without air entrainment F150 has no W/B in Table 7.2.2-1: the check fails
    // and asks for the agent; the design keeps the computed 0.60.
    in.special.frost->airEntrained = false;
    r = designed(in);
    EXPECT_EQ(r.wb, 0.60);
    EXPECT_EQ(stateOf(r, "frost_max_wb"), CheckState::Fail);
    EXPECT_NE(r.check("frost_max_wb")->text.find("应掺引气剂"), std::string::npos);
}

// (c) A C80 with silica fume 8 % and slag S95 20 %, measured fb 62.5 MPa,
// P·O 52.5, water reducer 30 % at 1.5 %, crushed 20 mm.
//   fcu,0 = 1.15 × 80 = 92.0
//   reference only: W/B = 0.53 × 62.5 / (92.0 + 0.106 × 62.5) = 33.125 / 98.625 = 0.336 → 0.34
//   Table 7.3.2, C80–C100: W/B 0.26–0.28 → 0.27; binder 520–580 → 550; sand ratio 35–42 → 38.5 → 38
//   mw0 = 550 × 0.27 = 148.5 → 148 (half to even)
//   mk0 = 110; msf0 = 44; mc0 = 550 − 110 − 44 = 396 ≤ 500
//   ms0 + mg0 = 2400 − 396 − 110 − 44 − 148 = 1702; ms0 = 646.76 → 647; mg0 = 1055
//   ratio 1 : 0 : 110/396 = 0.28 : (silica fume 44/396 = 0.11) : 647/396 = 1.63 : 1055/396 = 2.66 : 148/396 = 0.37
//   minerals 28 % within 25–40 %; silica fume 8 ≤ 10 %
TEST(SpecialDesigns, C_HighStrengthC80WithSilicaFume)
{
    DesignInput in;
    in.grade = 80;
    in.cement.grade = 52.5;
    in.slag = {SlagGrade::S95, 20};
    in.silicaFume.percent = 8;
    in.overrides.fb = 62.5;
    in.admixture = {30, 1.5};
    const DesignResult r = designed(in);
    EXPECT_EQ(r.fcu0, 92.0);
    EXPECT_EQ(r.wbFormula, 0.34);
    EXPECT_EQ(r.wb, 0.27);
    EXPECT_EQ(r.binder, 550);
    EXPECT_EQ(r.sandRatio, 38);
    EXPECT_EQ(r.masses, (Masses{396, 0, 110, 647, 1055, 148, 8.25, 44}));
    EXPECT_EQ(r.density, 2400);
    EXPECT_EQ(r.ratio, (std::array<double, 6>{1, 0, 0.28, 1.63, 2.66, 0.37}));
    EXPECT_EQ(r.ratioSilicaFume, 0.11);
    EXPECT_EQ(r.step("ratio")->valueText, "1 : 0.00 : 0.28 : 0.11 : 1.63 : 2.66 : 0.37");
    EXPECT_EQ(stepFormula(r, "water"), "mw0 = mb0·W/B = 550 × 0.27");
    EXPECT_EQ(r.step("binder_calculated"), nullptr) << "the binder comes from the table, not from mw0 / (W/B)";
    for (const char* id : {"hs_wb", "hs_binder", "hs_sand_ratio", "hs_cement_max", "hs_silica_fume_max",
                           "hs_mineral_total", "hs_max_size", "hs_water_reducer"})
        EXPECT_EQ(stateOf(r, id), CheckState::Pass) << id;
    EXPECT_EQ(r.check("silica_fume_fb"), nullptr) << "from C60 fb is a reference only";
    EXPECT_FALSE(r.anyFailed());
}

// Below C60 silica fume has no coefficient in Table 5.1.3: fb must be typed.
TEST(SpecialDesigns, SilicaFumeBelowC60NeedsAMeasuredFb)
{
    DesignInput in;
    in.silicaFume.percent = 5;
    DesignResult r = designed(in);
    EXPECT_EQ(stateOf(r, "silica_fume_fb"), CheckState::Fail);
    in.overrides.fb = 50;
    r = designed(in);
    EXPECT_EQ(stateOf(r, "silica_fume_fb"), CheckState::Pass);
    // W/B = 0.53 × 50 / (38.2 + 0.106 × 50) = 26.5 / 43.5 = 0.609 → 0.61; mw0 = 237.5 → 238;
    // mb0 = 238 / 0.61 = 390.2 → 390; msf0 = 19.5 → 20 (half to even); mc0 = 370
    EXPECT_EQ(r.masses.silicaFume, 20);
    EXPECT_EQ(r.masses.cement, 370);
    EXPECT_EQ(stepFormula(r, "cement"), "mc0 = mb0 − mf0 − mk0 − msf0 = 390 − 0 − 0 − 20");
}

// (d) A C30 mass-concrete raft, 60 d, crushed 31.5 mm, slump 160, fly ash Ⅱ
// 20 %, S95 20 %, water reducer 20 % at 1.8 %, Q = 250 kJ/kg.
//   γf = 0.85; fb = 0.85 × 49.3 = 41.905 → 41.9; W/B = 22.207 / (38.2 + 4.4414) = 0.5208 → 0.52 ≤ 0.55
//   mw0′ = 205 + 5 × 70 / 20 = 222.5; mw0 = 178 > 175: the check fails and the water stays
//   mb0 = 178 / 0.52 = 342.3 → 342; mf0 = mk0 = 68.4 → 68; mc0 = 206
//   βs 33.9 + 5 = 38.9 → 39 % inside 38–42 %
//   T = 342 × 250 / (0.97 × 2400) = 85500 / 2328 = 36.73 → 36.7 °C ≤ 50
TEST(SpecialDesigns, D_MassConcreteRaft)
{
    DesignInput in;
    in.slump = 160;
    in.stone.maxSize = 31.5;
    in.flyAsh = {FlyAshClass::II, 20};
    in.slag = {SlagGrade::S95, 20};
    in.admixture = {20, 1.8};
    in.special.mass = MassInput{60, 250.0};
    DesignResult r = designed(in);
    EXPECT_EQ(r.wb, 0.52);
    EXPECT_EQ(r.masses.water, 178);
    EXPECT_EQ(r.binder, 342);
    EXPECT_EQ(r.sandRatio, 39);
    EXPECT_EQ(stateOf(r, "mass_water_max"), CheckState::Fail);
    EXPECT_NE(r.check("mass_water_max")->text.find("减水率更高的减水剂"), std::string::npos);
    EXPECT_EQ(stateOf(r, "mass_max_wb"), CheckState::Pass);
    EXPECT_EQ(stateOf(r, "mass_sand_ratio"), CheckState::Pass);
    EXPECT_EQ(stateOf(r, "mass_max_size"), CheckState::Pass);
    EXPECT_EQ(stateOf(r, "mass_temperature_rise"), CheckState::Pass);
    EXPECT_EQ(r.check("mass_temperature_rise")->value, "36.7 ℃");

    // A stronger reducer, 22 %: mw0 = 222.5 × 0.78 = 173.55 → 174 ≤ 175.
    in.admixture.waterReduction = 22;
    EXPECT_EQ(stateOf(designed(in), "mass_water_max"), CheckState::Pass);
}

// Mass concrete at slump 100: βs = 33.9 + 2 = 35.9 → 36 % is below 38–42 %
// and moves to 38 %; W/B 0.60 is capped at 0.55 (7.5.3); with water reducer
// 25 %: mw0 = 207.5 × 0.75 = 155.6 → 156; mb0 = 156 / 0.55 = 283.6 → 284 < 300
// (3.0.4, 0.55 row) → 300, W/B 0.52; ms0 + mg0 = 2400 − 300 − 156 = 1944;
// ms0 = 738.72 → 739; mg0 = 1205.
TEST(SpecialDesigns, SandRatioMovesIntoTheRange)
{
    DesignInput in;
    in.slump = 100;
    in.stone.maxSize = 31.5;
    in.admixture.waterReduction = 25;
    in.special.mass = MassInput{90, std::nullopt};
    const DesignResult r = designed(in);
    EXPECT_EQ(r.wb, 0.55);
    EXPECT_EQ(r.binder, 300);
    EXPECT_EQ(r.sandRatio, 38);
    EXPECT_EQ(stepFormula(r, "sand_ratio_special"), "36 % 不在 38 %～42 %（大体积混凝土 38～42 %）内，取 38 %");
    EXPECT_EQ(r.masses.sand, 739);
    EXPECT_EQ(r.masses.stone, 1205);
    EXPECT_EQ(stateOf(r, "mass_temperature_rise"), CheckState::Note);

    // A typed sand ratio is kept, and its check fails outside the range.
    DesignInput typed = in;
    typed.overrides.sandRatio = 36;
    const DesignResult t = designed(typed);
    EXPECT_EQ(t.sandRatio, 36);
    EXPECT_EQ(stateOf(t, "mass_sand_ratio"), CheckState::Fail);
}

// A C25 P8 with a 30 % reducer: W/B 0.68 capped at 0.55 (Table 7.1.2, P8,
// C20–C30); mw0 = 237.5 × 0.70 = 166.25 → 166; mb0 = 166 / 0.55 = 301.8 → 302
// < 320 (7.1.2) → 320, W/B 166 / 320 = 0.519 → 0.52.
TEST(SpecialDesigns, BinderRaisedToTheImpermeableMinimum)
{
    DesignInput in;
    in.grade = 25;
    in.admixture = {30, 1.5};
    in.special.impermeability = 8;
    const DesignResult r = designed(in);
    EXPECT_EQ(r.wb, 0.55);
    EXPECT_EQ(r.binderCalculated, 302);
    EXPECT_EQ(r.binder, 320);
    EXPECT_TRUE(r.binderRaised);
    EXPECT_EQ(r.wbEffective, 0.52);
    EXPECT_EQ(r.step("binder")->clause, "JGJ 55-2011 第 7.1.2 条");
    EXPECT_EQ(stateOf(r, "imperm_min_binder"), CheckState::Pass);
}

DesignInput designC()
{
    DesignInput in;
    in.grade = 80;
    in.cement.grade = 52.5;
    in.slag = {SlagGrade::S95, 20};
    in.silicaFume.percent = 8;
    in.overrides.fb = 62.5;
    in.admixture = {30, 1.5};
    return in;
}

// (c) as JSON: silica fume beside slag, its ratio beside the six places, the
// formula's W/B as a reference, the new checks by their ids.
TEST(SpecialOutputs, JsonCarriesSilicaFumeAndTheSpecialChecks)
{
    const auto j = resultToJson(designed(designC()));
    const auto& result = j["result"];
    std::vector<std::string> keys;
    for (const auto& item : result.items())
        keys.push_back(item.key());
    const auto slag = std::find(keys.begin(), keys.end(), "slag");
    ASSERT_NE(slag, keys.end());
    EXPECT_EQ(*(slag + 1), "silica_fume");
    EXPECT_EQ(result["silica_fume"], 44);
    EXPECT_EQ(result["ratio_silica_fume"], 0.11);
    EXPECT_EQ(result["ratio"].size(), 6u);
    EXPECT_EQ(result["wb_formula"], 0.34);
    std::vector<std::string> ids;
    for (const auto& c : j["checks"])
        ids.push_back(c["id"]);
    for (const char* id : {"hs_wb", "hs_binder", "hs_sand_ratio", "hs_cement_max", "hs_silica_fume_max"})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    EXPECT_EQ(j["input"]["silica_fume"]["percent"], 8);
}

TEST(SpecialOutputs, ReportHasTheSpecialSectionsBeforeTheChecks)
{
    DesignInput d;
    d.slump = 160;
    d.stone.maxSize = 31.5;
    d.flyAsh = {FlyAshClass::II, 20};
    d.slag = {SlagGrade::S95, 20};
    d.admixture = {20, 1.8};
    d.special.mass = MassInput{60, 250.0};
    d.special.impermeability = 8;
    const std::vector<std::string> lines = reportLines(designed(d));
    const auto has = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    EXPECT_EQ(lines.front(), "混凝土配合比设计计算书（JGJ 55-2011，设计龄期 60 d）");
    EXPECT_TRUE(has("  特殊要求：抗渗等级 P8；大体积混凝土，设计龄期 60 d，胶凝材料水化热 250 kJ/kg"));
    EXPECT_TRUE(has("六、特殊要求"));
    EXPECT_TRUE(has("七、原材料要求"));
    EXPECT_TRUE(has("八、检查"));
    // P8, C30: 7.1.2 0.55, 7.5.3 0.55; the computed 0.52 stands.
    EXPECT_TRUE(has("  抗渗混凝土（P8，表中 P8～P12 一行，强度等级 C30 及以下）：最大水胶比 0.55（JGJ 55-2011 第 7.1.2 条、表 7.1.2），"
                    "控制水胶比 0.52 未超出"));
    // mb0 = 178 / 0.52 = 342 ≥ 320
    EXPECT_TRUE(has("  抗渗混凝土（P8）：最小胶凝材料用量 320 kg/m³（JGJ 55-2011 第 7.1.2 条），胶凝材料用量 342 kg 满足"));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("315 μm") == std::string::npos && l.find("（JGJ 55-2011 第 7.5.1 条）") != std::string::npos;
    }));

    const std::vector<std::string> c = reportLines(designed(designC()));
    EXPECT_NE(std::find(c.begin(), c.end(), "  硅灰 msf0 = 44 kg"), c.end());
    EXPECT_NE(std::find(c.begin(), c.end(), "  硅灰：掺量 8 %"), c.end());
    EXPECT_NE(std::find(c.begin(), c.end(),
                        "  配合比 水泥 : 粉煤灰 : 矿渣粉 : 硅灰 : 砂 : 石 : 水 = 1 : 0.00 : 0.28 : 0.11 : 1.63 : 2.66 : 0.37"),
              c.end());

    // An ordinary design keeps its sections as they were.
    const std::vector<std::string> b = reportLines(designed(test::designB()));
    EXPECT_EQ(b.front(), "混凝土配合比设计计算书（JGJ 55-2011）");
    EXPECT_NE(std::find(b.begin(), b.end(), "六、检查"), b.end());
    EXPECT_EQ(std::find(b.begin(), b.end(), "六、特殊要求"), b.end());
}

// Every special key goes through a design file and back, beside Chinese text.
TEST(SpecialFile, RoundTripsEveryPartAndWritesAbsentOnesAsNull)
{
    DesignInput in = designC();
    in.sand = SandType::Fine;   // 细砂
    in.stone.type = StoneType::Pebble;   // 卵石
    in.special.impermeability = 10;
    in.special.frost = FrostInput{200, true, FrostEnvironment::Salt};
    in.special.pumped = PumpedInput{120.5, 150};
    in.special.mass = MassInput{90, 260.0};
    in.densities.silicaFume = 2250;
    in.overrides.binder = 560;
    in.overrides.fb.reset();
    in.trial = TrialInput{};
    in.trial->results[1].pt = 1.3;
    in.trial->adjustedPt = 1.4;
    in.trial->confirmation = {93.1, 92.0, 95.4};
    const std::string text = writeDesignJson(in);
    for (const char* part : {"\"impermeability\": \"P10\"", "\"grade\": \"F200\"", "\"environment\": \"salt\"",
                             "\"height_m\": 120.5", "\"design_age_days\": 90", "\"heat_of_hydration_kj_kg\": 260",
                             "\"silica_fume\": 2250", "\"sand\": \"细砂\"", "\"type\": \"卵石\""})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    const DesignFileReading back = readDesignJson(text);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(*back.input, in);
    EXPECT_EQ(writeDesignJson(*back.input), text);

    // Absent parts are written as null, and null reads as absent.
    const std::string plain = writeDesignJson(DesignInput{});
    EXPECT_NE(plain.find("\"impermeability\": null"), std::string::npos);
    EXPECT_NE(plain.find("\"frost\": null"), std::string::npos);
    EXPECT_NE(plain.find("\"pumped\": null"), std::string::npos);
    EXPECT_NE(plain.find("\"mass\": null"), std::string::npos);
    const DesignFileReading none = readDesignJson(plain);
    ASSERT_TRUE(none.ok()) << none.error;
    EXPECT_FALSE(none.input->special.any());
}

TEST(SpecialFile, RefusesGradesThatAreNotGrades)
{
    const std::string head = R"({"format": "quorvane-mix-design", "version": 1, )";
    const struct {
        const char* body;
        const char* inMessage;   // nullptr: accepted
    } cases[] = {
        {R"("special": {"impermeability": "P8"}})", nullptr},
        {R"("special": {"impermeability": 8}})", nullptr},
        {R"("special": {"impermeability": "8"}})", "special.impermeability"},
        {R"("special": {"impermeability": "P 8"}})", "special.impermeability"},
        {R"("special": {"impermeability": "F8"}})", "special.impermeability"},
        {R"("special": {"impermeability": true}})", "special.impermeability"},
        {R"("special": {"frost": {"grade": "F100", "environment": "冷"}}})", "special.frost.environment"},
        {R"("special": {"frost": {"grade": "P100"}}})", "special.frost.grade"},
        {R"("special": {"mass": {"design_age_days": 45}}})", "special.mass.design_age_days"},
        {R"("special": {"pumped": 60}})", "special.pumped"},
        {R"("trial": {"confirmation": [93.1, "x"]}})", "trial.confirmation[1]"},
        {R"("special": {"crack": null}})", "special.crack"},
    };
    for (const auto& c : cases) {
        const DesignFileReading r = readDesignJson(head + c.body);
        if (!c.inMessage) {
            EXPECT_TRUE(r.ok()) << c.body << ": " << r.error;
            continue;
        }
        EXPECT_FALSE(r.ok()) << c.body;
        EXPECT_NE(r.error.find(c.inMessage), std::string::npos) << c.body << ": " << r.error;
    }
    // A P grade that is no whole number is read, and validate() refuses it.
    const DesignFileReading half = readDesignJson(head + R"("special": {"impermeability": "P8.5"}})");
    ASSERT_TRUE(half.ok()) << half.error;
    const std::vector<FieldError> errors = validate(*half.input);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field, "special.impermeability");
}

// Trials of impermeable concrete: Pt of each mix against P/10 + 0.2 (P8: 1.0 MPa).
// Mass concrete: the strength's age is the design age.
TEST(SpecialTrials, SeepagePressurePerMixAndCuringAge)
{
    DesignInput in;
    in.special.impermeability = 8;
    in.special.mass = MassInput{60, std::nullopt};
    in.stone.maxSize = 31.5;
    in.admixture = {25, 2};
    in.trial = TrialInput{};
    in.trial->results[0].pt = 1.2;
    in.trial->results[1].pt = 0.9;
    const TrialOutcome t = trialMixes(designed(in));
    ASSERT_TRUE(t.ok());
    ASSERT_EQ(t.sheet->checks.size(), 3u);
    EXPECT_EQ(t.sheet->checks[0].state, CheckState::Pass);
    EXPECT_EQ(t.sheet->checks[1].state, CheckState::Fail);
    EXPECT_EQ(t.sheet->checks[2].state, CheckState::Note) << "not entered";
    EXPECT_EQ(t.sheet->checks[1].limit, "≥ 1.0 MPa");
    EXPECT_EQ(t.sheet->curingDays, 60);
    const std::vector<std::string> lines = trialSheetLines(*t.sheet);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("60d 抗压强度 ______ MPa") != std::string::npos; }));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("【不满足】试配 2") != std::string::npos; }));

    // Without special requirements the sheet is as it was: 28 d, no checks.
    DesignInput plain = test::designB();
    plain.trial = TrialInput{};
    const TrialOutcome p = trialMixes(designed(plain));
    ASSERT_TRUE(p.ok());
    EXPECT_TRUE(p.sheet->checks.empty());
    EXPECT_EQ(p.sheet->curingDays, 28);
}

// (c) through the trials: silica fume in every mix and batch, and from C60
// the confirmation of 7.3.4 on the adjustment. fcu,0 = 92.0; the mixes at
// W/B 0.25, 0.27, 0.29 (step 0.02). Batch 20 L: msf = 44 × 0.02 = 0.88 kg.
TEST(SpecialTrials, HighStrengthConfirmationAndSilicaFume)
{
    DesignInput in = designC();
    in.trial = TrialInput{};
    in.trial->results[0].strength = 101.0;
    in.trial->results[1].strength = 95.0;
    in.trial->results[2].strength = 88.5;
    const DesignResult r = designed(in);
    const TrialOutcome t = trialMixes(r);
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t.sheet->mixes[0].wb, 0.25);
    EXPECT_EQ(t.sheet->mixes[1].perBatch.silicaFume, 0.88);
    // The low mix: mb = 148 / 0.25 = 592; msf = 592 × 8 % = 47.36 → 47
    EXPECT_EQ(t.sheet->mixes[0].perM3.silicaFume, 47);

    AdjustmentOutcome a = adjustMix(r, *t.sheet);
    ASSERT_TRUE(a.ok()) << a.errors.front().message;
    ASSERT_EQ(a.adjustment->checks.size(), 1u);
    EXPECT_EQ(a.adjustment->checks[0].id, "hs_confirmation");
    EXPECT_EQ(a.adjustment->checks[0].state, CheckState::Note) << "no repeat batches yet";

    in.trial->confirmation = {93.1, 92.0, 95.4};
    a = adjustMix(designed(in), *t.sheet);
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(a.adjustment->checks[0].state, CheckState::Pass);
    in.trial->confirmation = {93.1, 91.9, 95.4};
    a = adjustMix(designed(in), *t.sheet);
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(a.adjustment->checks[0].state, CheckState::Fail);
    EXPECT_GT(a.adjustment->adjusted.silicaFume, 0);
}

// The adjusted mix keeps the special maximum: mass concrete C30 at slump 100
// (W/B 0.55 by 7.5.3, binder raised to 300, W/B 0.52); trials at 0.47, 0.52,
// 0.57 with 50.0, 46.0, 42.0 MPa: the line gives W/B* above 0.60 for
// fcu,0 = 38.2, held at 0.55 (7.5.3); mb = 156 / 0.55 = 283.6 → 284, raised
// to 300 (Table 3.0.4).
TEST(SpecialTrials, AdjustedMixKeepsTheSpecialMaximum)
{
    DesignInput in;
    in.slump = 100;
    in.stone.maxSize = 31.5;
    in.admixture.waterReduction = 25;
    in.special.mass = MassInput{90, std::nullopt};
    in.trial = TrialInput{};
    in.trial->results[0].strength = 50.0;
    in.trial->results[1].strength = 46.0;
    in.trial->results[2].strength = 42.0;
    const DesignResult r = designed(in);
    const TrialOutcome t = trialMixes(r);
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t.sheet->mixes[0].wb, 0.47);
    const AdjustmentOutcome a = adjustMix(r, *t.sheet);
    ASSERT_TRUE(a.ok()) << a.errors.front().message;
    EXPECT_GT(a.adjustment->wbLine, 0.55);
    EXPECT_EQ(a.adjustment->wb, 0.55);
    const auto step = std::find_if(a.adjustment->steps.begin(), a.adjustment->steps.end(),
                                   [](const Step& s) { return s.id == "wb_special"; });
    ASSERT_NE(step, a.adjustment->steps.end());
    EXPECT_EQ(step->clause, "JGJ 55-2011 第 7.5.3 条");
    EXPECT_EQ(a.adjustment->binder, 300);
    EXPECT_GE(a.adjustment->sandRatio, 38);
}

// Without special requirements and below C60 nothing new enters the steps or checks.
TEST(SpecialDesigns, OrdinaryDesignsGainNothing)
{
    const DesignResult r = designed(test::designB());
    for (const Step& s : r.steps)
        EXPECT_TRUE(s.id != "sand_ratio_special" && s.id != "wb_formula" && s.id != "silica_fume") << s.id;
    for (const Check& c : r.checks)
        EXPECT_FALSE(c.id.starts_with("imperm_") || c.id.starts_with("frost_") || c.id.starts_with("pump_")
                     || c.id.starts_with("mass_") || c.id.starts_with("hs_") || c.id == "silica_fume_fb")
            << c.id;
    EXPECT_EQ(r.ratioSilicaFume, 0);
}

} // namespace
} // namespace quorvane::design
