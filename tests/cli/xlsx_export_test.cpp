// quorvane-mix evaluate --xlsx and design --xlsx, run in-process, their
// workbooks read back with openpyxl: sheet names, values, number formats,
// frozen header; and the cases where no workbook is written.

#include "cli_run.h"
#include "xlsx_readback.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace quorvane::cli;
using namespace quorvane::cli::testing;
using quorvane::testing::cellAt;
using quorvane::testing::readWorkbook;
namespace fs = std::filesystem;

namespace {

class XlsxExport : public ::testing::Test {
protected:
    fs::path folder;
    void SetUp() override
    {
        folder = fs::path(QUORVANE_TEST_TEMP)
                 / ("xlsx_export_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string path(const std::string& name) const { return (folder / fs::u8path(name)).string(); }
    std::string write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }
};

// Expects the cell's value and number format.
void expectCell(const nlohmann::json& sheet, std::size_t row, std::size_t column, const nlohmann::json& value,
                const char* format)
{
    const auto cell = cellAt(sheet, row, column);
    ASSERT_FALSE(cell.is_null()) << sheet["name"] << " row " << row << " column " << column;
    EXPECT_EQ(cell["v"], value) << sheet["name"] << " row " << row << " column " << column;
    EXPECT_EQ(cell["f"], format) << sheet["name"] << " row " << row << " column " << column;
}

// The worked example, C30, eleven groups from a CSV file with a Chinese
// header (the groups are on lines 2 to 12):
//   1: 28.5 29.3 29.2 -> mean 29.0;  4: 38.0 45.0 37.6 -> 45.0 is 7.0 above 38.0,
//   more than 15 % (5.7) -> the middle one, 38.0;  8: 30.0 36.0 24.0 -> both
//   6.0 from 30.0, more than 4.5 -> invalid.
// Valid 29 35 32 38 34 31 37 30 39 35: n = 10 -> statistical method,
// λ1 = 1.15, λ2 = 0.90; mfcu 34.0; squares of the deviations sum to 106 ->
// Sfcu = sqrt(106 / 9) = 3.43; fcu,min 29.0.
//   34.0 ≥ 30 + 1.15 × 3.43 = 33.9445 met;  29.0 ≥ 0.90 × 30 = 27 met -> 合格
TEST_F(XlsxExport, EvaluateWritesTheWorkedExample)
{
    const std::string csv = write("砂石细砂水泥.csv", "组号,水泥试件强度（砂石 细砂）\n28.5,29.3,29.2\n35.0\n32.0\n"
                                                      "38.0,45.0,37.6\n34.0\n31.0\n37.0\n30.0,36.0,24.0\n30.0\n39.0\n35.0\n");
    const std::string book = path("评定_水泥.xlsx");
    const Outcome o = run({"evaluate", "--grade", "30", "--csv", csv, "--xlsx", book});
    ASSERT_EQ(o.status, 0) << o.err;

    const auto j = readWorkbook(book);
    ASSERT_EQ(j["sheets"].size(), 2u);
    const auto& result = j["sheets"][0];
    const auto& groups = j["sheets"][1];
    EXPECT_EQ(result["name"], "评定结果");
    EXPECT_EQ(groups["name"], "各组强度");

    // Title, grade, method, the method's note, source, CSV header, blank, header in row 8.
    EXPECT_EQ(cellAt(result, 1, 0)["v"], "混凝土强度检验评定（GB/T 50107-2010）");
    EXPECT_EQ(cellAt(result, 2, 0)["v"], "设计强度等级：C30（fcu,k＝30 MPa）");
    EXPECT_EQ(cellAt(result, 6, 0)["v"], "CSV 表头：组号,水泥试件强度（砂石 细砂）");
    EXPECT_EQ(result["freeze"], "A9");
    EXPECT_EQ(result["print_title_rows"], "$8:$8");
    EXPECT_EQ(cellAt(result, 8, 0)["v"], "项目");
    expectCell(result, 9, 1, 10, "0");          // n
    expectCell(result, 10, 1, 34, "0.0");       // mfcu 34.0
    expectCell(result, 11, 1, 3.43, "0.00");    // Sfcu
    expectCell(result, 12, 1, 29, "0.0");       // fcu,min
    expectCell(result, 13, 1, 1.15, "0.00");    // λ1
    expectCell(result, 14, 1, 0.9, "0.00");     // λ2 0.90
    EXPECT_EQ(cellAt(result, 15, 0)["v"], "mfcu ≥ fcu,k + λ1·Sfcu");
    expectCell(result, 15, 1, 34, "0.0");
    expectCell(result, 15, 2, "30 + 1.15×3.43", "General");
    expectCell(result, 15, 3, 33.9445, "0.0000");
    expectCell(result, 15, 4, "满足", "General");
    expectCell(result, 16, 3, 27, "0.0");
    expectCell(result, 17, 4, "合格", "General");

    // Groups: number, CSV line, three cubes, rule, value, state, note.
    EXPECT_EQ(groups["freeze"], "A6");
    EXPECT_EQ(cellAt(groups, 5, 1)["v"], "CSV 行号");
    EXPECT_EQ(cellAt(groups, 5, 6)["v"], "组强度（MPa）");
    expectCell(groups, 6, 0, 1, "0");
    expectCell(groups, 6, 1, 2, "0");
    expectCell(groups, 6, 3, 29.3, "0.0");
    expectCell(groups, 6, 6, 29, "0.0");
    expectCell(groups, 9, 5, "中间值", "General");
    expectCell(groups, 9, 6, 38, "0.0");
    EXPECT_TRUE(cellAt(groups, 13, 6).is_null());   // group 8, invalid
    expectCell(groups, 13, 7, "无效", "General");
    expectCell(groups, 16, 1, 12, "0");
    EXPECT_EQ(groups["rows"].size(), 16u);
}

TEST_F(XlsxExport, EvaluateWritesNoWorkbookWhenItCannot)
{
    // Refused: the groups cannot be evaluated.
    const std::string refused = path("不能评定.xlsx");
    const Outcome r = run({"evaluate", "--grade", "30", "35.0", "abc", "--xlsx", refused});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("第2组"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("未写入 Excel 文件"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(refused));

    // The folder is missing: the evaluation is printed, the failure named, exit 1.
    const Outcome m = run({"evaluate", "--grade", "30", "35.0", "36.0", "37.0", "--xlsx", path("没有/评定.xlsx")});
    EXPECT_EQ(m.status, 1);
    EXPECT_NE(m.out.find("评定结论：合格"), std::string::npos) << m.out;
    EXPECT_NE(m.err.find("无法写入 Excel 文件"), std::string::npos) << m.err;
    EXPECT_NE(m.err.find("不存在"), std::string::npos) << m.err;
    EXPECT_TRUE(fs::is_empty(folder));
}

// C30 with 细砂, fly ash and slag 20 % each, admixture 1.8 % with 25 %
// water reduction: W/B 0.51, water 178. Trial mixes, step 0.05, 20 L:
//   0.46: binder 178 / 0.46 = 386.96 -> 387; fly ash = slag = 77.4 -> 77; cement 233;
//         admixture 387 × 1.8 % = 6.966 -> 6.97; sand + stone = 2400 − 233 − 77 − 77 − 178
//         = 1835; βs 37 % -> 678.95 -> 679, stone 1156
//   0.56: 178 / 0.56 = 317.86 -> 318; 63.6 -> 64; cement 190; βs 39 %:
//         1904 × 39 % = 742.56 -> 743, stone 1161
//   per 20 L: 233 -> 4.66, 190 -> 3.80, 6.97 -> 0.1394 -> 0.14
const char* const kFineSandDesign = R"({"format": "quorvane-mix-design", "version": 1,
 "grade": 30, "slump": 180, "exposure": "二a", "sand": "细砂",
 "cement": {"type": "P·O", "grade": 42.5, "fce": 48.6},
 "fly_ash": {"class": "Ⅱ", "percent": 20}, "slag": {"grade": "S95", "percent": 20},
 "admixture": {"water_reduction": 25, "dosage": 1.8},
 "trial": {"results": [{"slump": 180, "density": 2380, "cubes": [46.5, 38.0, 45.6]},
                       {"slump": 175, "density": 2370, "strength": 40.2},
                       {"slump": 185, "density": 2360, "strength": 35.1}]}})";

TEST_F(XlsxExport, DesignWritesTheTrialSheet)
{
    const std::string design = write("细砂.qvmix", kFineSandDesign);
    const std::string book = path("试配单.xlsx");
    const Outcome o = run({"design", design, "--xlsx", book});
    ASSERT_EQ(o.status, 0) << o.err;

    const auto j = readWorkbook(book);
    ASSERT_EQ(j["sheets"].size(), 1u);
    const auto& s = j["sheets"][0];
    EXPECT_EQ(s["name"], "试配单");
    EXPECT_EQ(cellAt(s, 4, 0)["v"], "水泥：普通硅酸盐水泥 P·O 42.5");
    EXPECT_EQ(cellAt(s, 5, 0)["v"], "砂石：细砂Mx1.6-2.2，碎石 最大粒径 20 mm");
    // Title, five heading lines, blank, header in row 8, the mixes in rows 9 to 11.
    EXPECT_EQ(s["freeze"], "A9");
    const std::vector<std::string> headers = {"试配", "W/B", "砂率（%）", "胶凝材料（kg/m³）", "水泥（kg/m³）"};
    for (std::size_t c = 0; c < headers.size(); ++c)
        EXPECT_EQ(cellAt(s, 8, c)["v"], headers[c]);
    expectCell(s, 9, 0, "试配 1", "General");
    expectCell(s, 9, 1, 0.46, "0.00");
    expectCell(s, 9, 2, 37, "0");
    expectCell(s, 9, 3, 387, "0");
    expectCell(s, 9, 4, 233, "0");
    expectCell(s, 9, 7, 679, "0");
    expectCell(s, 9, 10, 6.97, "0.00");
    expectCell(s, 9, 11, 4.66, "0.00");
    expectCell(s, 9, 17, 0.14, "0.00");
    expectCell(s, 11, 1, 0.56, "0.00");
    expectCell(s, 11, 4, 190, "0");
    expectCell(s, 11, 7, 743, "0");
    expectCell(s, 11, 11, 3.8, "0.00");
    // The entered results: slump, density, three cubes, strength.
    EXPECT_EQ(cellAt(s, 8, 18)["v"], "坍落度（mm）");
    expectCell(s, 9, 18, 180, "0");
    expectCell(s, 9, 19, 2380, "0");
    expectCell(s, 9, 21, 38, "0.0");
    expectCell(s, 10, 23, 40.2, "0.0");
    EXPECT_TRUE(cellAt(s, 9, 23).is_null());
}

TEST_F(XlsxExport, DesignWithoutATrialPartUsesTheDefaultsAndTemplateTakesNone)
{
    const Outcome t = run({"design", "--template"});
    ASSERT_EQ(t.status, 0);
    const std::string design = write("默认.qvmix", t.out);
    const std::string book = path("默认.xlsx");
    const Outcome o = run({"design", design, "--xlsx", book});
    ASSERT_EQ(o.status, 0) << o.err;
    const auto j = readWorkbook(book);
    // The header in row 8, then the three mixes at the default 20 L and step 0.05.
    const auto& s = j["sheets"][0];
    EXPECT_EQ(cellAt(s, 6, 0)["v"], "每盘拌合量：20 L；水胶比增减 0.05；砂率增减 1 %");
    EXPECT_EQ(cellAt(s, 9, 0)["v"], "试配 1");
    EXPECT_EQ(cellAt(s, 10, 0)["v"], "试配 2（基准）");
    EXPECT_EQ(cellAt(s, 11, 0)["v"], "试配 3");
    EXPECT_TRUE(cellAt(s, 12, 0).is_null());

    const Outcome u = run({"design", "--template", "--xlsx", path("x.xlsx")});
    EXPECT_EQ(u.status, 2);
    EXPECT_NE(u.err.find("--xlsx"), std::string::npos) << u.err;
}

} // namespace
