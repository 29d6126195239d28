/*
 * Turns the strengths of three trial mixes into an adjusted and a laboratory mix, and checks and
 * density-corrects mixes typed by hand. adjustMix converts specimen strengths to the 150 mm cube,
 * fits a least-squares line of strength against binder-water ratio, and solves it for the target
 * strength fcu,0. It then caps the water-binder ratio and raises the binder where limits require.
 * It splits the binder, sets the sand ratio and aggregates, and ends with correctDensity. Each
 * stage appends its report Step and returns at its first FieldError, leaving the adjustment empty.
 */
#include "adjustment.h"

#include "special_concrete.h"

#include "design_parts.h"
#include "number_text.h"
#include "specimen_size.h"

#include <algorithm>
#include <cmath>

namespace quorvane::design {

namespace {

// A fraction, not a percent: it multiplies the calculated density both for the shown limit and for
// the comparison that decides on correction.
constexpr double kDensityTolerance = 0.02;   // 2 % of ρc,c
// Upper bound for every mass that massErrors checks.
constexpr double kMaxTypedMass = 5000;       // kg/m³

// Exact halves go to the even neighbour, so round(0.125, 2) gives 0.12, not 0.13.
double round(double value, int decimals) { return numtext::roundHalfEven(value, decimals); }
std::string num(double value, int decimals = 0) { return fixedText(value, decimals); }
// A value that may be negative inside a formula: "(−4.54)".
std::string signedNum(double value, int decimals)
{
    // Keeps a negative intercept readable after a minus sign, as in "(38.2 − (−4.54))" in the B/W*
    // formula.
    return value < 0 ? "(−" + num(-value, decimals) + ")" : num(value, decimals);
}
std::string clause(std::string_view text) { return "JGJ 55-2011 " + std::string(text); }

// The decimal a computed value stands for, so 2413 × 2 % compares equal to 48.26.
double comparable(double value) { return round(value, 9); }

// The admixture never counts toward density. Silica fume is added only when positive, the same
// condition massesText uses, so the formula shown lists exactly the summed terms. Example: 300 +
// 100 + 0 + 700 + 1200 + 180 = 2480 kg/m³.
double density(const Masses& m)
{
    if (m.silicaFume > 0)
        return m.cement + m.flyAsh + m.slag + m.silicaFume + m.sand + m.stone + m.water;
    return m.cement + m.flyAsh + m.slag + m.sand + m.stone + m.water;
}

std::string massesText(const Masses& m)
{
    return num(m.cement) + " + " + num(m.flyAsh) + " + " + num(m.slag)
           + (m.silicaFume > 0 ? " + " + num(m.silicaFume) : std::string()) + " + " + num(m.sand) + " + "
           + num(m.stone) + " + " + num(m.water);
}

// Numbers the mixes from 1 for the user: index 0 with W/B 0.45 gives "试配 1（W/B 0.45）".
std::string mixLabel(std::size_t i, double wb)
{
    return "试配 " + std::to_string(i + 1) + "（W/B " + num(wb, 2) + "）";
}

} // namespace

// Piecewise-linear lookup over points taken as ascending in x. Outside the range it returns the
// nearest end's y and never extrapolates, and an empty list gives 0. Example: (0.40, 38), (0.45,
// 36) at x = 0.42 gives 38 + (36 − 38) × 0.02 / 0.05 = 37.2.
double interpolate(const std::vector<std::array<double, 2>>& points, double x)
{
    if (points.empty())
        return 0;
    if (x <= points.front()[0])
        return points.front()[1];
    if (x >= points.back()[0])
        return points.back()[1];
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const auto& p = points[i];
        const auto& q = points[i + 1];
        // The first segment whose right end reaches x. When both ends share an x, it returns the
        // later y instead of dividing by zero.
        if (x <= q[0])
            return q[0] == p[0] ? q[1] : p[1] + (q[1] - p[1]) * (x - p[0]) / (q[0] - p[0]);
    }
    // Reached only when every comparison fails, as for a NaN x, which therefore gets the last y.
    return points.back()[1];
}

