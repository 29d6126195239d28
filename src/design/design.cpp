#include "design.h"

#include "design_parts.h"

#include "calc_error.h"
#include "jgj55_tables.h"
#include "number_text.h"
#include "standard_tables.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <span>

namespace quorvane::design {

namespace classic = quorvane::mix::tables;

namespace {

// A design that cannot be made from valid input (no aggregate room left, ...).
struct Refusal {
    FieldError error;
};

double round(double value, int decimals)
{
    return numtext::roundHalfEven(value, decimals);
}

std::string num(double value, int decimals = 0) { return fixedText(value, decimals); }

std::string fixedDigits(double value, int decimals)
{
    if (value == 0)
        value = 0;   // no "-0"
    std::string text = numtext::general(value);
    if (decimals <= 0 || text.find('E') != std::string::npos)
        return text;
    std::size_t point = text.find('.');
    if (point == std::string::npos) {
        text += '.';
        point = text.size() - 1;
    }
    const std::size_t have = text.size() - point - 1;
    if (have < static_cast<std::size_t>(decimals))
        text.append(static_cast<std::size_t>(decimals) - have, '0');
    return text;
}

std::string gradeText(double grade) { return "C" + num(grade); }

std::string clause(std::string_view text) { return "JGJ 55-2011 " + std::string(text); }

double divide(double dividend, double divisor, std::string_view field, std::string_view message)
{
    if (!(divisor > 0) || !std::isfinite(dividend) || !std::isfinite(divisor))
        throw Refusal{{std::string(field), std::string(message)}};
    return dividend / divisor;
}

// Where x falls on an ascending axis: between entries lo and hi at fraction t,
// clamped to the first and the last entry.
struct AxisPoint {
    std::size_t lo = 0, hi = 0;
    double t = 0;
    bool belowFirst = false, aboveLast = false;
};

AxisPoint locate(double x, std::span<const double> axis)
{
    AxisPoint p;
    if (x <= axis.front()) {
        p.belowFirst = x < axis.front();
        return p;
    }
    if (x >= axis.back()) {
        p.lo = p.hi = axis.size() - 1;
        p.aboveLast = x > axis.back();
        return p;
    }
    for (std::size_t i = 0; i + 1 < axis.size(); ++i) {
        if (x == axis[i]) {
            p.lo = p.hi = i;
            return p;
        }
        if (x < axis[i + 1]) {
            p.lo = i;
            p.hi = i + 1;
            p.t = (x - axis[i]) / (axis[i + 1] - axis[i]);
            return p;
        }
    }
    return p;
}

template <typename Value>
double at(const AxisPoint& p, Value value)
{
    const double a = value(p.lo);
    return p.lo == p.hi ? a : a + (value(p.hi) - a) * p.t;
}

// "20 mm 与 31.5 mm 之间内插" and the like, for one axis.
std::string axisText(const AxisPoint& p, std::span<const double> axis, double x, std::string_view unit,
                     std::string_view what, int decimals = 0)
{
    const auto num = [decimals](double v) { return design::num(v, decimals); };
    const std::string u(unit);
    if (p.belowFirst)
        return std::string(what) + " " + num(x) + u + " 小于表中 " + num(axis.front()) + u + "，按 "
               + num(axis.front()) + u + " 取";
    if (p.aboveLast)
        return std::string(what) + " " + num(x) + u + " 大于表中 " + num(axis.back()) + u + "，按 "
               + num(axis.back()) + u + " 取";
    if (p.lo == p.hi)
        return std::string(what) + " " + num(x) + u;
    return std::string(what) + " " + num(x) + u + "（" + num(axis[p.lo]) + u + " 与 " + num(axis[p.hi]) + u
           + " 之间内插）";
}

class Designer {
public:
    explicit Designer(const DesignInput& in) : in_(in) { r_.input = in; }

    DesignResult run()
    {
        sigmaAndTarget();
        cementStrength();
        influence();
        binderStrength();
        waterBinderRatio();
        durability();
        water();
        binder();
        minerals();
        sandRatio();
        aggregates();
        totals();
        checks();
        return std::move(r_);
    }

private:
    const DesignInput& in_;
    DesignResult r_;
    double maxWb_ = 0;                      // class maximum; 0 without a class
    const tables::ExposureLimits* exposure_ = nullptr;
    std::string minimumBinderRow_;          // "≤ 0.45", "0.50", ... the row of Table 3.0.4 read

    int structure() const { return static_cast<int>(in_.structure); }
    int stone() const { return static_cast<int>(in_.stone.type); }
    bool highStrength() const { return in_.grade >= classic::kHighStrengthFrom; }

    void step(std::string id, std::string name, std::string symbol, std::string formula, double value,
              std::string valueText, std::string clauseText)
    {
        r_.steps.push_back({std::move(id), std::move(name), std::move(symbol), std::move(formula), value,
                            std::move(valueText), std::move(clauseText)});
    }

    void check(std::string id, std::string clauseText, std::string text, std::string limit, std::string value,
               CheckState state)
    {
        r_.checks.push_back({std::move(id), std::move(clauseText), std::move(text), std::move(limit),
                             std::move(value), state});
    }

