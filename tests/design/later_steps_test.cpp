// The trial and site parts of a design file, the JSON of the later steps and
// their report lines, and the choice of the mix the site corrects.

#include "design_file.h"
#include "design_json.h"
#include "design_report.h"
#include "design_test_support.h"
#include "later_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quorvane::design {
namespace {

using test::designB;
using test::designed;
using Json = nlohmann::ordered_json;

// Builds design (b) with both later parts filled: three trial results, a measured adjusted
// density, site moistures, admixture solids, a 0.5 m³ batch and whole bags. Because strengths are
// given, the adjustment runs and the site step starts from its laboratory mix.
DesignInput withTrialAndSite()
{
    DesignInput in = designB();
    in.trial = TrialInput{};
    in.trial->batchLitres = 30;
    // Result 0 gives three cube values and no strength, while results 1 and 2 give a strength and
    // no cubes. This exercises both ways a strength is supplied; the JSON later reports result 0's
    // cube_rule as "middle".
    in.trial->results[0] = {180.0, 2380.0, std::nullopt, std::array<double, 3>{46.5, 38.0, 45.6}};
    in.trial->results[1] = {175.0, 2370.0, 40.2, std::nullopt};
    in.trial->results[2] = {185.0, 2360.0, 35.1, std::nullopt};
    // This measured density is divided by the calculated 2400 to give δ = 0.98 in the site test
    // below.
    in.trial->adjustedDensity = 2350;
    in.site = SiteInput{};
    in.site->sandMoisture = 4;
    in.site->stoneMoisture = 1.5;
    in.site->admixtureSolids = 40;
    in.site->batchM3 = 0.5;
    in.site->wholeBags = true;
    return in;
}

// True when any line contains part as a substring, so report checks match a fragment rather than a
// whole line. An empty vector gives false.
bool hasLine(const std::vector<std::string>& lines, const std::string& part)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST(LaterStepsFile, RoundTripKeepsEveryValue)
{
    const DesignInput in = withTrialAndSite();
    const std::string text = writeDesignJson(in);
    const DesignFileReading back = readDesignJson(text);
    // A failed read stops the test here, since every later line dereferences back.input.
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(*back.input, in);
    // Rewriting the read input must give byte-identical text, so nothing is lost or reordered
    // between writing and reading.
    EXPECT_EQ(writeDesignJson(*back.input), text);
    const Json j = Json::parse(text);
    // The parsed array holds the integer 38 where the input had 38.0; nlohmann compares numbers
    // across integer and float types, so the two still match.
    EXPECT_EQ(j["trial"]["results"][0]["cubes"], Json::parse("[46.5, 38, 45.6]"));
    // An absent strength and an unset wb_step are written as explicit nulls, not left out.
    EXPECT_TRUE(j["trial"]["results"][0]["strength"].is_null());
    EXPECT_TRUE(j["trial"]["wb_step"].is_null());
    EXPECT_EQ(j["site"]["whole_bags"], true);
}

TEST(LaterStepsFile, AbsentPartsAreNotWritten)
{
    // A default input has neither part, and the writer omits both keys instead of writing null.
    const Json j = designToJson(DesignInput{});
    EXPECT_FALSE(j.contains("trial"));
    EXPECT_FALSE(j.contains("site"));
    // A partial file is accepted. Reading keeps the values it gives and fills the rest from
    // defaults: no batch litres, a sand-ratio step of 1 and a site batch of 1 m³.
    const DesignFileReading r = readDesignJson(R"({"format": "quorvane-mix-design", "version": 1,
        "trial": {"results": [{}, {"strength": 40}, {}]}, "site": {"sand_moisture": 3}})");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_TRUE(r.input->trial);
    EXPECT_FALSE(r.input->trial->batchLitres);
    EXPECT_DOUBLE_EQ(r.input->trial->sandRatioStep, 1);
    EXPECT_EQ(r.input->trial->results[1].strength, 40.0);
    ASSERT_TRUE(r.input->site);
    EXPECT_DOUBLE_EQ(r.input->site->sandMoisture, 3);
    EXPECT_DOUBLE_EQ(r.input->site->batchM3, 1);
}

// One bad-file case. The name becomes the test suffix through the lambda in the instantiation, the
// body is spliced into a valid header, and message is the exact error expected.
struct BadFile {
    const char* name;
    const char* body;
    const char* message;
};

class LaterStepsBadFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(LaterStepsBadFiles, AreRefusedNamingTheKey)
{
    // Wraps the fragment in the format and version keys, so only the later-step part can be wrong.
    const std::string text = std::string(R"({"format": "quorvane-mix-design", "version": 1, )") + GetParam().body + "}";
    const DesignFileReading r = readDesignJson(text);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error, GetParam().message);
}

// The cases cover an unknown key at each level (trial, one result, site), arrays of the wrong
// length, and text where a number is needed. Each expected error names the full dotted path,
// including the array index.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaterStepsBadFiles,
    ::testing::Values(
        BadFile{"UnknownTrialKey", R"("trial": {"batch": 20})", "设计文件中有不认识的键 “trial.batch”。"},
        BadFile{"UnknownResultKey", R"("trial": {"results": [{}, {"fcu": 40}, {}]})",
                "设计文件中有不认识的键 “trial.results[1].fcu”。"},
        BadFile{"TwoResults", R"("trial": {"results": [{}, {}]})",
                "设计文件中 “trial.results” 的类型不对，应为三个对象的数组（按水胶比从小到大）。"},
        BadFile{"TwoCubes", R"("trial": {"results": [{"cubes": [40, 41]}, {}, {}]})",
                "设计文件中 “trial.results[0].cubes” 的类型不对，应为三个数字的数组或 null。"},
        BadFile{"TextMoisture", R"("site": {"sand_moisture": "3"})",
                "设计文件中 “site.sand_moisture” 的类型不对，应为数字。"},
        BadFile{"UnknownSiteKey", R"("site": {"bags": true})", "设计文件中有不认识的键 “site.bags”。"}),
    [](const auto& info) { return std::string(info.param.name); });

// The laboratory mix of the adjustment worked in the adjustment tests (202 : 67 : 67 :
// 756 : 1087 : 174, admixture 6.04) goes to the site: sand 4 %, stone 1.5 %, solids 40 %:
//   ms′ = 756 × 1.04 = 786.24 -> 786; mg′ = 1087 × 1.015 = 1103.305 -> 1103
//   admixture water 6.04 × 60 % = 3.624 -> 3.62
//   mw′ = 174 − 30.24 − 16.305 − 3.62 = 123.835 -> 124
//   0.5 m³: 101.0, 33.5, 33.5, 393.0, 551.5 (1103 × 0.5 = 551.5), 62.0, 3.02 -> 3.0
//   whole bags: 101.0 / 50 = 2.02 -> 2 bags = 100 kg (nearest and down alike), factor 100 / 101
//   = 0.990099 -> 0.9901, batch 0.5 × 0.9901 = 0.49505 -> 0.495 m³
TEST(LaterSteps, TheSiteCorrectsTheLaboratoryMix)
{
    const DesignResult r = designed(withTrialAndSite());
    // Runs trial, adjustment and site from the design result. siteFromLaboratory records that the
    // site corrected the adjusted laboratory mix rather than the calculated one.
    const LaterSteps later = laterSteps(r);
    ASSERT_TRUE(later.trial && later.trial->ok());
    ASSERT_TRUE(later.adjustment && later.adjustment->ok());
    ASSERT_TRUE(later.site && later.site->mix);
    EXPECT_TRUE(later.siteFromLaboratory);
    EXPECT_FALSE(later.anyFailed());
    const SiteMix& s = *later.site->mix;
    EXPECT_DOUBLE_EQ(s.perM3.sand, 786);
    EXPECT_DOUBLE_EQ(s.perM3.stone, 1103);
    EXPECT_DOUBLE_EQ(s.admixtureWater, 3.62);
    EXPECT_DOUBLE_EQ(s.perM3.water, 124);
    EXPECT_DOUBLE_EQ(s.perBatch.stone, 551.5);
    ASSERT_TRUE(s.bags);
    EXPECT_EQ(s.bags->bags, 2);
    // The bag factor is rounded to four places: 100 / 101 = 0.990099 gives 0.9901.
    EXPECT_DOUBLE_EQ(s.bags->factor, 0.9901);

    Json j = resultToJson(r);
    // Extends the design JSON in place with trial, adjustment and site objects.
    addLaterSteps(j, later);
    EXPECT_EQ(j["trial"]["mixes"].size(), 3u);
    EXPECT_EQ(j["trial"]["mixes"][0]["wb"], 0.46);
    EXPECT_EQ(j["trial"]["mixes"][0]["per_batch"]["cement"], 6.99);   // 233 × 0.03
    EXPECT_EQ(j["adjustment"]["wb"], 0.52);
    EXPECT_EQ(j["adjustment"]["a"], -12.99);
    EXPECT_EQ(j["adjustment"]["b"], 27);
    EXPECT_EQ(j["adjustment"]["r2"], 0.9984);
    EXPECT_EQ(j["adjustment"]["bw"], 1.896);
    EXPECT_EQ(j["adjustment"]["density_measured"], 2350);
    // 2350 / 2400 = 0.979… rounds to 0.98, and corrected records that the masses were scaled by
    // it.
    EXPECT_EQ(j["adjustment"]["delta"], 0.98);
    EXPECT_EQ(j["adjustment"]["corrected"], true);
    EXPECT_EQ(j["adjustment"]["lab"]["sand"], 756);
    EXPECT_EQ(j["adjustment"]["points"][0]["cube_rule"], "middle");
    EXPECT_EQ(j["site"]["source"], "laboratory");
    EXPECT_EQ(j["site"]["per_m3"]["water"], 124);
    EXPECT_EQ(j["site"]["bags"]["count"], 2);

    const std::vector<std::string> lines = laterStepLines(later);
    EXPECT_TRUE(hasLine(lines, "混凝土试配单"));
    EXPECT_TRUE(hasLine(lines, "    每盘 30 L：水泥 6.99 kg，粉煤灰 2.31 kg"));
    EXPECT_TRUE(hasLine(lines, "实验室配合比（每立方米）：水泥 202 kg，粉煤灰 67 kg，矿渣粉 67 kg，砂 756 kg，石 1087 kg，水 174 kg，外加剂 6.04 kg"));
    EXPECT_TRUE(hasLine(lines, "δ = ρc,t / ρc,c = 2350 / 2400 = 0.98"));
    EXPECT_TRUE(hasLine(lines, "施工配合比与配料单"));
    EXPECT_TRUE(hasLine(lines, "按整袋水泥（最接近的整袋数）：每盘 2 袋（100 kg），其余材料乘以 0.9901，每盘方量 0.495 m³"));
}

