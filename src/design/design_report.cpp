/*
 * Turns a computed design and its later steps into the Chinese text lines of the calculation
 * report, one string per line. reportLines writes the requirements, materials and method from the
 * input, numbers each step through stepLine, and lists the masses and the ratio. It then adds any
 * special-concrete sections, the checks and a conclusion. stepLine, checkLine and massesLine are
 * the shared formats that the trial sheet, density correction, adjustment and batching lines also
 * use. laterStepLines puts the trial sheet, the adjustment and the batching in that order, writing
 * a refused part as a heading followed by its errors.
 */
#include "design_report.h"

#include "design_parts.h"
#include "special_concrete.h"
#include "number_text.h"
#include "specimen_size.h"

namespace quorvane::design {

namespace {

// This local num writes a value in general form without fixed decimals. Lines that need fixed
// decimals call fixedText instead.
std::string num(double value) { return numtext::general(value); }

// Any percentage of zero or less reads as not used.
std::string percentOrNone(double percent, std::string_view what)
{
    return percent > 0 ? std::string(what) + "，掺量 " + num(percent) + " %" : "未掺";
}

// "抗渗等级 P8；泵送，泵送高度 60 m，输送管径 125 mm".
std::string specialSummary(const SpecialInput& s)
{
    // Parts follow the order impermeability, frost, pumping, mass concrete, each only when that
    // requirement is present. The heat of hydration is written only when it was given.
    std::vector<std::string> parts;
    if (s.impermeability)
        parts.push_back("抗渗等级 " + impermeabilityName(*s.impermeability));
    if (s.frost)
        parts.push_back("抗冻等级 " + frostGradeName(s.frost->grade) + "，" + (s.frost->airEntrained ? "掺引气剂" : "不掺引气剂")
                        + "，" + std::string(displayName(s.frost->environment)));
    if (s.pumped)
        parts.push_back("泵送，泵送高度 " + num(s.pumped->heightM) + " m，输送管径 " + num(s.pumped->pipeMm) + " mm");
    if (s.mass)
        parts.push_back("大体积混凝土，设计龄期 " + std::to_string(s.mass->designAgeDays) + " d"
                        + (s.mass->heatOfHydration ? "，胶凝材料水化热 " + num(*s.mass->heatOfHydration) + " kJ/kg"
                                                   : std::string()));
    // The full-width semicolon goes only between parts, so a single part has no separator and no
    // parts gives an empty text.
    std::string text;
    for (const std::string& p : parts)
        text += (text.empty() ? "" : "；") + p;
    return text;
}

// What each rule of chapter 7 did to the design, with its clause.
void specialLines(const DesignResult& r, std::vector<std::string>& out)
{
    // Each chapter 7 limit gets one line saying whether it changed the design or was only met,
    // judged from the steps and values the result recorded.
    const DesignInput& in = r.input;
    const auto fixed = [](double v, int d) { return fixedText(v, d); };
    const Step* wbStep = r.step("wb");
    for (const Limit& cap : specialMaxWb(in.special, in.grade)) {
        std::string line = "  " + cap.reason + "：最大水胶比 " + fixed(cap.value, 2) + "（" + cap.clause + "）";
        // A cap is credited with limiting W/B only when the wb step cites its clause, the final wb
        // equals the cap and the calculated value was above it. For example, calculated 0.55 with
        // a cap of 0.50 gives '由 0.55 限为 0.50'. Every other cap is reported as not exceeded.
        if (wbStep && wbStep->clause == cap.clause && r.wb == cap.value && r.wbCalculated > cap.value)
            line += "，水胶比由 " + fixed(r.wbCalculated, 2) + " 限为 " + fixed(cap.value, 2);
        else
            line += "，控制水胶比 " + fixed(r.wb, 2) + " 未超出";
        out.push_back(line);
    }
    // When frostMaxWb gives no value for the frost input, a line marked as not satisfied is added.
    if (in.special.frost && !frostMaxWb(*in.special.frost))
        out.push_back("  抗冻等级 " + frostGradeName(in.special.frost->grade) + " 及以上应掺引气剂（JGJ 55-2011 表 7.2.2-1），"
                      "未掺引气剂，检查不满足");
    const Step* raise = r.step("binder");
    for (const Limit& minimum : specialMinBinder(in.special)) {
        std::string line = "  " + minimum.reason + "：最小胶凝材料用量 " + fixed(minimum.value, 0) + " kg/m³（"
                           + minimum.clause + "）";
        // A raised binder is credited to this minimum only when the binder step cites its clause
        // and the final binder equals the minimum, e.g. 280 kg calculated raised to 320 kg,
        // followed by the effective W/B. Otherwise the binder is just compared with the minimum.
        if (raise && raise->clause == minimum.clause && r.binder == minimum.value)
            line += "，胶凝材料用量由 " + fixed(r.binderCalculated, 0) + " kg 提高到 " + fixed(r.binder, 0)
                    + " kg，实际水胶比 " + fixed(r.wbEffective, 2);
        else
            line += "，胶凝材料用量 " + fixed(r.binder, 0) + " kg " + (r.binder >= minimum.value ? "满足" : "不满足");
        out.push_back(line);
    }
    const Step* moved = r.step("sand_ratio_special");
    for (const SandRatioRange& range : sandRatioRanges(in.special, in.grade)) {
        std::string line = "  " + range.reason + "：砂率 " + fixed(range.min, 0) + "～" + fixed(range.max, 0) + " %（"
                           + range.clause + "）";
        const bool inside = r.sandRatio >= range.min && r.sandRatio <= range.max;
        // A sand_ratio_special step means the ratio was moved into the intersection of the ranges,
        // so every range line reports that value. Without that step, each line says whether the
        // ratio lies inside and notes a typed ratio that lies outside.
        if (moved)
            line += "，砂率按各范围的交集调整为 " + fixed(r.sandRatio, 0) + " %";
        else
            line += "，砂率 " + fixed(r.sandRatio, 0) + " %" + (inside ? " 在范围内" : (in.overrides.sandRatio ? "（输入值）超出范围" : " 超出范围"));
        out.push_back(line);
    }
    // High-strength grades get this line even without special inputs. The formula W/B is shown for
    // reference only when it is positive.
    if (isHighStrength(in.grade))
        out.push_back("  高强混凝土：水胶比 " + fixed(r.wbCalculated, 2) + "、胶凝材料用量 " + fixed(r.binder, 0) + " kg、砂率 "
                      + fixed(r.sandRatio, 0) + " % 按表 7.3.2 取用（JGJ 55-2011 第 7.3.2 条）"
                      + (r.wbFormula > 0 ? "，公式 5.1.1 算得的 " + fixed(r.wbFormula, 2) + " 仅供参考" : std::string()));
    // Only these checks are repeated here, in this order, and each one only if the result holds
    // it.
    for (const char* id : {"frost_air", "imperm_air", "pump_size_ratio", "pump_admixture", "mass_water_max",
                           "mass_temperature_rise"})
        if (const Check* c = r.check(id))
            out.push_back("  " + checkLine(*c));
}

// Writes sections one to three: the requirements, the raw materials, and the calculation method
// followed by any values typed over the computed ones.
void inputLines(const DesignInput& in, std::vector<std::string>& out)
{
    out.push_back("一、设计要求");
    out.push_back("  设计强度等级：C" + num(in.grade));
    out.push_back("  坍落度：" + num(in.slump) + " mm");
    out.push_back("  结构类型：" + std::string(displayName(in.structure)));
    // The cold-region air-entrained note is added only when a class is chosen.
    std::string exposure = in.exposure == Exposure::None ? "未选" : std::string(displayName(in.exposure)) + "类";
    if (in.exposure != Exposure::None && in.coldAirEntrained)
        exposure += "，严寒和寒冷地区使用引气剂";
    out.push_back("  环境类别：" + exposure);
    out.push_back("  标准差：" + (in.sigma ? "按统计资料 " + num(*in.sigma) + " MPa" : std::string("无统计资料，查表")));
    // The source is written only when a standard deviation was given and its source text is not
    // empty.
    if (in.sigma && !in.sigmaSource.empty())
        out.push_back("  标准差的来源：" + in.sigmaSource);
    if (in.special.any())
        out.push_back("  特殊要求：" + specialSummary(in.special));

    out.push_back("二、原材料");
    out.push_back("  水泥：" + std::string(displayName(in.cement.type)) + " " + num(in.cement.grade)
                  + (in.cement.fce ? "，实测 28d 胶砂抗压强度 " + num(*in.cement.fce) + " MPa"
                                   : std::string("，强度按富余系数取")));
    out.push_back("  粉煤灰：" + percentOrNone(in.flyAsh.percent, displayName(in.flyAsh.cls)));
    out.push_back("  矿渣粉：" + percentOrNone(in.slag.percent, displayName(in.slag.grade)));
    if (in.silicaFume.percent > 0)
        out.push_back("  硅灰：掺量 " + num(in.silicaFume.percent) + " %");
    out.push_back("  粗骨料：" + std::string(displayName(in.stone.type)) + "，最大公称粒径 " + num(in.stone.maxSize)
                  + " mm");
    out.push_back("  细骨料：" + std::string(displayName(in.sand)));
    // The admixture line appears when either the water reduction or the dosage is positive. When
    // both are zero it reads as not used.
    if (in.admixture.waterReduction > 0 || in.admixture.dosage > 0)
        out.push_back("  外加剂：减水率 " + num(in.admixture.waterReduction) + " %，掺量 " + num(in.admixture.dosage)
                      + " %");
    else
        out.push_back("  外加剂：未掺");

    out.push_back("三、计算方法");
    // The mass method lists only the assumed density. The volume method lists every density,
    // including silica fume's only when it is used, plus the air content.
    if (in.method == Method::Mass) {
        out.push_back("  质量法，假定每立方米混凝土质量 " + num(in.assumedDensity) + " kg");
    } else {
        const Densities& d = in.densities;
        out.push_back("  体积法，密度（kg/m³）：水泥 " + num(d.cement) + "，粉煤灰 " + num(d.flyAsh) + "，矿渣粉 "
                      + num(d.slag) + (in.silicaFume.percent > 0 ? "，硅灰 " + num(d.silicaFume) : std::string())
                      + "，砂 " + num(d.sand) + "，石 " + num(d.stone) + "，水 " + num(d.water)
                      + "；含气量 " + num(in.air) + " %");
    }
    const Overrides& o = in.overrides;
    std::string typed;
    // add appends a typed value with its label and unit, separated by a full-width comma. Untyped
    // values are skipped, and with none typed no line is written.
    const auto add = [&](const std::optional<double>& v, std::string_view label, std::string_view unit) {
        if (v)
            typed += (typed.empty() ? "" : "，") + std::string(label) + " " + num(*v) + std::string(unit);
    };
    add(o.fb, "fb", " MPa");
    add(o.wb, "W/B", "");
    add(o.water, "用水量", " kg");
    add(o.sandRatio, "砂率", " %");
    add(o.binder, "胶凝材料用量", " kg");
    add(o.gammaF, "γf", "");
    add(o.gammaS, "γs", "");
    if (!typed.empty())
        out.push_back("  输入值：" + typed);
}

} // namespace

// When the formula already starts with its symbol and ' = ', the value is appended as its last
// equality, e.g. 'mc0 = 290 − 58 − 29 = 203 kg'. Otherwise the symbol and value follow after a
// comma. The clause closes the line in full-width brackets.
std::string stepLine(const Step& s)
{
    std::string line = s.name + "：";
    if (s.formula.rfind(s.symbol + " = ", 0) == 0)
        line += s.formula + " = " + s.valueText;
    else
        line += s.formula + "，" + s.symbol + " = " + s.valueText;
    return line + "（" + s.clause + "）";
}

std::string checkLine(const Check& c)
{
    // The state name comes first in square brackets, then the text, the limit, the design value
    // and the clause. The limit and value arrive already as text.
    return "【" + std::string(stateDisplayName(c.state)) + "】" + c.text + "：限值 " + c.limit + "，设计值 " + c.value
           + "（" + c.clause + "）";
}

std::vector<std::string> reportLines(const DesignResult& r)
{
    std::vector<std::string> out;
    const DesignInput& in = r.input;
    // For mass concrete, the title names the design age.
    out.push_back(in.special.mass ? "混凝土配合比设计计算书（JGJ 55-2011，设计龄期 "
                                        + std::to_string(in.special.mass->designAgeDays) + " d）"
                                  : std::string("混凝土配合比设计计算书（JGJ 55-2011）"));
    inputLines(in, out);

    out.push_back("四、计算过程");
    // Steps are numbered from 1 in the order the result holds them.
    for (std::size_t i = 0; i < r.steps.size(); ++i)
        out.push_back("  " + std::to_string(i + 1) + ". " + stepLine(r.steps[i]));

    out.push_back("五、计算结果（每立方米混凝土）");
    const Masses& m = r.masses;
    out.push_back("  水泥 mc0 = " + num(m.cement) + " kg");
    out.push_back("  粉煤灰 mf0 = " + num(m.flyAsh) + " kg");
    out.push_back("  矿渣粉 mk0 = " + num(m.slag) + " kg");
    // Silica fume gets a line only when used. The other materials always get one, zero included.
    if (m.silicaFume > 0)
        out.push_back("  硅灰 msf0 = " + num(m.silicaFume) + " kg");
    out.push_back("  砂 ms0 = " + num(m.sand) + " kg");
    out.push_back("  石 mg0 = " + num(m.stone) + " kg");
    out.push_back("  水 mw0 = " + num(m.water) + " kg");
    out.push_back("  外加剂 ma0 = " + num(m.admixture) + " kg");
    // The ratio is the valueText of the result's 'ratio' step, and the label names silica fume
    // only when there is some. Without that step, the ratio is left blank.
    const Step* ratio = r.step("ratio");
    out.push_back(std::string(m.silicaFume > 0 ? "  配合比 水泥 : 粉煤灰 : 矿渣粉 : 硅灰 : 砂 : 石 : 水 = "
                                                : "  配合比 水泥 : 粉煤灰 : 矿渣粉 : 砂 : 石 : 水 = ")
                  + (ratio ? ratio->valueText : std::string()));
    out.push_back("  计算表观密度 ρc,c = " + num(r.density) + " kg/m³");

    // The special concretes' sections come before the checks, numbered on.
    static constexpr const char* kNumbers[] = {"六", "七", "八"};
    // section indexes kNumbers. The special sections take 六 and, when there are material notes, 七.
    // The checks take the next name, so at most three names are used.
    std::size_t section = 0;
    // High-strength grades open the special section even with no special requirements.
    if (in.special.any() || isHighStrength(in.grade)) {
        out.push_back(std::string(kNumbers[section++]) + "、特殊要求");
        specialLines(r, out);
        const std::vector<MaterialNote> notes = materialNotes(in.special, in.grade);
        if (!notes.empty()) {
            out.push_back(std::string(kNumbers[section++]) + "、原材料要求");
            for (const MaterialNote& note : notes)
                out.push_back("  " + note.text + "（" + note.clause + "）");
        }
    }
    out.push_back(std::string(kNumbers[section]) + "、检查");
    // Failed checks are counted to choose the conclusion. With none failed, it says all are met
    // and the mix is still to be settled by trials; otherwise it gives the count.
    int failed = 0;
    for (const Check& c : r.checks) {
        out.push_back("  " + checkLine(c));
        failed += c.state == CheckState::Fail ? 1 : 0;
    }
    out.push_back(failed == 0 ? "  结论：各项检查均满足，配合比应经试配调整后确定。"
                              : "  结论：有 " + std::to_string(failed) + " 项检查不满足，请调整设计。");
    return out;
}

std::string reportText(const DesignResult& result)
{
    // Every line, the last included, ends with a newline.
    std::string text;
    for (const std::string& line : reportLines(result))
        text += line + "\n";
    return text;
}

std::string errorsText(const std::vector<FieldError>& errors)
{
    // Only the messages are written, one per line, without their field names.
    std::string text;
    for (const FieldError& e : errors)
        text += e.message + "\n";
    return text;
}

std::string massesLine(const Masses& m, int decimals)
{
    // Every mass uses the given decimals except the admixture, which keeps two places when
    // decimals is 0 because it is rounded to 0.01 kg. For example, 203 kg of cement is written
    // alongside 3.48 kg of admixture.
    const auto n = [decimals](double v) { return fixedText(v, decimals); };
    return "水泥 " + n(m.cement) + " kg，粉煤灰 " + n(m.flyAsh) + " kg，矿渣粉 " + n(m.slag) + " kg，"
           + (m.silicaFume > 0 ? "硅灰 " + n(m.silicaFume) + " kg，" : std::string()) + "砂 " + n(m.sand)
           + " kg，石 " + n(m.stone) + " kg，水 " + n(m.water) + " kg，外加剂 "
           + fixedText(m.admixture, decimals == 0 ? 2 : decimals) + " kg";
}

std::vector<std::string> trialSheetLines(const TrialSheet& sheet)
{
    std::vector<std::string> out;
    out.push_back("混凝土试配单（JGJ 55-2011 第 6.1 节）");
    out.push_back("  每盘拌合量 " + num(sheet.batchLitres) + " L；水胶比增减 " + fixedText(sheet.wbStep, 2) + "；砂率增减 "
                  + num(sheet.sandRatioStep) + " %");
    // One block per trial mix, numbered from 1, with the calculated mix marked as the base. Each
    // block gives the masses per m³ and per batch to two places, plus blanks for measured slump,
    // density and strength at the sheet's curing age.
    for (std::size_t i = 0; i < sheet.mixes.size(); ++i) {
        const TrialMix& m = sheet.mixes[i];
        out.push_back("  试配 " + std::to_string(i + 1) + (m.calculated ? "（基准配合比）" : "") + "：W/B = "
                      + fixedText(m.wb, 2) + "，砂率 " + num(m.sandRatio) + " %，胶凝材料 " + num(m.binder) + " kg/m³");
        out.push_back("    每立方米：" + massesLine(m.perM3));
        out.push_back("    每盘 " + num(sheet.batchLitres) + " L：" + massesLine(m.perBatch, 2));
        out.push_back("    实测：坍落度 ______ mm，表观密度 ______ kg/m³，" + std::to_string(sheet.curingDays)
                      + "d 抗压强度 ______ MPa");
    }
    for (const Check& c : sheet.checks)
        out.push_back("  " + checkLine(c));
    for (const std::string& note : sheet.notes)
        out.push_back("  注：" + note);
    return out;
}

std::vector<std::string> correctionLines(const DensityCorrection& c)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < c.steps.size(); ++i)
        out.push_back("  " + std::to_string(i + 1) + ". " + stepLine(c.steps[i]));
    for (const Check& check : c.checks)
        out.push_back("  " + checkLine(check));
    // The '校正后' prefix is written only when the density correction was applied.
    out.push_back("  " + std::string(c.corrected ? "校正后" : "") + "配合比（每立方米）：" + massesLine(c.lab));
    // With silica fume, the seven-term ratio is used, its silica fume term taken from the
    // laboratory masses.
    if (c.lab.silicaFume > 0)
        out.push_back("  配合比 水泥 : 粉煤灰 : 矿渣粉 : 硅灰 : 砂 : 石 : 水 = "
                      + mixRatioText(c.ratio, silicaFumeRatio(c.lab)));
    else
        out.push_back("  配合比 水泥 : 粉煤灰 : 矿渣粉 : 砂 : 石 : 水 = " + mixRatioText(c.ratio));
    return out;
}

