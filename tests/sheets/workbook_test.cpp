// The Excel writer: a workbook read back by openpyxl (values, number formats,
// dates, frozen header, print set-up, widths, properties), tab names, widths
// of CJK text, and what happens when a workbook cannot be written.

#include "workbook.h"
#include "xlsx_readback.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

using namespace quorvane::sheets;
using quorvane::testing::cellAt;
using quorvane::testing::readWorkbook;
namespace fs = std::filesystem;

namespace {

class WorkbookFiles : public ::testing::Test {
protected:
    fs::path folder;
    void SetUp() override
    {
        folder = fs::path(QUORVANE_TEST_TEMP)
                 / ("workbook_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string path(const std::string& name) const { return (folder / fs::u8path(name)).string(); }
    static std::string contents(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A sheet with one cell of every kind.
//   用量 (kg, 2 decimals): 2.675 is the double 2.67499999999999982…; on its
//   15-digit decimal form it is 2.675, a half, and the even neighbour of
//   2.67/2.68 is 2.68. 30 shows as 30.00.
//   强度 (MPa, 1 decimal): 30 -> 30.0, shown with "0.0".
//   33.9905 with 4 decimals of its own -> "0.0000".
Sheet sampleSheet()
{
    Sheet sheet;
    sheet.name = "砂石/细砂:水泥";
    sheet.title = "原材料用量";
    sheet.heading = {{"工程", "细砂试验"}, {"", "只有值的一行"}};
    sheet.columns = {{"材料", "", -1, 0}, {"用量", "kg", 2, 0}, {"强度", "MPa", 1, 0},
                     {"日期", "", -1, 0}, {"组数", "", -1, 0}, {"右边", "", -1, 0}, {"code", "", -1, 0}};
    sheet.rows = {
        {std::string("普通硅酸盐水泥"), 2.675, 30.0, Date{"2026-01-31"}, 12LL, Number{33.9905, 4}, std::string("abcdefg")},
        {std::string("细砂"), 30.0, 29.96, Date{"2024-02-29"}, -3LL, Number{34.5, 1}},
    };
    sheet.footer = {{"结论", "合格"}};
    return sheet;
}

TEST_F(WorkbookFiles, SheetReadsBackWithValuesFormatsAndLayout)
{
    const std::string file = path("用量.xlsx");
    WorkbookInfo info;
    info.title = "砂石用量";
    info.subject = "水泥";
    ASSERT_EQ(writeWorkbook(file, {sampleSheet(), Sheet{.name = "砂石_细砂_水泥", .columns = {{"x", "", -1, 0}}}}, info),
              std::nullopt);
    const auto book = readWorkbook(file);
    EXPECT_EQ(book["properties"]["creator"], "Quorvane");
    EXPECT_EQ(book["properties"]["title"], "砂石用量");
    EXPECT_EQ(book["properties"]["subject"], "水泥");

    // Sanitised, and the second one made unique.
    ASSERT_EQ(book["sheets"].size(), 2u);
    EXPECT_EQ(book["sheets"][0]["name"], "砂石_细砂_水泥");
    EXPECT_EQ(book["sheets"][1]["name"], "砂石_细砂_水泥 (2)");

    const auto& s = book["sheets"][0];
    // Title, two heading lines, a blank row, the header in row 5, data from row 6.
    EXPECT_EQ(cellAt(s, 1, 0)["v"], "原材料用量");
    EXPECT_TRUE(cellAt(s, 1, 0)["bold"]);
    EXPECT_EQ(cellAt(s, 2, 0)["v"], "工程：细砂试验");
    EXPECT_EQ(cellAt(s, 3, 0)["v"], "只有值的一行");
    EXPECT_TRUE(cellAt(s, 4, 0).is_null());
    const std::vector<std::string> headers = {"材料", "用量（kg）", "强度（MPa）", "日期", "组数", "右边", "code"};
    for (std::size_t c = 0; c < headers.size(); ++c) {
        EXPECT_EQ(cellAt(s, 5, c)["v"], headers[c]);
        EXPECT_TRUE(cellAt(s, 5, c)["bold"]);
    }
    EXPECT_EQ(s["freeze"], "A6");
    EXPECT_EQ(s["print_title_rows"], "$5:$5");
    EXPECT_EQ(s["paper"], 9);
    EXPECT_TRUE(s["fit_to_page"]);
    EXPECT_EQ(s["fit_width"], 1);
    EXPECT_EQ(s["fit_height"], 0);

    const auto expectCell = [&](std::size_t row, std::size_t column, const nlohmann::json& value, const char* format) {
        const auto cell = cellAt(s, row, column);
        ASSERT_FALSE(cell.is_null()) << "row " << row << " column " << column;
        EXPECT_EQ(cell["v"], value) << "row " << row << " column " << column;
        EXPECT_EQ(cell["f"], format) << "row " << row << " column " << column;
    };
    expectCell(6, 0, "普通硅酸盐水泥", "General");
    expectCell(6, 1, 2.68, "0.00");
    expectCell(6, 2, 30, "0.0");
    expectCell(6, 3, "2026-01-31", "yyyy-mm-dd");
    EXPECT_EQ(cellAt(s, 6, 3)["t"], "d");
    expectCell(6, 4, 12, "0");
    expectCell(6, 5, 33.9905, "0.0000");
    expectCell(7, 1, 30, "0.00");
    // 29.96 to one decimal: 30.0.
    expectCell(7, 2, 30, "0.0");
    expectCell(7, 3, "2024-02-29", "yyyy-mm-dd");
    expectCell(7, 4, -3, "0");
    expectCell(7, 5, 34.5, "0.0");
    EXPECT_TRUE(cellAt(s, 7, 6).is_null());
    EXPECT_TRUE(cellAt(s, 8, 0).is_null());
    EXPECT_EQ(cellAt(s, 9, 0)["v"], "结论：合格");

    // Fit to content, CJK counted double: seven CJK characters (14) against
    // seven ASCII ones (7), each with a margin of 2.
    EXPECT_GE(s["widths"]["A"].get<double>(), 16);
    EXPECT_LT(s["widths"]["G"].get<double>(), 10);
    EXPECT_GT(s["widths"]["A"].get<double>(), s["widths"]["G"].get<double>() + 6);
}

TEST_F(WorkbookFiles, GivenWidthAndWideTableTurnToLandscape)
{
    const Sheet narrow{.name = "窄", .columns = {{"a", "", -1, 30}}, .rows = {{std::string("x")}}};
    const Sheet wide{.name = "宽", .columns = {{"a", "", -1, 60}, {"b", "", -1, 60}}};
    const std::string file = path("宽.xlsx");
    ASSERT_EQ(writeWorkbook(file, {narrow, wide}), std::nullopt);
    const auto book = readWorkbook(file);
    EXPECT_NEAR(book["sheets"][0]["widths"]["A"].get<double>(), 30, 1);
    EXPECT_EQ(book["sheets"][0]["orientation"], "portrait");
    EXPECT_EQ(book["sheets"][1]["orientation"], "landscape");
    // Without title or heading the header is the first row.
    EXPECT_EQ(book["sheets"][0]["freeze"], "A2");
}

TEST_F(WorkbookFiles, FolderThatDoesNotExistIsNamed)
{
    const std::string file = path("没有这个文件夹/结果.xlsx");
    const auto error = writeWorkbook(file, {sampleSheet()});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, WriteError::Code::Folder);
    EXPECT_NE(error->message.find("无法写入 Excel 文件"), std::string::npos) << error->message;
    EXPECT_NE(error->message.find("没有这个文件夹"), std::string::npos) << error->message;
    EXPECT_NE(error->message.find("不存在"), std::string::npos) << error->message;
    EXPECT_TRUE(entries().empty());
}

TEST_F(WorkbookFiles, PathThatIsAFolderIsRefusedAndLeftAlone)
{
    fs::create_directories(folder / fs::u8path("细砂.xlsx"));
    const auto error = writeWorkbook(path("细砂.xlsx"), {sampleSheet()});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, WriteError::Code::NotAFile);
    EXPECT_NE(error->message.find("细砂.xlsx"), std::string::npos) << error->message;
    EXPECT_NE(error->message.find("是文件夹"), std::string::npos) << error->message;
    EXPECT_TRUE(fs::is_directory(folder / fs::u8path("细砂.xlsx")));
    EXPECT_EQ(entries(), std::vector<std::string>{"细砂.xlsx"});
}

// A cell the workbook cannot hold is found while the file is being written:
// the existing file stays as it was and nothing else is left in its folder.
TEST_F(WorkbookFiles, FailedWriteKeepsTheExistingFileAndLeavesNothing)
{
    struct Case {
        const char* what;
        Cell cell;
        const char* reason;
    };
    const Case cases[] = {
        {"NaN", std::numeric_limits<double>::quiet_NaN(), "不是有限数"},
        {"inf", Number{std::numeric_limits<double>::infinity(), 1}, "不是有限数"},
        {"no such day", Date{"2026-02-29"}, "不是日期"},
        {"month 13", Date{"2026-13-01"}, "不是日期"},
        {"text too long", std::string(40000, 'x'), "32767"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = path("结果.xlsx");
        std::ofstream(file, std::ios::binary) << "旧的结果";
        Sheet sheet = sampleSheet();
        sheet.rows.push_back({std::string("水泥"), 1.0, 1.0, Date{"2026-01-01"}, 1LL, Number{1, 0}, std::string()});
        sheet.rows.back()[3] = c.cell;
        const auto error = writeWorkbook(file, {sheet});
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, WriteError::Code::Content);
        // The sheet, the row as Excel numbers it (header in row 5, third data row) and the column.
        EXPECT_NE(error->message.find("砂石/细砂:水泥"), std::string::npos) << error->message;
        EXPECT_NE(error->message.find("第8行“日期”"), std::string::npos) << error->message;
        EXPECT_NE(error->message.find(c.reason), std::string::npos) << error->message;
        EXPECT_EQ(contents(file), "旧的结果");
        EXPECT_EQ(entries(), std::vector<std::string>{"结果.xlsx"});
    }
}

// Rows made one at a time: each row is made when it is needed, the same as
// held rows; a table longer than Excel's 1048576 rows is refused before a
// row is made.
TEST_F(WorkbookFiles, RowsMadeOneAtATimeAndExcelsRowLimit)
{
    Sheet made{.name = "水泥", .columns = {{"组号", "", -1, 0}, {"强度", "MPa", 1, 0}}};
    made.rowCount = 3;
    made.fillRow = [](std::size_t i, std::vector<Cell>& cells) {
        cells.emplace_back(static_cast<long long>(i + 1));
        cells.emplace_back(30.0 + static_cast<double>(i) * 0.25);   // 30.0, 30.2 (30.25 to even), 30.5
    };
    const std::string file = path("逐行.xlsx");
    ASSERT_EQ(writeWorkbook(file, {made}), std::nullopt);
    const auto s = readWorkbook(file)["sheets"][0];
    EXPECT_EQ(s["rows"].size(), 4u);
    EXPECT_EQ(cellAt(s, 3, 0)["v"], 2);
    EXPECT_EQ(cellAt(s, 3, 1)["v"], 30.2);
    EXPECT_EQ(cellAt(s, 4, 1)["v"], 30.5);
    EXPECT_EQ(cellAt(s, 4, 1)["f"], "0.0");

    // The header and 1048575 rows fill the sheet; one more does not fit.
    std::size_t made_rows = 0;
    made.rowCount = 1048576;
    made.fillRow = [&made_rows](std::size_t, std::vector<Cell>&) { ++made_rows; };
    const auto error = writeWorkbook(path("太长.xlsx"), {made});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, WriteError::Code::Content);
    EXPECT_NE(error->message.find("1048576"), std::string::npos) << error->message;
    EXPECT_EQ(made_rows, 0u);
    EXPECT_EQ(entries(), std::vector<std::string>{"逐行.xlsx"});
}

TEST_F(WorkbookFiles, ReplacedFileKeepsItsModeAndLinksStayLinks)
{
    const std::string file = path("结果.xlsx");
    std::ofstream(file, std::ios::binary) << "旧的结果";
    ::chmod(file.c_str(), 0640);
    fs::create_symlink(fs::u8path("结果.xlsx"), folder / fs::u8path("链接.xlsx"));

    ASSERT_EQ(writeWorkbook(path("链接.xlsx"), {sampleSheet()}), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(folder / fs::u8path("链接.xlsx")));
    EXPECT_EQ(contents(file).substr(0, 2), "PK");   // a zip container
    struct stat written {};
    ASSERT_EQ(::stat(file.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), (std::vector<std::string>{"结果.xlsx", "链接.xlsx"}));
    EXPECT_EQ(readWorkbook(file)["sheets"][0]["name"], "砂石_细砂_水泥");
}

TEST(SheetNames, AreMadeFitForExcel)
{
    const std::string thirtyTwo = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二";
    const std::string thirtyOne = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一";
    const std::string twentySeven = "一二三四五六七八九十一二三四五六七八九十一二三四五六七";
    struct Case {
        std::string wanted;
        std::vector<std::string> taken;
        std::string expected;
    };
    const Case cases[] = {
        {"评定结果", {}, "评定结果"},
        {"a[b]c:d*e?f/g\\h", {}, "a_b_c_d_e_f_g_h"},
        {"'引号'", {}, "引号"},
        {"''", {}, "Sheet"},
        {"", {}, "Sheet"},
        {thirtyTwo, {}, thirtyOne},
        {"Sheet", {"sheet"}, "Sheet (2)"},
        {"Sheet", {"Sheet", "SHEET (2)"}, "Sheet (3)"},
        {thirtyOne, {thirtyOne}, twentySeven + " (2)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sheetName(c.wanted, c.taken), c.expected) << c.wanted;
}

TEST(SheetText, WidthCountsWideCharactersDouble)
{
    EXPECT_EQ(displayWidth("abc"), 3);
    EXPECT_EQ(displayWidth("水泥"), 4);
    // 强 度 （ M P a ）: 2 + 2 + 2 + 1 + 1 + 1 + 2.
    EXPECT_EQ(displayWidth("强度（MPa）"), 11);
    EXPECT_EQ(displayWidth(""), 0);
}

TEST(SheetText, ExactDecimalsFollowTheDecimalForm)
{
    struct Case {
        double value;
        int atLeast;
        int expected;
    };
    const Case cases[] = {
        {33.9905, 0, 4},
        {34.5, 1, 1},
        {30, 1, 1},
        {30, 0, 0},
        {0.1 + 0.2, 0, 1},   // 0.30000000000000004 is 0.3 on its 15-digit form
        {1.15, 2, 2},
        {2.5, 12, 10},       // never more than 10
    };
    for (const Case& c : cases)
        EXPECT_EQ(exactDecimals(c.value, c.atLeast), c.expected) << c.value << " at least " << c.atLeast;
}

} // namespace
