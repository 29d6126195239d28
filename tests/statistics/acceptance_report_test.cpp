/*
 * Checks the Chinese report that acceptanceReportLines builds from an input together with the
 * result evaluateStrength returned for that same input. The report therefore needs both: the raw
 * group texts from the input and the computed outcome from the result. Most tests compare the
 * whole report. Others compare only its head or tail, search for one line, or check lines by
 * index, where the earlier sections have a fixed number of lines.
 */
#include "acceptance_fixtures.h"
#include "acceptance_report.h"

#include <gtest/gtest.h>

using namespace quorvane::statistics;
using acceptance_fixtures::makeInput;
using acceptance_fixtures::workedExample;
using Lines = std::vector<std::string>;

namespace {

// Uses the eleven-group fixture traced by hand in acceptance_fixtures.h. Invalid group 8 is still
// listed among the specimens and is named again beside n.
TEST(AcceptanceReport, WorkedExampleInFull)
{
    const AcceptanceInput input = workedExample();
    const Lines expected = {
        "混凝土强度检验评定（GB/T 50107-2010）",
        "一、评定依据：",
        "　　设计强度等级：C30（fcu,k＝30 MPa）",
        "　　评定方法：自动（统计方法（标准差未知））",
        "　　自动选择评定方法：有效试件10组，不少于10组，采用统计方法（标准差未知）",
        "二、试件强度（MPa）：",
        "　　第1组：试件 28.5、29.3、29.2，组强度 29.0（取三块试件强度的平均值）",
        "　　第2组：组强度 35.0",
        "　　第3组：组强度 32.0",
        "　　第4组：试件 38.0、45.0、37.6，组强度 38.0（最大值与中间值之差超过中间值的15%，取中间值）",
        "　　第5组：组强度 34.0",
        "　　第6组：组强度 31.0",
        "　　第7组：组强度 37.0",
        "　　第8组：试件 30.0、36.0、24.0，无效（最大值和最小值与中间值之差均超过中间值的15%，该组试验结果无效），"
        "不参与评定",
        "　　第9组：组强度 30.0",
        "　　第10组：组强度 39.0",
        "　　第11组：组强度 35.0",
        "三、统计量：",
        "　　有效组数 n＝10（第8组无效，不参与评定）",
        "　　平均值 mfcu＝34.0 MPa",
        "　　标准差 Sfcu＝3.43 MPa",
        "　　最小值 fcu,min＝29.0 MPa",
        "　　λ1＝1.15，λ2＝0.90",
        "四、评定条件：",
        "　　1. mfcu ≥ fcu,k + λ1·Sfcu：34.0 ≥ 30 + 1.15×3.43 ＝ 33.9445，满足",
        "　　2. fcu,min ≥ λ2·fcu,k：29.0 ≥ 0.90×30 ＝ 27.00，满足",
        "五、评定结论：合格",
    };
    EXPECT_EQ(acceptanceReportLines(input, evaluateStrength(input)), expected);
}

TEST(AcceptanceReport, ShowsTheFloorsAndAFailedCriterion)
{
    // C30, sigma0 2.0 -> 2.50; mean 31.1667 -> 31.2 < 31.75 (see the known-sigma test).
    const AcceptanceInput input =
        makeInput("30", AcceptanceMethod::KnownSigma, {{"33.0"}, {"31.5"}, {"29.0"}}, "2.0");
    const Lines lines = acceptanceReportLines(input, evaluateStrength(input));
    const Lines expectedTail = {
        "三、统计量：",
        "　　有效组数 n＝3",
        "　　平均值 mfcu＝31.2 MPa",
        "　　标准差 Sfcu＝2.02 MPa（本方法不用于评定）",
        "　　最小值 fcu,min＝29.0 MPa",
        "四、评定条件：",
        "　　1. mfcu ≥ fcu,k + 0.7σ0：31.2 ≥ 30 + 0.7×2.50 ＝ 31.75，不满足",
        "　　2. fcu,min ≥ fcu,k − 0.7σ0：29.0 ≥ 30 − 0.7×2.50 ＝ 28.25，满足",
        "　　3. fcu,min ≥ 0.90·fcu,k：29.0 ≥ 0.90×30 ＝ 27.00，满足",
        "五、评定结论：不合格",
    };
    // Guards the iterator arithmetic on the next line, which would step before begin() if the
    // report were shorter than the tail.
    ASSERT_GE(lines.size(), expectedTail.size());
    EXPECT_EQ(Lines(lines.end() - expectedTail.size(), lines.end()), expectedTail);
    EXPECT_EQ(lines[3], "　　评定方法：统计方法（标准差已知）");
    EXPECT_EQ(lines[4], "　　已知标准差 σ0＝2.00 MPa，小于2.5 MPa，取σ0＝2.50 MPa");

    // Ten groups alternate 33.5 and 34.5, so the mean is 34.0 and every deviation is 0.5. The
    // squares sum to 2.5, and sqrt(2.5 / 9) = 0.527 → 0.53. That is below 2.5, so 2.50 is used.
    // Only the line's presence is checked, not its position.
    const AcceptanceInput statistical = makeInput(
        "30", AcceptanceMethod::Statistical,
        {{"33.5"}, {"34.5"}, {"33.5"}, {"34.5"}, {"33.5"}, {"34.5"}, {"33.5"}, {"34.5"}, {"33.5"}, {"34.5"}});
    const Lines floored = acceptanceReportLines(statistical, evaluateStrength(statistical));
    EXPECT_NE(std::find(floored.begin(), floored.end(), "　　标准差 Sfcu＝0.53 MPa，小于2.5 MPa，取Sfcu＝2.50 MPa"),
              floored.end());
}

// An unparsable group and a group with two values stop the evaluation. The specimen lines echo the
// bad texts in quotes. Section three lists the problems and replaces the statistics and
// conditions.
TEST(AcceptanceReport, RefusedEvaluationListsTheProblems)
{
    AcceptanceInput input = makeInput("C30", AcceptanceMethod::Auto, {{"35.0"}, {"abc"}, {"35", "36"}});
    const Lines expected = {
        "混凝土强度检验评定（GB/T 50107-2010）",
        "一、评定依据：",
        "　　设计强度等级：C30（fcu,k＝30 MPa）",
        "　　评定方法：自动",
        "二、试件强度（MPa）：",
        "　　第1组：组强度 35.0",
        "　　第2组：“abc”（输入有误，见“无法评定”）",
        "　　第3组：“35”、“36”（输入有误，见“无法评定”）",
        "三、无法评定：",
        "　　第2组强度“abc”不是数字：应为大于0且不大于200的数（MPa）",
        "　　第3组有2个数值：每组应为1个组强度或3个试件强度",
    };
    EXPECT_EQ(acceptanceReportLines(input, evaluateStrength(input)), expected);

    // Under KnownSigma the σ0 line sits at index 4. An empty σ0 text is echoed as empty quotes,
    // and an empty group list prints (无) at index 6.
    const AcceptanceInput badGrade = makeInput("C", AcceptanceMethod::KnownSigma, {}, "");
    const Lines lines = acceptanceReportLines(badGrade, evaluateStrength(badGrade));
    EXPECT_EQ(lines[2], "　　设计强度等级：“C”");
    EXPECT_EQ(lines[4], "　　已知标准差 σ0：“”");
    EXPECT_EQ(lines[6], "　　（无）");
}

} // namespace

