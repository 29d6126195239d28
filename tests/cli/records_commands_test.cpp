// quorvane-mix records and evaluate --sigma0-from-records, run in-process on
// a library file of the test's own.

#include "library_command_fixture.h"
#include "xlsx_readback.h"

#include <QDate>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace quorvane::cli::testing {
namespace {

// groupsCsv builds CSV files of strength groups that the tests import.
class RecordsCommandsTest : public LibraryCommandFixture {
protected:
    // A CSV with a header: `count` C`grade` groups cycling through 30.0, 36.0
    // and 42.0, cast from `first` one every `step` days.
    std::string groupsCsv(const std::string& name, int count, int grade, int firstDay, int step) const
    {
        // In the header row, the last column gives each group's strength directly, so no cube
        // values are written.
        std::string text = "浇筑日期,试验日期,强度等级,工程,组强度\n";
        const char* values[] = {"30.0", "36.0", "42.0"};
        for (int i = 0; i < count; ++i) {
            // Group i is cast firstDay + i × step days after 2026-01-01 and tested 28 days later.
            // With step 3 and 30 groups, the last cast is on day 87, which is 2026-03-29.
            const QDate cast = QDate(2026, 1, 1).addDays(firstDay + i * step);
            // Values cycle through 30.0, 36.0 and 42.0 by i % 3, so 30 groups give ten of each.
            text += cast.toString(Qt::ISODate).toStdString() + "," + cast.addDays(28).toString(Qt::ISODate).toStdString()
                    + ",C" + std::to_string(grade) + ",砂石厂 一期," + values[i % 3] + "\n";
        }
        return write(name, text);
    }
};

TEST_F(RecordsCommandsTest, AddListDeleteAndExportReadBack)
{
    // Three cube strengths are given, and --json returns the computed group value and the rule
    // that produced it.
    Outcome added = lib({"records", "add", "--cast-date", "2026-03-01", "--test-date", "2026-03-29", "--grade", "C30",
                         "--cubes", "35.2,36.1,34.8", "--project", "滨江花园 砂石", "--part", "3#楼, 细砂", "--json"});
    ASSERT_EQ(added.status, 0) << added.err;
    // 35.2, 36.1, 34.8: within 15 % of 35.2, the mean 35.367 → 35.4.
    EXPECT_EQ(added.json()["value"], 35.4);
    // "mean" names the rule used when no cube is set aside.
    EXPECT_EQ(added.json()["rule"], "mean");
    // Grade 30 without the C is accepted. --value gives the group strength directly, and
    // --specimen 100 scales it.
    Outcome second = lib({"records", "add", "--cast-date", "2026-02-20", "--test-date", "2026-03-20", "--grade", "30",
                          "--value", "33.0", "--specimen", "100"});
    ASSERT_EQ(second.status, 0) << second.err;
    // 33.0 × 0.95 = 31.35 → 31.4 (halves to even on 31.35 gives 31.4).
    EXPECT_EQ(second.out, "已加入强度记录 2：组强度 31.4 MPa\n");

    // Month 13 fails the date check with status 1.
    Outcome refused = lib({"records", "add", "--cast-date", "2026-13-01", "--test-date", "2026-03-29", "--grade", "C30",
                           "--value", "35"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "quorvane-mix: “浇筑日期”“2026-13-01”不是日期：请按 2026-01-31 的格式填写\n");

    Outcome list = lib({"records", "list"});
    ASSERT_EQ(list.status, 0) << list.err;
    // Rows come in cast-date order, so record 2, cast on 2026-02-20, comes first. Age is test date
    // minus cast date, 28 days for both, and the specimen size defaults to 150 mm.
    EXPECT_EQ(list.out, "编号\t浇筑日期\t试验日期\t龄期\t等级\t配合比\t工程\t部位\t试件\t试件强度\t组强度\n"
                        "2\t2026-02-20\t2026-03-20\t28 d\tC30\t\t\t\t100 mm\t33.0\t31.4\n"
                        "1\t2026-03-01\t2026-03-29\t28 d\tC30\t\t滨江花园 砂石\t3#楼, 细砂\t150 mm\t35.2 36.1 34.8\t35.4\n"
                        "共 2 组，有效 2 组\n");

    const std::string csv = path("导出 砂石.csv");
    ASSERT_EQ(lib({"records", "export", csv}).status, 0);
    const std::string other = path("另一库.sqlite");
    // lib's second argument points --db at another library in the same folder.
    Outcome imported = lib({"records", "import", csv}, other);
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "已导入 2 组强度记录\n");
    // The same records; the ids are new, given in the file's order (by cast date).
    Outcome again = lib({"records", "list"}, other);
    EXPECT_EQ(again.out, "编号\t浇筑日期\t试验日期\t龄期\t等级\t配合比\t工程\t部位\t试件\t试件强度\t组强度\n"
                         "1\t2026-02-20\t2026-03-20\t28 d\tC30\t\t\t\t100 mm\t33.0\t31.4\n"
                         "2\t2026-03-01\t2026-03-29\t28 d\tC30\t\t滨江花园 砂石\t3#楼, 细砂\t150 mm\t35.2 36.1 34.8\t35.4\n"
                         "共 2 组，有效 2 组\n");
    // --project matches part of the project name.
    Outcome filtered = lib({"records", "list", "--project", "砂石", "--json"}, other);
    ASSERT_EQ(filtered.json().size(), 1u);
    EXPECT_EQ(filtered.json()[0]["part"], "3#楼, 细砂");

    EXPECT_EQ(lib({"records", "delete", "2"}).out, "已删除强度记录 2\n");
    // Deleting the same record again fails with status 1.
    Outcome gone = lib({"records", "delete", "2"});
    EXPECT_EQ(gone.status, 1);
    EXPECT_TRUE(contains(gone.err, "没有编号为 2 的强度记录"));
}

TEST_F(RecordsCommandsTest, ImportRefusesABadRowAndKeepsNothing)
{
    // The header counts as row 1, so the bad value 三十五 is on row 3.
    const std::string bad = write("bad.csv", "浇筑日期,试验日期,强度等级,组强度\n"
                                             "2026-03-01,2026-03-29,C30,35.0\n"
                                             "2026-03-02,2026-03-30,C30,三十五\n");
    Outcome o = lib({"records", "import", bad});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "quorvane-mix: 第3行“组强度”“三十五”不是数字：应为大于0且不大于200的数（MPa）\n");
    // The valid row 2 was not kept either, so import stores all rows or none.
    EXPECT_TRUE(contains(lib({"records", "list"}).out, "共 0 组"));
    // A missing file gives status 1.
    Outcome missing = lib({"records", "import", path("没有.csv")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(contains(missing.err, "无法读取 CSV 文件"));
}

// records export --xlsx: the sheet 强度记录 read back by openpyxl, the
// selection and σ above the table, dates as dates, the group value to 0.1
// MPa, a set-aside group as 无效; with a CSV file as well, both are written.
TEST_F(RecordsCommandsTest, ExportToExcel)
{
    // Imports 30 C30 groups, one every third day from 2026-01-01.
    ASSERT_EQ(lib({"records", "import", groupsCsv("c30.csv", 30, 30, 0, 3)}).status, 0);
    // Cubes 20 and 40 each differ from the middle value 30 by a third, so this group is stored but
    // marked 无效 and left out of σ.
    ASSERT_EQ(lib({"records", "add", "--cast-date", "2026-03-30", "--test-date", "2026-04-27", "--grade", "C30",
                   "--cubes", "20,30,40", "--part", "细砂 水泥"})
                  .status,
              0);
    const std::string xlsx = path("强度记录 砂石.xlsx"), csv = path("强度记录.csv");
    // --grade C30 limits what is written. Because both file names are given, the CSV and the
    // workbook are both written.
    Outcome o = lib({"records", "export", csv, "--xlsx", xlsx, "--grade", "C30"});
    ASSERT_EQ(o.status, 0) << o.err;
    // The added group's CSV row holds its part and its three cube values.
    EXPECT_TRUE(contains(read(csv), "2026-03-30,2026-04-27,28,C30,,,细砂 水泥,150,,20,30,40,"));
    const nlohmann::json book = quorvane::testing::readWorkbook(xlsx);
    const nlohmann::json& sheet = book["sheets"][0];
    EXPECT_EQ(sheet["name"], "强度记录");
    EXPECT_EQ(quorvane::testing::cellAt(sheet, 1, 0)["v"], "混凝土强度记录");
    // Joins every text cell with '|' so messages can be searched wherever they sit on the sheet.
    std::string text;
    for (const auto& row : sheet["rows"])
        for (const auto& cell : row)
            if (!cell.is_null() && cell["v"].is_string())
                text += cell["v"].get<std::string>() + "|";
    // σ covers only the 30 valid groups, so the 无效 group cast on 2026-03-30 does not extend the
    // period.
    EXPECT_TRUE(contains(text, "σ＝4.98 MPa，由强度记录计算：C30，2026-01-01～2026-03-29，共 30 组（JGJ 55-2011 第 4.0.2 条）")) << text;
    // 30 groups are enough for σ but not for σ0, which needs 45.
    EXPECT_TRUE(contains(text, "只有 30 组，计算σ0至少要 45 组")) << text;
    EXPECT_TRUE(contains(text, "细砂 水泥|")) << text;
    EXPECT_TRUE(contains(text, "无效|")) << text;
    // The first data row: 2026-01-01, 30.0 MPa.
    std::size_t header = 0;
    // Finds the header row by 编号 in the first column; the data starts on the next row.
    for (std::size_t r = 1; r <= sheet["rows"].size(); ++r)
        if (const nlohmann::json cell = quorvane::testing::cellAt(sheet, r, 0); cell.is_object() && cell["v"] == "编号")
            header = r;
    ASSERT_GT(header, 0u);
    // Column 14 holds the group value as a number, 30.0 for the first group, and column 1 holds
    // its cast date.
    EXPECT_EQ(quorvane::testing::cellAt(sheet, header + 1, 14)["v"], 30.0);
    EXPECT_TRUE(contains(quorvane::testing::cellAt(sheet, header + 1, 1)["v"].get<std::string>(), "2026-01-01"));

    // With neither a CSV name nor --xlsx, export is a usage error with status 2.
    Outcome nothing = lib({"records", "export"});
    EXPECT_EQ(nothing.status, 2);
    EXPECT_TRUE(contains(nothing.err, "records export 需要一个 CSV 文件名（或 --xlsx 文件名）"));
}

// 30 groups, 10 each of 30.0, 36.0 and 42.0, every third day from 2026-01-01
// to 2026-03-29 (88 days counting both): mean 36.0, σ = √(720 / 29) = 4.98 MPa
// (records_deviation_test). 45 groups every other day from 2026-01-01 to
// 2026-03-30 (89 days): σ0 = √(1080 / 44) = 4.95.
TEST_F(RecordsCommandsTest, SigmaForDesignAndSigma0ForAcceptance)
{
    ASSERT_EQ(lib({"records", "import", groupsCsv("c30.csv", 30, 30, 0, 3)}).status, 0);
    // The σ report gives the period, the count of valid groups, the mean, the computed σ and the
    // value used.
    Outcome sigma = lib({"records", "sigma", "--grade", "C30"});
    ASSERT_EQ(sigma.status, 0) << sigma.err;
    EXPECT_EQ(sigma.out, "混凝土强度标准差σ（JGJ 55-2011 第 4.0.2 条）：C30\n"
                         "  记录：2026-01-01～2026-03-29（88 天），有效 30 组\n"
                         "  平均值 mfcu＝36.0 MPa\n"
                         "  σ 计算值＝4.98 MPa\n"
                         "  σ 取值＝4.98 MPa\n");
    // Grade 30 without the C works here too.
    Outcome json = lib({"records", "sigma", "--grade", "30", "--json"});
    EXPECT_EQ(json.json()["used"], 4.98);
    EXPECT_EQ(json.json()["source"], "σ＝4.98 MPa，由强度记录计算：C30，2026-01-01～2026-03-29，共 30 组（JGJ 55-2011 第 4.0.2 条）");

    // --from 2026-01-02 drops the group cast on 2026-01-01, leaving 29 of the 30 needed. The
    // status is 1, yet --json still prints a result with used null and the error.
    Outcome fewer = lib({"records", "sigma", "--grade", "30", "--from", "2026-01-02", "--json"});
    EXPECT_EQ(fewer.status, 1);
    EXPECT_EQ(fewer.json()["used"], nullptr);
    EXPECT_TRUE(contains(fewer.json()["error"]["message"].get<std::string>(), "只有 29 组，计算σ至少要 30 组"));
    EXPECT_TRUE(contains(fewer.err, "只有 29 组"));

    ASSERT_EQ(lib({"records", "import", groupsCsv("c25.csv", 45, 25, 0, 2)}).status, 0);
    // --method gbt50107 takes σ0 over all 45 groups, cast from day 0 to day 88, which is 89 days
    // counting both ends.
    Outcome sigma0 = lib({"records", "sigma", "--grade", "C25", "--method", "gbt50107", "--json"});
    ASSERT_EQ(sigma0.status, 0) << sigma0.err;
    EXPECT_EQ(sigma0.json()["used"], 4.95);
    EXPECT_EQ(sigma0.json()["period_days"], 89);
    // Without --method, the design σ is worked out from the same C25 groups.
    Outcome design = lib({"records", "sigma", "--grade", "C25"});
    EXPECT_EQ(design.status, 0);
    // 45 groups over 88 days: 4.95 ≥ the 3.0 floor of C25.
    EXPECT_TRUE(contains(design.out, "σ 取值＝4.95 MPa"));

    // Each of these is a command-line error with status 2.
    for (const auto& [args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"records", "sigma"}, "records sigma 需要 --grade"},
             {{"records", "sigma", "--grade", "30", "--method", "jgj"}, "--method 的值“jgj”不可用"},
             {{"records", "list", "--method", "jgj55"}, "选项 --method 不用于 records list"},
             {{"records", "frobnicate"}, "records 没有操作“frobnicate”"},
         }) {
        Outcome o = lib(args);
        EXPECT_EQ(o.status, 2) << message;
        EXPECT_TRUE(contains(o.err, message)) << o.err;
    }
}

