// The calculation of the JGJ 55-2011 mix design: the steps from the target
// strength to the masses and the mix ratio. The checks of the result are in
// design_checks.cpp, the parts the later steps share in design_parts.cpp.

#include "design.h"

#include "design_internal.h"
#include "design_parts.h"

#include "jgj55_tables.h"
#include "special_concrete.h"
#include "number_text.h"
#include "standard_tables.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <span>

namespace quorvane::design {

using namespace detail;
namespace classic = quorvane::mix::tables;

namespace {

// Where x falls on an ascending axis: between entries lo and hi at fraction t,
// clamped to the first and the last entry.
struct AxisPoint {
    // lo and hi index the axis and are equal when x sits on an entry or is clamped to an end, and
    // then t stays 0. belowFirst and aboveLast are set only for strict clamping, so x equal to the
    // first or last entry counts as an exact hit.
    std::size_t lo = 0, hi = 0;
    double t = 0;
    bool belowFirst = false, aboveLast = false;
};

// The axis must be non-empty and ascending. Example with axis {10, 20, 31.5, 40}: x = 25 gives lo
// 1, hi 2, t = (25 − 20) / 11.5 ≈ 0.435; x = 5 gives lo = hi = 0 with belowFirst; x = 40 gives lo
// = hi = 3 without aboveLast.
AxisPoint locate(double x, std::span<const double> axis)
{
    AxisPoint p;
    // At or below the first entry the default lo = hi = 0 already reads the first entry, so only
    // the flag needs setting.
    if (x <= axis.front()) {
        p.belowFirst = x < axis.front();
        return p;
    }
    // At or above the last entry both indices point at the last entry, so at() returns its value
    // unchanged.
    if (x >= axis.back()) {
        p.lo = p.hi = axis.size() - 1;
        p.aboveLast = x > axis.back();
        return p;
    }
    // Here x lies strictly between the first and last entries, so on an ascending axis one i
    // always matches and the return after the loop is not reached.
    for (std::size_t i = 0; i + 1 < axis.size(); ++i) {
        // An exact hit on an interior entry sets lo = hi, so at() returns that row's value without
        // interpolating.
        if (x == axis[i]) {
            p.lo = p.hi = i;
            return p;
        }
        // The first entry above x closes the interval. t is then in (0, 1) because the earlier
        // entry was not equal to x.
        if (x < axis[i + 1]) {
            p.lo = i;
            p.hi = i + 1;
            p.t = (x - axis[i]) / (axis[i + 1] - axis[i]);
            return p;
        }
    }
    return p;
}

// The value callable maps a table index to a number. It is called at hi only when hi differs from
// lo. Example: value(1) = 185, value(2) = 175, t = 0.435 gives 185 + (175 − 185) × 0.435 = 180.65.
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
    // All numbers in one text share the same precision, so W/B can be shown with two decimals and
    // sizes with none.
    const auto num = [decimals](double v) { return detail::num(v, decimals); };
    const std::string u(unit);
    // A clamped x is reported with the table end that was actually read, so the step shows which
    // value it used.
    if (p.belowFirst)
        return std::string(what) + " " + num(x) + u + " 小于表中 " + num(axis.front()) + u + "，按 "
               + num(axis.front()) + u + " 取";
    if (p.aboveLast)
        return std::string(what) + " " + num(x) + u + " 大于表中 " + num(axis.back()) + u + "，按 "
               + num(axis.back()) + u + " 取";
    // An exact hit names only the value, with no interval.
    if (p.lo == p.hi)
        return std::string(what) + " " + num(x) + u;
    // An interpolated value names both neighbouring entries that at() blended.
    return std::string(what) + " " + num(x) + u + "（" + num(axis[p.lo]) + u + " 与 " + num(axis[p.hi]) + u
           + " 之间内插）";
}

// Designer computes one DesignResult from one input. It keeps a reference to the input, so the
// input must outlive it. run() moves the result out, so each object serves one run.
class Designer {
public:
    // Storing the input in the result lets the result carry the input it came from.
    explicit Designer(const DesignInput& in) : in_(in) { r_.input = in; }

    // The order is fixed: each stage reads fields the earlier ones set. fcu,0 and fb feed W/B. The
    // controlling W/B feeds water, and from C60 hsBinder_. Water and W/B feed binder. The binder
    // feeds the split into minerals and cement. wbEffective feeds the sand-ratio table. The masses
    // and sand ratio feed the aggregates, and totals sums everything last.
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
        // Moving r_ out leaves the member moved-from, so a second run() would start from that
        // state.
        return std::move(r_);
    }

private:
    const DesignInput& in_;
    DesignResult r_;
    // maxWb_ stays 0 when no exposure class is chosen. A special concrete without a class also
    // leaves it at 0.
    double maxWb_ = 0;                      // class maximum; 0 without a class
    // exposure_ points into tables::kExposureLimits once an exposure class is chosen, and is null
    // otherwise.
    const tables::ExposureLimits* exposure_ = nullptr;
    std::string minimumBinderRow_;          // "≤ 0.45", "0.50", ... the row of Table 3.0.4 read
    // binder() reads hsBinder_ > 0 as the sign to take the table binder instead of dividing water
    // by W/B. water() is the only stage that sets it.
    double hsBinder_ = 0;                   // from C60: the binder of Table 7.3.2 (or typed); 0 otherwise