    // ---- Rules 1 and 2: sigma and the target strength ----
    void sigmaAndTarget()
    {
        const std::string grade = num(in_.grade);
        if (highStrength()) {
            const double factor = numtext::readStrict(classic::kHighStrengthFactor);
            r_.fcu0 = round(factor * in_.grade, 1);
            step("fcu0", in_.sigma ? "配制强度（C60 及以上不用标准差）" : "配制强度", "fcu,0",
                 "fcu,0 = " + std::string(classic::kHighStrengthFactor) + "fcu,k = "
                     + std::string(classic::kHighStrengthFactor) + " × " + grade,
                 r_.fcu0, num(r_.fcu0, 1) + " MPa", clause("第 4.0.1 条"));
            return;
        }
        if (in_.sigma) {
            const double floor = tables::sigmaRecordFloor(in_.grade);
            r_.sigma = tables::sigmaFromRecords(in_.grade, *in_.sigma);
            std::string formula = "统计值 " + num(*in_.sigma) + " MPa";
            if (*in_.sigma < floor)
                formula += "，小于 " + num(floor, 1) + " MPa，取 " + num(floor, 1) + " MPa";
            step("sigma", "标准差", "σ", formula, r_.sigma, num(r_.sigma, 1) + " MPa", clause("第 4.0.2 条"));
        } else {
            // The rows of the table: up to C20, above C20 up to C45, above C45
            // (up to C55; the last row also serves C56 to C59).
            std::size_t row = 0;
            while (row + 1 < classic::kSigmaByStrength.size() && in_.grade > classic::kSigmaByStrength[row].to)
                ++row;
            r_.sigma = numtext::readStrict(classic::kSigmaByStrength[row].sigma);
            const auto& rows = classic::kSigmaByStrength;
            std::string range = row == 0 ? "≤ " + gradeText(rows[0].to)
                                         : gradeText(rows[row - 1].to) + " 以上至 " + gradeText(rows[row].to);
            if (in_.grade > rows[row].to)
                range = gradeText(rows[row].to) + " 以上、C60 以下，按 " + range + " 一行";
            step("sigma", "标准差", "σ", "无统计资料，" + gradeText(in_.grade) + " 查表 4.0.2（" + range + "）",
                 r_.sigma, num(r_.sigma, 1) + " MPa", clause("第 4.0.2 条"));
        }
        r_.fcu0 = round(in_.grade + tables::kSigmaCoefficient * r_.sigma, 1);
        step("fcu0", "配制强度", "fcu,0",
             "fcu,0 = fcu,k + 1.645σ = " + grade + " + 1.645 × " + num(r_.sigma, 1), r_.fcu0,
             num(r_.fcu0, 1) + " MPa", clause("第 4.0.1 条"));
    }

    // ---- Rule 3: cement strength, influence coefficients, binder strength ----
    void cementStrength()
    {
        if (in_.cement.fce) {
            r_.fce = round(*in_.cement.fce, 1);
            step("fce", "水泥28d胶砂抗压强度", "fce", "实测值 " + num(*in_.cement.fce), r_.fce,
                 num(r_.fce, 1) + " MPa", clause("第 5.1.4 条"));
            return;
        }
        const classic::SurplusCoefficient* row = nullptr;
        for (const auto& c : classic::kSurplusCoefficients)
            if (numtext::readStrict(c.grade) == in_.cement.grade)
                row = &c;
        if (!row)
            throw Refusal{{"cement.grade", "水泥强度等级应为 32.5、42.5 或 52.5。"}};
        r_.fce = round(row->gammaC * in_.cement.grade, 1);
        step("fce", "水泥28d胶砂抗压强度", "fce",
             "fce = γc·fce,g = " + std::string(row->shown) + " × " + num(in_.cement.grade, 1), r_.fce,
             num(r_.fce, 1) + " MPa", clause("第 5.1.4 条"));
    }

    // One influence coefficient: the typed one, 1 without the admixture, or
    // the table's column read linearly between the dosage rows.
    double coefficient(std::string id, std::string name, std::string symbol, double percent, double tableMax,
                       std::string_view material, int end, double addend, const std::optional<double>& typed,
                       bool isFlyAsh)
    {
        if (typed) {
            step(id, name, symbol, "用户输入", *typed, num(*typed, 2), clause("第 5.1.3 条"));
            return *typed;
        }
        if (percent == 0) {
            step(id, name, symbol, "未掺" + std::string(isFlyAsh ? "粉煤灰" : "矿渣粉"), 1, "1.00",
                 clause("第 5.1.3 条"));
            return 1;
        }
        std::array<double, classic::kInfluenceCoefficients.size()> dosages{};
        std::size_t rows = 0;
        for (const auto& row : classic::kInfluenceCoefficients)
            if (row.dosagePercent <= tableMax)
                dosages[rows++] = row.dosagePercent;
        const std::span<const double> axis(dosages.data(), rows);
        const AxisPoint p = locate(percent, axis);
        const auto value = [&](std::size_t i) {
            const auto& row = classic::kInfluenceCoefficients[i];
            const double v = isFlyAsh ? row.gammaF[end] : row.gammaS[end];
            return row.dosagePercent > 0 ? v + addend : v;
        };
        const double g = round(at(p, value), 2);
        std::string formula = "表 5.1.3，" + std::string(material) + "，";
        if (p.aboveLast)
            formula += "掺量 " + num(percent) + " % 超出表列 " + num(tableMax) + " %，暂按 " + num(tableMax)
                       + " % 取，应经试验确定";
        else if (p.lo == p.hi)
            formula += "掺量 " + num(percent) + " %";
        else
            formula += "掺量 " + num(percent) + " % 在 " + num(axis[p.lo]) + " %（" + num(value(p.lo), 2) + "）与 "
                       + num(axis[p.hi]) + " %（" + num(value(p.hi), 2) + "）之间内插";
        step(id, name, symbol, formula, g, num(g, 2), clause("第 5.1.3 条"));
        return g;
    }

