// quorvane-mix correct and site on a typed mix, and design FILE with trial
// results and site moisture: exit status, messages and the JSON keys.

#include "cli_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace quorvane::cli;
using namespace quorvane::cli::testing;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// The textbook mix 347 : 640 : 1233 : 193 (cement, sand, stone, water) at 2362:
// ρc,c = 2413, |2362 − 2413| = 51 > 48.26, δ = 0.9789 -> 0.98: 340, 627, 1208, 189.
TEST(CorrectCommand, TextbookMixAsJson)
{
    // The mix is read as cement, fly ash, slag, sand, stone, water. The calculated density is
    // their sum, 347 + 640 + 1233 + 193 = 2413, and 2 % of it is 48.26.
    const Outcome r = run({"correct", "--mix", "347,0,0,640,1233,193", "--density", "2362", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json j = Json::parse(r.out);
    EXPECT_EQ(j["density_calculated"], 2413);
    EXPECT_EQ(j["density_measured"], 2362);
    // The masses are scaled by the rounded δ. 640 × 0.98 = 627.2 gives 627, while the unrounded
    // 0.9789 would give 626.5 and 626, so the sand value tells which factor was applied.
    EXPECT_EQ(j["delta"], 0.98);
    EXPECT_EQ(j["corrected"], true);
    EXPECT_EQ(j["lab"], Json::parse(R"({"cement": 340, "fly_ash": 0, "slag": 0, "sand": 627, "stone": 1208,
                                        "water": 189, "admixture": 0})"));
    // 627 / 340 = 1.844 -> 1.84; 1208 / 340 = 3.553 -> 3.55; 189 / 340 = 0.556 -> 0.56
    EXPECT_EQ(j["ratio"], Json::parse("[1, 0, 0, 1.84, 3.55, 0.56]"));
}

// The sum here is 300 + 700 + 1200 + 200 = 2400, and the seventh value, 3.5, is left out of it. A
// difference of 48 equal to the 2 % limit still counts as within, so the test fixes the boundary
// as inclusive.
TEST(CorrectCommand, WithinTwoPercentTheMixStands)
{
    // 2400 with 2448: exactly 2 %, δ = 1.02, not corrected; an admixture as the seventh value.
    const Outcome r = run({"correct", "--mix", "300，0，0，700，1200，200，3.5", "--density", "2448"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "48 kg/m³ ≤ 2 % × 2400 = 48 kg/m³，配合比不作校正"));
    EXPECT_TRUE(contains(r.out, "外加剂 3.50 kg"));
}

// One refusal case: the arguments, the expected exit status, and a fragment that must appear
// somewhere in the error stream.
struct Refused {
    std::vector<std::string> args;
    int status;
    const char* message;
};

// A parameterised suite: each Refused value from the instantiation below becomes a separate test
// of SayWhatIsWrong.
class LaterStepsCommandRefusals : public ::testing::TestWithParam<Refused> {};

TEST_P(LaterStepsCommandRefusals, SayWhatIsWrong)
{
    const Refused& c = GetParam();
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    // Only usage errors are required to print nothing on standard output. Calculation errors may
    // still print a report, as the mixing-water and δ tests below rely on.
    if (c.status == ExitUsage) {
        EXPECT_EQ(r.out, "");
    }
}

// Each case is just past a limit: five of six masses, a non-number in the fifth place, a
// non-number density, and a total of 100 + 640 + 1233 = 1973 below 2000. It also covers 2801 above
// 2800, sand moisture 21 above 20, and values of 1e-320 that are neither zero nor at least 0.01.
// Both the "--bags=half" form and a missing stone moisture are refused as usage.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaterStepsCommandRefusals,
    ::testing::Values(
        Refused{{"correct", "--density", "2362"}, ExitUsage, "correct 需要 --mix"},
        Refused{{"correct", "--mix", "347,0,0,640,1233", "--density", "2362"}, ExitUsage, "--mix 应为 6 或 7 个"},
        Refused{{"correct", "--mix", "347,0,0,640,a,193", "--density", "2362"}, ExitUsage, "第 5 项“a”不是数字"},
        Refused{{"correct", "--mix", "347,0,0,640,1233,193", "--density", "x"}, ExitUsage, "--density 应为数字"},
        Refused{{"correct", "--mix", "0,0,0,640,1233,193", "--density", "2362"}, ExitCalculationError,
                "水泥用量应不小于 50 kg/m³。"},
        // Not concrete: a trace of cement, a total of 2066.4 with no cement to speak of, a mass of 1E-320.
        Refused{{"correct", "--mix", "0.4,0,0,640,1233,193", "--density", "2362"}, ExitCalculationError,
                "水泥用量应不小于 50 kg/m³。"},
        Refused{{"correct", "--mix", "100,0,0,640,1233,0", "--density", "2362"}, ExitCalculationError,
                "水泥、粉煤灰、矿渣粉、砂、石和水的用量之和应在 2000～2800 kg/m³ 之间（现为 1973 kg/m³）。"},
        Refused{{"correct", "--mix", "347,1e-320,0,640,1233,193", "--density", "2362"}, ExitCalculationError,
                "粉煤灰用量应为 0 或不小于 0.01 kg/m³（0～5000 kg/m³）。"},
        Refused{{"correct", "--mix", "347,0,0,640,1233,193", "--density", "500"}, ExitCalculationError,
                "表观密度实测值 ρc,t 应在 2000～2800 kg/m³ 之间。"},
        Refused{{"correct", "--mix", "347,0,0,640,1233,193", "--density", "2801"}, ExitCalculationError,
                "表观密度实测值 ρc,t 应在 2000～2800 kg/m³ 之间。"},
        Refused{{"site", "--mix", "1e-320,0,0,627,1208,189", "--sand-moisture", "3", "--stone-moisture", "1"},
                ExitCalculationError, "水泥用量应为 0 或不小于 0.01 kg/m³（0～5000 kg/m³）。"},
        Refused{{"site", "--mix", "340,0,0,627,1208,189", "--sand-moisture", "1e-320", "--stone-moisture", "1"},
                ExitCalculationError, "砂含水率 a 应为 0 或不小于 0.01（0～20 %）。"},
        Refused{{"site", "--mix", "340,0,0,627,1208,189", "--sand-moisture", "3", "--stone-moisture", "1",
                 "--bags=half"},
                ExitUsage, "--bags 的取整方式应为 nearest（最接近的整袋数）或 down（向下取整）：half"},
        Refused{{"site", "--mix", "340,0,0,627,1208,189", "--sand-moisture", "3"}, ExitUsage,
                "site 需要 --sand-moisture 和 --stone-moisture"},
        Refused{{"site", "--mix", "340,0,0,627,1208,189", "--sand-moisture", "21", "--stone-moisture", "1"},
                ExitCalculationError, "砂含水率 a 应在 0～20 % 之间。"},
        Refused{{"site", "--mix", "340,0,0,627,1208,189", "--sand-moisture", "3", "--stone-moisture", "1",
                 "--batch", "half"},
                ExitUsage, "--batch 应为每盘方量"}));

// The textbook laboratory mix at sand 3 %, stone 1 %, 500 L in whole bags:
//   646, 1220, water 158; per 0.5 m³ 170.0, 323.0, 610.0, 79.0; 3 bags (150 kg),
//   factor 0.8824: 285.0, 538.3, 69.7.
TEST(SiteCommand, BatchInLitresWithWholeBags)
{
    // The values trace as follows. Sand is 627 × 1.03 = 645.81 → 646, stone is 1208 × 1.01 =
    // 1220.08 → 1220, and water is 189 − 18.81 − 12.08 = 158.11 → 158. With 500L read as 0.5 m³,
    // cement per batch is 170 kg. That is 3.4 bags of 50 kg, rounded to 3.
    const Outcome r = run({"site", "--mix", "340,0,0,627,1208,189", "--sand-moisture", "3", "--stone-moisture", "1",
                           "--batch", "500L", "--bags", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json j = Json::parse(r.out);
    EXPECT_EQ(j["batch_m3"], 0.5);
    EXPECT_EQ(j["per_m3"]["sand"], 646);
    EXPECT_EQ(j["per_m3"]["stone"], 1220);
    EXPECT_EQ(j["per_m3"]["water"], 158);
    EXPECT_EQ(j["per_batch"]["cement"], 170);
    EXPECT_EQ(j["per_batch"]["water"], 79);
    EXPECT_EQ(j["bags"]["count"], 3);
    // The factor is 150 / 170 = 0.88235, shown rounded to 0.8824.
    EXPECT_EQ(j["bags"]["factor"], 0.8824);
    // This is 610 × 0.8824 = 538.26 → 538.3, whereas the exact 150/170 would give 538.2, so the
    // rounded factor is the one applied.
    EXPECT_EQ(j["bags"]["per_batch"]["stone"], 538.3);
}

// Design (b)'s mix with a 40 % solids admixture: mw′ = 178 − 30.72 − 16.575 − 3.77 = 127;
// without the solids 131.
TEST(SiteCommand, AdmixtureSolidsComeOffTheWater)
{
    // Sand water is 768 × 4 % = 30.72 and stone water is 1105 × 1.5 % = 16.575. With 40 % solids,
    // the admixture brings 6.28 × 0.60 = 3.768 of water, so 178 − 30.72 − 16.575 − 3.768 = 126.937
    // → 127.
    Outcome r = run({"site", "--mix", "209,70,70,768,1105,178,6.28", "--sand-moisture", "4", "--stone-moisture", "1.5",
                     "--admixture-solids", "40", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    Json j = Json::parse(r.out);
    EXPECT_EQ(j["admixture_water"], 3.77);
    EXPECT_EQ(j["per_m3"]["water"], 127);
    // The 6.3 here is the 6.28 kg admixture to one decimal place.
    EXPECT_EQ(j["per_batch"]["admixture"], 6.3);
    r = run({"site", "--mix", "209,70,70,768,1105,178,6.28", "--sand-moisture", "4", "--stone-moisture", "1.5",
             "--json"});
    j = Json::parse(r.out);
    // Without the solids, only the aggregate water comes off: 178 − 47.295 = 130.705 → 131.
    EXPECT_EQ(j["per_m3"]["water"], 131);
    // When --admixture-solids is not given, the key is still present but null.
    EXPECT_TRUE(j["admixture_solids"].is_null());
}

// Water below zero: exit 1, the failed check, and no masses at all.
TEST(SiteCommand, MixingWaterBelowZeroFails)
{
    // Mixing water would be 150 − 800 × 20 % − 1100 × 2 % = 150 − 160 − 22 = −32, which the next
    // checks look for.
    Outcome r = run({"site", "--mix", "300,0,0,800,1100,150", "--sand-moisture", "20", "--stone-moisture", "2",
                     "--json"});
    EXPECT_EQ(r.status, ExitCalculationError);
    const Json j = Json::parse(r.out);
    EXPECT_TRUE(j["per_m3"].is_null());
    EXPECT_TRUE(j["per_batch"].is_null());
    EXPECT_EQ(j["checks"][0]["id"], "mixing_water");
    EXPECT_EQ(j["checks"][0]["state"], "fail");
    r = run({"site", "--mix", "300,0,0,800,1100,150", "--sand-moisture", "20", "--stone-moisture", "2"});
    EXPECT_EQ(r.status, ExitCalculationError);
    EXPECT_TRUE(contains(r.out, "【不满足】"));
    // The negative water, −32, must not appear anywhere in the text report, and the site table
    // heading must be absent as well.
    EXPECT_FALSE(contains(r.out, "-32"));
    EXPECT_FALSE(contains(r.out, "施工配合比（每立方米）"));
}

// Each test writes its own design file under QUORVANE_TEST_TEMP. The file is removed before the
// test, so a file left by an aborted run cannot leak in, and removed again afterwards.
class DesignWithTrial : public ::testing::Test {
protected:
    fs::path file;
    void SetUp() override
    {
        // One file per test: ctest runs the tests of this fixture side by side.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        file = fs::path(QUORVANE_TEST_TEMP) / (std::string("design_with_trial_") + test->name() + ".qvmix");
        fs::remove(file);
    }
    void TearDown() override { fs::remove(file); }
    // Binary mode writes the JSON byte for byte, with no newline translation.
    void write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
};

// Design (b) with strengths 45.6 (cubes 46.5, 38.0, 45.6: the middle one), 40.2, 35.1:
// W/B* 0.52 (worked in the engine's tests), adjusted 206 : 68 : 68 : 771 : 1109 : 178,
// ρc,t 2350 -> δ 0.98 -> laboratory 202 : 67 : 67 : 756 : 1087 : 174; site at sand 4 %,
// stone 1.5 %: 786, 1103, water 174 − 30.24 − 16.305 = 127.455 -> 127.
const char* const kDesignB = R"({"format": "quorvane-mix-design", "version": 1,
 "grade": 30, "slump": 180, "exposure": "二a", "cement": {"type": "P·O", "grade": 42.5, "fce": 48.6},
 "fly_ash": {"class": "Ⅱ", "percent": 20}, "slag": {"grade": "S95", "percent": 20},
 "admixture": {"water_reduction": 25, "dosage": 1.8},
 "trial": {"results": [{"slump": 180, "density": 2380, "cubes": [46.5, 38.0, 45.6]},
                       {"slump": 175, "density": 2370, "strength": 40.2},
                       {"slump": 185, "density": 2360, "strength": 35.1}],
           "adjusted_density": 2350},
 "site": {"sand_moisture": 4, "stone_moisture": 1.5}})";

// ordered_json keeps keys in the order the command wrote them, so this test pins the section
// order, not just which sections are present.
TEST_F(DesignWithTrial, JsonHasTrialAdjustmentAndSite)
{
    write(kDesignB);
    const Outcome r = run({"design", file.string(), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json j = Json::parse(r.out);
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"input", "steps", "result", "checks", "trial", "adjustment", "site"}));
    EXPECT_EQ(j["trial"]["mixes"][2]["wb"], 0.56);
    EXPECT_EQ(j["trial"]["mixes"][2]["per_m3"]["cement"], 190);
    EXPECT_EQ(j["adjustment"]["wb"], 0.52);
    EXPECT_EQ(j["adjustment"]["adjusted"]["sand"], 771);
    EXPECT_EQ(j["adjustment"]["lab"]["stone"], 1087);
    EXPECT_EQ(j["site"]["source"], "laboratory");
    EXPECT_EQ(j["site"]["per_m3"]["water"], 127);
    // The input section echoes the cubes as given; 38.0 comes back as the JSON number 38.
    EXPECT_EQ(j["input"]["trial"]["results"][0]["cubes"], Json::parse("[46.5, 38, 45.6]"));
}

TEST_F(DesignWithTrial, ReportAndRefusedAdjustment)
{
    write(kDesignB);
    Outcome r = run({"design", file.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "混凝土试配单"));
    EXPECT_TRUE(contains(r.out, "配合比的调整与确定"));
    EXPECT_TRUE(contains(r.out, "施工配合比与配料单"));

    // Strength that falls with B/W: the adjustment is refused and the command exits 1.
    std::string text = kDesignB;
    // The 16 characters replaced are exactly "\"strength\": 35.1". The third mix has the highest
    // W/B, so giving it 49.1, above 45.6 and 40.2, makes strength fall as B/W rises.
    text.replace(text.find("\"strength\": 35.1"), 16, "\"strength\": 49.1");
    write(text);
    r = run({"design", file.string(), "--json"});
    EXPECT_EQ(r.status, ExitCalculationError);
    const Json j = Json::parse(r.out);
    EXPECT_TRUE(j["adjustment"].contains("errors"));
    // When the adjustment fails, the site step still runs, but on the calculated mix instead of
    // the laboratory one.
    EXPECT_EQ(j["site"]["source"], "calculated");
    // The failed step's message is on the error stream as well, like any other failure.
    EXPECT_TRUE(contains(r.err, "调整：强度不随胶水比增大而提高")) << r.err;
    r = run({"design", file.string()});
    EXPECT_EQ(r.status, ExitCalculationError);
    // The text run accepts either refusal message, so the test does not depend on which check in
    // the adjustment fails first.
    EXPECT_TRUE(contains(r.err, "调整：三个试配配合比都应有有效的") || contains(r.err, "调整：强度不随胶水比增大而提高"))
        << r.err;
}

// The same results from 100 mm cubes (below C60: factor 0.95 on each specimen before the three-cube rule):
//   mix 1 cubes 46.5, 38.0, 45.6 -> 44.175, 36.1, 43.32; middle 43.32, 43.32 − 36.1 = 7.22 > 0.15 × 43.32
//   = 6.498 (the largest differs by 0.855, within): the middle one, 43.32 -> 43.3 MPa;
//   mix 2 group 40.2 × 0.95 = 38.19 -> 38.2; mix 3 35.1 × 0.95 = 33.345 -> 33.3.
TEST_F(DesignWithTrial, HundredMillimetreCubesAreConverted)
{
    std::string text = kDesignB;
    // Replacing zero characters inserts the new key just before "adjusted_density". It therefore
    // lands inside the trial object, which is why it is echoed as input.trial.specimen_mm.
    text.replace(text.find("\"adjusted_density\""), 0, "\"specimen_mm\": 100, ");
    write(text);
    Outcome r = run({"design", file.string(), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json j = Json::parse(r.out);
    EXPECT_EQ(j["input"]["trial"]["specimen_mm"], 100);
    EXPECT_EQ(j["adjustment"]["specimen_mm"], 100);
    EXPECT_EQ(j["adjustment"]["size_factor"], 0.95);
    EXPECT_EQ(j["adjustment"]["points"][0]["cubes"], Json::parse("[46.5, 38, 45.6]"));
    // Each cube is multiplied by 0.95: 46.5 → 44.175, 38.0 → 36.1, 45.6 → 43.32. The three-cube
    // rule then runs on these converted values.
    EXPECT_EQ(j["adjustment"]["points"][0]["cubes_converted"], Json::parse("[44.175, 36.1, 43.32]"));
    EXPECT_EQ(j["adjustment"]["points"][0]["strength"], 43.3);
    EXPECT_EQ(j["adjustment"]["points"][1]["strength_measured"], 40.2);
    EXPECT_EQ(j["adjustment"]["points"][1]["strength"], 38.2);
    EXPECT_EQ(j["adjustment"]["points"][2]["strength"], 33.3);

    r = run({"design", file.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "试件强度 46.5、38、45.6 MPa，乘以 0.95 换算为 44.175、36.1、43.32 MPa"));
    EXPECT_TRUE(contains(r.out, "组强度 40.2 MPa × 0.95，fcu = 38.2 MPa"));
    EXPECT_TRUE(contains(r.out, "试件尺寸 100 mm，各试件强度乘以尺寸换算系数 0.95 换算为 150 mm 立方体强度"
                                "（GB/T 50107-2010 第 4.3.2 条）"));

    // A factor of one's own is for C60 and above only.
    text = kDesignB;
    // At grade 30 the factor is fixed at 0.95, so a user factor of 0.93 makes the design fail with
    // exit 1, not exit 2.
    text.replace(text.find("\"adjusted_density\""), 0, "\"specimen_mm\": 100, \"size_factor\": 0.93, ");
    write(text);
    r = run({"design", file.string()});
    EXPECT_EQ(r.status, ExitCalculationError);
    EXPECT_TRUE(contains(r.err, "C60 以下的尺寸换算系数由标准规定")) << r.err;
}

// A δ outside 0.90 to 1.10 is a failed check (the rule still applied): 2413 calculated, 2150 measured,
// δ = 0.891 -> 0.89, |2150 − 2413| = 263 > 48.26: corrected by 0.89.
TEST(CorrectCommand, DeltaFarFromOneAsksForTheMeasurement)
{
    // δ = 2150 / 2413 = 0.891 → 0.89, which is below 0.90. The correction is still printed, but
    // the check fails, the exit is 1, and the message is repeated on the error stream.
    const Outcome r = run({"correct", "--mix", "347,0,0,640,1233,193", "--density", "2150"});
    EXPECT_EQ(r.status, ExitCalculationError);
    EXPECT_TRUE(contains(r.out, "【不满足】校正系数 δ 超出常见范围，实测表观密度与计算值相差过大，请核对表观密度的测定和配合比："
                                "限值 0.90～1.10，设计值 0.89"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "各材料用量乘以 δ = 0.89"));
    EXPECT_TRUE(contains(r.err, "校正系数 δ 超出常见范围"));
}

// 97.5 kg of cement per batch (390 kg/m³ × 0.25 m³): nearest 2 bags (× 1.0256, 0.256 m³), down 1 bag.
TEST(SiteCommand, WholeBagsNearestByDefaultOrDown)
{
    // Cement per batch is 390 × 0.25 = 97.5 kg, or 1.95 bags. Nearest gives 2 bags: 100 / 97.5 =
    // 1.0256, and 0.25 × 1.0256 = 0.256 m³. Down gives 1 bag: 0.5128 and 0.128 m³. A bare --bags
    // means nearest, and the rounding mode may follow either after "=" or as the next argument.
    const struct {
        std::vector<std::string> bags;
        int count;
        double factor;
        double batch;
        const char* rounding;
    } cases[] = {
        {{"--bags"}, 2, 1.0256, 0.256, "nearest"},
        {{"--bags=nearest"}, 2, 1.0256, 0.256, "nearest"},
        {{"--bags=down"}, 1, 0.5128, 0.128, "down"},
        {{"--bags", "down"}, 1, 0.5128, 0.128, "down"},
    };
    for (const auto& c : cases) {
        // Both moistures are zero, so the site masses equal the laboratory ones and only the bag
        // rounding changes the batch.
        std::vector<std::string> args{"site", "--mix", "390,0,0,650,1170,190", "--sand-moisture", "0",
                                      "--stone-moisture", "0", "--batch", "0.25", "--json"};
        args.insert(args.end(), c.bags.begin(), c.bags.end());
        const Outcome r = run(args);
        ASSERT_EQ(r.status, 0) << c.bags[0] << r.err;
        const Json j = Json::parse(r.out);
        EXPECT_EQ(j["bags"]["count"], c.count) << c.bags[0];
        EXPECT_EQ(j["bags"]["factor"], c.factor) << c.bags[0];
        EXPECT_EQ(j["bags"]["batch_m3"], c.batch) << c.bags[0];
        EXPECT_EQ(j["bags"]["rounding"], c.rounding) << c.bags[0];
    }
}

} // namespace
