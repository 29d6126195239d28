/*
 * Builds the two sheets of a concrete strength acceptance workbook from an AcceptanceResult.
 * resultSheet holds the grade, method and specimen heading, the statistics, one row per criterion
 * and the verdict. groupsSheet lists every specimen group with its cubes, chosen value and state.
 * writeAcceptanceWorkbook stops a refused result with a content error before any sheet is built,
 * and otherwise writes both sheets. The grade and verdict go into the workbook info. The groups
 * sheet fills its rows through a callback holding the result by reference, so the result must
 * outlive the writing.
 */
#include "acceptance_sheet.h"

#include "acceptance_report.h"

#include <algorithm>

namespace quorvane::sheets {

namespace {

using namespace statistics;

// An Auto request that settled on another method shows that method in brackets after the Auto
// name. An explicit request shows alone.
std::string methodText(const AcceptanceResult& r)
{
    std::string text = methodName(r.requested);
    if (r.requested == AcceptanceMethod::Auto && r.applied != AcceptanceMethod::Auto)
        text += std::string("（") + methodName(r.applied) + "）";
    return text;
}

// "3.47", or "2.02，小于2.5，取2.50" with the floor.
std::string flooredNote(const FlooredValue& value)
{
    // Empty when the value stood as computed, so the formula cell stays blank.
    if (!value.floorApplied)
        return {};
    return "计算值 " + decimalText(value.computed, 2) + "，小于 " + decimalText(kDeviationFloor, 1) + "，取 "
        + decimalText(value.used, 2);
}

const char* stateName(GroupState state)
{
    // Refused breaks out to the fallback text, so every state, even an unlisted one, gets a name.
    switch (state) {
    case GroupState::Valid:
        return "有效";
    case GroupState::Invalid:
        return "无效";
    case GroupState::Refused:
        break;
    }
    return "输入有误";
}

Sheet resultSheet(const AcceptanceResult& r, const HeadingLines& extra)
{
    Sheet sheet;
    sheet.name = kAcceptanceResultSheet;
    sheet.title = kAcceptanceReportTitle;
    if (r.grade)
        sheet.heading.push_back({"设计强度等级", gradeText(*r.grade) + "（fcu,k＝" + numtext::general(*r.grade) + " MPa）"});
    sheet.heading.push_back({"评定方法", methodText(r)});
    if (!r.methodNote.empty())
        sheet.heading.push_back({"", r.methodNote});
    // The size line appears for a non-standard specimen or for any factor other than 1. A factor
    // that was entered is marked as test-determined.
    if (r.specimenMillimetres != kStandardCube || r.sizeFactor != 1.0)
        sheet.heading.push_back({"试件尺寸", std::to_string(r.specimenMillimetres) + " mm，尺寸换算系数 "
                                                + decimalText(r.sizeFactor, 2)
                                                + (r.sizeFactorTyped ? "（试验确定）" : "")});
    if (!r.sizeNote.empty())
        sheet.heading.push_back({"", r.sizeNote});
    // The caller's extra heading lines go after the method and size lines.
    sheet.heading.insert(sheet.heading.end(), extra.begin(), extra.end());

    sheet.columns = {{"项目", "", -1, 0}, {"数值", "", -1, 0}, {"右边计算式", "", -1, 0},
                     {"右边", "", -1, 0}, {"结果", "", -1, 0}};
    const AcceptanceStatistics& s = r.statistics;
    std::string count = "有效组数 n";
    sheet.rows.push_back({count, static_cast<long long>(s.n)});
    sheet.rows.push_back({std::string("平均值 mfcu（MPa）"), Number{s.mean, 1}});
    // The deviation the method used, possibly floored, is shown first. A deviation that was only
    // computed still gets a row, noted as not used by this method.
    if (s.deviationUsed)
        sheet.rows.push_back({std::string("标准差 Sfcu（MPa）"), Number{s.deviationUsed->used, 2},
                              flooredNote(*s.deviationUsed)});
    else if (s.deviation)
        sheet.rows.push_back({std::string("标准差 Sfcu（MPa）"), Number{*s.deviation, 2},
                              std::string("本方法不用于评定")});
    if (s.sigma0)
        sheet.rows.push_back({std::string("已知标准差 σ0（MPa）"), Number{s.sigma0->used, 2}, flooredNote(*s.sigma0)});
    sheet.rows.push_back({std::string("最小值 fcu,min（MPa）"), Number{s.minimum, 1}});
    for (const Coefficient& c : s.lambdas)
        sheet.rows.push_back({c.name, Number{c.value, 2}});
    for (const Criterion& c : r.criteria)
        sheet.rows.push_back({c.text, Number{c.left, exactDecimals(c.left, 1)}, c.rightFormula,
                              Number{c.right, exactDecimals(c.right, 1)}, std::string(criterionStateName(c.state))});
    // The verdict row leaves the middle cells empty so the verdict lands in the result column.
    sheet.rows.push_back({std::string("评定结论"), Cell{}, Cell{}, Cell{}, std::string(verdictText(r.verdict))});

    sheet.footer.push_back({"评定结论", verdictText(r.verdict)});
    for (const std::string& note : r.notes)
        sheet.footer.push_back({"注", note});
    return sheet;
}

Sheet groupsSheet(const AcceptanceResult& r)
{
    // Each optional column appears only when at least one group needs it. Source lines need a
    // positive line number, cubes need a non-empty cube list, and entered values need a value
    // above zero. Converted cubes also need a size factor other than 1.
    const bool lines = std::any_of(r.groups.begin(), r.groups.end(), [](const GroupOutcome& g) { return g.sourceLine > 0; });
    const bool cubes = std::any_of(r.groups.begin(), r.groups.end(), [](const GroupOutcome& g) { return !g.cubes.empty(); });
    const bool converted = cubes && r.sizeFactor != 1.0;
    const bool entered = std::any_of(r.groups.begin(), r.groups.end(), [](const GroupOutcome& g) { return g.enteredValue > 0; });

    Sheet sheet;
    sheet.name = kAcceptanceGroupsSheet;
    sheet.title = "试件强度";
    if (r.grade)
        sheet.heading.push_back({"设计强度等级", gradeText(*r.grade)});
    sheet.heading.push_back({"组数", std::to_string(r.groups.size()) + "，有效 " + std::to_string(r.statistics.n)});
    sheet.columns.push_back({"组号", "", 0, 0});
    if (lines)
        sheet.columns.push_back({"CSV 行号", "", 0, 0});
    if (cubes)
        for (const char* name : {"试件1", "试件2", "试件3"})
            sheet.columns.push_back({name, "MPa", -1, 0});
    if (converted)
        for (const char* name : {"换算后试件1", "换算后试件2", "换算后试件3"})
            sheet.columns.push_back({name, "MPa", 1, 0});
    if (entered)
        sheet.columns.push_back({"输入组强度值", "MPa", -1, 0});
    sheet.columns.push_back({"取值", "", -1, 0});
    sheet.columns.push_back({"组强度", "MPa", 1, 0});
    sheet.columns.push_back({"状态", "", -1, 0});
    sheet.columns.push_back({"说明", "", -1, 0});

    // A batch may have a million groups: the rows are made as they are written.
    sheet.rowCount = r.groups.size();
    // The cells are pushed under the same flags and in the same order as the columns above, so
    // each cell lines up with its header. Any change to one must be made in both.
    sheet.fillRow = [&r, lines, cubes, converted, entered](std::size_t i, std::vector<Cell>& row) {
        const GroupOutcome& g = r.groups[i];
        row.emplace_back(static_cast<long long>(g.number));
        if (lines)
            row.push_back(g.sourceLine > 0 ? Cell{static_cast<long long>(g.sourceLine)} : Cell{});
        if (cubes)
            for (std::size_t k = 0; k < 3; ++k)
                row.push_back(k < g.cubes.size() ? Cell{Number{g.cubes[k], exactDecimals(g.cubes[k], 1)}} : Cell{});
        if (converted) {
            // The converted values are computed again for each row as it is written, not stored.
            const std::vector<double> values = convertedCubes(g, r.sizeFactor);
            for (std::size_t k = 0; k < 3; ++k)
                row.push_back(k < values.size() ? Cell{Number{values[k], exactDecimals(values[k], 1)}} : Cell{});
        }
        if (entered)
            row.push_back(g.enteredValue > 0 ? Cell{Number{g.enteredValue, exactDecimals(g.enteredValue, 1)}} : Cell{});
        // Shows the cube rule that was applied. A group with no rule and no cubes was entered as a
        // group value and is labelled so. One with cubes but no rule shows blank.
        row.emplace_back(g.rule ? std::string(cubeRuleName(*g.rule)) : std::string(g.cubes.empty() ? "组强度值" : ""));
        // Group strength is shown only for valid groups. Invalid and refused groups get an empty
        // cell.
        if (g.state == GroupState::Valid)
            row.emplace_back(g.value);
        else
            row.emplace_back();
        row.emplace_back(std::string(stateName(g.state)));
        row.emplace_back(g.note);
    };
    return sheet;
}

} // namespace

std::vector<Sheet> acceptanceSheets(const AcceptanceResult& result, const HeadingLines& extra)
{
    return {resultSheet(result, extra), groupsSheet(result)};
}

std::optional<WriteError> writeAcceptanceWorkbook(const std::string& path, const AcceptanceResult& result,
                                                  const HeadingLines& extra)
{
    // A refused result writes no file. The error carries the shown path and the refusal reason.
    if (result.refused())
        return WriteError{WriteError::Code::Content, "无法写入 Excel 文件“" + shownPath(path)
                                                         + "”：强度不能评定（" + result.refusalText() + "）"};
    WorkbookInfo info;
    info.title = kAcceptanceReportTitle;
    // The subject starts with the grade only when the result has one.
    info.subject = result.grade ? gradeText(*result.grade) + " 混凝土强度检验评定" : "混凝土强度检验评定";
    info.comments = std::string("评定结论：") + verdictText(result.verdict);
    return writeWorkbook(path, acceptanceSheets(result, extra), info);
}

} // namespace quorvane::sheets