    void influence()
    {
        const auto upper = static_cast<int>(classic::RangeEnd::Upper);
        const auto lower = static_cast<int>(classic::RangeEnd::Lower);
        r_.gammaF = coefficient("gamma_f", "粉煤灰影响系数", "γf", in_.flyAsh.percent, tables::kFlyAshInfluenceMax,
                                std::string(displayName(in_.flyAsh.cls)) + "取上限值", upper, 0,
                                in_.overrides.gammaF, true);
        std::string slag = std::string(displayName(in_.slag.grade));
        int end = upper;
        double addend = 0;
        switch (in_.slag.grade) {
        case SlagGrade::S75: end = lower; slag += "取下限值"; break;
        case SlagGrade::S95: slag += "取上限值"; break;
        case SlagGrade::S105:
            addend = classic::kS105SlagAddend;
            slag += "取上限值加 " + num(addend, 2);
            break;
        }
        r_.gammaS = coefficient("gamma_s", "矿渣粉影响系数", "γs", in_.slag.percent, tables::kSlagInfluenceMax, slag,
                                end, addend, in_.overrides.gammaS, false);
    }

    void binderStrength()
    {
        if (in_.overrides.fb) {
            r_.fb = *in_.overrides.fb;
            step("fb", "胶凝材料28d胶砂抗压强度", "fb", "用户输入", r_.fb, num(r_.fb) + " MPa", clause("第 5.1.3 条"));
            return;
        }
        r_.fb = round(r_.gammaF * r_.gammaS * r_.fce, 1);
        step("fb", "胶凝材料28d胶砂抗压强度", "fb",
             "fb = γf·γs·fce = " + num(r_.gammaF, 2) + " × " + num(r_.gammaS, 2) + " × " + num(r_.fce, 1), r_.fb,
             num(r_.fb, 1) + " MPa", clause("第 5.1.3 条"));
    }

    // ---- Rule 4 ----
    void waterBinderRatio()
    {
        const auto& alpha = classic::kAlphaByStone[static_cast<std::size_t>(stone())];
        const std::string aa = num(alpha.alphaA, 2), ab = num(alpha.alphaB, 2);
        step("alpha", "回归系数", "αa, αb", "表 5.1.2，" + std::string(displayName(in_.stone.type)), alpha.alphaA,
             aa + ", " + ab, clause("第 5.1.2 条"));
        if (in_.overrides.wb) {
            r_.wbCalculated = *in_.overrides.wb;
            step("wb_calculated", "水胶比", "W/B", "用户输入", r_.wbCalculated, num(r_.wbCalculated, 2),
                 clause("第 5.1.1 条"));
            return;
        }
        const std::string fb = num(r_.fb, 1);
        r_.wbCalculated = round(divide(alpha.alphaA * r_.fb, r_.fcu0 + alpha.alphaA * alpha.alphaB * r_.fb, "grade",
                                       "配制强度与胶凝材料强度不能算出水胶比。"),
                                2);
        step("wb_calculated", "水胶比", "W/B",
             "W/B = αa·fb / (fcu,0 + αa·αb·fb) = " + aa + " × " + fb + " / (" + num(r_.fcu0, 1) + " + " + aa
                 + " × " + ab + " × " + fb + ")",
             r_.wbCalculated, num(r_.wbCalculated, 2), clause("第 5.1.1 条"));
    }

    // ---- Rule 5 ----
    void durability()
    {
        const std::string clauseText = clause("第 3.0.3 条；GB 50010-2010 表 3.5.3");
        if (in_.exposure == Exposure::None) {
            r_.wb = r_.wbCalculated;
            step("wb", "控制水胶比", "W/B", "未选环境类别，取计算水胶比", r_.wb, num(r_.wb, 2), clauseText);
            return;
        }
        exposure_ = &tables::kExposureLimits[static_cast<std::size_t>(in_.exposure) - 1];
        maxWb_ = classMaximumWb(in_).value_or(exposure_->maxWb);
        r_.wb = std::min(r_.wbCalculated, maxWb_);
        const std::string formula = "W/B = min(" + num(r_.wbCalculated, 2) + ", " + num(maxWb_, 2) + ")";
        const std::string cls = std::string(exposure_->name) + "类环境最大水胶比";
        std::string name = "控制水胶比（";
        if (r_.wbCalculated < maxWb_)
            name += "计算水胶比控制）";
        else if (r_.wbCalculated > maxWb_)
            name += cls + "控制）";
        else
            name += "计算水胶比与" + cls + "相等）";
        step("wb", name, "W/B", formula, r_.wb, num(r_.wb, 2), clauseText);
    }

    // ---- Rule 6 ----
    void water()
    {
        if (in_.overrides.water) {
            r_.masses.water = *in_.overrides.water;
            step("water", "用水量", "mw0", "用户输入", r_.masses.water, num(r_.masses.water) + " kg",
                 clause("第 5.2.1 条"));
            return;
        }
        const auto s = static_cast<std::size_t>(stone());
        const std::span<const double> columns(tables::kWaterColumnSizes[s], 4);
        const AxisPoint size = locate(in_.stone.maxSize, columns);
        std::size_t row = 0;
        while (row + 1 < tables::kWaterSlumpRows.size() && in_.slump > tables::kWaterSlumpRows[row])
            ++row;
        const double rowValue = round(at(size, [&](std::size_t c) { return classic::kWater[s][row][c]; }), 1);
        std::string formula = "表 5.2.1-2，" + std::string(displayName(in_.stone.type)) + "，"
                              + axisText(size, columns, in_.stone.maxSize, " mm", "最大粒径");
        const double above = in_.slump - tables::kWaterSlumpRows.back();
        if (above > 0) {
            r_.waterTable = round(rowValue + classic::kWaterPer20mmAbove90 * above / 20, 1);
            formula += "，坍落度 90 mm 时 " + num(rowValue) + " kg，每增大 20 mm 加 "
                       + num(classic::kWaterPer20mmAbove90) + " kg：" + num(rowValue) + " + "
                       + num(classic::kWaterPer20mmAbove90) + " × (" + num(in_.slump) + " − 90) / 20";
        } else {
            r_.waterTable = rowValue;
            formula += "，坍落度 " + num(in_.slump) + " mm（≤ " + num(tables::kWaterSlumpRows[row]) + " mm 一行）";
        }
        step("water_table", "未掺外加剂时的用水量", "mw0′", formula, r_.waterTable, num(r_.waterTable) + " kg",
             clause(above > 0 ? "第 5.2.2 条" : "第 5.2.1 条"));

        const double beta = in_.admixture.waterReduction;
        if (beta > 0) {
            r_.masses.water = round(r_.waterTable * (1 - beta / 100), 0);
            step("water", "用水量", "mw0",
                 "mw0 = mw0′(1 − β) = " + num(r_.waterTable) + " × (1 − " + num(beta) + " %)", r_.masses.water,
                 num(r_.masses.water) + " kg", clause("第 5.2.2 条"));
        } else {
            r_.masses.water = round(r_.waterTable, 0);
            step("water", "用水量", "mw0", "mw0 = mw0′" + (r_.masses.water == r_.waterTable ? "" : " = " + num(r_.waterTable)), r_.masses.water,
                 num(r_.masses.water) + " kg", clause("第 5.2.1 条"));
        }
    }

