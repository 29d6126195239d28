/*
 * Tests evaluateStrength, which reads an AcceptanceInput of grade, method, group texts, optional
 * sigma0 and specimen size. It returns an AcceptanceResult with per-group values and states,
 * rounded statistics, a list of criteria with their formula texts and states, and a verdict. When
 * the input cannot be evaluated, it returns a list of problems instead. The helper alternating
 * builds batches whose mean and deviation are known in closed form, and criterionById picks a
 * criterion regardless of its position. The cases cover the automatic choice of method by valid
 * group count, the lambda tables, the 2.5 deviation floor, rounding to 0.1 and 0.01 before
 * comparison, invalid groups, input refusals, specimen size conversion, and releasing the input
 * texts.
 */
#include "acceptance_fixtures.h"
#include "acceptance_report.h"
#include "strength_acceptance.h"

#include <gtest/gtest.h>

using namespace quorvane::statistics;
using acceptance_fixtures::makeInput;
using acceptance_fixtures::workedExample;

namespace {

// n groups alternating between two values, with `middle` added for an odd n.
AcceptanceInput alternating(const std::string& grade, AcceptanceMethod method, int n, const std::string& low,
                            const std::string& high, const std::string& middle)
{
    // Starts from an input with no groups; n - n % 2 is the largest even count not above n, e.g. n
    // = 9 gives eight alternating groups followed by the middle value.
    AcceptanceInput input = makeInput(grade, method, {});
    for (int i = 0; i < n - n % 2; ++i)
        input.groups.push_back(GroupEntry{{i % 2 == 0 ? low : high}, 0});
    if (n % 2 == 1)
        input.groups.push_back(GroupEntry{{middle}, 0});
    return input;
}

// Criteria are looked up by id because their count and order depend on the method: two for the
// statistical and non-statistical methods, three for known sigma.
const Criterion& criterionById(const AcceptanceResult& result, const std::string& id)
{
    for (const Criterion& c : result.criteria)
        if (c.id == id)
            return c;
    // A missing id records a test failure but still returns an empty static criterion, so the
    // caller's field reads stay valid.
    static const Criterion none;
    ADD_FAILURE() << "no criterion " << id;
    return none;
}

// Eleven entries with the eighth invalid leave exactly ten valid groups, which is the smallest
// count for which the automatic choice takes the statistical method.
TEST(StrengthAcceptance, WorkedExample)
{
    const AcceptanceResult result = evaluateStrength(workedExample());
    ASSERT_FALSE(result.refused()) << result.refusalText();
    EXPECT_EQ(result.applied, AcceptanceMethod::Statistical);
    EXPECT_EQ(result.methodNote, "自动选择评定方法：有效试件10组，不少于10组，采用统计方法（标准差未知）");

    // Result groups are indexed from zero, while invalidGroups and the notes number groups from
    // one, so groups[7] is reported as group 8.
    ASSERT_EQ(result.groups.size(), 11u);
    EXPECT_EQ(result.groups[0].value, 29.0);
    EXPECT_EQ(result.groups[0].rule, CubeRule::Mean);
    EXPECT_EQ(result.groups[3].value, 38.0);
    EXPECT_EQ(result.groups[3].rule, CubeRule::Middle);
    EXPECT_EQ(result.groups[1].note, "单个组强度值");
    EXPECT_EQ(result.groups[7].state, GroupState::Invalid);
    EXPECT_STREQ(groupStateId(result.groups[7].state), "invalid");
    EXPECT_EQ(result.invalidGroups, std::vector<int>{8});
    EXPECT_EQ(result.notes, std::vector<std::string>{"第8组按三块试件规则无效（最大值和最小值与中间值之差均超过中间值的15%，"
                                                     "该组试验结果无效），不参与评定"});

    const AcceptanceStatistics& s = result.statistics;
    EXPECT_EQ(s.n, 10);
    EXPECT_EQ(s.mean, 34.0);
    // The deviation 3.43 is not below 2.5, so no floor applies and the used value equals the
    // computed one.
    EXPECT_EQ(s.deviation, 3.43);
    ASSERT_TRUE(s.deviationUsed.has_value());
    EXPECT_FALSE(s.deviationUsed->floorApplied);
    EXPECT_EQ(s.deviationUsed->used, 3.43);
    EXPECT_EQ(s.minimum, 29.0);
    ASSERT_EQ(s.lambdas.size(), 2u);
    EXPECT_EQ(s.lambdas[0].name, "λ1");
    EXPECT_EQ(s.lambdas[0].value, 1.15);
    EXPECT_EQ(s.lambdas[1].value, 0.90);

    ASSERT_EQ(result.criteria.size(), 2u);
    const Criterion& mean = result.criteria[0];
    EXPECT_EQ(mean.id, "mean");
    EXPECT_EQ(mean.text, "mfcu ≥ fcu,k + λ1·Sfcu");
    // The right side 30 + 1.15 × 3.43 = 33.9445 is kept and shown unrounded, while the mean is
    // shown to 0.1, and 34.0 ≥ 33.9445 is met.
    EXPECT_EQ(mean.rightFormula, "30 + 1.15×3.43");
    EXPECT_EQ(mean.leftText, "34.0");
    EXPECT_EQ(mean.rightText, "33.9445");
    EXPECT_EQ(mean.right, 33.9445);
    EXPECT_EQ(mean.state, CriterionState::Met);
    const Criterion& minimum = result.criteria[1];
    EXPECT_EQ(minimum.text, "fcu,min ≥ λ2·fcu,k");
    EXPECT_EQ(minimum.leftText, "29.0");
    // 0.90 × 30 is shown with two decimals as 27.00, and the minimum 29.0 meets it.
    EXPECT_EQ(minimum.rightText, "27.00");
    EXPECT_EQ(minimum.state, CriterionState::Met);
    EXPECT_EQ(result.verdict, Verdict::Accepted);
    EXPECT_STREQ(verdictText(result.verdict), "合格");
}

// Groups alternate 31.0 / 37.0 (34.0 added for an odd n): mean 34.00 and
// Sfcu = 3 x sqrt(n / (n - 1)) for even n, 3.00 for odd n; grade C30.
//   n = 10: 3.1623 -> 3.16, 30 + 1.15 x 3.16 = 33.634
//   n = 14: 3.1132 -> 3.11, 30 + 1.15 x 3.11 = 33.5765
//   n = 15, 19: 30 + 1.05 x 3.00 = 33.15
//   n = 20: 3.0779 -> 3.08, 30 + 0.95 x 3.08 = 32.926
//   n = 9: non-statistical, 1.15 x 30 = 34.5 > 34.00: not met
TEST(StrengthAcceptance, AutomaticMethodAndLambdasAtTheGroupCountEdges)
{
    struct Case {
        int n;
        AcceptanceMethod applied;
        double firstLambda, secondLambda;
        const char* meanRight;
        const char* minimumRight;
        Verdict verdict;
    };
    // The counts sit on both sides of each boundary: 9 and 10 for the method change, 14 and 15 and
    // then 19 and 20 for the lambda steps.
    const Case cases[] = {
        {9, AcceptanceMethod::NonStatistical, 1.15, 0.95, "34.50", "28.50", Verdict::Rejected},
        {10, AcceptanceMethod::Statistical, 1.15, 0.90, "33.634", "27.00", Verdict::Accepted},
        {14, AcceptanceMethod::Statistical, 1.15, 0.90, "33.5765", "27.00", Verdict::Accepted},
        {15, AcceptanceMethod::Statistical, 1.05, 0.85, "33.15", "25.50", Verdict::Accepted},
        {19, AcceptanceMethod::Statistical, 1.05, 0.85, "33.15", "25.50", Verdict::Accepted},
        {20, AcceptanceMethod::Statistical, 0.95, 0.85, "32.926", "25.50", Verdict::Accepted},
    };
    for (const Case& c : cases) {
        // With Auto, the method follows from the valid group count alone.
        const AcceptanceResult result =
            evaluateStrength(alternating("30", AcceptanceMethod::Auto, c.n, "31.0", "37.0", "34.0"));
        ASSERT_FALSE(result.refused()) << c.n << result.refusalText();
        EXPECT_EQ(result.applied, c.applied) << c.n;
        EXPECT_EQ(result.statistics.n, c.n);
        EXPECT_EQ(result.statistics.mean, 34.0) << c.n;
        ASSERT_EQ(result.statistics.lambdas.size(), 2u);
        EXPECT_EQ(result.statistics.lambdas[0].value, c.firstLambda) << c.n;
        EXPECT_EQ(result.statistics.lambdas[1].value, c.secondLambda) << c.n;
        EXPECT_EQ(criterionById(result, "mean").rightText, c.meanRight) << c.n;
        EXPECT_EQ(criterionById(result, "minimum").rightText, c.minimumRight) << c.n;
        EXPECT_EQ(result.verdict, c.verdict) << c.n;
        // The same groups under the method chosen by hand give the same result.
        const AcceptanceResult chosen =
            evaluateStrength(alternating("30", c.applied, c.n, "31.0", "37.0", "34.0"));
        EXPECT_EQ(chosen.verdict, c.verdict) << c.n;
        // methodNote is filled only when the method was chosen automatically.
        EXPECT_TRUE(chosen.methodNote.empty());
    }
}

TEST(StrengthAcceptance, LambdaTables)
{
    struct Case {
        int n;
        double lambda1, lambda2;
    };
    // lambda1 and lambda2 step at 15 and at 20 groups, and n = 200 shows that the last band has no
    // upper limit.
    for (const Case& c : {Case{10, 1.15, 0.90}, Case{14, 1.15, 0.90}, Case{15, 1.05, 0.85}, Case{19, 1.05, 0.85},
                          Case{20, 0.95, 0.85}, Case{200, 0.95, 0.85}}) {
        EXPECT_EQ(statisticalLambdas(c.n).first, c.lambda1) << c.n;
        EXPECT_EQ(statisticalLambdas(c.n).second, c.lambda2) << c.n;
    }
    // lambda3 changes at grade 60, with 59.9 still on the lower value; the known-sigma minimum
    // factor is 0.85 at grades 15 and 20 and 0.90 at 25.
    EXPECT_EQ(lambda3For(55), 1.15);
    EXPECT_EQ(lambda3For(59.9), 1.15);
    EXPECT_EQ(lambda3For(60), 1.10);
    EXPECT_EQ(lambda3For(80), 1.10);
    EXPECT_EQ(kLambda4, 0.95);
    EXPECT_EQ(knownSigmaMinimumFactor(15), 0.85);
    EXPECT_EQ(knownSigmaMinimumFactor(20), 0.85);
    EXPECT_EQ(knownSigmaMinimumFactor(25), 0.90);
}

TEST(StrengthAcceptance, NonStatisticalLambda3ChangesAtC60)
{
    // C55: 1.15 x 55 = 63.25; C60: 1.10 x 60 = 66.00; lambda4: 0.95 x grade.
    const AcceptanceResult c55 = evaluateStrength(makeInput("C55", AcceptanceMethod::NonStatistical, {{"66.0"}, {"67.0"}}));
    // The non-statistical minimum threshold is 0.95 × 55 = 52.25, and the formula text shows the
    // factor and the bare grade number.
    EXPECT_EQ(criterionById(c55, "mean").rightText, "63.25");
    EXPECT_EQ(criterionById(c55, "mean").rightFormula, "1.15×55");
    EXPECT_EQ(criterionById(c55, "minimum").rightText, "52.25");
    const AcceptanceResult c60 = evaluateStrength(makeInput("C60", AcceptanceMethod::NonStatistical, {{"66.0"}, {"67.0"}}));
    // At C60, lambda3 is 1.10; the mean (66.0 + 67.0) / 2 = 66.5 meets 66.00, and the minimum 66.0
    // meets 0.95 × 60 = 57.00.
    EXPECT_EQ(c60.statistics.lambdas[0].value, 1.10);
    EXPECT_EQ(criterionById(c60, "mean").rightText, "66.00");
    EXPECT_EQ(criterionById(c60, "mean").state, CriterionState::Met);   // 66.50 >= 66.00
    EXPECT_EQ(criterionById(c60, "minimum").rightText, "57.00");
    EXPECT_EQ(c60.verdict, Verdict::Accepted);
}

// Ten groups alternating a / b have Sfcu = (b - a) / 2 x sqrt(10 / 9):
//   33.5 / 34.5: 0.5270 -> 0.53, below 2.5: taken as 2.50
//   31.64 / 36.36: 2.4877 -> 2.49, below 2.5: taken as 2.50
//   31.63 / 36.37: 2.4982 -> 2.50, not below 2.5 once rounded: no floor
//   31.00 / 37.00: 3.1623 -> 3.16
TEST(StrengthAcceptance, StatisticalDeviationFloorOf2Point5)
{
    struct Case {
        const char* low;
        const char* high;
        double computed;
        bool floorApplied;
        double used;
        const char* meanRight;
    };
    // The computed deviation is rounded to 0.01 before it is compared with 2.5, so 2.4982 becomes
    // 2.50 and escapes the floor; each floored case gives 30 + 1.15 × 2.50 = 32.875.
    const Case cases[] = {
        {"33.5", "34.5", 0.53, true, 2.5, "32.875"},
        {"31.64", "36.36", 2.49, true, 2.5, "32.875"},
        {"31.63", "36.37", 2.50, false, 2.5, "32.875"},
        {"31.0", "37.0", 3.16, false, 3.16, "33.634"},
    };
    for (const Case& c : cases) {
        const AcceptanceResult result =
            evaluateStrength(alternating("30", AcceptanceMethod::Statistical, 10, c.low, c.high, ""));
        // The statistical method always records the deviation it used, with the computed value
        // beside the used one.
        ASSERT_TRUE(result.statistics.deviationUsed.has_value()) << c.low;
        EXPECT_EQ(result.statistics.deviationUsed->computed, c.computed) << c.low;
        EXPECT_EQ(result.statistics.deviationUsed->floorApplied, c.floorApplied) << c.low;
        EXPECT_EQ(result.statistics.deviationUsed->used, c.used) << c.low;
        EXPECT_EQ(criterionById(result, "mean").rightText, c.meanRight) << c.low;
    }
}

// Known sigma, three groups:
//   C30, sigma0 2.0 -> 2.50: groups 33.0 31.5 29.0, mean 93.5 / 3 = 31.1667 -> 31.2
//     31.2 >= 30 + 0.7 x 2.50 = 31.75: not met; 29.0 >= 30 - 1.75 = 28.25: met;
//     29.0 >= 0.90 x 30 = 27.00: met -> 不合格
//   C20, sigma0 3.5: groups 24.0 25.5 23.0, mean 72.5 / 3 = 24.1667 -> 24.2
//     24.2 >= 20 + 0.7 x 3.50 = 22.45; 23.0 >= 20 - 2.45 = 17.55; 23.0 >= 0.85 x 20 = 17.00 -> 合格
//   C40, sigma0 6.0: groups 48.0 49.0 35.9, mean 132.9 / 3 = 44.3
//     44.3 >= 40 + 4.2 = 44.20; 35.9 >= 40 - 4.2 = 35.80; but 35.9 < 0.90 x 40 = 36.00 -> 不合格
TEST(StrengthAcceptance, KnownSigmaWithThreeGroups)
{
    struct Case {
        const char* grade;
        const char* sigma0;
        std::initializer_list<std::vector<std::string>> groups;
        double sigmaComputed;
        bool floorApplied;
        const char* rights[3];
        CriterionState states[3];
        Verdict verdict;
    };
    using S = CriterionState;
    // In the C30 case, sigma0 2.0 is floored to 2.50 with computed still 2.0. The mean criterion
    // fails while both minimum criteria pass, which is enough to reject.
    const Case cases[] = {
        {"C30", "2.0", {{"33.0"}, {"31.5"}, {"29.0"}}, 2.0, true, {"31.75", "28.25", "27.00"},
         {S::NotMet, S::Met, S::Met}, Verdict::Rejected},
        {"C20", "3.5", {{"24.0"}, {"25.5"}, {"23.0"}}, 3.5, false, {"22.45", "17.55", "17.00"},
         {S::Met, S::Met, S::Met}, Verdict::Accepted},
        {"C40", "6.0", {{"48.0"}, {"49.0"}, {"35.9"}}, 6.0, false, {"44.20", "35.80", "36.00"},
         {S::Met, S::Met, S::NotMet}, Verdict::Rejected},
    };
    for (const Case& c : cases) {
        const AcceptanceResult result =
            evaluateStrength(makeInput(c.grade, AcceptanceMethod::KnownSigma, c.groups, c.sigma0));
        ASSERT_FALSE(result.refused()) << c.grade << result.refusalText();
        EXPECT_EQ(result.applied, AcceptanceMethod::KnownSigma);
        ASSERT_TRUE(result.statistics.sigma0.has_value());
        EXPECT_EQ(result.statistics.sigma0->computed, c.sigmaComputed) << c.grade;
        EXPECT_EQ(result.statistics.sigma0->floorApplied, c.floorApplied) << c.grade;
        // The known-sigma method uses neither lambdas nor a computed Sfcu.
        EXPECT_TRUE(result.statistics.lambdas.empty());
        EXPECT_FALSE(result.statistics.deviationUsed.has_value());
        ASSERT_EQ(result.criteria.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(result.criteria[i].rightText, c.rights[i]) << c.grade << " " << i;
            EXPECT_EQ(result.criteria[i].state, c.states[i]) << c.grade << " " << i;
        }
        EXPECT_EQ(result.verdict, c.verdict) << c.grade;
    }
    // The C20 case is evaluated again to check the criterion texts: sigma0 is printed to two
    // decimals in the formula, and the third criterion uses 0.85 for this grade.
    const AcceptanceResult c20 =
        evaluateStrength(makeInput("C20", AcceptanceMethod::KnownSigma, {{"24.0"}, {"25.5"}, {"23.0"}}, "3.5"));
    EXPECT_EQ(c20.criteria[0].text, "mfcu ≥ fcu,k + 0.7σ0");
    EXPECT_EQ(c20.criteria[0].rightFormula, "20 + 0.7×3.50");
    EXPECT_EQ(c20.criteria[1].text, "fcu,min ≥ fcu,k − 0.7σ0");
    EXPECT_EQ(c20.criteria[2].id, "minimum-grade");
    EXPECT_EQ(c20.criteria[2].text, "fcu,min ≥ 0.85·fcu,k");
    // The mean 72.5 / 3 = 24.1667 is stored already rounded to 24.2.
    EXPECT_EQ(c20.statistics.mean, 24.2);
}

TEST(StrengthAcceptance, StatisticsAreRoundedHalfToEvenBeforeTheComparison)
{
    // sigma0 3.47: 30 + 0.7 x 3.47 = 32.429, kept in full; sigma0 itself to 0.01.
    // Mean 32.45 -> 32.4 (to even) < 32.429: not met. Rounded half away from
    // zero it would be 32.5 and meet it. Mean 32.55 -> 32.6: met.
    const AcceptanceResult down = evaluateStrength(
        makeInput("30", AcceptanceMethod::KnownSigma, {{"32.45"}, {"32.45"}, {"32.45"}}, "3.47"));
    // The minimum of three equal values rounds the same way as the mean, half to even, to 32.4.
    EXPECT_EQ(down.statistics.mean, 32.4);
    EXPECT_EQ(down.statistics.minimum, 32.4);
    // The value 3.47 is already at 0.01 and above 2.5, so it is used unchanged.
    EXPECT_EQ(down.statistics.sigma0->used, 3.47);
    EXPECT_EQ(down.criteria[0].leftText, "32.4");
    EXPECT_EQ(down.criteria[0].rightText, "32.429");
    EXPECT_EQ(down.criteria[0].state, CriterionState::NotMet);
    const AcceptanceResult up = evaluateStrength(
        makeInput("30", AcceptanceMethod::KnownSigma, {{"32.55"}, {"32.55"}, {"32.55"}}, "3.47"));
    EXPECT_EQ(up.statistics.mean, 32.6);
    EXPECT_EQ(up.criteria[0].state, CriterionState::Met);

    // A mean equal to its threshold meets it: 1.10 x 90 = 99.00, which in
    // binary comes out a hair above 99.
    const AcceptanceResult equal =
        evaluateStrength(makeInput("C90", AcceptanceMethod::NonStatistical, {{"99.0"}, {"99.0"}}));
    // The right side compares equal to 99.0 and a mean of 99.0 meets it, so equality counts as
    // met.
    EXPECT_EQ(equal.criteria[0].right, 99.0);
    EXPECT_EQ(equal.criteria[0].rightText, "99.00");
    EXPECT_EQ(equal.criteria[0].state, CriterionState::Met);
    EXPECT_EQ(equal.verdict, Verdict::Accepted);
}

// GB/T 50107-2010 5.1 and 5.2: mfcu and fcu,min to 0.1 MPa, Sfcu and sigma0 to
// 0.01 MPa, then compared. One case per method where rounding the mean to
// 0.01 instead would give the other verdict.
//
// Non-statistical, C30, 34.4 34.4 34.5 34.5 34.5: sum 172.3, mean 34.46 -> 34.5
//   34.5 >= 1.15 x 30 = 34.5: met (34.46 would not be); 34.4 >= 0.95 x 30 = 28.5 -> 合格
// Known sigma0, C30, sigma0 2.50, groups 31.74 31.74 31.76: mean 95.24 / 3 = 31.7467
//   -> 31.7 < 30 + 0.7 x 2.50 = 31.75: not met (31.75 to 0.01 would meet it);
//   minimum 31.74 -> 31.7 >= 28.25 and >= 0.90 x 30 = 27.00 -> 不合格
// Statistical, C32, ten groups alternating 34.86 / 34.88: mean 34.87 -> 34.9;
//   Sfcu = 0.01 x sqrt(10 / 9) = 0.0105 -> 0.01, below 2.5: 2.50;
//   34.9 >= 32 + 1.15 x 2.50 = 34.875: met (34.87 would not be);
//   minimum 34.86 -> 34.9 >= 0.90 x 32 = 28.8 -> 合格
TEST(StrengthAcceptance, MeanAndMinimumToOneDecimalDecideTheVerdict)
{
    struct Case {
        const char* name;
        AcceptanceInput input;
        double mean, minimum;
        const char* meanLeft;
        Verdict verdict;
    };
    // Each case comes from the block comment above: rounding the mean to 0.1 rather than 0.01 is
    // what gives its verdict.
    const Case cases[] = {
        {"non-statistical", makeInput("C30", AcceptanceMethod::NonStatistical,
                                      {{"34.4"}, {"34.4"}, {"34.5"}, {"34.5"}, {"34.5"}}),
         34.5, 34.4, "34.5", Verdict::Accepted},
        {"known sigma0", makeInput("C30", AcceptanceMethod::KnownSigma, {{"31.74"}, {"31.74"}, {"31.76"}}, "2.5"),
         31.7, 31.7, "31.7", Verdict::Rejected},
        {"statistical", alternating("C32", AcceptanceMethod::Statistical, 10, "34.86", "34.88", ""), 34.9, 34.9,
         "34.9", Verdict::Accepted},
    };
    for (const Case& c : cases) {
        const AcceptanceResult result = evaluateStrength(c.input);
        ASSERT_FALSE(result.refused()) << c.name << ": " << result.refusalText();
        // The mean and the minimum are both stored to 0.1, and the left text prints that stored
        // value.
        EXPECT_EQ(result.statistics.mean, c.mean) << c.name;
        EXPECT_EQ(result.statistics.minimum, c.minimum) << c.name;
        EXPECT_EQ(criterionById(result, "mean").leftText, c.meanLeft) << c.name;
        EXPECT_EQ(result.verdict, c.verdict) << c.name;
    }
}

TEST(StrengthAcceptance, InvalidGroupsAreListedAndDoNotCount)
{
    // Ten entries, the third invalid: nine valid groups, so the automatic
    // choice is the non-statistical method.
    AcceptanceInput input = alternating("30", AcceptanceMethod::Auto, 10, "31.0", "37.0", "");
    // The cubes 40, 47 and 33 have middle value 40. Both the maximum and the minimum differ from
    // it by 7, which is more than 15% of 40 (6), so the group is invalid.
    input.groups[2] = GroupEntry{{"40", "47", "33"}, 0};
    const AcceptanceResult result = evaluateStrength(input);
    ASSERT_FALSE(result.refused());
    // Only valid groups are counted, so ten entries give n = 9.
    EXPECT_EQ(result.statistics.n, 9);
    EXPECT_EQ(result.applied, AcceptanceMethod::NonStatistical);
    EXPECT_EQ(result.methodNote, "自动选择评定方法：有效试件9组，少于10组，采用非统计方法");
    EXPECT_EQ(result.invalidGroups, std::vector<int>{3});
    EXPECT_EQ(result.groups[2].state, GroupState::Invalid);
    // An invalid group still keeps its cube values for display.
    EXPECT_EQ(result.groups[2].cubes, (std::vector<double>{40, 47, 33}));
    ASSERT_EQ(result.notes.size(), 1u);
    // rfind from position 0 returning 0 checks that the note starts with the group 3 text.
    EXPECT_EQ(result.notes[0].rfind("第3组按三块试件规则无效", 0), 0u);

    // Chosen by hand, the statistical method needs ten valid groups.
    input.method = AcceptanceMethod::Statistical;
    const AcceptanceResult statistical = evaluateStrength(input);
    EXPECT_TRUE(statistical.refused());
    // The refusal text repeats which group was invalid, so a short count can be traced back to its
    // cause.
    EXPECT_EQ(statistical.refusalText(), "统计方法（标准差未知）需不少于10组有效试件，现有9组有效（第3组按三块试件规则无效）");
}

TEST(StrengthAcceptance, GroupCountsTheMethodsNeed)
{
    struct Case {
        AcceptanceMethod method;
        int n;
        const char* refusal;   // empty: accepted for evaluation
    };
    // An empty refusal means the count was accepted; a single group under Auto goes to the
    // non-statistical method without refusal.
    const Case cases[] = {
        {AcceptanceMethod::Statistical, 9, "统计方法（标准差未知）需不少于10组有效试件，现有9组有效"},
        {AcceptanceMethod::Statistical, 10, ""},
        {AcceptanceMethod::NonStatistical, 1, ""},
        {AcceptanceMethod::NonStatistical, 9, ""},
        {AcceptanceMethod::NonStatistical, 10, "非统计方法用于1至9组有效试件，现有10组有效；10组及以上应采用统计方法"},
        {AcceptanceMethod::KnownSigma, 2, "统计方法（标准差已知）需恰好3组有效试件，现有2组有效"},
        {AcceptanceMethod::KnownSigma, 3, ""},
        {AcceptanceMethod::KnownSigma, 4, "统计方法（标准差已知）需恰好3组有效试件，现有4组有效"},
        {AcceptanceMethod::Auto, 1, ""},
    };
    for (const Case& c : cases) {
        AcceptanceInput input = alternating("30", c.method, c.n, "31.0", "37.0", "34.0");
        // sigma0 is set in every case so that the known-sigma cases can only fail on the group
        // count; the other methods ignore it.
        input.sigma0 = "3.0";
        const AcceptanceResult result = evaluateStrength(input);
        EXPECT_EQ(result.refusalText(), c.refusal) << methodId(c.method) << " " << c.n;
        // refused() is true exactly when the refusal text is not empty.
        EXPECT_EQ(result.refused(), *c.refusal != '\0');
        // The statistics of the groups are there either way.
        EXPECT_EQ(result.statistics.n, c.n);
        EXPECT_EQ(result.statistics.mean, 34.0);
        // A count refusal yields one GroupCount problem and no deviation, criteria or verdict
        // text, while n and the mean stay filled.
        if (result.refused()) {
            EXPECT_FALSE(result.statistics.deviationUsed.has_value());
            ASSERT_EQ(result.problems.size(), 1u);
            EXPECT_EQ(result.problems[0].field, InputProblem::Field::GroupCount);
            EXPECT_TRUE(result.criteria.empty());
            EXPECT_STREQ(verdictText(result.verdict), "");
        }
    }
}

TEST(StrengthAcceptance, RefusesBadEntriesNamingThem)
{
    using F = InputProblem::Field;
    // Range hints are appended to each field's messages; the group-count messages below carry no
    // hint.
    const std::string strength = "：应为大于0且不大于200的数（MPa）";
    const std::string grade = "：应为如30或C30的强度等级，大于0且不大于200 MPa";
    const std::string sigma = "：应为0至200的数（MPa）";
    struct Case {
        AcceptanceInput input;
        F field;
        int group, cube;
        std::string message;
    };
    // The first group is always a valid 35.0, so every problem lands on group 2.
    const auto with = [](std::vector<std::string> second) {
        AcceptanceInput input = makeInput("30", AcceptanceMethod::Auto, {{"35.0"}});
        input.groups.push_back(GroupEntry{std::move(second), 0});
        return input;
    };
    // A group or cube of 0 means the problem is not tied to one. Cube numbers start at 1 and
    // appear only for three-cube groups. A blank text counts as empty, and a count other than 1 or
    // 3 gets its own message.
    const Case cases[] = {
        {with({"abc"}), F::Group, 2, 0, "第2组强度“abc”不是数字" + strength},
        {with({"-5"}), F::Group, 2, 0, "第2组强度“-5”不大于0" + strength},
        {with({"0"}), F::Group, 2, 0, "第2组强度“0”不大于0" + strength},
        {with({"250"}), F::Group, 2, 0, "第2组强度“250”超出范围" + strength},
        {with({"1e999"}), F::Group, 2, 0, "第2组强度“1e999”超出范围" + strength},
        {with({" "}), F::Group, 2, 0, "第2组强度为空" + strength},
        {with({"35", "x", "36"}), F::Group, 2, 2, "第2组第2块试件强度“x”不是数字" + strength},
        {with({"35", "36", "3600"}), F::Group, 2, 3, "第2组第3块试件强度“3600”超出范围" + strength},
        {with({"35", "36"}), F::Group, 2, 0, "第2组有2个数值：每组应为1个组强度或3个试件强度"},
        {with({}), F::Group, 2, 0, "第2组有0个数值：每组应为1个组强度或3个试件强度"},
        {makeInput("abc", AcceptanceMethod::Auto, {{"35"}}), F::Grade, 0, 0, "设计强度等级“abc”无法识别" + grade},
        {makeInput("", AcceptanceMethod::Auto, {{"35"}}), F::Grade, 0, 0, "设计强度等级为空" + grade},
        {makeInput("C0", AcceptanceMethod::Auto, {{"35"}}), F::Grade, 0, 0, "设计强度等级“C0”超出范围" + grade},
        {makeInput("C250", AcceptanceMethod::Auto, {{"35"}}), F::Grade, 0, 0, "设计强度等级“C250”超出范围" + grade},
        {makeInput("30", AcceptanceMethod::KnownSigma, {{"35"}, {"36"}, {"37"}}), F::Sigma0, 0, 0,
         "已知标准差σ0为空（统计方法（标准差已知）需要σ0）" + sigma},
        {makeInput("30", AcceptanceMethod::KnownSigma, {{"35"}, {"36"}, {"37"}}, "-1"), F::Sigma0, 0, 0,
         "已知标准差σ0“-1”超出范围" + sigma},
        {makeInput("30", AcceptanceMethod::KnownSigma, {{"35"}, {"36"}, {"37"}}, "σ"), F::Sigma0, 0, 0,
         "已知标准差σ0“σ”不是数字" + sigma},
        {makeInput("30", AcceptanceMethod::Auto, {}), F::GroupCount, 0, 0,
         "没有试件组：请输入各组的组强度或三块试件强度"},
        {makeInput("30", AcceptanceMethod::Auto, {{"40", "47", "33"}}), F::GroupCount, 0, 0,
         "没有可评定的试件组：现有0组有效（第1组按三块试件规则无效）"},
    };
    // Every case gives exactly one problem, the Refused verdict and no criteria.
    for (const Case& c : cases) {
        const AcceptanceResult result = evaluateStrength(c.input);
        ASSERT_EQ(result.problems.size(), 1u) << c.message << " / " << result.refusalText();
        const InputProblem& problem = result.problems[0];
        EXPECT_EQ(problem.field, c.field) << c.message;
        EXPECT_EQ(problem.group, c.group) << c.message;
        EXPECT_EQ(problem.cube, c.cube) << c.message;
        EXPECT_EQ(problem.message, c.message);
        EXPECT_EQ(result.verdict, Verdict::Refused);
        EXPECT_TRUE(result.criteria.empty());
    }
}

TEST(StrengthAcceptance, ReportsEveryProblemAtOnce)
{
    // Three faults at once: an unreadable grade, an unreadable group text, and a group with two
    // values. They are reported with the grade first, then the groups in order, and the group with
    // a valid count is not reported.
    AcceptanceInput input = makeInput("C", AcceptanceMethod::Statistical, {{"35.0"}, {"x"}, {"34", "35"}, {"33"}});
    // With a source line set, the group's message names that line after the group number.
    input.groups[1].sourceLine = 3;
    const AcceptanceResult result = evaluateStrength(input);
    ASSERT_EQ(result.problems.size(), 3u);
    EXPECT_EQ(result.problems[0].field, InputProblem::Field::Grade);
    EXPECT_EQ(result.problems[1].message, "第2组（第3行）强度“x”不是数字：应为大于0且不大于200的数（MPa）");
    EXPECT_EQ(result.problems[2].group, 3);
    // The count is not judged while groups cannot be read; readable groups keep their values.
    EXPECT_EQ(result.groups[0].state, GroupState::Valid);
    EXPECT_EQ(result.groups[0].value, 35.0);
    // A refused group carries its problem message as its note.
    EXPECT_EQ(result.groups[1].state, GroupState::Refused);
    EXPECT_EQ(result.groups[1].note, result.problems[1].message);
    EXPECT_EQ(result.statistics.n, 0);   // no statistics of a partial set
    // refusalText joins every problem message in order with a full-width semicolon.
    EXPECT_EQ(result.refusalText(), result.problems[0].message + "；" + result.problems[1].message + "；" +
                                        result.problems[2].message);
}

TEST(StrengthAcceptance, FullWidthEntriesAndSigma0OutsideItsMethod)
{
    // Full-width digits as a Chinese input method types them; a sigma0 text
    // left in its field does not matter to the other methods.
    const AcceptanceResult result = evaluateStrength(
        makeInput("Ｃ３０", AcceptanceMethod::NonStatistical, {{"３５．０"}, {"３６。０"}}, "abc"));
    ASSERT_FALSE(result.refused()) << result.refusalText();
    EXPECT_EQ(result.grade, 30.0);
    EXPECT_EQ(result.statistics.mean, 35.5);
    EXPECT_FALSE(result.statistics.sigma0.has_value());
    // The sample deviation is computed and rounded even when the method does not use it.
    EXPECT_EQ(result.statistics.deviation, 0.71);   // shown, not used: sqrt(0.5) = 0.7071
}

TEST(StrengthAcceptance, MethodIdsAndNames)
{
    // methodId and methodFromId round-trip for each of the four methods; an id they do not know
    // gives nullopt.
    for (AcceptanceMethod m : {AcceptanceMethod::Auto, AcceptanceMethod::KnownSigma, AcceptanceMethod::Statistical,
                               AcceptanceMethod::NonStatistical})
        EXPECT_EQ(methodFromId(methodId(m)), m);
    EXPECT_EQ(methodFromId("known-sigma"), AcceptanceMethod::KnownSigma);
    EXPECT_EQ(methodFromId("statistic"), std::nullopt);
    EXPECT_STREQ(methodName(AcceptanceMethod::NonStatistical), "非统计方法");
    // decimalText pads to at least the given number of places but keeps further digits, as 33.9905
    // shows; gradeText prefixes C.
    EXPECT_EQ(decimalText(30, 2), "30.00");
    EXPECT_EQ(decimalText(33.9905, 2), "33.9905");
    EXPECT_EQ(decimalText(35.4, 1), "35.4");
    EXPECT_EQ(gradeText(30), "C30");
}

} // namespace

