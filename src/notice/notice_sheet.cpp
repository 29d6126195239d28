/*
 * Lays out a stored MixNotice as the one sheet the workbook writer takes. The heading pairs hold
 * the header fields, one line per material, the basis and the moisture text. The rows are the
 * masses table from noticeMassRows. The footer holds the bags text, the remarks and the signature
 * lines. writeNoticeWorkbook writes only this sheet, with the title plus notice number and the mix
 * number as workbook info.
 */
#include "notice_sheet.h"

#include "design_parts.h"

namespace quorvane::notice {

namespace {
// An optional field left empty prints as a dash instead of a blank cell.
std::string orNone(const std::string& s) { return s.empty() ? "—" : s; }
std::string num(double value) { return design::fixedText(value); }
} // namespace

sheets::Sheet noticeSheet(const MixNotice& n)
{
    sheets::Sheet sheet;
    sheet.name = kNoticeSheet;
    sheet.title = kNoticeTitle;
    sheet.heading = {
        {"通知单编号", n.number},
        {"日期", n.date},
        {"工程名称", orNone(n.project)},
        {"浇筑部位", orNone(n.part)},
        {"配合比编号", n.mixNumber + "（" + n.mixName + "）"},
        {"强度等级", n.grade},
        {"坍落度", n.slump},
        {"特殊要求", orNone(n.special)},
    };
    for (const NoticeMaterial& m : n.materials)
        sheet.heading.push_back({m.role, noticeMaterialText(m)});
    sheet.heading.push_back({"每立方米", n.basis});
    sheet.heading.push_back({"施工配合比", noticeMoistureText(n)});

    sheet.columns = {{"材料", "", -1, 0}, {"实验室", "kg/m³", -1, 0}, {"施工", "kg/m³", -1, 0},
                     {"每盘 " + num(n.batchM3) + " m³", "kg", 1, 0}};
    // A whole-bag column is added only when the notice has bags. Its header shows the bag count
    // and that batch's volume.
    if (n.bags)
        sheet.columns.push_back({"每盘 " + std::to_string(n.bags->bags) + " 袋 " + num(n.bags->batchM3) + " m³", "kg", 1, 0});
    for (const NoticeMassRow& r : noticeMassRows(n)) {
        // Per m³ to 1 kg, the admixture to 0.01 kg, as the notice prints them.
        std::vector<sheets::Cell> row = {r.material, sheets::Number{r.lab, r.decimals}, sheets::Number{r.site, r.decimals},
                                         r.perBatch};
        // A row gets a bags cell only when its row carries one.
        if (r.bags)
            row.push_back(*r.bags);
        sheet.rows.push_back(std::move(row));
    }

    if (n.bags)
        sheet.footer.push_back({"", noticeBagsText(*n.bags)});
    sheet.footer.push_back({"备注", orNone(n.remarks)});
    // The signature lines are underscores, left for signing by hand.
    for (const char* who : {"试验", "审核", "批准"})
        sheet.footer.push_back({who, "__________"});
    return sheet;
}

std::optional<sheets::WriteError> writeNoticeWorkbook(const std::string& path, const MixNotice& n)
{
    return sheets::writeWorkbook(path, {noticeSheet(n)}, {std::string(kNoticeTitle) + " " + n.number, n.mixNumber});
}

} // namespace quorvane::notice