std::vector<std::string> adjustmentLines(const Adjustment& a)
{
    std::vector<std::string> out;
    out.push_back("配合比的调整与确定（JGJ 55-2011 第 6.2 节）");
    out.push_back("  试配结果：");
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        const TrialPoint& p = a.points[i];
        std::string line = "    试配 " + std::to_string(i + 1) + "：W/B = " + fixedText(p.wb, 2) + "，B/W = "
                           + fixedText(p.bw, 3);
        if (p.slump)
            line += "，坍落度 " + num(*p.slump) + " mm";
        if (p.density)
            line += "，表观密度 " + num(*p.density) + " kg/m³";
        // Cube strengths are shown converted only when the size factor is not 1.
        const bool converted = a.sizeFactor != 1;
        // With conversion, the three measured strengths are listed, then each multiplied by the
        // size factor through convertedStrength. Without conversion, the group's three sorted
        // strengths are listed.
        if (p.cubes && converted && p.measuredCubes)
            line += "，试件强度 " + num((*p.measuredCubes)[0]) + "、" + num((*p.measuredCubes)[1]) + "、"
                    + num((*p.measuredCubes)[2]) + " MPa，乘以 " + fixedText(a.sizeFactor, 2) + " 换算为 "
                    + num(statistics::convertedStrength((*p.measuredCubes)[0], a.sizeFactor)) + "、"
                    + num(statistics::convertedStrength((*p.measuredCubes)[1], a.sizeFactor)) + "、"
                    + num(statistics::convertedStrength((*p.measuredCubes)[2], a.sizeFactor)) + " MPa（"
                    + p.cubes->explanation + "）";
        else if (p.cubes)
            line += "，试件强度 " + num(p.cubes->sorted[0]) + "、" + num(p.cubes->sorted[1]) + "、"
                    + num(p.cubes->sorted[2]) + " MPa（" + p.cubes->explanation + "）";
        // The group strength and its factor are shown only when the strengths were converted.
        if (p.measuredStrength && converted)
            line += "，组强度 " + num(*p.measuredStrength) + " MPa × " + fixedText(a.sizeFactor, 2);
        if (p.strength)
            line += "，fcu = " + fixedText(*p.strength, 1) + " MPa";
        out.push_back(line);
    }
    // The calculation steps are numbered from 1 under their own heading. They are followed by the
    // density checks, the adjusted and laboratory mixes with the laboratory ratio, then further
    // checks and notes.
    out.push_back("  计算：");
    for (std::size_t i = 0; i < a.steps.size(); ++i)
        out.push_back("    " + std::to_string(i + 1) + ". " + stepLine(a.steps[i]));
    for (const Check& check : a.density.checks)
        out.push_back("  " + checkLine(check));
    out.push_back("  调整后配合比（每立方米）：" + massesLine(a.adjusted));
    out.push_back("  实验室配合比（每立方米）：" + massesLine(a.density.lab));
    if (a.density.lab.silicaFume > 0)
        out.push_back("  实验室配合比 水泥 : 粉煤灰 : 矿渣粉 : 硅灰 : 砂 : 石 : 水 = "
                      + mixRatioText(a.density.ratio, silicaFumeRatio(a.density.lab)));
    else
        out.push_back("  实验室配合比 水泥 : 粉煤灰 : 矿渣粉 : 砂 : 石 : 水 = " + mixRatioText(a.density.ratio));
    for (const Check& check : a.checks)
        out.push_back("  " + checkLine(check));
    for (const std::string& note : a.notes)
        out.push_back("  注：" + note);
    return out;
}