namespace {

// 100 mm cubes at C30, factor 0.95 (GB/T 50107-2010 4.3.2), non-statistical:
//   group 1: cubes 36.1 35.8 37.0 -> 34.295 34.01 35.15, within 15 % of the
//            middle 34.295 -> mean 103.455 / 3 = 34.485 -> 34.5
//            (unconverted: 108.9 / 3 = 36.3)
//   group 2: a group value 35.3 -> 33.535 -> 33.5
//   mean (34.5 + 33.5) / 2 = 34.0 < 1.15 x 30 = 34.5 -> 不合格
//   (unconverted: (36.3 + 35.3) / 2 = 35.8 >= 34.5 -> 合格)
// 200 mm cubes at C30, factor 1.05: 33.0 -> 34.65 -> 34.6 (halves to even on
//   the decimal form; in binary 33 x 1.05 is a hair above 34.65).
// C60, 100 mm, typed 0.92: cubes 70.0 71.0 72.0 -> 64.4 65.32 66.24 -> mean
//   195.96 / 3 = 65.32 -> 65.3.
TEST(StrengthAcceptance, SpecimenSizeConvertsEachSpecimenBeforeTheRule)
{
    AcceptanceInput input = makeInput("C30", AcceptanceMethod::NonStatistical, {{"36.1", "35.8", "37.0"}, {"35.3"}});
    // At 100 mm below C60, the factor 0.95 comes from the built-in table, so sizeFactorTyped stays
    // false.
    input.specimenMillimetres = 100;
    const AcceptanceResult result = evaluateStrength(input);
    ASSERT_FALSE(result.refused()) << result.refusalText();
    EXPECT_EQ(result.specimenMillimetres, 100);
    EXPECT_EQ(result.sizeFactor, 0.95);
    EXPECT_FALSE(result.sizeFactorTyped);
    EXPECT_EQ(result.sizeNote,
              "试件尺寸 100 mm，各试件强度乘以尺寸换算系数 0.95 换算为 150 mm 立方体强度（GB/T 50107-2010 第 4.3.2 条）");
    // cubes keep the entered values; convertedCubes gives the values multiplied by the factor,
    // which the three-cube rule then uses.
    EXPECT_EQ(result.groups[0].cubes, (std::vector<double>{36.1, 35.8, 37.0}));
    EXPECT_EQ(convertedCubes(result.groups[0], result.sizeFactor), (std::vector<double>{34.295, 34.01, 35.15}));
    EXPECT_EQ(result.groups[0].value, 34.5);
    // enteredValue holds the group value as typed before conversion, while value is the converted
    // value rounded to 0.1.
    EXPECT_EQ(result.groups[1].enteredValue, 35.3);
    EXPECT_EQ(result.groups[1].value, 33.5);
    EXPECT_EQ(result.statistics.mean, 34.0);
    EXPECT_EQ(result.verdict, Verdict::Rejected);

    // At 150 mm no conversion takes place: convertedCubes is empty, enteredValue stays 0.0, and
    // the unconverted mean 35.8 is accepted.
    input.specimenMillimetres = 150;
    const AcceptanceResult standard = evaluateStrength(input);
    EXPECT_EQ(standard.statistics.mean, 35.8);
    EXPECT_TRUE(convertedCubes(standard.groups[0], standard.sizeFactor).empty());
    EXPECT_EQ(standard.groups[1].enteredValue, 0.0);
    EXPECT_EQ(standard.verdict, Verdict::Accepted);

    AcceptanceInput large = makeInput("C30", AcceptanceMethod::NonStatistical, {{"33.0"}});
    large.specimenMillimetres = 200;
    // At 200 mm the factor is 1.05: 33.0 becomes 34.65, which rounds half to even to 34.6.
    EXPECT_EQ(evaluateStrength(large).groups[0].value, 34.6);

    AcceptanceInput high = makeInput("C60", AcceptanceMethod::NonStatistical, {{"70.0", "71.0", "72.0"}});
    high.specimenMillimetres = 100;
    // From C60 upward, a non-standard size needs a typed factor, and the result records that it
    // was typed.
    high.sizeFactor = "0.92";
    const AcceptanceResult typed = evaluateStrength(high);
    ASSERT_FALSE(typed.refused()) << typed.refusalText();
    EXPECT_TRUE(typed.sizeFactorTyped);
    EXPECT_EQ(typed.groups[0].value, 65.3);
}

TEST(StrengthAcceptance, SpecimenSizeAndFactorRefusals)
{
    using F = InputProblem::Field;
    // Only the not-a-number message carries the range hint; the others say why the value cannot be
    // used.
    const std::string range = "：应为 0.80 至 1.20 的数（C60 及以上采用 100 或 200 mm 试件时由试验确定）";
    struct Case {
        const char* grade;
        int size;
        const char* factor;
        F field;
        std::string message;
    };
    // An empty factor is refused at C60 with a non-standard size. A typed factor is refused below
    // C60, outside 0.80 to 1.20, or at 150 mm. A size other than 100, 150 or 200 mm is refused by
    // itself.
    const Case cases[] = {
        {"C60", 100, "", F::SizeFactor, "C60 及以上采用非标准尺寸试件时，尺寸换算系数应由试验确定，请填写尺寸换算系数"},
        {"C30", 100, "0.95", F::SizeFactor,
         "尺寸换算系数“0.95”不可用：C60 以下的尺寸换算系数由标准规定（100 mm 为 0.95，200 mm 为 1.05），不能另行填写"},
        {"C60", 200, "1.5", F::SizeFactor, "尺寸换算系数“1.5”不可用：尺寸换算系数应在 0.80 至 1.20 之间"},
        {"C60", 200, "abc", F::SizeFactor, "尺寸换算系数“abc”不是数字" + range},
        {"C60", 150, "1.0", F::SizeFactor, "尺寸换算系数“1.0”不能填写：150 mm 立方体是标准试件，换算系数为 1.00"},
        {"C30", 120, "", F::SpecimenSize, "试件尺寸“120 mm”不可用：应为 100、150 或 200 mm"},
    };
    for (const Case& c : cases) {
        AcceptanceInput input = makeInput(c.grade, AcceptanceMethod::NonStatistical, {{"70.0"}});
        input.specimenMillimetres = c.size;
        input.sizeFactor = c.factor;
        const AcceptanceResult result = evaluateStrength(input);
        ASSERT_EQ(result.problems.size(), 1u) << c.message << " / " << result.refusalText();
        EXPECT_EQ(result.problems[0].field, c.field) << c.message;
        EXPECT_EQ(result.problems[0].message, c.message);
        EXPECT_EQ(result.verdict, Verdict::Refused);
        // No statistics of strengths that could not be converted.
        EXPECT_EQ(result.statistics.n, 0) << c.message;
    }
}

} // namespace