// No trial strength yet: the sheet, no adjustment, and the site corrects the calculated mix.
// A refused trial shows as its errors in the JSON and fails.
TEST(LaterSteps, BeforeTheResultsAndWhenRefused)
{
    // An empty trial has no strengths, so there is no adjustment. The site then corrects the
    // calculated mix, whose corrected sand comes out at 768.
    DesignInput in = designB();
    in.trial = TrialInput{};
    in.site = SiteInput{};
    LaterSteps later = laterSteps(designed(in));
    ASSERT_TRUE(later.trial && later.trial->ok());
    EXPECT_FALSE(later.adjustment);
    ASSERT_TRUE(later.site && later.site->mix);
    EXPECT_FALSE(later.siteFromLaboratory);
    EXPECT_DOUBLE_EQ(later.site->mix->perM3.sand, 768);

    // A 5 L batch makes the trial refused. Its errors appear in the JSON under the file key
    // trial.batch_litres and as a report line.
    in.trial->batchLitres = 5;
    later = laterSteps(designed(in));
    EXPECT_TRUE(later.anyFailed());
    // Starting from an empty object shows that addLaterSteps does not need the design JSON to be
    // present.
    Json j = Json::object();
    addLaterSteps(j, later);
    EXPECT_EQ(j["trial"]["errors"][0]["field"], "trial.batch_litres");
    EXPECT_TRUE(hasLine(laterStepLines(later), "试配拌合量应在 20～1000 L 之间。"));
}

// Walks arrays and objects recursively and checks every floating number. Integers, strings,
// booleans and null always pass.
bool allFinite(const Json& j)
{
    if (j.is_number_float())
        return std::isfinite(j.get<double>());
    if (j.is_structured())
        for (const auto& item : j)
            if (!allFinite(item))
                return false;
    return true;
}