namespace {

// 100 mm cubes at C30 (see the specimen-size evaluation test): 36.1 35.8 37.0
// x 0.95 -> 34.295 34.01 35.15, mean 34.485 -> 34.5; 35.3 x 0.95 = 33.535 -> 33.5.
TEST(AcceptanceReport, NamesTheSpecimenSizeAndTheConvertedValues)
{
    // specimenMillimetres is set after makeInput, which leaves it unset. The 100 mm size adds two
    // lines to section one, so only the report's head is compared.
    AcceptanceInput input = makeInput("C30", AcceptanceMethod::NonStatistical, {{"36.1", "35.8", "37.0"}, {"35.3"}});
    input.specimenMillimetres = 100;
    const Lines lines = acceptanceReportLines(input, evaluateStrength(input));
    const Lines expected = {
        "混凝土强度检验评定（GB/T 50107-2010）",
        "一、评定依据：",
        "　　设计强度等级：C30（fcu,k＝30 MPa）",
        "　　评定方法：非统计方法",
        "　　试件尺寸：100 mm，尺寸换算系数 0.95",
        "　　试件尺寸 100 mm，各试件强度乘以尺寸换算系数 0.95 换算为 150 mm 立方体强度（GB/T 50107-2010 第 4.3.2 条）",
        "二、试件强度（MPa）：",
        "　　第1组：试件 36.1、35.8、37.0，换算后 34.295、34.01、35.15，组强度 34.5（取三块试件强度的平均值）",
        "　　第2组：组强度值 35.3×0.95，组强度 33.5",
    };
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + static_cast<long>(expected.size())), expected);
}

} // namespace
