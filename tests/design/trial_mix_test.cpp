// Trial mixes of a calculated design: the three W/B values and sand ratios,
// the side mixes' binder without a minimum, their aggregates by the design's
// method, the masses per batch, the defaults of batch and step, and refusals.

#include "design_parts.h"
#include "design_test_support.h"
#include "trial_mix.h"

#include <gtest/gtest.h>

namespace quorvane::design {
namespace {

using test::designB;
using test::designed;

DesignInput designA()
{
    DesignInput in;
    in.grade = 30;
    in.slump = 45;
    in.exposure = Exposure::I;
    return in;
}

struct TrialCase {
    const char* name;
    DesignInput input;
    double batchLitres;
    double wb[3];
    double sandRatio[3];
    Masses perM3[3];
    Masses perBatch[3];
};

// (a) of the design tests: W/B 0.60, water 195, binder 325, βs 38 %, 714 : 1166, 2400 kg/m³.
//   step 0.05: W/B 0.55, 0.60, 0.65; βs 37, 38, 39 %
//   0.55: mb = 195 / 0.55 = 354.5 -> 355; ms + mg = 2400 − 355 − 195 = 1850;
//         ms = 1850 × 37 % = 684.5 -> 684 (half to even); mg = 1166
//   0.65: mb = 195 / 0.65 = 300; ms + mg = 2400 − 300 − 195 = 1905;
//         ms = 1905 × 39 % = 742.95 -> 743; mg = 1162
//   20 L (× 0.02): 355 -> 7.10, 684 -> 13.68, 1166 -> 23.32, 195 -> 3.90; 325 -> 6.50,
//         714 -> 14.28; 300 -> 6.00, 743 -> 14.86, 1162 -> 23.24
// (b) of the design tests: W/B 0.51, water 178, binder 349 (209 + 70 + 70), admixture 6.28,
//   βs 41 %, 768 : 1105.
//   0.46: mb = 178 / 0.46 = 386.96 -> 387; mf = mk = 387 × 20 % = 77.4 -> 77; mc = 233;
//         ma = 387 × 1.8 % = 6.966 -> 6.97; ms + mg = 2400 − 233 − 77 − 77 − 178 = 1835;
//         βs 40 %: ms = 734, mg = 1101
//   0.56: mb = 178 / 0.56 = 317.86 -> 318 (below the minimum 300? no: and none is applied);
//         mf = mk = 63.6 -> 64; mc = 190; ma = 5.724 -> 5.72; ms + mg = 1904;
//         βs 42 %: ms = 799.68 -> 800, mg = 1104
//   20 L: 233 -> 4.66, 77 -> 1.54, 734 -> 14.68, 1101 -> 22.02, 178 -> 3.56, 6.97 -> 0.1394 -> 0.14;
//         209 -> 4.18, 70 -> 1.40, 768 -> 15.36, 1105 -> 22.10, 6.28 -> 0.1256 -> 0.13;
//         190 -> 3.80, 64 -> 1.28, 800 -> 16.00, 1104 -> 22.08, 5.72 -> 0.1144 -> 0.11
class TrialMixes : public ::testing::TestWithParam<TrialCase> {};

TEST_P(TrialMixes, ThreeMixesPerCubicMetreAndPerBatch)
{
    const TrialCase& c = GetParam();
    const DesignResult r = designed(c.input);
    const TrialOutcome t = trialMixes(r);
    ASSERT_TRUE(t.ok()) << (t.errors.empty() ? "" : t.errors[0].message);
    const TrialSheet& s = *t.sheet;
    EXPECT_DOUBLE_EQ(s.batchLitres, c.batchLitres);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("mix " + std::to_string(i + 1));
        EXPECT_DOUBLE_EQ(s.mixes[i].wb, c.wb[i]);
        EXPECT_DOUBLE_EQ(s.mixes[i].sandRatio, c.sandRatio[i]);
        EXPECT_EQ(s.mixes[i].calculated, i == 1);
        EXPECT_EQ(s.mixes[i].perM3, c.perM3[i]);
        EXPECT_EQ(s.mixes[i].perBatch, c.perBatch[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Worked, TrialMixes,
    ::testing::Values(
        TrialCase{"A", designA(), 20, {0.55, 0.60, 0.65}, {37, 38, 39},
                  {{355, 0, 0, 684, 1166, 195, 0}, {325, 0, 0, 714, 1166, 195, 0}, {300, 0, 0, 743, 1162, 195, 0}},
                  {{7.10, 0, 0, 13.68, 23.32, 3.90, 0}, {6.50, 0, 0, 14.28, 23.32, 3.90, 0},
                   {6.00, 0, 0, 14.86, 23.24, 3.90, 0}}},
        TrialCase{"B", designB(), 20, {0.46, 0.51, 0.56}, {40, 41, 42},
                  {{233, 77, 77, 734, 1101, 178, 6.97}, {209, 70, 70, 768, 1105, 178, 6.28},
                   {190, 64, 64, 800, 1104, 178, 5.72}},
                  {{4.66, 1.54, 1.54, 14.68, 22.02, 3.56, 0.14}, {4.18, 1.40, 1.40, 15.36, 22.10, 3.56, 0.13},
                   {3.80, 1.28, 1.28, 16.00, 22.08, 3.56, 0.11}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The side mixes' binder is water ÷ W/B with no minimum, and the sheet says so;
// the calculated mix keeps its raised binder and its effective W/B is the middle.
//   (a) with no class and the typed W/B 0.70: binder 195 / 0.70 = 278.6 -> 279 < 280
//   (reinforced, the 0.60 row) -> 280, effective 195 / 280 = 0.696 -> 0.70; the high
//   side 0.75: 195 / 0.75 = 260, below 280 and kept (no minimum for the side mixes).
TEST(TrialMixRules, SideMixesTakeNoMinimumBinder)
{
    DesignInput in = designA();
    in.exposure = Exposure::None;
    in.overrides.wb = 0.70;
    const DesignResult r = designed(in);
    ASSERT_TRUE(r.binderRaised);
    const TrialOutcome t = trialMixes(r);
    ASSERT_TRUE(t.ok());
    EXPECT_DOUBLE_EQ(t.sheet->mixes[1].wb, 0.70);
    EXPECT_DOUBLE_EQ(t.sheet->mixes[1].binder, 280);
    EXPECT_DOUBLE_EQ(t.sheet->mixes[2].wb, 0.75);
    EXPECT_DOUBLE_EQ(t.sheet->mixes[2].binder, 260);
    bool said = false;
    for (const std::string& note : t.sheet->notes)
        said = said || note.find("未按最小胶凝材料用量调整") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST(TrialMixRules, DefaultsOfBatchAndStep)
{
    EXPECT_DOUBLE_EQ(minimumBatchLitres(20), 20);
    EXPECT_DOUBLE_EQ(minimumBatchLitres(31.5), 20);
    EXPECT_DOUBLE_EQ(minimumBatchLitres(40), 25);
    EXPECT_DOUBLE_EQ(defaultWbStep(55), 0.05);
    EXPECT_DOUBLE_EQ(defaultWbStep(60), 0.02);

    DesignInput in = designA();
    in.stone.maxSize = 40;
    TrialOutcome t = trialMixes(designed(in));
    ASSERT_TRUE(t.ok());
    EXPECT_DOUBLE_EQ(t.sheet->batchLitres, 25);

    // (b) at C60: W/B from Table 7.3.2, the middle of 0.28–0.34: 0.31 (formula
    // 5.1.1's 0.30 is a reference only); the step is 0.02: 0.29, 0.31, 0.33.
    DesignInput hs = designB();
    hs.grade = 60;
    t = trialMixes(designed(hs));
    ASSERT_TRUE(t.ok());
    EXPECT_DOUBLE_EQ(t.sheet->wbStep, 0.02);
    EXPECT_DOUBLE_EQ(t.sheet->mixes[0].wb, 0.29);
    EXPECT_DOUBLE_EQ(t.sheet->mixes[1].wb, 0.31);
    EXPECT_DOUBLE_EQ(t.sheet->mixes[2].wb, 0.33);
}

// Typed settings: 30 L, step 0.03, sand ratio step 2 %. For (a): W/B 0.57, 0.63;
// βs 36, 40 %; 0.57: mb = 195 / 0.57 = 342.1 -> 342, ms + mg = 2400 − 342 − 195 = 1863,
// ms = 1863 × 36 % = 670.68 -> 671; per 30 L: 342 × 0.03 = 10.26, 671 × 0.03 = 20.13.
TEST(TrialMixRules, TypedSettings)
{
    DesignInput in = designA();
    in.trial = TrialInput{};
    in.trial->batchLitres = 30;
    in.trial->wbStep = 0.03;
    in.trial->sandRatioStep = 2;
    const TrialOutcome t = trialMixes(designed(in));
    ASSERT_TRUE(t.ok());
    EXPECT_DOUBLE_EQ(t.sheet->mixes[0].wb, 0.57);
    EXPECT_DOUBLE_EQ(t.sheet->mixes[2].wb, 0.63);
    EXPECT_DOUBLE_EQ(t.sheet->mixes[0].sandRatio, 36);
    EXPECT_DOUBLE_EQ(t.sheet->mixes[2].sandRatio, 40);
    EXPECT_DOUBLE_EQ(t.sheet->mixes[0].perM3.cement, 342);
    EXPECT_DOUBLE_EQ(t.sheet->mixes[0].perM3.sand, 671);
    EXPECT_DOUBLE_EQ(t.sheet->mixes[0].perBatch.cement, 10.26);
    EXPECT_DOUBLE_EQ(t.sheet->mixes[0].perBatch.sand, 20.13);
}

// The volume method proportions the side mixes by volume too. (b) by volume, the low
// mix: mc 233, mf 77, mk 77, mw 178:
//   V = 1 − 233/2900 − 77/2400 − 77/2900 − 178/1000 − 0.01
//     = 1 − 0.080345 − 0.032083 − 0.026552 − 0.178 − 0.01 = 0.673020 -> 0.6730
//   ms + mg = 0.6730 / (0.40/2600 + 0.60/2700) = 0.6730 / 0.000376068 = 1789.57 -> 1790
//   ms = 0.40 × 1790 = 716; mg = 0.60 × 1790 = 1074
TEST(TrialMixRules, VolumeMethodForTheSideMixes)
{
    DesignInput in = designB();
    in.method = Method::Volume;
    const TrialOutcome t = trialMixes(designed(in));
    ASSERT_TRUE(t.ok());
    const TrialMix& low = t.sheet->mixes[0];
    EXPECT_DOUBLE_EQ(low.perM3.sand, 716);
    EXPECT_DOUBLE_EQ(low.perM3.stone, 1074);
    ASSERT_FALSE(low.steps.empty());
    EXPECT_EQ(low.steps[0].formula, "mb = mw / (W/B) = 178 / 0.46");
}

struct RefusedTrial {
    const char* name;
    double maxSize;
    std::optional<double> batchLitres;
    std::optional<double> wbStep;
    const char* field;
    const char* message;
};

class TrialRefusals : public ::testing::TestWithParam<RefusedTrial> {};

TEST_P(TrialRefusals, NameTheField)
{
    const RefusedTrial& c = GetParam();
    DesignInput in = designA();
    in.stone.maxSize = c.maxSize;
    in.trial = TrialInput{};
    in.trial->batchLitres = c.batchLitres;
    in.trial->wbStep = c.wbStep;
    const TrialOutcome t = trialMixes(designed(in));
    ASSERT_FALSE(t.ok());
    ASSERT_FALSE(t.errors.empty());
    EXPECT_EQ(t.errors[0].field, c.field);
    EXPECT_EQ(t.errors[0].message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrialRefusals,
    ::testing::Values(
        RefusedTrial{"SmallBatchFor40mm", 40, 20.0, {}, "trial.batch_litres",
                     "试配拌合量不应小于 25 L（粗骨料最大公称粒径 40 mm）。"},
        RefusedTrial{"BatchBelowRange", 20, 10.0, {}, "trial.batch_litres", "试配拌合量应在 20～1000 L 之间。"},
        RefusedTrial{"StepTooLarge", 20, {}, 0.2, "trial.wb_step", "水胶比增减值应在 0.01～0.1 之间。"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorvane::design

namespace quorvane::design {
namespace {

// The clauses the trial sheet and the high-strength checks cite (JGJ 55-2011):
// the batch 6.1.3 (Table 6.1.3), the three mixes 6.1.5 (and 7.3.3 with its
// ± 0.02 from C60), high-strength concrete 7.3.2 (Table 7.3.2), never 7.5
// (mass concrete) nor 6.1.2 or 6.1.4.
TEST(TrialClauses, AreTheStandardsOwn)
{
    const struct {
        double grade;
        const char* threeMixes;
    } cases[] = {
        {30, "（JGJ 55-2011 第 6.1.5 条）。"},
        {60, "（JGJ 55-2011 第 6.1.5 条、第 7.3.3 条）。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grade);
        DesignInput in;
        in.grade = c.grade;
        in.admixture = {25, 1.5};
        in.trial = TrialInput{};
        const DesignResult r = test::designed(in);
        const TrialOutcome t = trialMixes(r);
        ASSERT_TRUE(t.ok());
        std::string notes;
        for (const std::string& note : t.sheet->notes)
            notes += note + "\n";
        EXPECT_NE(notes.find(c.threeMixes), std::string::npos) << notes;
        EXPECT_NE(notes.find("L，JGJ 55-2011 第 6.1.3 条、表 6.1.3）。"), std::string::npos) << notes;
        EXPECT_EQ(t.sheet->mixes[0].steps.front().clause, "JGJ 55-2011 第 6.1.5 条");
        for (const char* wrong : {"6.1.2", "6.1.4", "7.5"})
            EXPECT_EQ(notes.find(wrong), std::string::npos) << wrong;
        if (c.grade >= 60) {
            for (const char* id : {"hs_wb", "hs_binder", "hs_sand_ratio"}) {
                const Check* check = r.check(id);
                ASSERT_NE(check, nullptr) << id;
                EXPECT_EQ(check->clause, "JGJ 55-2011 第 7.3.2 条、表 7.3.2") << id;
            }
            const Check* cement = r.check("hs_cement_max");
            ASSERT_NE(cement, nullptr);
            EXPECT_EQ(cement->clause, "JGJ 55-2011 第 7.3.2 条");
        }
    }
}

} // namespace
} // namespace quorvane::design
