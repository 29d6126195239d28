// A mix notice as an Excel sheet, read back with openpyxl: the header lines,
// the masses to the decimals the notice prints, the remarks and signatures.

#include "design_file.h"
#include "design_parts.h"
#include "design_test_support.h"
#include "notice_sheet.h"
#include "xlsx_readback.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quorvane::notice {
namespace {

using quorvane::testing::cellAt;
using quorvane::testing::readWorkbook;
namespace fs = std::filesystem;

// Design (b) of the design tests (fly ash and slag 20 % each, admixture 1.8 %), sand 3.5 %, stone 1 %,
// 0.5 m³ a batch in whole bags to the nearest.
MixNotice notice()
{
    // The stored mix that buildNotice turns into a notice; its design field holds design (b)
    // written out as JSON.
    storage::Mix mix;
    mix.number = "PB-2026-015";
    mix.name = "C30 梁板 砂石";
    mix.grade = "30";
    mix.slump = "180";
    mix.status = storage::MixStatus::Approved;
    mix.design = design::writeDesignJson(design::test::designB());
    // These site settings give the site masses, the 0.5 m³ per-batch column and the whole-bag
    // column that the sheet test checks.
    NoticeRequest r;
    r.project = "砂石大厦";
    r.remarks = "水泥先到先用";
    r.site.sandMoisture = 3.5;
    r.site.stoneMoisture = 1;
    r.site.batchM3 = 0.5;
    r.site.wholeBags = true;
    const NoticeBuild built = buildNotice(mix, {{"水泥", "水泥", "海螺 芜湖厂", "A-1", "SN-7"}}, r, "TZ-2026-007", QDate(2026, 3, 18));
    // EXPECT rather than ASSERT because this helper returns a value; on failure an empty MixNotice
    // comes back and the callers' own checks fail.
    EXPECT_TRUE(built.ok()) << built.message();
    return built.notice.value_or(MixNotice{});
}

TEST(NoticeSheet, ReadsBackAsTheNoticePrints)
{
    const MixNotice n = notice();
    // Without these the admixture row, fly ash row or bags column would be missing, and the
    // seven-row and column-4 checks would no longer apply.
    ASSERT_GT(n.lab.admixture, 0);
    ASSERT_GT(n.lab.flyAsh, 0);
    ASSERT_TRUE(n.bags.has_value());
    const fs::path file = fs::path(QUORVANE_TEST_TEMP) / "通知单 砂石.xlsx";
    ASSERT_FALSE(writeNoticeWorkbook(file.string(), n));
    const auto book = readWorkbook(file.string());
    // The file is removed as soon as it is read, so a failing expectation below leaves nothing in
    // the temp folder.
    fs::remove(file);
    ASSERT_EQ(book["sheets"].size(), 1u);
    const auto& s = book["sheets"][0];
    EXPECT_EQ(s["name"], "配合比通知单");
    EXPECT_EQ(cellAt(s, 1, 0)["v"], "混凝土配合比通知单");
    EXPECT_EQ(cellAt(s, 2, 0)["v"], "通知单编号：TZ-2026-007");
    EXPECT_EQ(cellAt(s, 3, 0)["v"], "日期：2026-03-18");
    EXPECT_EQ(cellAt(s, 4, 0)["v"], "工程名称：砂石大厦");
    // The request sets no pour location, so the sheet prints a dash.
    EXPECT_EQ(cellAt(s, 5, 0)["v"], "浇筑部位：—");

    // Rows are numbered from 1, so the loop runs up to and including rows.size(); if "材料" appears
    // more than once, the last match wins.
    std::size_t head = 0;
    for (std::size_t r = 1; r <= s["rows"].size(); ++r)
        if (cellAt(s, r, 0).is_object() && cellAt(s, r, 0)["v"] == "材料")
            head = r;
    ASSERT_GT(head, 0u);
    // The moisture line sits two rows above the table header.
    EXPECT_EQ(cellAt(s, head - 2, 0)["v"], "施工配合比：" + noticeMoistureText(n));
    EXPECT_EQ(cellAt(s, head, 1)["v"], "实验室（kg/m³）");
    EXPECT_EQ(cellAt(s, head, 3)["v"], "每盘 0.5 m³（kg）");
    // The header of the bags column carries the bag count and the batch volume those bags make up.
    EXPECT_EQ(cellAt(s, head, 4)["v"], "每盘 " + std::to_string(n.bags->bags) + " 袋 " + design::fixedText(n.bags->batchM3)
                                            + " m³（kg）");
    // One row per material used, each number as the notice has it.
    const std::vector<NoticeMassRow> rows = noticeMassRows(n);
    ASSERT_EQ(rows.size(), 7u);   // cement, fly ash, slag, sand, stone, water, admixture
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].material);
        // Mass rows follow the header directly, in the order noticeMassRows returns them.
        const std::size_t r = head + 1 + i;
        EXPECT_EQ(cellAt(s, r, 0)["v"], rows[i].material);
        EXPECT_EQ(cellAt(s, r, 1)["v"].get<double>(), rows[i].lab);
        EXPECT_EQ(cellAt(s, r, 2)["v"].get<double>(), rows[i].site);
        EXPECT_EQ(cellAt(s, r, 3)["v"].get<double>(), rows[i].perBatch);
        EXPECT_EQ(cellAt(s, r, 4)["v"].get<double>(), *rows[i].bags);
        // Admixture lab masses use two decimals and every other material uses whole kilograms;
        // per-batch masses always use one decimal.
        EXPECT_EQ(cellAt(s, r, 1)["f"], rows[i].material == "外加剂" ? "0.00" : "0");
        EXPECT_EQ(cellAt(s, r, 3)["f"], "0.0");
    }
    EXPECT_EQ(cellAt(s, head + 1, 0)["v"], "水泥");
    EXPECT_EQ(cellAt(s, head + 7, 0)["v"], "外加剂");
    // Cement in the bags column is the bag count times 50 kg.
    EXPECT_EQ(cellAt(s, head + 1, 4)["v"].get<double>(), n.bags->bags * 50.0);

    // One blank row separates the last mass row from the footer: with seven rows, foot = head + 9.
    const std::size_t foot = head + 1 + rows.size() + 1;
    EXPECT_EQ(cellAt(s, foot, 0)["v"], noticeBagsText(*n.bags));
    EXPECT_EQ(cellAt(s, foot + 1, 0)["v"], "备注：水泥先到先用");
    // The approval line is three rows below the remarks line; the rows between them are not
    // checked here.
    EXPECT_EQ(cellAt(s, foot + 4, 0)["v"], "批准：__________");
}

TEST(NoticeSheet, AFolderThatIsNotThereWritesNothing)
{
    // The parent folder does not exist, so the writer must report a Folder error and create
    // nothing.
    const fs::path file = fs::path(QUORVANE_TEST_TEMP) / "没有的文件夹" / "通知单.xlsx";
    const std::optional<sheets::WriteError> error = writeNoticeWorkbook(file.string(), notice());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, sheets::WriteError::Code::Folder);
    EXPECT_FALSE(fs::exists(file));
}

} // namespace
} // namespace quorvane::notice
