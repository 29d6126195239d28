// The construction mix: moisture of sand and stone, the water of a liquid
// admixture, mixing water below zero, the batch and whole bags of cement.

#include "site_mix.h"

#include "design_test_support.h"

#include <gtest/gtest.h>

namespace quorvane::design {
namespace {

Masses mass(double c, double f, double k, double s, double g, double w, double a = 0)
{
    Masses m;
    m.cement = c, m.flyAsh = f, m.slag = k, m.sand = s, m.stone = g, m.water = w, m.admixture = a;
    return m;
}

SiteInput site(double a, double b, std::optional<double> solids = {}, double batch = 1, bool bags = false,
               BagRounding rounding = BagRounding::Nearest)
{
    SiteInput s;
    s.bagsRounding = rounding;
    s.sandMoisture = a;
    s.stoneMoisture = b;
    s.admixtureSolids = solids;
    s.batchM3 = batch;
    s.wholeBags = bags;
    return s;
}

struct SiteCase {
    const char* name;
    Masses lab;
    SiteInput input;
    Masses perM3;
    Masses perBatch;
};

class SiteMixes : public ::testing::TestWithParam<SiteCase> {};

TEST_P(SiteMixes, MoistureAndBatch)
{
    const SiteCase& c = GetParam();
    const SiteOutcome out = siteMix(c.lab, c.input);
    ASSERT_TRUE(out.errors.empty());
    ASSERT_TRUE(out.mix);
    EXPECT_FALSE(out.failed());
    EXPECT_EQ(out.mix->perM3, c.perM3);
    EXPECT_EQ(out.mix->perBatch, c.perBatch);
}

INSTANTIATE_TEST_SUITE_P(
    Worked, SiteMixes,
    ::testing::Values(
        // The textbook laboratory mix 340 : 627 : 1208 : 189, sand 3 %, stone 1 %, 0.5 m³:
        //   ms′ = 627 × 1.03 = 645.81 -> 646; mg′ = 1208 × 1.01 = 1220.08 -> 1220
        //   mw′ = 189 − 627 × 3 % − 1208 × 1 % = 189 − 18.81 − 12.08 = 158.11 -> 158
        //   × 0.5: 170.0, 323.0, 610.0, 79.0
        SiteCase{"Textbook", mass(340, 0, 0, 627, 1208, 189), site(3, 1, {}, 0.5),
                 mass(340, 0, 0, 646, 1220, 158), mass(170, 0, 0, 323, 610, 79)},
        // Design (b)'s mix 209 : 70 : 70 : 768 : 1105 : 178, admixture 6.28; sand 4 %, stone 1.5 %:
        //   ms′ = 768 × 1.04 = 798.72 -> 799; mg′ = 1105 × 1.015 = 1121.575 -> 1122
        //   mw′ = 178 − 30.72 − 16.575 = 130.705 -> 131; 1 m³: 6.28 -> 6.3
        SiteCase{"NoAdmixtureSolids", mass(209, 70, 70, 768, 1105, 178, 6.28), site(4, 1.5),
                 mass(209, 70, 70, 799, 1122, 131, 6.28), mass(209, 70, 70, 799, 1122, 131, 6.3)},
        // ... with a 40 % solids admixture: its water 6.28 × 60 % = 3.768 -> 3.77;
        //   mw′ = 178 − 30.72 − 16.575 − 3.77 = 126.935 -> 127
        SiteCase{"WithAdmixtureSolids", mass(209, 70, 70, 768, 1105, 178, 6.28), site(4, 1.5, 40.0),
                 mass(209, 70, 70, 799, 1122, 127, 6.28), mass(209, 70, 70, 799, 1122, 127, 6.3)},
        // Dry aggregates and a 0.75 m³ batch: 209 × 0.75 = 156.75 -> 156.8 (half to even
        // on the 15-digit form: 156.75 -> 156.8); 768 × 0.75 = 576; 1105 × 0.75 = 828.75
        // -> 828.8; 178 × 0.75 = 133.5; 70 × 0.75 = 52.5; 6.28 × 0.75 = 4.71 -> 4.7
        SiteCase{"DryAggregates", mass(209, 70, 70, 768, 1105, 178, 6.28), site(0, 0, {}, 0.75),
                 mass(209, 70, 70, 768, 1105, 178, 6.28), mass(156.8, 52.5, 52.5, 576, 828.8, 133.5, 4.7)}),
    [](const auto& info) { return std::string(info.param.name); });

// Sand at 20 % with little water: 150 − 800 × 20 % − 1100 × 2 % = 150 − 160 − 22 = −32:
// a failed check, and no mix with a negative mass.
TEST(SiteMixRules, MixingWaterBelowZeroFails)
{
    const SiteOutcome out = siteMix(mass(300, 0, 0, 800, 1100, 150), site(20, 2));
    EXPECT_TRUE(out.errors.empty());
    EXPECT_FALSE(out.mix);
    EXPECT_TRUE(out.failed());
    ASSERT_EQ(out.checks.size(), 1u);
    EXPECT_EQ(out.checks[0].id, "mixing_water");
    EXPECT_EQ(out.checks[0].state, CheckState::Fail);
    EXPECT_EQ(out.checks[0].value, "不足 32 kg");
}

// Whole bags: the textbook site mix at 0.5 m³ has 170.0 kg cement: 3 bags = 150 kg,
// factor 150 / 170 = 0.88235 -> 0.8824; 323.0 × 0.8824 = 285.0152 -> 285.0;
// 610.0 × 0.8824 = 538.264 -> 538.3; 79.0 × 0.8824 = 69.7096 -> 69.7.
// 300 kg at 0.5 m³ is 150.0 kg, exactly 3 bags: factor 1, nothing changes.
// At 0.1 m³ the 34.0 kg of cement is less than a bag: a failed check, no bag batch.
TEST(SiteMixRules, WholeBags)
{
    SiteOutcome out = siteMix(mass(340, 0, 0, 627, 1208, 189), site(3, 1, {}, 0.5, true));
    ASSERT_TRUE(out.mix);
    ASSERT_TRUE(out.mix->bags);
    EXPECT_EQ(out.mix->bags->bags, 3);
    EXPECT_DOUBLE_EQ(out.mix->bags->factor, 0.8824);
    EXPECT_EQ(out.mix->bags->perBatch, mass(150, 0, 0, 285.0, 538.3, 69.7));
    EXPECT_FALSE(out.failed());

    out = siteMix(mass(300, 0, 0, 700, 1200, 200), site(0, 0, {}, 0.5, true));
    ASSERT_TRUE(out.mix && out.mix->bags);
    EXPECT_EQ(out.mix->bags->bags, 3);
    EXPECT_DOUBLE_EQ(out.mix->bags->factor, 1);
    EXPECT_EQ(out.mix->bags->perBatch, mass(150, 0, 0, 350, 600, 100));

    // Down to whole bags, 34 kg of cement is not one bag: a failed check.
    out = siteMix(mass(340, 0, 0, 627, 1208, 189), site(3, 1, {}, 0.1, true, BagRounding::Down));
    ASSERT_TRUE(out.mix);
    EXPECT_FALSE(out.mix->bags);
    EXPECT_TRUE(out.failed());
    EXPECT_EQ(out.checks.back().id, "whole_bags");
    EXPECT_EQ(out.checks.back().state, CheckState::Fail);

    // The nearest whole number is at least one bag: 34 kg -> 1 bag, × 50 / 34 = 1.470588 -> 1.4706,
    // the batch 0.1 m³ × 1.4706 = 0.14706 -> 0.147 m³.
    out = siteMix(mass(340, 0, 0, 627, 1208, 189), site(3, 1, {}, 0.1, true));
    ASSERT_TRUE(out.mix && out.mix->bags);
    EXPECT_FALSE(out.failed());
    EXPECT_EQ(out.mix->bags->bags, 1);
    EXPECT_DOUBLE_EQ(out.mix->bags->factor, 1.4706);
    EXPECT_DOUBLE_EQ(out.mix->bags->batchM3, 0.147);
}

// 97.5 kg of cement per batch, worked by hand: mix 390, 0, 0, 650, 1170, 190 per m³, dry aggregates,
// batch 0.25 m³ -> cement 390 × 0.25 = 97.5 kg, sand 162.5, stone 292.5, water 47.5 kg.
//   nearest: 97.5 / 50 = 1.95 -> 2 bags = 100 kg; factor 100 / 97.5 = 1.025641 -> 1.0256;
//            sand 162.5 × 1.0256 = 166.66 -> 166.7, stone 292.5 × 1.0256 = 299.988 -> 300.0,
//            water 47.5 × 1.0256 = 48.716 -> 48.7; batch 0.25 × 1.0256 = 0.2564 -> 0.256 m³.
//   down:    1 bag = 50 kg; factor 50 / 97.5 = 0.512821 -> 0.5128; sand 162.5 × 0.5128 = 83.33 -> 83.3,
//            stone 292.5 × 0.5128 = 149.994 -> 150.0, water 47.5 × 0.5128 = 24.358 -> 24.4;
//            batch 0.25 × 0.5128 = 0.1282 -> 0.128 m³ (half the batch: what "nearest" is for).
TEST(SiteMixRules, WholeBagsNearestOrDown)
{
    const struct {
        BagRounding rounding;
        int bags;
        double factor;
        double batch;
        Masses perBatch;
    } cases[] = {
        {BagRounding::Nearest, 2, 1.0256, 0.256, mass(100, 0, 0, 166.7, 300.0, 48.7)},
        {BagRounding::Down, 1, 0.5128, 0.128, mass(50, 0, 0, 83.3, 150.0, 24.4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(fileName(c.rounding)));
        const SiteOutcome out = siteMix(mass(390, 0, 0, 650, 1170, 190), site(0, 0, {}, 0.25, true, c.rounding));
        ASSERT_TRUE(out.mix && out.mix->bags);
        EXPECT_FALSE(out.failed());
        EXPECT_DOUBLE_EQ(out.mix->perBatch.cement, 97.5);
        EXPECT_EQ(out.mix->bags->bags, c.bags);
        EXPECT_EQ(out.mix->bags->rounding, c.rounding);
        EXPECT_DOUBLE_EQ(out.mix->bags->factor, c.factor);
        EXPECT_DOUBLE_EQ(out.mix->bags->batchM3, c.batch);
        EXPECT_EQ(out.mix->bags->perBatch, c.perBatch);
    }
}

struct RefusedSite {
    const char* name;
    SiteInput input;
    const char* field;
    const char* message;
};

class SiteRefusals : public ::testing::TestWithParam<RefusedSite> {};

TEST_P(SiteRefusals, NameTheField)
{
    const RefusedSite& c = GetParam();
    const SiteOutcome out = siteMix(mass(340, 0, 0, 627, 1208, 189), c.input);
    ASSERT_FALSE(out.errors.empty());
    EXPECT_FALSE(out.mix);
    EXPECT_EQ(out.errors[0].field, c.field);
    EXPECT_EQ(out.errors[0].message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SiteRefusals,
    ::testing::Values(RefusedSite{"SandMoisture", site(21, 1), "site.sand_moisture", "砂含水率 a 应在 0～20 % 之间。"},
                      RefusedSite{"StoneMoisture", site(1, -1), "site.stone_moisture", "石含水率 b 应在 0～20 % 之间。"},
                      RefusedSite{"Solids", site(1, 1, 120.0), "site.admixture_solids",
                                  "外加剂含固量应在 0～100 % 之间。"},
                      RefusedSite{"Batch", site(1, 1, {}, 0), "site.batch_m3", "每盘方量应在 0.001～20 m³ 之间。"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorvane::design