    // ---- Rule 7 ----
    void binder()
    {
        const double mw = r_.masses.water;
        r_.binderCalculated = round(divide(mw, r_.wb, "overrides.wb", "水胶比不能为零。"), 0);
        step("binder_calculated", "胶凝材料用量", "mb0",
             "mb0 = mw0 / (W/B) = " + num(mw) + " / " + num(r_.wb, 2), r_.binderCalculated,
             num(r_.binderCalculated) + " kg", clause("第 5.3.1 条"));
        r_.binder = r_.binderCalculated;
        r_.wbEffective = r_.wb;
        const std::optional<MinimumBinder> minimum = minimumBinderFor(in_, r_.wb);
        if (!minimum)
            return;
        minimumBinderRow_ = minimum->row;
        r_.minimumBinder = minimum->binder;
        if (r_.binderCalculated >= r_.minimumBinder)
            return;
        r_.binderRaised = true;
        r_.binder = r_.minimumBinder;
        step("binder", "胶凝材料用量（取最小用量）", "mb0",
             "计算值 " + num(r_.binderCalculated) + " kg 小于表 3.0.4 最小胶凝材料用量 " + num(r_.minimumBinder)
                 + " kg（" + std::string(displayName(in_.structure)) + "，最大水胶比 " + minimumBinderRow_
                 + "），取 " + num(r_.minimumBinder) + " kg",
             r_.binder, num(r_.binder) + " kg", clause("第 3.0.4 条"));
        r_.wbEffective = round(divide(mw, r_.binder, "grade", "胶凝材料用量不能为零。"), 2);
        step("wb_effective", "实际水胶比", "W/B", "W/B = mw0 / mb0 = " + num(mw) + " / " + num(r_.binder),
             r_.wbEffective, num(r_.wbEffective, 2), clause("第 3.0.4 条"));
    }

    // ---- Rule 8 ----
    void minerals()
    {
        BinderParts parts = splitBinder(in_, r_.binder, r_.masses.water);
        if (parts.error)
            throw Refusal{*parts.error};
        r_.masses = parts.masses;
        for (Step& s : parts.steps)
            r_.steps.push_back(std::move(s));
    }

    // ---- Rule 9 ----
    void sandRatio()
    {
        if (in_.overrides.sandRatio) {
            r_.sandRatio = *in_.overrides.sandRatio;
            step("sand_ratio", "砂率", "βs", "用户输入", r_.sandRatio, num(r_.sandRatio) + " %", clause("第 5.4.2 条"));
            return;
        }
        const auto s = static_cast<std::size_t>(stone());
        const std::span<const double> columns(tables::kSandRatioColumnSizes[s], 3);
        const AxisPoint size = locate(in_.stone.maxSize, columns);
        const AxisPoint wb = locate(r_.wbEffective, tables::kSandRatioWbRows);
        const auto cell = [&](int end) {
            return round(at(wb, [&](std::size_t row) {
                             return at(size, [&](std::size_t c) { return classic::kSandRatio[s][row][c][end]; });
                         }),
                         1);
        };
        const double low = cell(static_cast<int>(classic::RangeEnd::Lower));
        const double high = cell(static_cast<int>(classic::RangeEnd::Upper));
        double base = 0;
        std::string pick;
        switch (in_.sand) {
        case SandType::Fine: base = low; pick = "细砂取下限"; break;
        case SandType::Medium: base = round((low + high) / 2, 1); pick = "中砂取中值"; break;
        case SandType::Coarse: base = high; pick = "粗砂取上限"; break;
        }
        const std::string formula = "表 5.4.2，" + std::string(displayName(in_.stone.type)) + "，"
                                    + axisText(size, columns, in_.stone.maxSize, " mm", "最大粒径") + "，"
                                    + axisText(wb, tables::kSandRatioWbRows, r_.wbEffective, "", "W/B", 2) + "：" + num(low)
                                    + " %～" + num(high) + " %，" + pick;
        step("sand_ratio_table", "坍落度 60 mm 时的砂率", "βs′", formula, base, num(base) + " %", clause("第 5.4.2 条"));
        const double above = in_.slump - tables::kSandRatioSlumpUpTo;
        if (above > 0) {
            r_.sandRatio = round(base + tables::kSandRatioPer20mm * above / 20, 0);
            step("sand_ratio", "砂率", "βs",
                 "βs = βs′ + 1 % × (坍落度 − 60) / 20 = " + num(base) + " + (" + num(in_.slump) + " − 60) / 20",
                 r_.sandRatio, num(r_.sandRatio) + " %", clause("第 5.4.2 条"));
        } else {
            r_.sandRatio = round(base, 0);
            step("sand_ratio", "砂率", "βs", "βs = βs′" + (r_.sandRatio == base ? "" : " = " + num(base)), r_.sandRatio, num(r_.sandRatio) + " %",
                 clause("第 5.4.2 条"));
        }
    }