// σ0 = 4.95 from 45 C30 groups over 2026-01-01 to 2026-03-30 (every other
// day, 89 days). The batch 35.0, 34.0, 36.0: mean 35.0 ≥ 30 + 0.7×4.95 =
// 33.465, minimum 34.0 ≥ 30 − 3.465 = 26.535 and ≥ 0.90×30 = 27: 合格.
TEST_F(RecordsCommandsTest, EvaluateTakesSigma0FromTheRecords)
{
    // 45 C30 groups, one every other day, which is enough for σ0.
    ASSERT_EQ(lib({"records", "import", groupsCsv("c30.csv", 45, 30, 0, 2)}).status, 0);
    // The flag takes no value, so the numbers after it are the batch.
    Outcome report = lib({"evaluate", "--grade", "C30", "--sigma0-from-records", "35.0", "34.0", "36.0"});
    ASSERT_EQ(report.status, 0) << report.err << report.out;
    EXPECT_TRUE(contains(report.out, "σ0 的来源：σ0＝4.95 MPa，由强度记录计算：C30，2026-01-01～2026-03-30，共 45 组（GB/T 50107-2010）"))
        << report.out;
    EXPECT_TRUE(contains(report.out, "30 + 0.7×4.95"));
    // With --method known-sigma and a range that covers all 45 casts, the same σ0 comes out.
    Outcome json = lib({"evaluate", "--grade", "30", "--method", "known-sigma", "--sigma0-from-records", "--json",
                        "--from", "2026-01-01", "--to", "2026-03-31", "35.0", "34.0", "36.0"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.json()["statistics"]["sigma0"]["used"], 4.95);
    EXPECT_EQ(json.json()["method"]["applied"], "known-sigma");
    EXPECT_TRUE(contains(json.json()["sigma0_source"].get<std::string>(), "共 45 组"));

    // 2026-03-26 is day 84 after 2026-01-01, so casts on days 0, 2, …, 84 give 43 groups, fewer
    // than 45.
    Outcome refused = lib({"evaluate", "--grade", "30", "--sigma0-from-records", "--to", "2026-03-26", "35", "34", "36"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(contains(refused.err, "不能由强度记录取σ0：C30 的有效强度记录只有 43 组")) << refused.err;
    // No C35 groups exist, so the command fails with status 1.
    Outcome otherGrade = lib({"evaluate", "--grade", "35", "--sigma0-from-records", "35", "34", "36"});
    EXPECT_EQ(otherGrade.status, 1);
    EXPECT_TRUE(contains(otherGrade.err, "没有 C35 的有效强度记录"));

    // Conflicting or misplaced options, each giving status 2.
    for (const auto& [args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"evaluate", "--grade", "30", "--sigma0-from-records", "--sigma0", "3", "35", "34", "36"}, "只能用一种"},
             {{"evaluate", "--grade", "30", "--sigma0-from-records", "--method", "statistical", "35"}, "只用于 --method known-sigma"},
             {{"evaluate", "--grade", "30", "--from", "2026-01-01", "35"}, "--from 只用于 --sigma0-from-records"},
         }) {
        Outcome o = lib(args);
        EXPECT_EQ(o.status, 2) << message;
        EXPECT_TRUE(contains(o.err, message)) << o.err;
    }
}

} // namespace
} // namespace quorvane::cli::testing