// Least-squares line y = a + b·x from sums centred on the means. Fewer than two points, or all x
// equal, give no line. The intercept is computed from the already rounded b, so the reported a and
// b agree with each other. Example: (2.0, 30) and (2.5, 40) give mx 2.25, sxx 0.125, sxy 2.5, so b
// = 20 and a = 35 − 20 × 2.25 = −10, with r² = 1.
std::optional<StrengthLine> fitLine(const std::vector<std::array<double, 2>>& points)
{
    if (points.size() < 2)
        return std::nullopt;
    double sx = 0, sy = 0;
    for (const auto& p : points) {
        sx += p[0];
        sy += p[1];
    }
    const double n = static_cast<double>(points.size());
    const double mx = sx / n, my = sy / n;
    double sxx = 0, sxy = 0, syy = 0;
    for (const auto& p : points) {
        sxx += (p[0] - mx) * (p[0] - mx);
        sxy += (p[0] - mx) * (p[1] - my);
        syy += (p[1] - my) * (p[1] - my);
    }
    // The negated comparison also rejects a NaN sum, which a plain sxx <= 0 would let through.
    if (!(sxx > 0) || !std::isfinite(sxx) || !std::isfinite(sxy))
        return std::nullopt;
    StrengthLine line;
    line.b = round(sxy / sxx, 2);
    line.a = round(my - line.b * mx, 2);
    // When all strengths are equal, syy is 0 and r² is reported as 0 rather than divided by zero.
    line.r2 = syy > 0 ? round(sxy * sxy / (sxx * syy), 4) : 0;
    return line;
}

// Always reports the calculated density. A measured value that is missing, not finite or not
// positive leaves lab equal to mix and records only a placeholder step. Otherwise δ scales every
// mass, but only when the gap exceeds 2 % of the calculated density. Example: 2400 calculated and
// 2470 measured differ by 70 > 48, so δ = round(1.0292, 2) = 1.03.
DensityCorrection correctDensity(const Masses& mix, std::optional<double> measured, bool estimated)
{
    DensityCorrection c;
    c.mix = mix;
    c.calculated = density(mix);
    c.lab = mix;
    c.steps.push_back({"density_calculated", "表观密度计算值", "ρc,c",
                       "ρc,c = mc + mf + mk + ms + mg + mw = " + massesText(mix), c.calculated,
                       num(c.calculated) + " kg/m³", clause("第 6.2.2 条")});
    if (measured && std::isfinite(*measured) && *measured > 0 && c.calculated > 0) {
        c.measured = *measured;
        c.estimated = estimated;
        c.steps.push_back({"density_measured", estimated ? "表观密度实测值（按试配实测值内插的估计值）" : "表观密度实测值",
                           "ρc,t", estimated ? "试配拌合物实测表观密度在 W/B* 处内插" : "实测值", *measured,
                           num(*measured) + " kg/m³", clause("第 6.2.2 条")});
        // δ is rounded before it is used, so the corrected masses follow the two-decimal δ the
        // report shows.
        c.delta = round(*measured / c.calculated, 2);
        c.steps.push_back({"delta", "校正系数", "δ",
                           "δ = ρc,t / ρc,c = " + num(*measured) + " / " + num(c.calculated), c.delta,
                           num(c.delta, 2), clause("第 6.2.2 条")});
        c.difference = std::fabs(*measured - c.calculated);
        c.limit = round(kDensityTolerance * c.calculated, 2);
        // The ≤ side keeps a gap exactly at the limit uncorrected. limit, rounded for display,
        // does not take part in the decision.
        c.corrected = comparable(c.difference) > comparable(kDensityTolerance * c.calculated);
        const std::string formula = "|ρc,t − ρc,c| = |" + num(*measured) + " − " + num(c.calculated) + "|";
        const std::string compare = num(round(c.difference, 2)) + " kg/m³" + (c.corrected ? " > " : " ≤ ")
                                    + "2 % × " + num(c.calculated) + " = " + num(c.limit) + " kg/m³";
        // Only recorded as a failed check: the correction below still goes ahead with this δ.
        if (c.delta < kDeltaMin || c.delta > kDeltaMax)
            c.checks.push_back({"delta_range", clause("第 6.2.2 条"),
                                "校正系数 δ 超出常见范围，实测表观密度与计算值相差过大，请核对表观密度的测定和配合比",
                                num(kDeltaMin, 2) + "～" + num(kDeltaMax, 2), num(c.delta, 2), CheckState::Fail});
        if (c.corrected) {
            const double d = c.delta;
            // Masses are rounded to whole kilograms and the admixture to 0.01 kg. Silica fume is
            // scaled too, even though massErrors never checks it.
            c.lab.cement = round(mix.cement * d, 0);
            c.lab.flyAsh = round(mix.flyAsh * d, 0);
            c.lab.slag = round(mix.slag * d, 0);
            c.lab.silicaFume = round(mix.silicaFume * d, 0);
            c.lab.sand = round(mix.sand * d, 0);
            c.lab.stone = round(mix.stone * d, 0);
            c.lab.water = round(mix.water * d, 0);
            c.lab.admixture = round(mix.admixture * d, 2);
            c.steps.push_back({"corrected", "表观密度校正", "|ρc,t − ρc,c|", formula, c.difference,
                               compare + "，各材料用量乘以 δ = " + num(d, 2), clause("第 6.2.3 条")});
        } else {
            c.steps.push_back({"corrected", "表观密度校正", "|ρc,t − ρc,c|", formula, c.difference,
                               compare + "，配合比不作校正", clause("第 6.2.3 条")});
        }
    } else {
        c.steps.push_back({"density_measured", "表观密度实测值", "ρc,t", "尚未输入，未作密度校正", 0, "—",
                           clause("第 6.2.2 条")});
    }
    // Taken from lab, which is the uncorrected mix when no correction applied.
    c.ratio = mixRatio(c.lab);
    return c;
}

