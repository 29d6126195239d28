/*
 * Builds the evaluation report line by line and hands each line to a callback; the vector form
 * only collects them. Sections follow a fixed order: the basis, the group strengths, and then
 * either the problems of a refused evaluation or the statistics, criteria and verdict. Group lines
 * pair each outcome with the input entry at the same index, where there is one, so that a refused
 * entry can be quoted as typed.
 */
#include "acceptance_report.h"

#include "number_text.h"

#include <algorithm>

namespace quorvane::statistics {

namespace {

// Two full-width spaces, indenting every line under a section heading.
constexpr const char* kIndent = "　　";

// Sfcu and σ0 to 0.01 MPa.
std::string mpa(double value)
{
    return decimalText(value, 2) + " MPa";
}

// mfcu and fcu,min to 0.1 MPa.
std::string mpa1(double value)
{
    return decimalText(value, 1) + " MPa";
}

// The separator goes only between parts: no parts give an empty string, one part gives itself.
std::string joined(const std::vector<std::string>& parts, const char* separator)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += separator;
        text += parts[i];
    }
    return text;
}

std::string groupLine(const GroupOutcome& group, const GroupEntry* entry, double sizeFactor)
{
    std::string line = std::string(kIndent) + "第" + std::to_string(group.number) + "组";
    // A source line of zero or less is not shown.
    if (group.sourceLine > 0)
        line += "（第" + std::to_string(group.sourceLine) + "行）";
    line += "：";
    if (group.state == GroupState::Refused) {
        // The entry as typed; the note says what is wrong with it.
        std::vector<std::string> texts;
        if (entry)
            for (const std::string& text : entry->texts)
                texts.push_back("“" + text + "”");
        return line + (texts.empty() ? "（无数值）" : joined(texts, "、")) + "（输入有误，见“无法评定”）";
    }
    // Cubes are listed only when the group has them; converted values appear only when the size
    // factor is not exactly 1.
    if (!group.cubes.empty()) {
        std::vector<std::string> cubes;
        for (double cube : group.cubes)
            cubes.push_back(decimalText(cube, 1));
        line += "试件 " + joined(cubes, "、") + "，";
        if (sizeFactor != 1.0) {
            std::vector<std::string> converted;
            for (double cube : convertedCubes(group, sizeFactor))
                converted.push_back(decimalText(cube, 1));
            line += "换算后 " + joined(converted, "、") + "，";
        }
    }
    // A group entered as a single value shows it with the factor, e.g. 30.0×0.95.
    if (group.enteredValue > 0)
        line += "组强度值 " + decimalText(group.enteredValue, 1) + "×" + decimalText(sizeFactor, 2) + "，";
    // An invalid group ends here with its note, so it shows no group strength.
    if (group.state == GroupState::Invalid)
        return line + "无效（" + group.note + "），不参与评定";
    line += "组强度 " + decimalText(group.value, 1);
    // The rule's note follows the strength only for groups computed from cubes.
    if (!group.cubes.empty())
        line += "（" + group.note + "）";
    return line;
}

// "标准差 Sfcu＝2.02 MPa，小于2.5 MPa，取Sfcu＝2.50 MPa".
std::string flooredLine(const std::string& label, const std::string& symbol, const FlooredValue& value)
{
    std::string line = std::string(kIndent) + label + " " + symbol + "＝" + mpa(value.computed);
    // The value used is added only when the floor was applied; otherwise the computed value stands
    // alone.
    if (value.floorApplied)
        line += "，小于" + decimalText(kDeviationFloor, 1) + " MPa，取" + symbol + "＝" + mpa(value.used);
    return line;
}

} // namespace

std::string criterionLine(const Criterion& criterion)
{
    return criterion.text + "：" + criterion.leftText + " ≥ " + criterion.rightFormula + " ＝ " +
           criterion.rightText + "，" + criterionStateName(criterion.state);
}