    // ---- Rule 10 ----
    void aggregates()
    {
        AggregateParts parts = proportionAggregates(in_, r_.masses, r_.sandRatio);
        if (parts.error)
            throw Refusal{*parts.error};
        r_.aggregateVolume = parts.volume;
        r_.aggregateMass = parts.total;
        r_.masses.sand = parts.sand;
        r_.masses.stone = parts.stone;
        for (Step& s : parts.steps)
            r_.steps.push_back(std::move(s));
    }

    // ---- Rule 11 ----
    void totals()
    {
        const Masses& m = r_.masses;
        r_.density = m.cement + m.flyAsh + m.slag + m.sand + m.stone + m.water;
        step("density", "计算表观密度", "ρc,c",
             "ρc,c = mc0 + mf0 + mk0 + ms0 + mg0 + mw0 = " + num(m.cement) + " + " + num(m.flyAsh) + " + " + num(m.slag)
                 + " + " + num(m.sand) + " + " + num(m.stone) + " + " + num(m.water),
             r_.density, num(r_.density) + " kg/m³", clause("第 6.2.2 条"));
        const double parts[6] = {m.cement, m.flyAsh, m.slag, m.sand, m.stone, m.water};
        std::string masses;
        for (std::size_t i = 0; i < 6; ++i)
            masses += (i ? " : " : "") + num(parts[i]);
        r_.ratio = mixRatio(m);
        const std::string ratio = mixRatioText(r_.ratio);
        const std::string symbol = "mc0 : mf0 : mk0 : ms0 : mg0 : mw0";
        step("ratio", "配合比（水泥 : 粉煤灰 : 矿渣粉 : 砂 : 石 : 水）", symbol, symbol + " = " + masses, 1, ratio,
             clause("第 5 章"));
    }

    // ---- Rule 12 ----
    void checks()
    {
        durabilityChecks();
        minimumBinderCheck();
        admixtureChecks();
        waterTableCheck();
        influenceCheck();
        if (highStrength())
            highStrengthChecks();
        chlorideAndAlkali();
    }

    static CheckState passIf(bool ok) { return ok ? CheckState::Pass : CheckState::Fail; }

    void durabilityChecks()
    {
        const std::string clauseText = "GB 50010-2010 表 3.5.3";
        if (!exposure_) {
            check("max_wb", clauseText, "最大水胶比：未选环境类别，未检查", "—", num(r_.wb, 2), CheckState::Note);
            check("min_grade", clauseText, "最低强度等级：未选环境类别，未检查", "—", gradeText(in_.grade),
                  CheckState::Note);
            return;
        }
        const std::string cls = std::string(exposure_->name) + "类环境"
                                + (in_.coldAirEntrained ? "（严寒、寒冷地区使用引气剂）" : "");
        check("max_wb", clauseText + "；JGJ 55-2011 第 3.0.3 条", "最大水胶比，" + cls, "≤ " + num(maxWb_, 2),
              num(r_.wb, 2), passIf(r_.wb <= maxWb_));
        double minGrade = in_.coldAirEntrained ? exposure_->minGradeColdAirEntrained : exposure_->minGrade;
        std::string text = "最低强度等级，" + cls;
        if (in_.structure == Structure::Prestressed) {
            minGrade += tables::kPrestressedGradeRaise;
            text += "，预应力构件提高两个等级";
        }
        check("min_grade", clauseText, text, "≥ " + gradeText(minGrade), gradeText(in_.grade),
              passIf(in_.grade >= minGrade));
    }

    void minimumBinderCheck()
    {
        const std::string clauseText = clause("表 3.0.4");
        if (in_.grade <= tables::kMinimumBinderFromAbove) {
            check("min_binder", clauseText, "最小胶凝材料用量：C15 及以下不作规定", "—", num(r_.binder) + " kg/m³",
                  CheckState::Note);
            return;
        }
        std::string text = "最小胶凝材料用量，" + std::string(displayName(in_.structure)) + "，最大水胶比 "
                           + minimumBinderRow_;
        if (r_.binderRaised)
            text += "；计算值 " + num(r_.binderCalculated) + " kg 不足，已取最小用量，实际水胶比 "
                    + num(r_.wbEffective, 2);
        check("min_binder", clauseText, text, "≥ " + num(r_.minimumBinder) + " kg/m³", num(r_.binder) + " kg/m³",
              r_.binderRaised ? CheckState::Note : passIf(r_.binder >= r_.minimumBinder));
    }

    void admixtureChecks()
    {
        const double fly = in_.flyAsh.percent, slag = in_.slag.percent, total = fly + slag;
        const struct {
            const char* id;
            const char* text;
            double value;
        } items[3] = {{"fly_ash_max", "粉煤灰最大掺量", fly},
                      {"slag_max", "粒化高炉矿渣粉最大掺量", slag},
                      {"composite_max", "复合掺用时矿物掺合料总掺量", total}};
        if (in_.structure == Structure::Plain) {
            for (const auto& item : items)
                check(item.id, clause("第 3.0.5 条"), std::string(item.text) + "：素混凝土不作规定", "—",
                      num(item.value) + " %", CheckState::Note);
            return;
        }
        const bool prestressed = in_.structure == Structure::Prestressed;
        const bool low = r_.wbEffective <= tables::kAdmixtureWbSplit;
        const int cement = static_cast<int>(in_.cement.type);
        const std::string where = std::string(displayName(in_.structure)) + "，"
                                  + std::string(fileName(in_.cement.type)) + "，W/B "
                                  + (low ? "≤ " : "> ") + num(tables::kAdmixtureWbSplit, 2);
        const std::string clauseText = clause(prestressed ? "表 3.0.5-2" : "表 3.0.5-1");
        for (int a = 0; a < 3; ++a) {
            const double limit = tables::kMaxAdmixture[a][low ? 0 : 1][prestressed ? 1 : 0][cement];
            check(items[a].id, clauseText, std::string(items[a].text) + "，" + where, "≤ " + num(limit) + " %",
                  num(items[a].value) + " %", passIf(items[a].value <= limit));
        }
    }