namespace {

struct MixPart {
    const char* id;
    const char* label;
    double value;
};

// Seven parts in a fixed order that decides the order of the error messages; silica fume is not
// among them.
std::array<MixPart, 7> mixParts(const Masses& m)
{
    return {{{"mix.cement", "水泥", m.cement},    {"mix.fly_ash", "粉煤灰", m.flyAsh}, {"mix.slag", "矿渣粉", m.slag},
             {"mix.sand", "砂", m.sand},          {"mix.stone", "石", m.stone},       {"mix.water", "水", m.water},
             {"mix.admixture", "外加剂", m.admixture}}};
}

// At most one error per part: the range test comes first, and the plausibility test runs only on
// values already inside the range.
std::vector<FieldError> massErrors(const Masses& m)
{
    std::vector<FieldError> errors;
    for (const MixPart& p : mixParts(m)) {
        if (!std::isfinite(p.value) || p.value < 0 || p.value > kMaxTypedMass)
            errors.push_back({p.id, std::string(p.label) + "用量应在 0～" + num(kMaxTypedMass) + " kg/m³ 之间。"});
        else if (!isPlausibleQuantity(p.value))
            errors.push_back({p.id, std::string(p.label) + "用量应为 0 或不小于 " + num(kLeastQuantity, 2) + " kg/m³（0～"
                                        + num(kMaxTypedMass) + " kg/m³）。"});
    }
    return errors;
}

} // namespace

std::vector<FieldError> validateMixMasses(const Masses& m)
{
    std::vector<FieldError> errors = massErrors(m);
    // Checked only when no range errors were found, so a bad cement mass is not reported twice.
    if (errors.empty() && !(m.cement > 0))
        errors.push_back({"mix.cement", "水泥用量应大于零。"});
    return errors;
}

// Stops after range errors, because the sum below would be meaningless with them. After that, the
// cement minimum and the density range can both be reported.
std::vector<FieldError> validateTypedMix(const Masses& m)
{
    std::vector<FieldError> errors = massErrors(m);
    if (!errors.empty())
        return errors;
    if (m.cement < kMinTypedCement)
        errors.push_back({"mix.cement", "水泥用量应不小于 " + num(kMinTypedCement) + " kg/m³。"});
    // Rounding to nine places lets sums of typed decimals land exactly on a bound instead of just
    // beside it.
    const double total = numtext::roundHalfEven(density(m), 9);
    if (total < kMinConcreteDensity || total > kMaxConcreteDensity)
        errors.push_back({"mix", "水泥、粉煤灰、矿渣粉、砂、石和水的用量之和应在 " + num(kMinConcreteDensity) + "～"
                                     + num(kMaxConcreteDensity) + " kg/m³ 之间（现为 " + num(total) + " kg/m³）。"});
    return errors;
}

