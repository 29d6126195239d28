// A strength acceptance as sheets: the statistics and every criterion with
// both sides on 评定结果, the groups with their cubes (converted when a size
// factor applies) on 各组强度; a refused evaluation is not written.

#include "acceptance_sheet.h"
#include "xlsx_readback.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace quorvane::sheets;
using namespace quorvane::statistics;
using quorvane::testing::cellAt;
using quorvane::testing::readWorkbook;
namespace fs = std::filesystem;

namespace {

AcceptanceInput input(std::string grade, std::vector<std::vector<std::string>> groups, int specimen = kStandardCube)
{
    AcceptanceInput in;
    in.grade = std::move(grade);
    in.specimenMillimetres = specimen;
    for (auto& texts : groups)
        in.groups.push_back(GroupEntry{std::move(texts), 0});
    return in;
}

// A cell of a table, whether the sheet holds its rows or makes them.
Cell cellOf(const Sheet& sheet, std::size_t row, const std::string& header)
{
    std::vector<Cell> cells;
    if (sheet.fillRow)
        sheet.fillRow(row, cells);
    else
        cells = sheet.rows.at(row);
    for (std::size_t c = 0; c < sheet.columns.size(); ++c)
        if (sheet.columns[c].header == header)
            return cells.at(c);
    ADD_FAILURE() << "no column " << header;
    return {};
}

// The row whose first cell is `label`.
const std::vector<Cell>* rowLabelled(const Sheet& sheet, const std::string& label)
{
    for (const auto& row : sheet.rows)
        if (!row.empty() && std::holds_alternative<std::string>(row[0]) && std::get<std::string>(row[0]) == label)
            return &row;
    return nullptr;
}

// C25, 100 mm cubes (factor 0.95 below C60), three groups, non-statistical:
//   1: cubes 30.0 31.0 32.0 -> 28.5 29.45 30.4; 15 % of 29.45 = 4.4175,
//      differences 0.95 and 0.95 -> mean 88.35 / 3 = 29.45 -> 29.4 (half to even)
//   2: group value 36.0 × 0.95 = 34.2      3: 40.0 × 0.95 = 38.0
// mfcu = (29.4 + 34.2 + 38.0) / 3 = 33.8667 -> 33.9; fcu,min = 29.4
// λ3 = 1.15: 33.9 ≥ 1.15 × 25 = 28.75 met; λ4 = 0.95: 29.4 ≥ 0.95 × 25 = 23.75 met -> 合格
TEST(AcceptanceSheets, ConvertedCubesStatisticsAndCriteria)
{
    const AcceptanceResult r = evaluateStrength(input("C25", {{"30.0", "31.0", "32.0"}, {"36.0"}, {"40.0"}}, 100));
    ASSERT_FALSE(r.refused()) << r.refusalText();
    const std::vector<Sheet> sheets = acceptanceSheets(r, {{"工程名称", "砂石场"}});
    ASSERT_EQ(sheets.size(), 2u);

    const Sheet& result = sheets[0];
    EXPECT_EQ(result.name, "评定结果");
    const auto headingHas = [&](const std::string& label, const std::string& part) {
        for (const auto& [l, v] : result.heading)
            if (l == label && v.find(part) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(headingHas("设计强度等级", "C25"));
    EXPECT_TRUE(headingHas("评定方法", "非统计方法"));
    EXPECT_TRUE(headingHas("试件尺寸", "100 mm，尺寸换算系数 0.95"));
    EXPECT_TRUE(headingHas("工程名称", "砂石场"));

    const auto* n = rowLabelled(result, "有效组数 n");
    ASSERT_TRUE(n);
    EXPECT_EQ(std::get<long long>((*n)[1]), 3);
    const auto* mean = rowLabelled(result, "平均值 mfcu（MPa）");
    ASSERT_TRUE(mean);
    EXPECT_DOUBLE_EQ(std::get<Number>((*mean)[1]).value, 33.9);
    EXPECT_EQ(std::get<Number>((*mean)[1]).decimals, 1);
    const auto* minimum = rowLabelled(result, "最小值 fcu,min（MPa）");
    ASSERT_TRUE(minimum);
    EXPECT_DOUBLE_EQ(std::get<Number>((*minimum)[1]).value, 29.4);
    const auto* lambda3 = rowLabelled(result, "λ3");
    ASSERT_TRUE(lambda3);
    EXPECT_DOUBLE_EQ(std::get<Number>((*lambda3)[1]).value, 1.15);

    // The criteria: left side, right formula, right side with every digit, state.
    const auto* meanRule = rowLabelled(result, r.criteria.at(0).text);
    ASSERT_TRUE(meanRule);
    EXPECT_DOUBLE_EQ(std::get<Number>((*meanRule)[1]).value, 33.9);
    EXPECT_EQ(std::get<std::string>((*meanRule)[2]), r.criteria[0].rightFormula);
    EXPECT_DOUBLE_EQ(std::get<Number>((*meanRule)[3]).value, 28.75);
    EXPECT_EQ(std::get<Number>((*meanRule)[3]).decimals, 2);
    EXPECT_EQ(std::get<std::string>((*meanRule)[4]), "满足");
    const auto* minimumRule = rowLabelled(result, r.criteria.at(1).text);
    ASSERT_TRUE(minimumRule);
    EXPECT_DOUBLE_EQ(std::get<Number>((*minimumRule)[3]).value, 23.75);
    const auto* verdict = rowLabelled(result, "评定结论");
    ASSERT_TRUE(verdict);
    EXPECT_EQ(std::get<std::string>((*verdict)[4]), "合格");
    ASSERT_FALSE(result.footer.empty());
    EXPECT_EQ(result.footer[0], (std::pair<std::string, std::string>{"评定结论", "合格"}));

    const Sheet& groups = sheets[1];
    EXPECT_EQ(groups.name, "各组强度");
    ASSERT_EQ(groups.tableRows(), 3u);
    EXPECT_DOUBLE_EQ(std::get<Number>(cellOf(groups, 0, "试件2")).value, 31.0);
    EXPECT_DOUBLE_EQ(std::get<Number>(cellOf(groups, 0, "换算后试件2")).value, 29.45);
    EXPECT_EQ(std::get<Number>(cellOf(groups, 0, "换算后试件2")).decimals, 2);
    EXPECT_DOUBLE_EQ(std::get<double>(cellOf(groups, 0, "组强度")), 29.4);
    EXPECT_EQ(std::get<std::string>(cellOf(groups, 0, "取值")), "平均值");
    EXPECT_DOUBLE_EQ(std::get<Number>(cellOf(groups, 1, "输入组强度值")).value, 36.0);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(cellOf(groups, 1, "换算后试件1")));
    EXPECT_DOUBLE_EQ(std::get<double>(cellOf(groups, 1, "组强度")), 34.2);
    EXPECT_EQ(std::get<std::string>(cellOf(groups, 2, "状态")), "有效");
}

// Group 2 is invalid by the three-cube rule: no group value, state 无效, the
// reason in 说明, and the note under the result.
//   cubes 30.0 36.0 24.0: both differ from 30.0 by 6.0 > 4.5.
TEST(AcceptanceSheets, InvalidGroupHasNoValue)
{
    const AcceptanceResult r = evaluateStrength(input("C20", {{"35.0"}, {"30.0", "36.0", "24.0"}, {"34.0"}}));
    ASSERT_FALSE(r.refused()) << r.refusalText();
    const std::vector<Sheet> sheets = acceptanceSheets(r);
    const Sheet& groups = sheets[1];
    EXPECT_TRUE(std::holds_alternative<std::monostate>(cellOf(groups, 1, "组强度")));
    EXPECT_EQ(std::get<std::string>(cellOf(groups, 1, "状态")), "无效");
    EXPECT_EQ(std::get<std::string>(cellOf(groups, 1, "取值")), "无效");
    EXPECT_NE(std::get<std::string>(cellOf(groups, 1, "说明")).find("无效"), std::string::npos);
    // No converted columns at 150 mm.
    for (const Column& c : groups.columns)
        EXPECT_EQ(c.header.find("换算后"), std::string::npos) << c.header;
    const auto* n = rowLabelled(sheets[0], "有效组数 n");
    ASSERT_TRUE(n);
    EXPECT_EQ(std::get<long long>((*n)[1]), 2);
    EXPECT_GE(sheets[0].footer.size(), 2u);
}

TEST(AcceptanceSheets, RefusedEvaluationIsNotWritten)
{
    const fs::path file = fs::path(QUORVANE_TEST_TEMP) / fs::u8path("不能评定.xlsx");
    fs::remove(file);
    const AcceptanceResult r = evaluateStrength(input("C30", {{"abc"}}));
    ASSERT_TRUE(r.refused());
    const auto error = writeAcceptanceWorkbook(file.string(), r);
    ASSERT_TRUE(error);
    EXPECT_NE(error->message.find("强度不能评定"), std::string::npos) << error->message;
    EXPECT_NE(error->message.find("abc"), std::string::npos) << error->message;
    EXPECT_FALSE(fs::exists(file));
}

// Written and read back: the number formats show the decimals the report shows.
TEST(AcceptanceSheets, WorkbookReadsBack)
{
    const fs::path file = fs::path(QUORVANE_TEST_TEMP) / fs::u8path("评定_水泥.xlsx");
    const AcceptanceResult r = evaluateStrength(input("C25", {{"30.0", "31.0", "32.0"}, {"36.0"}, {"40.0"}}, 100));
    ASSERT_EQ(writeAcceptanceWorkbook(file.string(), r), std::nullopt);
    const auto book = readWorkbook(file.string());
    fs::remove(file);
    ASSERT_EQ(book["sheets"].size(), 2u);
    EXPECT_EQ(book["properties"]["description"], "评定结论：合格");
    const auto& groups = book["sheets"][1];
    // Title, two heading lines, blank, header in row 5.
    EXPECT_EQ(groups["freeze"], "A6");
    EXPECT_EQ(cellAt(groups, 5, 0)["v"], "组号");
    EXPECT_EQ(cellAt(groups, 5, 4)["v"], "换算后试件1（MPa）");
    EXPECT_EQ(cellAt(groups, 6, 5)["v"], 29.45);
    EXPECT_EQ(cellAt(groups, 6, 5)["f"], "0.00");
    EXPECT_EQ(cellAt(groups, 6, 4)["v"], 28.5);
    EXPECT_EQ(cellAt(groups, 6, 4)["f"], "0.0");
}

} // namespace