    void waterTableCheck()
    {
        const std::string range = num(tables::kWaterTableWbMin, 2) + "～" + num(tables::kWaterTableWbMax, 2);
        if (in_.overrides.water) {
            check("water_table_range", clause("第 5.2.1 条"), "用水量为输入值，未查用水量表", range, num(r_.wb, 2),
                  CheckState::Note);
            return;
        }
        const bool inside = r_.wb >= tables::kWaterTableWbMin && r_.wb <= tables::kWaterTableWbMax;
        check("water_table_range", clause("第 5.2.1 条"),
              inside ? "用水量表适用的水胶比范围" : "水胶比超出用水量表的范围，用水量应通过试验确定", range,
              num(r_.wb, 2), inside ? CheckState::Pass : CheckState::Note);
    }

    void influenceCheck()
    {
        const bool flyBeyond = in_.flyAsh.percent > tables::kFlyAshInfluenceMax && !in_.overrides.gammaF;
        const bool slagBeyond = in_.slag.percent > tables::kSlagInfluenceMax && !in_.overrides.gammaS;
        const bool beyond = !in_.overrides.fb && (flyBeyond || slagBeyond);
        check("influence_by_test", clause("第 5.1.3 条"),
              beyond ? "掺量超出表 5.1.3，影响系数应经试验确定" : "粉煤灰、矿渣粉影响系数按表 5.1.3 或输入值",
              "粉煤灰 ≤ " + num(tables::kFlyAshInfluenceMax) + " %，矿渣粉 ≤ " + num(tables::kSlagInfluenceMax) + " %",
              "粉煤灰 " + num(in_.flyAsh.percent) + " %，矿渣粉 " + num(in_.slag.percent) + " %", passIf(!beyond));
    }

    void highStrengthChecks()
    {
        std::size_t row = 0;
        while (row + 1 < tables::kHighStrength.size() && in_.grade >= tables::kHighStrength[row + 1].gradeFrom)
            ++row;
        const auto& hs = tables::kHighStrength[row];
        const auto within = [](double v, double lo, double hi) {
            return v >= lo && v <= hi ? CheckState::Pass : CheckState::Note;
        };
        const std::string clauseText = clause("第 7.3.2 条、表 7.3.2");
        check("hs_wb", clauseText, "高强混凝土水胶比（" + gradeText(in_.grade) + "），超出时应经试配确定",
              num(hs.wbMin, 2) + "～" + num(hs.wbMax, 2), num(r_.wbEffective, 2),
              within(r_.wbEffective, hs.wbMin, hs.wbMax));
        check("hs_binder", clauseText, "高强混凝土胶凝材料用量", num(hs.binderMin) + "～" + num(hs.binderMax) + " kg/m³",
              num(r_.binder) + " kg/m³", within(r_.binder, hs.binderMin, hs.binderMax));
        check("hs_sand_ratio", clauseText, "高强混凝土砂率",
              num(tables::kHighStrengthSandRatioMin) + "～" + num(tables::kHighStrengthSandRatioMax) + " %",
              num(r_.sandRatio) + " %",
              within(r_.sandRatio, tables::kHighStrengthSandRatioMin, tables::kHighStrengthSandRatioMax));
        check("hs_cement", clauseText, "高强混凝土水泥用量", "≤ " + num(tables::kHighStrengthMaxCement) + " kg/m³",
              num(r_.masses.cement) + " kg/m³", within(r_.masses.cement, 0, tables::kHighStrengthMaxCement));
    }