namespace {

// A large batch is evaluated without holding its texts twice: the texts of
// groups that were read go, the refused one stays for the report, and the
// result and report are those of evaluateStrength.
TEST(StrengthAcceptance, ReleasingTextsGivesTheSameResultAndReport)
{
    // The loop variable is a copy of each input, so the releasing call can empty its texts. The
    // second input has one refused group, "3x", between two readable ones.
    for (AcceptanceInput input : {workedExample(), makeInput("30", AcceptanceMethod::Auto, {{"35.0"}, {"3x"}, {"36", "37", "38"}})}) {
        const AcceptanceResult kept = evaluateStrength(input);
        // The report is built from the input before its texts are released, as the reference for
        // the released run.
        const std::vector<std::string> report = acceptanceReportLines(input, kept);
        const AcceptanceResult released = evaluateStrengthReleasingTexts(input);
        EXPECT_EQ(acceptanceReportLines(input, released), report);
        EXPECT_EQ(released.verdict, kept.verdict);
        EXPECT_EQ(released.statistics.mean, kept.statistics.mean);
        for (std::size_t i = 0; i < input.groups.size(); ++i)
            EXPECT_EQ(input.groups[i].texts.empty(), released.groups[i].state != GroupState::Refused) << i;
    }
}

} // namespace