void writeAcceptanceReport(const AcceptanceInput& input, const AcceptanceResult& result,
                           const std::function<void(const std::string&)>& line)
{
    // `lines.push_back` hands each line on as it is made.
    struct Sink {
        // Holds the caller's callback by reference; the Sink lives only within this call.
        const std::function<void(const std::string&)>& line;
        void push_back(const std::string& text) const { line(text); }
    } lines{line};
    lines.push_back(kAcceptanceReportTitle);

    lines.push_back("一、评定依据：");
    // A grade that was recognised shows as its name with fcu,k; otherwise the text as typed is
    // quoted.
    if (result.grade)
        lines.push_back(std::string(kIndent) + "设计强度等级：" + gradeText(*result.grade) + "（fcu,k＝" +
                        numtext::general(*result.grade) + " MPa）");
    else
        lines.push_back(std::string(kIndent) + "设计强度等级：“" + input.grade + "”");
    std::string method = std::string(kIndent) + "评定方法：" + methodName(result.requested);
    // The applied method is named in brackets only when Auto was asked for and resolved to another
    // method.
    if (result.requested == AcceptanceMethod::Auto && result.applied != AcceptanceMethod::Auto)
        method += std::string("（") + methodName(result.applied) + "）";
    lines.push_back(method);
    if (result.statistics.sigma0)
        lines.push_back(flooredLine("已知标准差", "σ0", *result.statistics.sigma0));
    else if (result.requested == AcceptanceMethod::KnownSigma)
        lines.push_back(std::string(kIndent) + "已知标准差 σ0：“" + input.sigma0 + "”");
    if (result.requested == AcceptanceMethod::KnownSigma && !input.sigma0Source.empty())
        lines.push_back(std::string(kIndent) + "σ0 的来源：" + input.sigma0Source);
    if (!result.methodNote.empty())
        lines.push_back(std::string(kIndent) + result.methodNote);
    // 150 mm cubes are the standard's; other sizes and their factor are named.
    if (input.specimenMillimetres != kStandardCube || !input.sizeFactor.empty()) {
        std::string size = std::string(kIndent) + "试件尺寸：" + std::to_string(input.specimenMillimetres) + " mm";
        // The computed factor is shown only when no problem concerns the factor or the specimen
        // size and a grade was recognised; otherwise the typed factor, if any, is quoted.
        const bool factorSet = std::none_of(result.problems.begin(), result.problems.end(), [](const InputProblem& p) {
            return p.field == InputProblem::Field::SizeFactor || p.field == InputProblem::Field::SpecimenSize;
        });
        if (factorSet && result.grade)
            size += "，尺寸换算系数 " + decimalText(result.sizeFactor, 2) + (result.sizeFactorTyped ? "（试验确定）" : "");
        else if (!input.sizeFactor.empty())
            size += "，尺寸换算系数“" + input.sizeFactor + "”";
        lines.push_back(size);
    }
    if (!result.sizeNote.empty())
        lines.push_back(std::string(kIndent) + result.sizeNote);

    lines.push_back("二、试件强度（MPa）：");
    if (result.groups.empty())
        lines.push_back(std::string(kIndent) + "（无）");
    // Input groups are matched by index; a result group with no input at that index passes a null
    // entry.
    for (std::size_t i = 0; i < result.groups.size(); ++i)
        lines.push_back(groupLine(result.groups[i], i < input.groups.size() ? &input.groups[i] : nullptr,
                                  result.sizeFactor));

    // A refused evaluation stops after its problems: no statistics, criteria or verdict follow.
    if (result.refused()) {
        lines.push_back("三、无法评定：");
        for (const InputProblem& problem : result.problems)
            lines.push_back(std::string(kIndent) + problem.message);
        return;
    }

    const AcceptanceStatistics& s = result.statistics;
    lines.push_back("三、统计量：");
    std::string count = std::string(kIndent) + "有效组数 n＝" + std::to_string(s.n);
    if (!result.invalidGroups.empty()) {
        std::vector<std::string> numbers;
        for (int number : result.invalidGroups)
            numbers.push_back(std::to_string(number));
        count += "（第" + joined(numbers, "、") + "组无效，不参与评定）";
    }
    lines.push_back(count);
    lines.push_back(std::string(kIndent) + "平均值 mfcu＝" + mpa1(s.mean));
    // The floored deviation is shown when the method used it; a deviation that was computed but
    // not used is marked as not used by this method.
    if (s.deviationUsed)
        lines.push_back(flooredLine("标准差", "Sfcu", *s.deviationUsed));
    else if (s.deviation)
        lines.push_back(std::string(kIndent) + "标准差 Sfcu＝" + mpa(*s.deviation) + "（本方法不用于评定）");
    lines.push_back(std::string(kIndent) + "最小值 fcu,min＝" + mpa1(s.minimum));
    if (!s.lambdas.empty()) {
        std::vector<std::string> lambdas;
        for (const Coefficient& c : s.lambdas)
            lambdas.push_back(c.name + "＝" + decimalText(c.value, 2));
        lines.push_back(std::string(kIndent) + joined(lambdas, "，"));
    }

    lines.push_back("四、评定条件：");
    // Criteria are numbered from 1 in the order the result holds them.
    for (std::size_t i = 0; i < result.criteria.size(); ++i)
        lines.push_back(std::string(kIndent) + std::to_string(i + 1) + ". " + criterionLine(result.criteria[i]));

    lines.push_back(std::string("五、评定结论：") + verdictText(result.verdict));
}

std::vector<std::string> acceptanceReportLines(const AcceptanceInput& input, const AcceptanceResult& result)
{
    std::vector<std::string> lines;
    writeAcceptanceReport(input, result, [&](const std::string& text) { lines.push_back(text); });
    return lines;
}

} // namespace quorvane::statistics