// Gathers the mix errors and the measured-density error together, so one pass shows all of them;
// the correction runs only when there are none.
CorrectionOutcome correctTypedMix(const Masses& mix, double measured)
{
    CorrectionOutcome out;
    out.errors = validateTypedMix(mix);
    if (!std::isfinite(measured) || measured < kMinConcreteDensity || measured > kMaxConcreteDensity)
        out.errors.push_back({"density", "表观密度实测值 ρc,t 应在 " + num(kMinConcreteDensity) + "～"
                                             + num(kMaxConcreteDensity) + " kg/m³ 之间。"});
    if (out.errors.empty())
        out.correction = correctDensity(mix, measured);
    return out;
}

AdjustmentOutcome adjustMix(const DesignResult& r, const TrialSheet& sheet)
{
    AdjustmentOutcome out;
    const DesignInput& in = r.input;
    // A design without trial data is validated as an empty TrialInput, so its errors come from
    // validateTrial.
    const TrialInput trial = in.trial.value_or(TrialInput{});
    out.errors = validateTrial(trial);
    if (!out.errors.empty())
        return out;

    const statistics::SizeFactor size = statistics::specimenSizeFactor(trial.specimenMm, in.grade, trial.sizeFactor);
    if (!size.ok()) {
        // The error is attributed to the typed size factor when one was given, otherwise to the
        // specimen size.
        out.errors.push_back({trial.sizeFactor ? "trial.size_factor" : "trial.specimen_mm", size.error + "。"});
        return out;
    }
    Adjustment adj;
    adj.specimenMm = trial.specimenMm;
    adj.sizeFactor = size.factor;
    adj.sizeFactorTyped = size.typed;
    adj.fcu0 = r.fcu0;
    std::vector<std::array<double, 2>> line;
    // Exactly three mixes: sheet.mixes[i] is paired with trial.results[i], and later code reads
    // the first and last points as the ends of the W/B range.
    for (std::size_t i = 0; i < 3; ++i) {
        TrialPoint& p = adj.points[i];
        const TrialMix& mix = sheet.mixes[i];
        const TrialResultInput& result = trial.results[i];
        p.wb = mix.wb;
        // Rounded to 0.001, so a W/B of 0.45 becomes 2.222 and the fit and report use that value.
        p.bw = round(1 / mix.wb, 3);
        p.sandRatio = mix.sandRatio;
        p.density = result.density;
        p.slump = result.slump;
        const std::string field = "trial.results[" + std::to_string(i) + "]";
        // Three cubes take precedence over a single strength; the raw values stay in measuredCubes
        // for the report.
        if (result.cubes) {
            // Each specimen to the 150 mm cube first, then the three-cube rule.
            p.measuredCubes = *result.cubes;
            std::array<double, 3> cubes = *result.cubes;
            if (adj.sizeFactor != 1)
                for (double& cube : cubes)
                    cube = statistics::convertedStrength(cube, adj.sizeFactor);
            p.cubes = statistics::evaluateCubeGroup(cubes);
            if (p.cubes->valid())
                p.strength = p.cubes->value;
            else
                out.errors.push_back({field + ".cubes", mixLabel(i, mix.wb) + "：三块试件强度无效，"
                                                            + p.cubes->explanation + "。"});
        } else if (result.strength) {
            // A single strength is kept as typed with factor 1, otherwise converted and rounded to
            // 0.1 MPa.
            p.measuredStrength = result.strength;
            p.strength = adj.sizeFactor == 1
                             ? *result.strength
                             : round(statistics::convertedStrength(*result.strength, adj.sizeFactor), 1);
        } else {
            out.errors.push_back({field + ".strength", mixLabel(i, mix.wb) + "：尚未输入 28d 抗压强度。"});
        }
        if (p.strength)
            line.push_back({p.bw, *p.strength});
    }
    // The general message is put first, so it heads the per-mix errors that follow.
    if (!out.errors.empty()) {
        out.errors.insert(out.errors.begin(),
                          FieldError{"trial.results", "三个试配配合比都应有有效的 28d 抗压强度，才能求出强度与胶水比的关系。"});
        return out;
    }
    std::sort(line.begin(), line.end());
    const std::optional<StrengthLine> fit = fitLine(line);
    // A positive slope is required, so a higher B/W always yields a higher strength. With no fit,
    // as when all B/W are equal, the message shows b = 0.
    if (!fit || !(fit->b > 0)) {
        out.errors.push_back({"trial.results", "强度不随胶水比增大而提高（斜率 b = " + num(fit ? fit->b : 0, 2)
                                                   + " MPa），试配结果不能用于调整水胶比，请检查强度或重新试配。"});
        return out;
    }
    adj.line = *fit;
    std::string pointsText;
    for (const TrialPoint& p : adj.points)
        pointsText += (pointsText.empty() ? "" : "、") + ("(" + num(p.bw, 3) + ", " + num(*p.strength, 1) + ")");
    const std::string lineText = signedText(adj.line.a, 2) + (adj.line.b < 0 ? " − " : " + ")
                                 + num(std::fabs(adj.line.b), 2) + "·(B/W)";
    adj.steps.push_back({"strength_line", "强度与胶水比的关系（最小二乘法）", "fcu = a + b·(B/W)",
                         "各组 (B/W, fcu)：" + pointsText, adj.line.b,
                         lineText + "，r² = " + num(adj.line.r2, 4), clause("第 6.2.1 条")});

    // Solves fcu,0 = a + b·B/W. Example: a = −10, b = 20 and fcu,0 = 38.2 give 48.2 / 20 = 2.41,
    // and W/B* = 1 / 2.41 = 0.4149, rounded down to 0.41. Both directions of rounding lean toward
    // the higher strength.
    const double bwExact = (adj.fcu0 - adj.line.a) / adj.line.b;
    // The negated test also catches NaN; an infinite result is rejected separately.
    if (!(bwExact > 0) || !std::isfinite(bwExact)) {
        out.errors.push_back({"trial.results", "按强度直线求得的胶水比不大于零，试配结果不能用于调整水胶比，请重新试配。"});
        return out;
    }
    adj.bw = numtext::roundUp(bwExact, 3);
    adj.steps.push_back({"bw", "配制强度对应的胶水比（向上取至 0.001）", "B/W*",
                         "B/W* = (fcu,0 − a) / b = (" + num(adj.fcu0, 1) + " − " + signedNum(adj.line.a, 2) + ") / "
                             + num(adj.line.b, 2),
                         adj.bw, num(adj.bw, 3), clause("第 6.2.1 条")});
    adj.wbLine = numtext::roundDown(1 / adj.bw, 2);
    // Falls to 0 only when B/W* exceeds 100.
    if (!(adj.wbLine > 0)) {
        out.errors.push_back({"trial.results", "按强度直线求得的水胶比小于 0.01，试配结果不能用于调整水胶比，请重新试配。"});
        return out;
    }
    adj.steps.push_back({"wb_line", "调整后的水胶比（向下取至 0.01）", "W/B*", "W/B* = 1 / B/W* = 1 / " + num(adj.bw, 3),
                         adj.wbLine, num(adj.wbLine, 2), clause("第 6.2.1 条")});
    adj.wb = adj.wbLine;
    adj.classMaximum = classMaximumWb(in);
    // Without an exposure-class maximum, the ratio from the strength line stands unchanged.
    if (adj.classMaximum) {
        adj.classGoverns = adj.wbLine > *adj.classMaximum;
        adj.wb = std::min(adj.wbLine, *adj.classMaximum);
        adj.steps.push_back({"wb", adj.classGoverns ? "控制水胶比（环境类别最大水胶比控制）" : "控制水胶比（试配结果控制）",
                             "W/B*", "W/B* = min(" + num(adj.wbLine, 2) + ", " + num(*adj.classMaximum, 2) + ")",
                             adj.wb, num(adj.wb, 2), clause("第 3.0.3 条；GB 50010-2010 表 3.5.3")});
        if (adj.classGoverns)
            adj.notes.push_back("按试配结果的水胶比 " + num(adj.wbLine, 2) + " 大于" + std::string(displayName(in.exposure))
                                + "类环境最大水胶比 " + num(*adj.classMaximum, 2) + "，取最大水胶比。");
    }
    // The special concretes' maximums (Tables 7.1.2, 7.2.2-1, 7.5.3) hold for the adjusted mix too.
    const std::vector<Limit> caps = specialMaxWb(in.special, in.grade);
    // Applied after the class cap and against the already capped ratio, so the note quotes that
    // value and not the ratio from the strength line.
    if (const Limit* cap = strictestMax(caps); cap && adj.wb > cap->value) {
        adj.steps.push_back({"wb_special", "控制水胶比（" + cap->reason + "的最大水胶比控制）", "W/B*",
                             "W/B* = min(" + num(adj.wb, 2) + ", " + num(cap->value, 2) + ")", cap->value,
                             num(cap->value, 2), cap->clause});
        adj.notes.push_back("按试配结果的水胶比 " + num(adj.wb, 2) + " 大于" + cap->reason + "的最大水胶比 "
                            + num(cap->value, 2) + "，取最大水胶比。");
        adj.wb = cap->value;
    }
    // Outside the trial range, interpolate clamps the sand ratio and density to the nearer end,
    // which the step text calls "取相近一端".
    adj.extrapolated = adj.wb < adj.points.front().wb || adj.wb > adj.points.back().wb;
    if (adj.extrapolated)
        adj.notes.push_back("W/B* = " + num(adj.wb, 2) + " 在三个试配水胶比 " + num(adj.points.front().wb, 2) + "～"
                            + num(adj.points.back().wb, 2) + " 之外，是外推得到的，宜以此水胶比再做一次试配验证强度。");

    const double water = r.masses.water;
    // Water keeps the design's value, so binder follows W/B*. Example: 180 / 0.41 = 439.02,
    // rounded to 439 kg.
    adj.binderCalculated = round(water / adj.wb, 0);
    adj.binder = adj.binderCalculated;
    adj.wbEffective = adj.wb;
    adj.steps.push_back({"binder_calculated", "胶凝材料用量", "mb", "mb = mw / (W/B*) = " + num(water) + " / " + num(adj.wb, 2),
                         adj.binderCalculated, num(adj.binderCalculated) + " kg", clause("第 6.2.1 条")});
    // Raising the binder lowers only the effective ratio; adj.wb stays the ratio that strength and
    // the caps gave.
    if (const std::optional<MinimumBinder> minimum = minimumBinderFor(in, adj.wb)) {
        adj.minimumBinder = minimum->binder;
        if (adj.binderCalculated < minimum->binder) {
            adj.binderRaised = true;
            adj.binder = minimum->binder;
            adj.wbEffective = round(water / adj.binder, 2);
            adj.steps.push_back({"binder", "胶凝材料用量（取最小用量）", "mb",
                                 "计算值 " + num(adj.binderCalculated) + " kg 小于表 3.0.4 最小胶凝材料用量 "
                                     + num(minimum->binder) + " kg（最大水胶比 " + minimum->row + "），取 "
                                     + num(minimum->binder) + " kg，实际水胶比 " + num(water) + " / "
                                     + num(adj.binder) + " = " + num(adj.wbEffective, 2),
                                 adj.binder, num(adj.binder) + " kg", clause("第 3.0.4 条")});
        }
    }
    const std::vector<Limit> minimums = specialMinBinder(in.special);
    // Compared with the binder as possibly already raised by Table 3.0.4, so a second "binder"
    // step appears only when this minimum is higher still.
    if (const Limit* least = strictestMin(minimums); least && adj.binder < least->value) {
        adj.binderRaised = true;
        adj.binder = least->value;
        adj.wbEffective = round(water / adj.binder, 2);
        adj.steps.push_back({"binder", "胶凝材料用量（取最小用量）", "mb",
                             "小于" + least->reason + "的最小胶凝材料用量 " + num(least->value) + " kg，取 "
                                 + num(least->value) + " kg，实际水胶比 " + num(water) + " / " + num(adj.binder) + " = "
                                 + num(adj.wbEffective, 2),
                             adj.binder, num(adj.binder) + " kg", least->clause});
    }
    // Splits the final binder, raised or not, with the same water; the first error from it ends
    // the adjustment.
    BinderParts parts = splitBinder(in, adj.binder, water);
    if (parts.error) {
        out.errors.push_back(*parts.error);
        return out;
    }
    for (Step& s : parts.steps)
        adj.steps.push_back(std::move(s));

    std::vector<std::array<double, 2>> sand;
    for (const TrialPoint& p : adj.points)
        sand.push_back({p.wb, p.sandRatio});
    // Interpolated between the trial sand ratios at W/B* and rounded to a whole percent.
    adj.sandRatio = round(interpolate(sand, adj.wb), 0);
    adj.steps.push_back({"sand_ratio", "砂率", "βs",
                         "按试配砂率 " + num(sand[0][1]) + " %、" + num(sand[1][1]) + " %、" + num(sand[2][1])
                             + " %（W/B " + num(sand[0][0], 2) + "、" + num(sand[1][0], 2) + "、" + num(sand[2][0], 2)
                             + "）在 W/B* = " + num(adj.wb, 2)
                             + (adj.extrapolated ? " 处取相近一端" : " 处内插"),
                         adj.sandRatio, num(adj.sandRatio) + " %", clause("第 6.2.1 条")});
    // Within the special concretes' sand-ratio ranges (a typed sand ratio of the design stays as typed).
    const std::vector<SandRatioRange> ranges = sandRatioRanges(in.special, in.grade);
    const SandRatioBounds bounds = sandRatioBounds(ranges);
    // Moved only when special concretes are chosen, the design typed no sand ratio, and the bounds
    // come from ranges and are not empty.
    if (in.special.any() && !in.overrides.sandRatio && bounds.any && !bounds.empty) {
        const double moved = moveIntoBounds(adj.sandRatio, bounds);
        if (moved != adj.sandRatio) {
            std::string clauses;
            // Lists every range's clause as the source of the step, not just the range that
            // bounded it.
            for (const SandRatioRange& range : ranges)
                clauses += (clauses.empty() ? "" : "；") + range.clause;
            adj.steps.push_back({"sand_ratio_special", "砂率（按特殊要求调整）", "βs",
                                 num(adj.sandRatio) + " % 不在 " + num(bounds.min) + " %～" + num(bounds.max) + " % 内，取 "
                                     + num(moved) + " %",
                                 moved, num(moved) + " %", clauses});
            adj.sandRatio = moved;
        }
    }
    AggregateParts aggregates = proportionAggregates(in, parts.masses, adj.sandRatio);
    if (aggregates.error) {
        out.errors.push_back(*aggregates.error);
        return out;
    }
    for (Step& s : aggregates.steps)
        adj.steps.push_back(std::move(s));
    // Binder parts and water come from splitBinder; only sand and stone are replaced by the
    // aggregate result.
    adj.adjusted = parts.masses;
    adj.adjusted.sand = aggregates.sand;
    adj.adjusted.stone = aggregates.stone;

    // A typed density of the adjusted mix wins. Failing that, all three trial densities are
    // interpolated at W/B* and marked as an estimate. With neither, correctDensity records that no
    // correction was made.
    std::optional<double> measured = trial.adjustedDensity;
    bool estimated = false;
    if (!measured && adj.points[0].density && adj.points[1].density && adj.points[2].density) {
        std::vector<std::array<double, 2>> densities;
        for (const TrialPoint& p : adj.points)
            densities.push_back({p.wb, *p.density});
        measured = round(interpolate(densities, adj.wb), 0);
        estimated = true;
    }
    // Its steps are copied after the mix steps, so the report reads on into the density
    // correction.
    adj.density = correctDensity(adj.adjusted, measured, estimated);
    for (const Step& s : adj.density.steps)
        adj.steps.push_back(s);
    if (estimated)
        adj.notes.push_back("表观密度实测值暂按三个试配的实测表观密度在 W/B* 处内插估计，应以调整后配合比拌合物的实测值为准。");
    else if (!measured)
        adj.notes.push_back("尚未输入调整后配合比拌合物的表观密度实测值，实验室配合比未作密度校正。");
    const std::string sizeNote = statistics::sizeFactorNote(adj.specimenMm, size);
    // Goes to the front, so the size conversion leads the notes.
    if (!sizeNote.empty())
        adj.notes.insert(adj.notes.begin(), sizeNote + "。");
    adj.notes.push_back("配合比调整后，应测定拌合物水溶性氯离子含量，并应符合表 3.0.6 的规定（JGJ 55-2011 第 6.2.4 条）。");
    adj.notes.push_back("对耐久性有设计要求的混凝土，应进行相关耐久性试验验证（JGJ 55-2011 第 6.2.5 条）。");
    if (std::optional<Check> c = impermeabilityTrialCheck(in.special.impermeability, trial.adjustedPt)) {
        // Prefixed so the check is read as applying to the adjusted mix and not to a trial mix.
        c->text = "调整后配合比" + c->text;
        adj.checks.push_back(std::move(*c));
    }
    if (isHighStrength(in.grade))
        adj.checks.push_back(highStrengthConfirmationCheck(trial.confirmation, adj.fcu0));
    out.adjustment = std::move(adj);
    return out;
}

} // namespace quorvane::design
