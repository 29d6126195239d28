/*
 * Builds the trial-mix sheet of a design. trialMixSheet reads the design input for the heading
 * lines and the laboratory results already entered, and chooses the optional columns from what the
 * mixes and results contain. It writes one row per trial mix, with masses per m³ and per batch,
 * and then the checks and notes as footer lines. The rows are plain vectors matched to the columns
 * by position, so each optional column and its cells are gated by the same flag.
 * writeTrialWorkbook first asks trialMixes for the sheet; when that fails, it joins the field
 * errors into one Content error and writes nothing.
 */
#include "trial_sheet.h"

#include "design_parts.h"
#include "design_report.h"
#include "number_text.h"

#include <algorithm>

namespace quorvane::sheets {

namespace {

using namespace design;

std::string num(double value)
{
    return numtext::general(value);
}

// The masses' columns in the order the design window shows them; 硅灰 only
// when a mix has it.
struct MassColumn {
    const char* name;
    // A pointer to a Masses field lets one list drive both the per-m³ and per-batch columns and
    // the cells under them.
    double Masses::*member;
    int decimals;   // per m³; the batch always to 0.01 kg
};

std::vector<MassColumn> massColumns(bool silicaFume)
{
    // Silica fume goes after the three binders and before sand. Its column appears only when a mix
    // uses it, and the other columns keep their order.
    std::vector<MassColumn> columns = {{"水泥", &Masses::cement, 0}, {"粉煤灰", &Masses::flyAsh, 0},
                                       {"矿渣粉", &Masses::slag, 0}};
    if (silicaFume)
        columns.push_back({"硅灰", &Masses::silicaFume, 0});
    for (const MassColumn& c : {MassColumn{"砂", &Masses::sand, 0}, MassColumn{"石", &Masses::stone, 0},
                                MassColumn{"水", &Masses::water, 0}, MassColumn{"外加剂", &Masses::admixture, 2}})
        columns.push_back(c);
    return columns;
}

// A value with every digit it has and at least `decimals` places, so the
// sheet shows what the report shows.
Cell exact(double value, int decimals)
{
    // exactDecimals takes the larger of the value's own places and `decimals`, capped at ten. For
    // example, 0.4 with 2 gives 0.40, and 0.425 with 2 keeps 0.425.
    return Number{value, exactDecimals(value, decimals)};
}

Cell optionalNumber(const std::optional<double>& value, int decimals)
{
    // A result not yet entered gives an empty cell, not a zero.
    return value ? exact(*value, decimals) : Cell{};
}

} // namespace

Sheet trialMixSheet(const DesignResult& design, const TrialSheet& trial)
{
    const DesignInput& in = design.input;
    const bool silicaFume = std::any_of(trial.mixes.begin(), trial.mixes.end(),
                                        [](const TrialMix& m) { return m.perM3.silicaFume > 0; });
    // Without a trial part in the input, the three results are value-initialized entries.
    const std::array<TrialResultInput, 3> results = in.trial ? in.trial->results : std::array<TrialResultInput, 3>{};
    // The three cube columns, and below the Pt column, are added only when at least one result has
    // them. The same flags then gate the row cells.
    const bool cubes = std::any_of(results.begin(), results.end(), [](const TrialResultInput& r) { return r.cubes.has_value(); });
    const bool pt = std::any_of(results.begin(), results.end(), [](const TrialResultInput& r) { return r.pt.has_value(); });

    Sheet sheet;
    sheet.name = kTrialSheet;
    sheet.title = "混凝土试配单（JGJ 55-2011 第 6.1 节）";
    sheet.heading = {
        {"设计强度等级", numtext::gradeText(in.grade) + "，坍落度 " + num(in.slump) + " mm"},
        {"配制强度 fcu,0", fixedText(design.fcu0, 1) + " MPa"},
        {"水泥", std::string(displayName(in.cement.type)) + " " + num(in.cement.grade)},
        {"砂石", std::string(displayName(in.sand)) + "，" + std::string(displayName(in.stone.type)) + " 最大粒径 "
                     + num(in.stone.maxSize) + " mm"},
        {"每盘拌合量", num(trial.batchLitres) + " L；水胶比增减 " + fixedText(trial.wbStep, 2) + "；砂率增减 "
                           + num(trial.sandRatioStep) + " %"},
    };
    // Only a specimen size other than 150 mm gets its own heading line.
    if (in.trial && in.trial->specimenMm != 150)
        sheet.heading.push_back({"试件尺寸", std::to_string(in.trial->specimenMm) + " mm"});

    const std::vector<MassColumn> masses = massColumns(silicaFume);
    // Every number in these rows is a Number that carries its own decimals, so a column's decimals
    // would apply only to a plain double.
    sheet.columns.push_back({"试配", "", -1, 0});
    sheet.columns.push_back({"W/B", "", 2, 0});
    sheet.columns.push_back({"砂率", "%", -1, 0});
    sheet.columns.push_back({"胶凝材料", "kg/m³", -1, 0});
    for (const MassColumn& m : masses)
        sheet.columns.push_back({m.name, "kg/m³", m.decimals, 0});
    for (const MassColumn& m : masses)
        sheet.columns.push_back({std::string("每盘") + m.name, "kg", 2, 0});
    sheet.columns.push_back({"坍落度", "mm", -1, 0});
    sheet.columns.push_back({"表观密度", "kg/m³", -1, 0});
    if (cubes)
        for (const char* name : {"试件1", "试件2", "试件3"})
            sheet.columns.push_back({name, "MPa", 1, 0});
    sheet.columns.push_back({std::to_string(trial.curingDays) + "d 抗压强度", "MPa", 1, 0});
    if (pt)
        sheet.columns.push_back({"抗渗压力 Pt", "MPa", 1, 0});

    for (std::size_t i = 0; i < trial.mixes.size(); ++i) {
        const TrialMix& m = trial.mixes[i];
        // Each mix is read against `results` by position, so there must be no more than three
        // mixes.
        const TrialResultInput& r = results[i];
        std::vector<Cell> row;
        // The mix marked `calculated` is labelled as the base mix.
        row.push_back("试配 " + std::to_string(i + 1) + (m.calculated ? "（基准）" : ""));
        row.push_back(exact(m.wb, 2));
        row.push_back(exact(m.sandRatio, 0));
        row.push_back(exact(m.binder, 0));
        for (const MassColumn& c : masses)
            row.push_back(exact(m.perM3.*c.member, c.decimals));
        for (const MassColumn& c : masses)
            row.push_back(exact(m.perBatch.*c.member, 2));
        row.push_back(optionalNumber(r.slump, 0));
        row.push_back(optionalNumber(r.density, 0));
        // When the cube columns exist but this result has no cubes, three empty cells keep the row
        // aligned.
        if (cubes)
            for (std::size_t k = 0; k < 3; ++k)
                row.push_back(r.cubes ? exact((*r.cubes)[k], 1) : Cell{});
        row.push_back(optionalNumber(r.strength, 1));
        if (pt)
            row.push_back(optionalNumber(r.pt, 1));
        sheet.rows.push_back(std::move(row));
    }

    // With an empty label, lineText writes only the check's own text.
    for (const Check& c : trial.checks)
        sheet.footer.push_back({"", checkLine(c)});
    for (const std::string& note : trial.notes)
        sheet.footer.push_back({"注", note});
    return sheet;
}

std::optional<WriteError> writeTrialWorkbook(const std::string& path, const DesignResult& design)
{
    const TrialOutcome trial = trialMixes(design);
    if (!trial.ok()) {
        std::string reasons;
        // The messages are joined with a full-width semicolon, with none before the first.
        for (const FieldError& e : trial.errors)
            reasons += (reasons.empty() ? "" : "；") + e.message;
        // A Content error names the shown path and why the trial sheet could not be made.
        return WriteError{WriteError::Code::Content, "无法写入 Excel 文件“" + shownPath(path)
                                                         + "”：试配单不能生成（" + reasons + "）"};
    }
    WorkbookInfo info;
    info.title = "混凝土试配单";
    info.subject = numtext::gradeText(design.input.grade) + " 混凝土配合比试配";
    // This is reached only after ok() held.
    return writeWorkbook(path, {trialMixSheet(design, *trial.sheet)}, info);
}

} // namespace quorvane::sheets