    int structure() const { return static_cast<int>(in_.structure); }
    // The stone type is used as an index into the per-stone tables (α, water, sand ratio), so its
    // enum order must match their rows.
    int stone() const { return static_cast<int>(in_.stone.type); }
    // Grades at or above kHighStrengthFrom take the Table 7.3.2 path in several stages: target
    // strength, W/B, water and binder, and sand ratio.
    bool highStrength() const { return in_.grade >= classic::kHighStrengthFrom; }

    // Steps are appended in calculation order. DesignResult::step() later returns the first one
    // with a given id.
    void step(std::string id, std::string name, std::string symbol, std::string formula, double value,
              std::string valueText, std::string clauseText)
    {
        r_.steps.push_back({std::move(id), std::move(name), std::move(symbol), std::move(formula), value,
                            std::move(valueText), std::move(clauseText)});
    }

    // ---- σ and the target strength fcu,0: JGJ 55-2011 4.0.2 and 4.0.1 ----
    void sigmaAndTarget()
    {
        const std::string grade = num(in_.grade);
        // From C60 σ is not used even when records were entered, and the step's name says so in
        // that case. The factor is parsed from the same text the formula prints, so the shown and
        // computed factors agree.
        if (highStrength()) {
            const double factor = numtext::readStrict(classic::kHighStrengthFactor);
            r_.fcu0 = round(factor * in_.grade, 1);
            step("fcu0", in_.sigma ? "配制强度（C60 及以上不用标准差）" : "配制强度", "fcu,0",
                 "fcu,0 = " + std::string(classic::kHighStrengthFactor) + "fcu,k = "
                     + std::string(classic::kHighStrengthFactor) + " × " + grade,
                 r_.fcu0, num(r_.fcu0, 1) + " MPa", clause("第 4.0.1 条"));
            return;
        }
        // With records, sigmaRecordFloor gives the floor and sigmaFromRecords gives σ. The formula
        // text reports that the floor was taken whenever the statistic is below it.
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
            // The loop advances while the grade exceeds a row's upper grade and stops at the last
            // row. Per the rows above, C30 passes the first row (up to C20) and stops at the
            // second (up to C45). C58 ends on the last row with the grade still above its bound.
            while (row + 1 < classic::kSigmaByStrength.size() && in_.grade > classic::kSigmaByStrength[row].to)
                ++row;
            r_.sigma = numtext::readStrict(classic::kSigmaByStrength[row].sigma);
            const auto& rows = classic::kSigmaByStrength;
            std::string range = row == 0 ? "≤ " + numtext::gradeText(rows[0].to)
                                         : numtext::gradeText(rows[row - 1].to) + " 以上至 " + numtext::gradeText(rows[row].to);
            // Only a grade beyond the last row's bound reaches this text, which records that the
            // last row serves it.
            if (in_.grade > rows[row].to)
                range = numtext::gradeText(rows[row].to) + " 以上、C60 以下，按 " + range + " 一行";
            step("sigma", "标准差", "σ", "无统计资料，" + numtext::gradeText(in_.grade) + " 查表 4.0.2（" + range + "）",
                 r_.sigma, num(r_.sigma, 1) + " MPa", clause("第 4.0.2 条"));
        }
        // fcu,0 = fcu,k + kSigmaCoefficient·σ to 0.1 MPa. For C30 with σ = 5.0: 30 + 1.645 × 5.0 =
        // 38.225, giving 38.2.
        r_.fcu0 = round(in_.grade + tables::kSigmaCoefficient * r_.sigma, 1);
        step("fcu0", "配制强度", "fcu,0",
             "fcu,0 = fcu,k + 1.645σ = " + grade + " + 1.645 × " + num(r_.sigma, 1), r_.fcu0,
             num(r_.fcu0, 1) + " MPa", clause("第 4.0.1 条"));
    }

    // ---- Cement strength fce, influence coefficients γf and γs, binder strength fb: 5.1.4 and 5.1.3 ----
    void cementStrength()
    {
        // A measured fce replaces γc·fce,g. The result is rounded to 0.1 while the formula shows
        // the value as entered.
        if (in_.cement.fce) {
            r_.fce = round(*in_.cement.fce, 1);
            step("fce", "水泥28d胶砂抗压强度", "fce", "实测值 " + num(*in_.cement.fce), r_.fce,
                 num(r_.fce, 1) + " MPa", clause("第 5.1.4 条"));
            return;
        }
        // The surplus-coefficient row is found by comparing each row's parsed grade text with the
        // cement grade as exact doubles; the last match wins. A grade matching no row is refused
        // against cement.grade.
        const classic::SurplusCoefficient* row = nullptr;
        for (const auto& c : classic::kSurplusCoefficients)
            if (numtext::readStrict(c.grade) == in_.cement.grade)
                row = &c;
        if (!row)
            throw Refusal{{"cement.grade", "水泥强度等级应为 32.5、42.5 或 52.5。"}};
        // fce = γc × fce,g to 0.1 MPa.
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
        // A typed coefficient is returned as typed, without rounding and without reading the
        // table.
        if (typed) {
            step(id, name, symbol, "用户输入", *typed, num(*typed, 2), clause("第 5.1.3 条"));
            return *typed;
        }
        // Zero dosage means no such admixture, so the coefficient is exactly 1 whatever the table
        // holds.
        if (percent == 0) {
            step(id, name, symbol, "未掺" + std::string(isFlyAsh ? "粉煤灰" : "矿渣粉"), 1, "1.00",
                 clause("第 5.1.3 条"));
            return 1;
        }
        // The axis holds only the dosage rows up to tableMax, kept in table order, so fly ash and
        // slag can read different lengths of the same table. Dosages above the cut clamp to the
        // last kept row.
        std::array<double, classic::kInfluenceCoefficients.size()> dosages{};
        std::size_t rows = 0;
        for (const auto& row : classic::kInfluenceCoefficients)
            if (row.dosagePercent <= tableMax)
                dosages[rows++] = row.dosagePercent;
        const std::span<const double> axis(dosages.data(), rows);
        const AxisPoint p = locate(percent, axis);
        // end selects the upper or lower column of the range. The addend (S105) is added only on
        // rows with a positive dosage, so a zero-dosage row keeps its value.
        const auto value = [&](std::size_t i) {
            const auto& row = classic::kInfluenceCoefficients[i];
            const double v = isFlyAsh ? row.gammaF[end] : row.gammaS[end];
            return row.dosagePercent > 0 ? v + addend : v;
        };
        // The result is rounded to 0.01. Example: rows at 10 % and 20 % holding, say, 0.85 and
        // 0.75, with a dosage of 15 %: t = 0.5 gives 0.80.
        const double g = round(at(p, value), 2);
        std::string formula = "表 5.1.3，" + std::string(material) + "，";
        // Above the table the last kept row's value is used, and the text says the coefficient
        // should come from tests.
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
        // RangeEnd values serve as column indices into the gammaF and gammaS pairs.
        const auto upper = static_cast<int>(classic::RangeEnd::Upper);
        const auto lower = static_cast<int>(classic::RangeEnd::Lower);
        // Fly ash always reads the upper end of its range, with no addend.
        r_.gammaF = coefficient("gamma_f", "粉煤灰影响系数", "γf", in_.flyAsh.percent, tables::kFlyAshInfluenceMax,
                                std::string(displayName(in_.flyAsh.cls)) + "取上限值", upper, 0,
                                in_.overrides.gammaF, true);
        std::string slag = std::string(displayName(in_.slag.grade));
        int end = upper;
        double addend = 0;
        // The slag grade sets both the column and the text: S75 reads the lower end; S95 the
        // upper; S105 the upper plus kS105SlagAddend.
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
        // A typed fb replaces γf·γs·fce entirely, and is not rounded.
        if (in_.overrides.fb) {
            r_.fb = *in_.overrides.fb;
            step("fb", "胶凝材料28d胶砂抗压强度", "fb", "用户输入", r_.fb, num(r_.fb) + " MPa", clause("第 5.1.3 条"));
            return;
        }
        // fb = γf·γs·fce to 0.1 MPa, using the coefficients already rounded to 0.01.
        r_.fb = round(r_.gammaF * r_.gammaS * r_.fce, 1);
        step("fb", "胶凝材料28d胶砂抗压强度", "fb",
             "fb = γf·γs·fce = " + num(r_.gammaF, 2) + " × " + num(r_.gammaS, 2) + " × " + num(r_.fce, 1), r_.fb,
             num(r_.fb, 1) + " MPa", clause("第 5.1.3 条"));
    }

    // ---- Water-binder ratio from αa and αb: 5.1.1 and 5.1.2 ----
    void waterBinderRatio()
    {
        // α is chosen by stone type. The step's numeric value carries αa only; the text carries
        // both coefficients.
        const auto& alpha = classic::kAlphaByStone[static_cast<std::size_t>(stone())];
        const std::string aa = num(alpha.alphaA, 2), ab = num(alpha.alphaB, 2);
        step("alpha", "回归系数", "αa, αb", "表 5.1.2，" + std::string(displayName(in_.stone.type)), alpha.alphaA,
             aa + ", " + ab, clause("第 5.1.2 条"));
        // The high-strength branch returns before a typed W/B is read here, because
        // highStrengthRatio handles the typed W/B itself.
        if (highStrength()) {
            highStrengthRatio(alpha.alphaA, alpha.alphaB);
            return;
        }
        if (in_.overrides.wb) {
            r_.wbCalculated = *in_.overrides.wb;
            step("wb_calculated", "水胶比", "W/B", "用户输入", r_.wbCalculated, num(r_.wbCalculated, 2),
                 clause("第 5.1.1 条"));
            return;
        }
        const std::string fb = num(r_.fb, 1);
        // W/B = αa·fb / (fcu,0 + αa·αb·fb) to 0.01. With, say, αa = 0.53, αb = 0.20, fb = 42.5,
        // fcu,0 = 38.2: 22.525 / 42.705 = 0.527, giving 0.53.
        r_.wbCalculated = round(divide(alpha.alphaA * r_.fb, r_.fcu0 + alpha.alphaA * alpha.alphaB * r_.fb, "grade",
                                       "配制强度与胶凝材料强度不能算出水胶比。"),
                                2);
        step("wb_calculated", "水胶比", "W/B",
             "W/B = αa·fb / (fcu,0 + αa·αb·fb) = " + aa + " × " + fb + " / (" + num(r_.fcu0, 1) + " + " + aa
                 + " × " + ab + " × " + fb + ")",
             r_.wbCalculated, num(r_.wbCalculated, 2), clause("第 5.1.1 条"));
    }

    // From C60 (7.3.2): W/B, binder and sand ratio from Table 7.3.2, the
    // middle of the grade's range unless typed; formula 5.1.1 holds below C60
    // only, so its value is shown for reference.
    void highStrengthRatio(double alphaA, double alphaB)
    {
        // The table row gives the range shown in the text; highStrengthDefaults gives the middle
        // values used when nothing is typed.
        const tables::HighStrengthRow& row = highStrengthRow(in_.grade);
        const HighStrengthDefaults middle = highStrengthDefaults(in_.grade);
        const std::string range = highStrengthRange(row);
        const double divisor = r_.fcu0 + alphaA * alphaB * r_.fb;
        // The reference value is computed only for a positive, finite divisor. It goes to
        // wbFormula and never into wbCalculated.
        if (divisor > 0 && std::isfinite(divisor)) {
            r_.wbFormula = round(alphaA * r_.fb / divisor, 2);
            const std::string aa = num(alphaA, 2), ab = num(alphaB, 2), fb = num(r_.fb, 1);
            step("wb_formula", "水胶比参考值（公式 5.1.1 用于 C60 以下，此值仅供参考）", "W/B",
                 "W/B = αa·fb / (fcu,0 + αa·αb·fb) = " + aa + " × " + fb + " / (" + num(r_.fcu0, 1) + " + " + aa
                     + " × " + ab + " × " + fb + ")",
                 r_.wbFormula, num(r_.wbFormula, 2), clause("第 5.1.1 条"));
        }
        if (in_.overrides.wb) {
            r_.wbCalculated = *in_.overrides.wb;
            step("wb_calculated", "水胶比（表 7.3.2）", "W/B",
                 "用户输入（" + range + "：" + num(row.wbMin, 2) + "～" + num(row.wbMax, 2) + "）", r_.wbCalculated,
                 num(r_.wbCalculated, 2), clause("第 7.3.2 条、表 7.3.2"));
        } else {
            r_.wbCalculated = middle.wb;
            step("wb_calculated", "水胶比（表 7.3.2）", "W/B",
                 "表 7.3.2，" + range + "：" + num(row.wbMin, 2) + "～" + num(row.wbMax, 2) + "，取中值",
                 r_.wbCalculated, num(r_.wbCalculated, 2), clause("第 7.3.2 条、表 7.3.2"));
        }
    }

    static std::string highStrengthRange(const tables::HighStrengthRow& row)
    {
        // The row's index is taken by pointer difference, so row must refer to an element of
        // tables::kHighStrength itself. The range then ends at the next row's starting grade, and
        // the last row shows its grade alone.
        const std::size_t i = static_cast<std::size_t>(&row - tables::kHighStrength.data());
        if (i + 1 < tables::kHighStrength.size())
            return "≥ C" + num(row.gradeFrom) + "、< C" + num(tables::kHighStrength[i + 1].gradeFrom);
        return "C" + num(row.gradeFrom);
    }

    // ---- The class's maximum W/B: 3.0.3 with GB 50010-2010 Table 3.5.3;
    // the special concretes' maximums: Tables 7.1.2, 7.2.2-1 and 7.5.3 ----
    void durability()
    {
        // Any special maximum diverts to specialDurability, which also applies the exposure class,
        // so this function then takes no further part.
        const std::vector<Limit> caps = specialMaxWb(in_.special, in_.grade);
        if (!caps.empty()) {
            specialDurability(caps);
            return;
        }
        const std::string clauseText = clause("第 3.0.3 条；GB 50010-2010 表 3.5.3");
        // Without an exposure class the computed W/B passes through unchanged and maxWb_ stays 0.
        if (in_.exposure == Exposure::None) {
            r_.wb = r_.wbCalculated;
            step("wb", "控制水胶比", "W/B", "未选环境类别，取计算水胶比", r_.wb, num(r_.wb, 2), clauseText);
            return;
        }
        // The enum value minus one indexes the table, so the first class after None reads the
        // first row.
        exposure_ = &tables::kExposureLimits[static_cast<std::size_t>(in_.exposure) - 1];
        // A class maximum from classMaximumWb (by grade, per the clause) takes precedence over the
        // exposure row's maxWb.
        maxWb_ = classMaximumWb(in_).value_or(exposure_->maxWb);
        // Example: computed 0.53 against a maximum of 0.50 gives 0.50, and the name reports that
        // the class governs.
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

    // W/B with special maximums: the smallest of the computed W/B, the
    // class's maximum and each special concrete's; the step names the one
    // that governs.
    void specialDurability(const std::vector<Limit>& caps)
    {
        // Every candidate appears in the formula. Strict < comparisons mean a tie keeps the
        // earlier candidate: the computed W/B, then the class, then the caps in order.
        std::string formula = "W/B = min(" + num(r_.wbCalculated, 2);
        double wb = r_.wbCalculated;
        std::string governing = "计算水胶比控制";
        // The clause starts as the one behind the computed W/B and is replaced whenever another
        // candidate governs.
        std::string clauseText = clause(highStrength() ? "第 7.3.2 条" : "第 5.1.1 条");
        if (in_.exposure != Exposure::None) {
            exposure_ = &tables::kExposureLimits[static_cast<std::size_t>(in_.exposure) - 1];
            maxWb_ = classMaximumWb(in_).value_or(exposure_->maxWb);
            formula += ", " + num(maxWb_, 2);
            if (maxWb_ < wb) {
                wb = maxWb_;
                governing = std::string(exposure_->name) + "类环境最大水胶比控制";
                clauseText = clause("第 3.0.3 条；GB 50010-2010 表 3.5.3");
            }
        }
        for (const Limit& cap : caps) {
            formula += ", " + num(cap.value, 2);
            if (cap.value < wb) {
                wb = cap.value;
                governing = cap.reason + "的最大水胶比控制";
                clauseText = cap.clause;
            }
        }
        r_.wb = wb;
        step("wb", "控制水胶比（" + governing + "）", "W/B", formula + ")", r_.wb, num(r_.wb, 2), clauseText);
    }

    // ---- Water, with the water reducer: 5.2.1 and 5.2.2 ----
    void water()
    {
        // From C60, unless water is typed, the binder comes first and the water follows: mw0 = mb0
        // × W/B to 1 kg, using the controlling W/B set by durability(). With typed water,
        // hsBinder_ stays 0 and binder() divides water by W/B as below C60.
        if (highStrength() && !in_.overrides.water) {
            // From C60 the binder comes from Table 7.3.2 and the water from it: mw0 = mb0·W/B.
            const tables::HighStrengthRow& row = highStrengthRow(in_.grade);
            const std::string range = highStrengthRange(row) + "：" + num(row.binderMin) + "～" + num(row.binderMax) + " kg";
            hsBinder_ = in_.overrides.binder.value_or(highStrengthDefaults(in_.grade).binder);
            step("binder_table", "胶凝材料用量（表 7.3.2）", "mb0",
                 std::string(in_.overrides.binder ? "用户输入（" + range + "）" : "表 7.3.2，" + range + "，取中值"),
                 hsBinder_, num(hsBinder_) + " kg", clause("第 7.3.2 条、表 7.3.2"));
            r_.masses.water = round(hsBinder_ * r_.wb, 0);
            step("water", "用水量", "mw0", "mw0 = mb0·W/B = " + num(hsBinder_) + " × " + num(r_.wb, 2),
                 r_.masses.water, num(r_.masses.water) + " kg", clause("第 7.3.2 条"));
            return;
        }
        // Typed water skips both the table and the water-reducer reduction.
        if (in_.overrides.water) {
            r_.masses.water = *in_.overrides.water;
            step("water", "用水量", "mw0", "用户输入", r_.masses.water, num(r_.masses.water) + " kg",
                 clause("第 5.2.1 条"));
            return;
        }
        // Each stone type has four size columns. The size axis may interpolate, while the slump
        // row is picked, not interpolated.
        const auto s = static_cast<std::size_t>(stone());
        const std::span<const double> columns(tables::kWaterColumnSizes[s], 4);
        const AxisPoint size = locate(in_.stone.maxSize, columns);
        std::size_t row = 0;
        // The row chosen is the first whose slump bound is at or above the slump, clamped to the
        // last row.
        while (row + 1 < tables::kWaterSlumpRows.size() && in_.slump > tables::kWaterSlumpRows[row])
            ++row;
        const double rowValue = round(at(size, [&](std::size_t c) { return classic::kWater[s][row][c]; }), 1);
        std::string formula = "表 5.2.1-2，" + std::string(displayName(in_.stone.type)) + "，"
                              + axisText(size, columns, in_.stone.maxSize, " mm", "最大粒径");
        // Beyond the last slump row the water grows linearly, not by whole 20 mm steps. For a
        // slump of 180 mm, a row value of 205 kg and, say, 5 kg per 20 mm: 205 + 5 × 90 / 20 =
        // 227.5.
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
        // β is a percentage. For example, 227.5 × (1 − 25 / 100) = 170.6, giving 171 kg.
        if (beta > 0) {
            r_.masses.water = round(r_.waterTable * (1 - beta / 100), 0);
            step("water", "用水量", "mw0",
                 "mw0 = mw0′(1 − β) = " + num(r_.waterTable) + " × (1 − " + num(beta) + " %)", r_.masses.water,
                 num(r_.masses.water) + " kg", clause("第 5.2.2 条"));
        } else {
            // The unrounded table value is shown only when rounding changed it.
            r_.masses.water = round(r_.waterTable, 0);
            step("water", "用水量", "mw0", "mw0 = mw0′" + (r_.masses.water == r_.waterTable ? "" : " = " + num(r_.waterTable)), r_.masses.water,
                 num(r_.masses.water) + " kg", clause("第 5.2.1 条"));
        }
    }

    // ---- Binder, raised to the minimum of Table 3.0.4: 5.3.1 and 3.0.4 ----
    void binder()
    {
        const double mw = r_.masses.water;
        // From C60 the table or typed binder is taken directly, and no mb0 = mw0 / (W/B) step is
        // written.
        if (hsBinder_ > 0) {
            r_.binderCalculated = hsBinder_;
        } else {
            // For example, 171 / 0.50 = 342 kg.
            r_.binderCalculated = round(divide(mw, r_.wb, "overrides.wb", "水胶比不能为零。"), 0);
            step("binder_calculated", "胶凝材料用量", "mb0",
                 "mb0 = mw0 / (W/B) = " + num(mw) + " / " + num(r_.wb, 2), r_.binderCalculated,
                 num(r_.binderCalculated) + " kg", clause("第 5.3.1 条"));
        }
        r_.binder = r_.binderCalculated;
        r_.wbEffective = r_.wb;
        // The Table 3.0.4 minimum depends on the structure and the controlling W/B. strictestMin
        // picks one special minimum, which may be null. r_.minimumBinder stays as it was when no
        // table minimum applies.
        const std::optional<MinimumBinder> minimum = minimumBinderFor(in_, r_.wb);
        const std::vector<Limit> specialMinimums = specialMinBinder(in_.special);
        const Limit* special = strictestMin(specialMinimums);
        if (special)
            r_.specialMinimumBinder = special->value;
        if (minimum) {
            minimumBinderRow_ = minimum->row;
            r_.minimumBinder = minimum->binder;
        }
        // A special minimum governs only when it exceeds the table minimum and the computed binder
        // is below it. Returning then skips the table raise. Otherwise either the computed binder
        // already meets both minimums, or the table minimum is the larger one and is applied
        // below.
        if (special && special->value > r_.minimumBinder && r_.binderCalculated < special->value) {
            raiseBinder(special->value, "计算值 " + num(r_.binderCalculated) + " kg 小于" + special->reason
                                            + "的最小胶凝材料用量 " + num(special->value) + " kg，取 "
                                            + num(special->value) + " kg",
                        special->clause);
            return;
        }
        if (!minimum)
            return;
        // With no raise, binder and wbEffective keep the computed values.
        if (r_.binderCalculated >= r_.minimumBinder)
            return;
        // The controlling W/B in r_.wb stays as it was. Only wbEffective follows the raised
        // binder, and sandRatio() reads it. Example: 171 kg water raised to 320 kg binder gives
        // 171 / 320 = 0.534, so 0.53.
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

    // The binder raised to a special concrete's minimum, the effective W/B after it.
    void raiseBinder(double binder, const std::string& formula, const std::string& clauseText)
    {
        // This mirrors the table raise but takes the special concrete's reason and clause, and
        // leaves minimumBinder as it was.
        const double mw = r_.masses.water;
        r_.binderRaised = true;
        r_.binder = binder;
        step("binder", "胶凝材料用量（取最小用量）", "mb0", formula, r_.binder, num(r_.binder) + " kg", clauseText);
        r_.wbEffective = round(divide(mw, r_.binder, "grade", "胶凝材料用量不能为零。"), 2);
        step("wb_effective", "实际水胶比", "W/B", "W/B = mw0 / mb0 = " + num(mw) + " / " + num(r_.binder),
             r_.wbEffective, num(r_.wbEffective, 2), clauseText);
    }

    // ---- Mineral admixtures, cement and admixture: 5.3.2, 5.3.3 and 5.2.3 ----
    void minerals()
    {
        // r_.masses is replaced by the split's masses, so from here on the water is whatever
        // splitBinder returns with them.
        BinderParts parts = splitBinder(in_, r_.binder, r_.masses.water);
        if (parts.error)
            throw Refusal{*parts.error};
        r_.masses = parts.masses;
        for (Step& s : parts.steps)
            r_.steps.push_back(std::move(s));
    }

    // ---- Sand ratio: 5.4.2 ----
    void sandRatio()
    {
        // The special ranges are applied after the base value, because they move that value into
        // their ranges.
        baseSandRatio();
        specialSandRatio();
    }

    // The sand ratio brought into the ranges of the special concretes
    // (7.1.2, 7.4.2, 7.5.3, Table 7.3.2); a typed one is kept, and checked.
    void specialSandRatio()
    {
        const std::vector<SandRatioRange> ranges = sandRatioRanges(in_.special, in_.grade);
        const SandRatioBounds bounds = sandRatioBounds(ranges);
        // Without special ranges, or with a typed sand ratio, the base value stands. If the ranges
        // do not overlap the design is refused.
        if (!bounds.any || in_.overrides.sandRatio)
            return;
        if (bounds.empty)
            throw Refusal{{"overrides.sand_ratio", "各特殊要求的砂率范围没有交集，无法确定砂率。"}};
        // A value already inside the bounds is left as is, and no step is written for it.
        const double moved = moveIntoBounds(r_.sandRatio, bounds);
        if (moved == r_.sandRatio)
            return;
        std::string which, clauses;
        // Every range is listed, not just the one that moved the value, together with all their
        // clauses.
        for (const SandRatioRange& r : ranges) {
            which += (which.empty() ? "" : "，") + r.reason + " " + num(r.min) + "～" + num(r.max) + " %";
            clauses += (clauses.empty() ? "" : "；") + r.clause;
        }
        step("sand_ratio_special", "砂率（按特殊要求调整）", "βs",
             num(r_.sandRatio) + " % 不在 " + num(bounds.min) + " %～" + num(bounds.max) + " %（" + which + "）内，取 "
                 + num(moved) + " %",
             moved, num(moved) + " %", clauses);
        r_.sandRatio = moved;
    }

    void baseSandRatio()
    {
        // From C60 the sand ratio is the typed one or the middle of Table 7.3.2, without the slump
        // addition below.
        if (highStrength()) {
            if (in_.overrides.sandRatio) {
                r_.sandRatio = *in_.overrides.sandRatio;
                step("sand_ratio", "砂率（表 7.3.2）", "βs", "用户输入", r_.sandRatio, num(r_.sandRatio) + " %",
                     clause("第 7.3.2 条、表 7.3.2"));
                return;
            }
            r_.sandRatio = highStrengthDefaults(in_.grade).sandRatio;
            step("sand_ratio", "砂率（表 7.3.2）", "βs",
                 "表 7.3.2：" + num(tables::kHighStrengthSandRatioMin) + " %～" + num(tables::kHighStrengthSandRatioMax)
                     + " %，取中值",
                 r_.sandRatio, num(r_.sandRatio) + " %", clause("第 7.3.2 条、表 7.3.2"));
            return;
        }
        if (in_.overrides.sandRatio) {
            r_.sandRatio = *in_.overrides.sandRatio;
            step("sand_ratio", "砂率", "βs", "用户输入", r_.sandRatio, num(r_.sandRatio) + " %", clause("第 5.4.2 条"));
            return;
        }
        // Each stone type has three size columns. The two axes are the maximum size and
        // wbEffective, so a binder raise shifts the row. Each end is read bilinearly, size inside
        // W/B, and rounded to 0.1.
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
        // The sand type picks the lower end, the mean of the two ends to 0.1, or the upper end.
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
        // Above kSandRatioSlumpUpTo the ratio grows linearly per 20 mm and is rounded to a whole
        // percent. Example: base 33.2 % and slump 180 mm with 1 % per 20 mm gives 33.2 + 6 = 39.2,
        // so 39 %.
        const double above = in_.slump - tables::kSandRatioSlumpUpTo;
        if (above > 0) {
            r_.sandRatio = round(base + tables::kSandRatioPer20mm * above / 20, 0);
            step("sand_ratio", "砂率", "βs",
                 "βs = βs′ + 1 % × (坍落度 − 60) / 20 = " + num(base) + " + (" + num(in_.slump) + " − 60) / 20",
                 r_.sandRatio, num(r_.sandRatio) + " %", clause("第 5.4.2 条"));
        } else {
            // The unrounded base is shown only when rounding changed it.
            r_.sandRatio = round(base, 0);
            step("sand_ratio", "砂率", "βs", "βs = βs′" + (r_.sandRatio == base ? "" : " = " + num(base)), r_.sandRatio, num(r_.sandRatio) + " %",
                 clause("第 5.4.2 条"));
        }
    }

    // ---- Aggregates by the mass or the volume method: 5.5.1 and 5.5.2 ----
    void aggregates()
    {
        // The aggregate split reads the masses and the final sand ratio. Only sand and stone are
        // copied back into the masses; the volume and total are kept as separate fields.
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

    // ---- Calculated density ρc,c (6.2.2) and the mix ratio ----
    void totals()
    {
        const Masses& m = r_.masses;
        // With silica fume the density and ratio gain a seventh term, handled separately below.
        if (m.silicaFume > 0) {
            silicaFumeTotals();
            return;
        }
        // ρc,c sums the six masses and leaves out the chemical admixture.
        r_.density = m.cement + m.flyAsh + m.slag + m.sand + m.stone + m.water;
        step("density", "计算表观密度", "ρc,c",
             "ρc,c = mc0 + mf0 + mk0 + ms0 + mg0 + mw0 = " + num(m.cement) + " + " + num(m.flyAsh) + " + " + num(m.slag)
                 + " + " + num(m.sand) + " + " + num(m.stone) + " + " + num(m.water),
             r_.density, num(r_.density) + " kg/m³", clause("第 6.2.2 条"));
        const double parts[6] = {m.cement, m.flyAsh, m.slag, m.sand, m.stone, m.water};
        std::string masses;
        for (std::size_t i = 0; i < 6; ++i)
            masses += (i ? " : " : "") + num(parts[i]);
        // The ratio is built from the same masses the density summed.
        r_.ratio = mixRatio(m);
        const std::string ratio = mixRatioText(r_.ratio);
        const std::string symbol = "mc0 : mf0 : mk0 : ms0 : mg0 : mw0";
        // The step's numeric value is 1, the cement's share; the ratio itself is carried as text.
        step("ratio", "配合比（水泥 : 粉煤灰 : 矿渣粉 : 砂 : 石 : 水）", symbol, symbol + " = " + masses, 1, ratio,
             clause("第 5 章"));
    }

    // With silica fume: its mass in the density, and its place in the ratio
    // after slag (the six places of `ratio` stay as they are).
    void silicaFumeTotals()
    {
        const Masses& m = r_.masses;
        r_.density = m.cement + m.flyAsh + m.slag + m.silicaFume + m.sand + m.stone + m.water;
        step("density", "计算表观密度", "ρc,c",
             "ρc,c = mc0 + mf0 + mk0 + msf0 + ms0 + mg0 + mw0 = " + num(m.cement) + " + " + num(m.flyAsh) + " + "
                 + num(m.slag) + " + " + num(m.silicaFume) + " + " + num(m.sand) + " + " + num(m.stone) + " + "
                 + num(m.water),
             r_.density, num(r_.density) + " kg/m³", clause("第 6.2.2 条"));
        // The six-place ratio keeps its layout, and the silica fume's share is held apart in
        // ratioSilicaFume for the seven-place text.
        r_.ratio = mixRatio(m);
        r_.ratioSilicaFume = silicaFumeRatio(m);
        const double parts[7] = {m.cement, m.flyAsh, m.slag, m.silicaFume, m.sand, m.stone, m.water};
        std::string masses;
        for (std::size_t i = 0; i < 7; ++i)
            masses += (i ? " : " : "") + num(parts[i]);
        const std::string symbol = "mc0 : mf0 : mk0 : msf0 : ms0 : mg0 : mw0";
        step("ratio", "配合比（水泥 : 粉煤灰 : 矿渣粉 : 硅灰 : 砂 : 石 : 水）", symbol, symbol + " = " + masses, 1,
             mixRatioText(r_.ratio, r_.ratioSilicaFume), clause("第 5 章"));
    }
};

} // namespace

bool DesignResult::anyFailed() const
{
    // True when any check is in the Fail state; an empty list gives false.
    return std::any_of(checks.begin(), checks.end(), [](const Check& c) { return c.state == CheckState::Fail; });
}

// Returns the first check with the id, or nullptr. The pointer points into checks and is valid
// only while that vector is left unchanged.
const Check* DesignResult::check(std::string_view id) const
{
    for (const Check& c : checks)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Returns the first step with the id, or nullptr, under the same lifetime rule as check().
const Step* DesignResult::step(std::string_view id) const
{
    for (const Step& s : steps)
        if (s.id == id)
            return &s;
    return nullptr;
}

// Validation errors stop the design before any calculation. Otherwise a result is present only
// when the run and the checks both finish.
DesignOutcome design(const DesignInput& input)
{
    DesignOutcome out;
    out.errors = validate(input);
    if (!out.errors.empty())
        return out;
    try {
        DesignResult result = Designer(input).run();
        result.checks = designChecks(result);
        out.result = std::move(result);
    } catch (const Refusal& refusal) {
        // A Refusal carries its own field and message, and it is the only error returned.
        out.errors.push_back(refusal.error);
    } catch (const std::exception&) {
        // Any other std::exception is reported as one general error with an empty field.
        // Exceptions of other types are not caught here.
        out.errors.push_back({"", "计算出错：输入的数值无法得出配合比，请检查各项输入。"});
    }
    return out;
}

} // namespace quorvane::design