// Writes the mix per m³, the moisture values, the steps, errors and checks. It stops there when no
// site mix was produced.
std::vector<std::string> batchingLines(const SiteOutcome& site, bool fromLaboratory)
{
    std::vector<std::string> out;
    out.push_back("施工配合比与配料单");
    out.push_back(std::string("  ") + (fromLaboratory ? "实验室配合比" : "配合比") + "（每立方米）：" + massesLine(site.lab));
    out.push_back("  砂含水率 " + num(site.input.sandMoisture) + " %，石含水率 " + num(site.input.stoneMoisture) + " %"
                  + (site.input.admixtureSolids ? "，外加剂含固量 " + num(*site.input.admixtureSolids) + " %"
                                                : std::string()));
    for (std::size_t i = 0; i < site.steps.size(); ++i)
        out.push_back("  " + std::to_string(i + 1) + ". " + stepLine(site.steps[i]));
    for (const FieldError& e : site.errors)
        out.push_back("  " + e.message);
    for (const Check& c : site.checks)
        out.push_back("  " + checkLine(c));
    if (!site.mix)
        return out;
    out.push_back("  施工配合比（每立方米）：" + massesLine(site.mix->perM3));
    // The batch quantities are written to one decimal place.
    out.push_back("  每盘 " + num(site.mix->batchM3) + " m³：" + massesLine(site.mix->perBatch, 1));
    // With whole cement bags, the line gives the rounding, the bag count and its cement mass (bags
    // × kCementBagKg). It also gives the factor applied to the other materials, to four places,
    // and the resulting batch volume.
    if (site.mix->bags) {
        const BagBatch& b = *site.mix->bags;
        out.push_back("  按整袋水泥（" + std::string(displayName(b.rounding)) + "）：每盘 " + std::to_string(b.bags)
                      + " 袋（" + num(b.bags * kCementBagKg) + " kg），其余材料乘以 " + fixedText(b.factor, 4)
                      + "，每盘方量 " + num(b.batchM3) + " m³：" + massesLine(b.perBatch, 1));
    }
    return out;
}

std::vector<std::string> laterStepLines(const LaterSteps& later)
{
    std::vector<std::string> out;
    // A refused part is written as its heading followed by each error message, indented.
    const auto refused = [&out](std::string title, const std::vector<FieldError>& errors) {
        out.push_back(std::move(title));
        for (const FieldError& e : errors)
            out.push_back("  " + e.message);
    };
    // The parts go in the order trial sheet, adjustment, batching, each only when present.
    if (later.trial) {
        if (later.trial->ok()) {
            for (std::string& line : trialSheetLines(*later.trial->sheet))
                out.push_back(std::move(line));
        } else {
            refused("混凝土试配单：不能生成", later.trial->errors);
        }
    }
    if (later.adjustment) {
        if (later.adjustment->ok()) {
            for (std::string& line : adjustmentLines(*later.adjustment->adjustment))
                out.push_back(std::move(line));
        } else {
            refused("配合比的调整：不能进行", later.adjustment->errors);
        }
    }
    if (later.site)
        for (std::string& line : batchingLines(*later.site, later.siteFromLaboratory))
            out.push_back(std::move(line));
    return out;
}

} // namespace quorvane::design
