// A design's trial mixes as a sheet: W/B, sand ratio, masses per m³ and per
// batch for each mix, and the results the laboratory entered.

#include "design.h"
#include "trial_sheet.h"
#include "xlsx_readback.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace quorvane::sheets;
using namespace quorvane::design;
using quorvane::testing::cellAt;
using quorvane::testing::readWorkbook;
namespace fs = std::filesystem;

namespace {

// C30, slump 45, exposure 一: W/B 0.60, water 195, binder 325, βs 38 %, 714 : 1166
// (the design tests' (a)). Trial mixes with the default step 0.05 and 20 L:
//   0.55: binder 195 / 0.55 = 354.5 -> 355, βs 37 %, sand 684, stone 1166;
//         per 20 L: 7.10, 13.68, 23.32, water 3.90
//   0.60: 325, 714, 1166;  per 20 L: 6.50, 14.28, 23.32
//   0.65: 300, βs 39 %, 743, 1162; per 20 L: 6.00, 14.86, 23.24
DesignInput designA()
{
    DesignInput in;
    in.grade = 30;
    in.slump = 45;
    in.exposure = Exposure::I;
    TrialInput trial;
    trial.results[0].slump = 40;
    trial.results[1].cubes = std::array<double, 3>{36.1, 35.2, 37.0};
    trial.results[2].strength = 31.5;
    in.trial = trial;
    return in;
}

std::size_t columnOf(const Sheet& sheet, const std::string& header)
{
    for (std::size_t c = 0; c < sheet.columns.size(); ++c)
        if (sheet.columns[c].header == header)
            return c;
    ADD_FAILURE() << "no column " << header;
    return 0;
}

double numberAt(const Sheet& sheet, std::size_t row, const std::string& header)
{
    const Cell& cell = sheet.rows.at(row).at(columnOf(sheet, header));
    if (const auto* n = std::get_if<Number>(&cell))
        return n->value;
    ADD_FAILURE() << header << " of row " << row << " is not a number";
    return 0;
}

TEST(TrialSheet, MixesPerCubicMetreAndPerBatchWithEnteredResults)
{
    const DesignOutcome outcome = design(designA());
    ASSERT_TRUE(outcome.ok());
    const TrialOutcome trial = trialMixes(*outcome.result);
    ASSERT_TRUE(trial.ok());
    const Sheet sheet = trialMixSheet(*outcome.result, *trial.sheet);

    EXPECT_EQ(sheet.name, "试配单");
    ASSERT_EQ(sheet.rows.size(), 3u);
    EXPECT_EQ(std::get<std::string>(sheet.rows[1][0]), "试配 2（基准）");
    const double wb[3] = {0.55, 0.60, 0.65};
    const double sand[3] = {37, 38, 39};
    const double cement[3] = {355, 325, 300};
    const double sandPerM3[3] = {684, 714, 743};
    const double cementPerBatch[3] = {7.10, 6.50, 6.00};
    const double stonePerBatch[3] = {23.32, 23.32, 23.24};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(numberAt(sheet, i, "W/B"), wb[i]);
        EXPECT_DOUBLE_EQ(numberAt(sheet, i, "砂率"), sand[i]);
        EXPECT_DOUBLE_EQ(numberAt(sheet, i, "水泥"), cement[i]);
        EXPECT_DOUBLE_EQ(numberAt(sheet, i, "砂"), sandPerM3[i]);
        EXPECT_DOUBLE_EQ(numberAt(sheet, i, "每盘水泥"), cementPerBatch[i]);
        EXPECT_DOUBLE_EQ(numberAt(sheet, i, "每盘石"), stonePerBatch[i]);
        EXPECT_DOUBLE_EQ(numberAt(sheet, i, "每盘水"), 3.90);
    }
    // What the laboratory entered, and blanks where it entered nothing.
    EXPECT_DOUBLE_EQ(numberAt(sheet, 0, "坍落度"), 40);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(sheet.rows[1][columnOf(sheet, "坍落度")]));
    EXPECT_DOUBLE_EQ(numberAt(sheet, 1, "试件2"), 35.2);
    EXPECT_DOUBLE_EQ(numberAt(sheet, 2, "28d 抗压强度"), 31.5);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(sheet.rows[0][columnOf(sheet, "28d 抗压强度")]));
    // No silica fume in this design, so no column for it.
    for (const Column& c : sheet.columns)
        EXPECT_EQ(c.header.find("硅灰"), std::string::npos);
    // The materials in the heading.
    bool cementLine = false, aggregateLine = false;
    for (const auto& [label, value] : sheet.heading) {
        cementLine = cementLine || (label == "水泥" && value == "普通硅酸盐水泥 P·O 42.5");
        aggregateLine = aggregateLine || (label == "砂石" && value.find("中砂") == 0);
    }
    EXPECT_TRUE(cementLine);
    EXPECT_TRUE(aggregateLine);
}

TEST(TrialSheet, WorkbookReadsBackWithTheDecimalsShown)
{
    const DesignOutcome outcome = design(designA());
    ASSERT_TRUE(outcome.ok());
    const fs::path file = fs::path(QUORVANE_TEST_TEMP) / fs::u8path("试配_细砂.xlsx");
    ASSERT_EQ(writeTrialWorkbook(file.string(), *outcome.result), std::nullopt);
    const auto book = readWorkbook(file.string());
    fs::remove(file);
    const auto& s = book["sheets"][0];
    // Title, five heading lines, blank, header in row 8, mixes in rows 9 to 11.
    EXPECT_EQ(s["freeze"], "A9");
    EXPECT_EQ(cellAt(s, 8, 1)["v"], "W/B");
    EXPECT_EQ(cellAt(s, 9, 1)["v"], 0.55);
    EXPECT_EQ(cellAt(s, 9, 1)["f"], "0.00");
    EXPECT_EQ(cellAt(s, 10, 1)["v"], 0.6);
    EXPECT_EQ(cellAt(s, 10, 1)["f"], "0.00");   // 0.60, not 0.6
    EXPECT_EQ(cellAt(s, 8, 4)["v"], "水泥（kg/m³）");
    EXPECT_EQ(cellAt(s, 9, 4)["v"], 355);
    EXPECT_EQ(cellAt(s, 9, 4)["f"], "0");
    EXPECT_EQ(cellAt(s, 8, 11)["v"], "每盘水泥（kg）");
    EXPECT_EQ(cellAt(s, 11, 11)["v"], 6);
    EXPECT_EQ(cellAt(s, 11, 11)["f"], "0.00");   // 6.00
}

} // namespace