// A mass set is usable when each of its seven fields is finite and not negative; zero passes.
bool usable(const Masses& m)
{
    for (double v : {m.cement, m.flyAsh, m.slag, m.sand, m.stone, m.water, m.admixture})
        if (!std::isfinite(v) || v < 0)
            return false;
    return true;
}

// Across grades, both methods, rising, flat and falling strengths, densities near
// and far, and the whole moisture range: every shown mass is a finite number not
// below zero, and what cannot be done is refused or failed instead.
TEST(LaterSteps, NeverShowNanInfinityOrNegativeMasses)
{
    // These count the three outcomes the sweep must reach: an adjustment made, an adjustment
    // refused, and a site correction with no mix.
    int adjusted = 0, refused = 0, waterFailed = 0;
    // The loops give 6 grades × 2 methods × 5 shifts × 4 slopes × 3 moistures = 720 inputs.
    for (double grade : {15.0, 25.0, 30.0, 45.0, 60.0, 80.0})
        for (Method method : {Method::Mass, Method::Volume})
            for (double shift : {-30.0, -10.0, 0.0, 10.0, 40.0})
                for (double slope : {-5.0, 0.0, 6.0, 30.0})
                    for (double moisture : {0.0, 7.0, 20.0}) {
                        DesignInput in = designB();
                        in.grade = grade;
                        in.method = method;
                        in.trial = TrialInput{};
                        for (std::size_t i = 0; i < 3; ++i) {
                            // Strength i is grade + shift + slope × (1 − i). With grade 30, shift
                            // 0 and slope 6 it gives 36, 30, 24; slope 0 is flat and −5 rises.
                            // Values outside 1 to 200 stay empty, so grade 15 with shift −30
                            // leaves every strength unset.
                            const double strength = grade + shift + slope * (1.0 - static_cast<double>(i));
                            if (strength >= 1 && strength <= 200)
                                in.trial->results[i].strength = strength;
                            // Densities are 2300, 2360 and 2420 for the three results.
                            in.trial->results[i].density = 2300 + 60.0 * static_cast<double>(i);
                        }
                        in.site = SiteInput{};
                        in.site->sandMoisture = moisture;
                        in.site->stoneMoisture = moisture;
                        in.site->admixtureSolids = 30;
                        in.site->batchM3 = 0.35;
                        in.site->wholeBags = true;
                        // Refused designs are skipped; only accepted ones reach the later steps.
                        const DesignOutcome out = design(in);
                        if (!out.ok())
                            continue;
                        const LaterSteps later = laterSteps(*out.result);
                        ASSERT_TRUE(later.trial);
                        if (later.trial->ok())
                            for (const TrialMix& m : later.trial->sheet->mixes) {
                                EXPECT_TRUE(usable(m.perM3));
                                EXPECT_TRUE(usable(m.perBatch));
                            }
                        if (later.adjustment && later.adjustment->ok()) {
                            ++adjusted;
                            const Adjustment& a = *later.adjustment->adjustment;
                            EXPECT_TRUE(usable(a.adjusted));
                            EXPECT_TRUE(usable(a.density.lab));
                            EXPECT_TRUE(std::isfinite(a.line.a) && std::isfinite(a.line.r2));
                            EXPECT_GT(a.wb, 0);
                        } else if (later.adjustment) {
                            ++refused;
                            EXPECT_FALSE(later.adjustment->errors.empty());
                        }
                        ASSERT_TRUE(later.site);
                        if (later.site->mix) {
                            EXPECT_TRUE(usable(later.site->mix->perM3));
                            EXPECT_TRUE(usable(later.site->mix->perBatch));
                            if (later.site->mix->bags)
                                EXPECT_TRUE(usable(later.site->mix->bags->perBatch));
                        } else {
                            // A site step without a mix must report itself failed, not show
                            // masses.
                            ++waterFailed;
                            EXPECT_TRUE(later.site->failed());
                        }
                        Json j = resultToJson(*out.result);
                        addLaterSteps(j, later);
                        // The JSON check also covers derived values that are not masses, such as
                        // the fitted line and δ.
                        EXPECT_TRUE(allFinite(j));
                    }
    // The sweep reaches each outcome.
    EXPECT_GT(adjusted, 0);
    EXPECT_GT(refused, 0);
    EXPECT_GT(waterFailed, 0);
}

} // namespace
} // namespace quorvane::design