    void chlorideAndAlkali()
    {
        const auto s = static_cast<std::size_t>(structure());
        const std::string value = "按原材料检验";
        if (in_.structure == Structure::Prestressed) {
            check("chloride", clause("表 3.0.6；GB 50010-2010 表 3.5.3"), "拌合物水溶性氯离子最大含量（材料要求），预应力混凝土",
                  "≤ " + num(tables::kPrestressedMaxChloride, 2) + " %", value, CheckState::Note);
        } else if (exposure_ && in_.structure == Structure::Reinforced) {
            check("chloride", "GB 50010-2010 表 3.5.3",
                  "最大氯离子含量（材料要求，占胶凝材料质量），" + std::string(exposure_->name) + "类环境",
                  "≤ " + num(exposure_->maxChloridePercent, 2) + " %", value, CheckState::Note);
        } else {
            std::string limit;
            for (const auto& row : tables::kChlorideByEnvironment) {
                if (!limit.empty())
                    limit += "；";
                limit += std::string(row.environment) + " ≤ " + num(row.percent[s], 2) + " %";
            }
            check("chloride", clause("表 3.0.6"),
                  "拌合物水溶性氯离子最大含量（材料要求，占水泥质量），" + std::string(displayName(in_.structure)), limit,
                  value, CheckState::Note);
        }
        if (exposure_ && exposure_->maxAlkali > 0)
            check("alkali", "GB 50010-2010 表 3.5.3",
                  "最大碱含量（材料要求），" + std::string(exposure_->name) + "类环境",
                  "≤ " + num(exposure_->maxAlkali, 1) + " kg/m³", value, CheckState::Note);
    }
};

} // namespace

std::string_view stateFileName(CheckState state)
{
    switch (state) {
    case CheckState::Pass: return "pass";
    case CheckState::Fail: return "fail";
    case CheckState::Note: return "note";
    }
    return "note";
}

std::string_view stateDisplayName(CheckState state)
{
    switch (state) {
    case CheckState::Pass: return "满足";
    case CheckState::Fail: return "不满足";
    case CheckState::Note: return "提示";
    }
    return "提示";
}

bool DesignResult::anyFailed() const
{
    return std::any_of(checks.begin(), checks.end(), [](const Check& c) { return c.state == CheckState::Fail; });
}

const Check* DesignResult::check(std::string_view id) const
{
    for (const Check& c : checks)
        if (c.id == id)
            return &c;
    return nullptr;
}

const Step* DesignResult::step(std::string_view id) const
{
    for (const Step& s : steps)
        if (s.id == id)
            return &s;
    return nullptr;
}

DesignOutcome design(const DesignInput& input)
{
    DesignOutcome out;
    out.errors = validate(input);
    if (!out.errors.empty())
        return out;
    try {
        out.result = Designer(input).run();
    } catch (const Refusal& refusal) {
        out.errors.push_back(refusal.error);
    } catch (const std::exception&) {
        out.errors.push_back({"", "计算出错：输入的数值无法得出配合比，请检查各项输入。"});
    }
    return out;
}

// ---- Parts shared with the trial and adjusted mixes ----

std::string fixedText(double value, int decimals) { return fixedDigits(value, decimals); }

std::string signedText(double value, int decimals)
{
    std::string text = fixedDigits(value, decimals);
    if (!text.empty() && text[0] == '-')
        text.replace(0, 1, "−");
    return text;
}

namespace {

// Steps of a part, collected outside a Designer.
struct StepList {
    std::vector<Step> steps;
    void add(std::string id, std::string name, std::string symbol, std::string formula, double value,
             std::string valueText, std::string clauseText)
    {
        steps.push_back({std::move(id), std::move(name), std::move(symbol), std::move(formula), value,
                         std::move(valueText), std::move(clauseText)});
    }
};

} // namespace

BinderParts splitBinder(const DesignInput& in, double binder, double water)
{
    BinderParts out;
    StepList list;
    Masses& m = out.masses;
    m.water = water;
    const std::string mb = num(binder);
    if (in.flyAsh.percent > 0) {
        m.flyAsh = round(binder * in.flyAsh.percent / 100, 0);
        list.add("fly_ash", "粉煤灰用量", "mf0", "mf0 = mb0·βf = " + mb + " × " + num(in.flyAsh.percent) + " %",
                 m.flyAsh, num(m.flyAsh) + " kg", clause("第 5.3.2 条"));
    }
    if (in.slag.percent > 0) {
        m.slag = round(binder * in.slag.percent / 100, 0);
        list.add("slag", "矿渣粉用量", "mk0", "mk0 = mb0·βk = " + mb + " × " + num(in.slag.percent) + " %", m.slag,
                 num(m.slag) + " kg", clause("第 5.3.2 条"));
    }
    m.cement = binder - m.flyAsh - m.slag;
    if (!(m.cement > 0)) {
        out.error = FieldError{"slag.percent", "掺合料占满了胶凝材料，水泥用量不大于零，请减少粉煤灰或矿渣粉掺量。"};
        return out;
    }
    list.add("cement", "水泥用量", "mc0", "mc0 = mb0 − mf0 − mk0 = " + mb + " − " + num(m.flyAsh) + " − " + num(m.slag),
             m.cement, num(m.cement) + " kg", clause("第 5.3.3 条"));
    if (in.admixture.dosage > 0) {
        m.admixture = round(binder * in.admixture.dosage / 100, 2);
        list.add("admixture", "外加剂用量", "ma0", "ma0 = mb0·βa = " + mb + " × " + num(in.admixture.dosage) + " %",
                 m.admixture, num(m.admixture, 2) + " kg", clause("第 5.2.3 条"));
    }
    out.steps = std::move(list.steps);
    return out;
}

AggregateParts proportionAggregates(const DesignInput& in, const Masses& m, double sandRatio)
{
    AggregateParts out;
    StepList list;
    try {
        const double bs = sandRatio / 100;
        const std::string bsText = num(sandRatio) + " %";
        if (in.method == Method::Mass) {
            const double total = round(in.assumedDensity - m.cement - m.flyAsh - m.slag - m.water, 0);
            if (!(total > 0))
                throw Refusal{{"assumed_density", "假定表观密度 " + num(in.assumedDensity)
                                                      + " kg/m³ 不足以容纳胶凝材料和水，骨料用量不大于零。"}};
            out.total = total;
            list.add("aggregate", "粗、细骨料总用量", "ms0 + mg0",
                     "ms0 + mg0 = mcp − mc0 − mf0 − mk0 − mw0 = " + num(in.assumedDensity) + " − " + num(m.cement)
                         + " − " + num(m.flyAsh) + " − " + num(m.slag) + " − " + num(m.water),
                     total, num(total) + " kg", clause("第 5.5.1 条"));
            out.sand = round(total * bs, 0);
            out.stone = total - out.sand;
            list.add("sand", "细骨料用量", "ms0", "ms0 = (ms0 + mg0)·βs = " + num(total) + " × " + bsText, out.sand,
                     num(out.sand) + " kg", clause("第 5.5.1 条"));
            list.add("stone", "粗骨料用量", "mg0", "mg0 = (ms0 + mg0) − ms0 = " + num(total) + " − " + num(out.sand),
                     out.stone, num(out.stone) + " kg", clause("第 5.5.1 条"));
            out.steps = std::move(list.steps);
            return out;
        }
        const Densities& d = in.densities;
        const char* densityError = "各材料密度应大于零。";
        const double volume = round(1 - divide(m.cement, d.cement, "densities.cement", densityError)
                                        - divide(m.flyAsh, d.flyAsh, "densities.fly_ash", densityError)
                                        - divide(m.slag, d.slag, "densities.slag", densityError)
                                        - divide(m.water, d.water, "densities.water", densityError) - 0.01 * in.air,
                                    4);
        if (!(volume > 0))
            throw Refusal{{"aggregates", "骨料体积 V = " + signedText(volume) + " m³ 不大于零：水泥、掺合料、水和空气已占满 1 m³，"
                                                                       "请检查用水量、密度和含气量。"}};
        out.volume = volume;
        list.add("aggregate_volume", "粗、细骨料体积", "V",
                 "V = 1 − mc0/ρc − mf0/ρf − mk0/ρk − mw0/ρw − 0.01α = 1 − " + num(m.cement) + "/" + num(d.cement)
                     + " − " + num(m.flyAsh) + "/" + num(d.flyAsh) + " − " + num(m.slag) + "/" + num(d.slag) + " − "
                     + num(m.water) + "/" + num(d.water) + " − 0.01 × " + num(in.air),
                 volume, num(volume, 4) + " m³", clause("第 5.5.2 条"));
        const double perKg = divide(bs, d.sand, "densities.sand", densityError)
                             + divide(1 - bs, d.stone, "densities.stone", densityError);
        const double mass = round(divide(volume, perKg, "densities.sand", densityError), 0);
        if (!(mass > 0))
            throw Refusal{{"aggregates", "骨料体积 V = " + num(volume, 4) + " m³ 只容得下不到 1 kg 骨料：水泥、掺合料、水和空气"
                                                                           "几乎占满 1 m³，请检查用水量、密度和含气量。"}};
        out.total = mass;
        list.add("aggregate", "粗、细骨料总用量", "ms0 + mg0",
                 "ms0 + mg0 = V / (βs/ρs + (1 − βs)/ρg) = " + num(volume, 4) + " / (" + num(bs) + "/" + num(d.sand)
                     + " + " + num(round(1 - bs, 2)) + "/" + num(d.stone) + ")",
                 mass, num(mass) + " kg", clause("第 5.5.2 条"));
        out.sand = round(bs * mass, 0);
        out.stone = round((1 - bs) * mass, 0);
        list.add("sand", "细骨料用量", "ms0", "ms0 = βs·(ms0 + mg0) = " + bsText + " × " + num(mass), out.sand,
                 num(out.sand) + " kg", clause("第 5.5.2 条"));
        list.add("stone", "粗骨料用量", "mg0", "mg0 = (1 − βs)·(ms0 + mg0) = (1 − " + bsText + ") × " + num(mass),
                 out.stone, num(out.stone) + " kg", clause("第 5.5.2 条"));
        out.steps = std::move(list.steps);
    } catch (const Refusal& refusal) {
        out = AggregateParts{};
        out.error = refusal.error;
    } catch (const std::exception&) {
        out = AggregateParts{};
        out.error = FieldError{"aggregates", "骨料用量无法算出，请检查各项输入。"};
    }
    return out;
}

std::optional<MinimumBinder> minimumBinderFor(const DesignInput& in, double wb)
{
    if (in.grade <= tables::kMinimumBinderFromAbove)
        return std::nullopt;
    const double governing = classMaximumWb(in).value_or(wb);
    std::size_t row = 0;
    while (row + 1 < tables::kMinimumBinder.size() && governing > tables::kMinimumBinder[row].maxWb)
        ++row;
    const double rowWb = tables::kMinimumBinder[row].maxWb;
    return MinimumBinder{tables::kMinimumBinder[row].binder[static_cast<std::size_t>(in.structure)],
                         row == 0 ? "≤ " + num(rowWb, 2) : num(rowWb, 2)};
}

std::optional<double> classMaximumWb(const DesignInput& in)
{
    if (in.exposure == Exposure::None)
        return std::nullopt;
    const auto i = static_cast<std::size_t>(in.exposure) - 1;
    if (i >= tables::kExposureLimits.size())
        return std::nullopt;
    const tables::ExposureLimits& limits = tables::kExposureLimits[i];
    return in.coldAirEntrained ? limits.maxWbColdAirEntrained : limits.maxWb;
}

double roundDown(double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0 || decimals > 4)
        return value;
    if (value < 0)
        return -roundUp(-value, decimals);
    const std::string text = numtext::general(value);
    if (text.find('E') != std::string::npos)
        return value < 1 ? 0 : value;   // below 1E-04 (0 at four places) or a whole number from 1E+15
    const std::size_t point = text.find('.');
    if (point == std::string::npos)
        return value;
    const std::string kept = text.substr(0, std::min(text.size(), point + 1 + static_cast<std::size_t>(decimals)));
    return numtext::readStrict(kept.back() == '.' ? kept.substr(0, kept.size() - 1) : kept);
}

double roundUp(double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0 || decimals > 4)
        return value;
    if (value < 0)
        return -roundDown(-value, decimals);
    const double down = roundDown(value, decimals);
    if (numtext::general(down) == numtext::general(value))
        return down;
    return round(down + std::pow(10.0, -decimals), decimals);
}

std::array<double, 6> mixRatio(const Masses& m)
{
    const double parts[6] = {m.cement, m.flyAsh, m.slag, m.sand, m.stone, m.water};
    std::array<double, 6> ratio{};
    if (!(m.cement > 0))
        return ratio;
    for (std::size_t i = 0; i < 6; ++i)
        ratio[i] = round(parts[i] / m.cement, 2);
    return ratio;
}

std::string mixRatioText(const std::array<double, 6>& ratio)
{
    std::string text;
    for (std::size_t i = 0; i < ratio.size(); ++i)
        text += (i ? " : " : "") + (i ? num(ratio[i], 2) : std::string("1"));
    return text;
}

} // namespace quorvane::design
