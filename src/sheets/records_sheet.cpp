/*
 * Turns strength records into one sheet whose rows are built only when needed. recordsSheet sets
 * the sixteen columns and a fillRow callback that reads the caller's records by index, so the
 * sheet refers to that vector and does not copy it. writeRecordsWorkbook hands that single sheet
 * to writeWorkbook with the document's title and subject.
 */
#include "records_sheet.h"

#include "number_text.h"

namespace quorvane::sheets {

namespace {

// A number as typed ("35.25") with the decimals it was typed with.
Cell typedNumber(const std::string& text)
{
    // Empty or non-numeric text stays text as typed. A blank becomes an empty cell, and an odd
    // entry is shown instead of refused.
    if (text.empty() || !numtext::isNumber(text))
        return text;
    const double value = numtext::readStrict(text);
    // The decimals come from the value's general form, so "35.25" is written with format 0.00 and
    // "35" with format 0.
    return Number{value, exactDecimals(value)};
}

} // namespace

Sheet recordsSheet(const std::vector<storage::StrengthRecord>& records,
                   const std::vector<std::pair<std::string, std::string>>& heading)
{
    Sheet sheet;
    sheet.name = kRecordsSheet;
    sheet.title = "混凝土强度记录";
    sheet.heading = heading;
    sheet.columns = {{"编号"},     {"浇筑日期"}, {"试验日期"}, {"龄期", "d"},    {"强度等级"},
                     {"配合比编号"}, {"工程"},     {"部位"},     {"试件尺寸", "mm"}, {"换算系数"},
                     {"试件1", "MPa"}, {"试件2", "MPa"}, {"试件3", "MPa"}, {"组强度（填写）", "MPa"},
                     {"组强度", "MPa", 1}, {"说明"}};
    sheet.rowCount = records.size();
    // writeSheet calls this twice for each row, once to measure widths and once to write. It must
    // give the same cells both times and must not outlive `records`.
    sheet.fillRow = [&records](std::size_t i, std::vector<Cell>& cells) {
        const storage::StrengthRecord& r = records[i];
        cells.push_back(static_cast<long long>(r.id));
        cells.push_back(Date{r.castDate});
        cells.push_back(Date{r.testDate});
        cells.push_back(static_cast<long long>(r.ageDays));
        cells.push_back("C" + std::to_string(r.grade));
        cells.push_back(r.mixNumber);
        cells.push_back(r.project);
        cells.push_back(r.part);
        cells.push_back(static_cast<long long>(r.specimenMm));
        cells.push_back(typedNumber(r.sizeFactor));
        // A record with fewer than three cubes gets empty cells for the missing ones, so the later
        // columns stay in place.
        for (std::size_t c = 0; c < 3; ++c)
            cells.push_back(c < r.cubes.size() ? typedNumber(r.cubes[c]) : Cell{});
        cells.push_back(typedNumber(r.enteredValue));
        // A valid group value is a plain double, so it takes this column's one decimal. An invalid
        // group shows the text 无效 instead.
        cells.push_back(r.valid() ? Cell{r.value()} : Cell{std::string("无效")});
        cells.push_back(r.note);
    };
    return sheet;
}

std::optional<WriteError> writeRecordsWorkbook(const std::string& path, const std::vector<storage::StrengthRecord>& records,
                                               const std::vector<std::pair<std::string, std::string>>& heading)
{
    WorkbookInfo info;
    info.title = "混凝土强度记录";
    info.subject = "强度记录（GB/T 50107-2010、JGJ 55-2011 第 4.0.2 条）";
    return writeWorkbook(path, {recordsSheet(records, heading)}, info);
}

} // namespace quorvane::sheets
