/*
 * Derives the extra limits that impermeable, frost-resistant, high-strength, pumped and mass
 * concrete put on a mix, and turns them into report checks. Row lookups pick a table row by grade
 * or aggregate size. specialMaxWb, specialMinBinder and sandRatioRanges collect the Limits and
 * ranges a SpecialInput implies, which strictestMax, strictestMin and sandRatioBounds reduce to
 * single values. specialChecks rebuilds those same lists and looks each entry up by its checkId.
 * The ids pushed in the collectors and the ids looked up there must therefore stay the same.
 */
#include "special_concrete.h"

#include "design_parts.h"

#include "number_text.h"
#include "standard_tables.h"

#include <algorithm>
#include <cmath>

namespace quorvane::design {

namespace {

double round(double value, int decimals) { return numtext::roundHalfEven(value, decimals); }

std::string num(double value, int decimals = 0) { return fixedText(value, decimals); }

std::string clause(std::string_view text) { return "JGJ 55-2011 " + std::string(text); }

std::string gradeText(double grade) { return "C" + num(grade); }

std::string rangeText(double lo, double hi, int decimals, std::string_view unit)
{
    return num(lo, decimals) + "～" + num(hi, decimals) + std::string(unit);
}

CheckState passIf(bool ok) { return ok ? CheckState::Pass : CheckState::Fail; }

bool finite(double v) { return std::isfinite(v); }

} // namespace

// ---- Names ----

std::string impermeabilityName(double grade) { return "P" + numtext::general(grade); }
std::string frostGradeName(double grade) { return "F" + numtext::general(grade); }

// ---- Limits ----

const Limit* strictestMax(std::span<const Limit> limits)
{
    const Limit* best = nullptr;
    for (const Limit& l : limits)
        if (!best || l.value < best->value)
            best = &l;
    return best;
}

// The same for minimums: the largest value wins, the first of equals is kept, and an empty span
// gives null.
const Limit* strictestMin(std::span<const Limit> limits)
{
    const Limit* best = nullptr;
    for (const Limit& l : limits)
        if (!best || l.value > best->value)
            best = &l;
    return best;
}

// ---- Impermeable ----

const tables::ImpermeableRow& impermeableRow(double grade)
{
    std::size_t row = 0;
    while (row + 1 < tables::kImpermeableMaxWb.size() && grade >= tables::kImpermeableMaxWb[row + 1].gradeFrom)
        ++row;
    return tables::kImpermeableMaxWb[row];
}

// The strength split is strict: C30 reads the first column and C35 the second, so P8 at C35 gives
// 0.50.
double impermeableMaxWb(double pGrade, double strengthGrade)
{
    return impermeableRow(pGrade).maxWb[strengthGrade > tables::kImpermeableStrengthSplit ? 1 : 0];
}

// Example: P8 gives 8/10 + 0.2 = 1.0 MPa, and P12 gives 1.4 MPa.
double impermeabilityTrialPressure(double pGrade)
{
    return round(pGrade / tables::kImpermeablePtDivisor + tables::kImpermeablePtAddend, 1);
}

// ---- Frost-resistant ----

const tables::FrostRow& frostRow(double grade)
{
    std::size_t row = 0;
    while (row + 1 < tables::kFrost.size() && grade >= tables::kFrost[row + 1].gradeFrom)
        ++row;
    return tables::kFrost[row];
}

// Returns nullopt where the chosen cell is not above zero, which in the table is F150 and above
// without air entrainment.
std::optional<double> frostMaxWb(const FrostInput& frost)
{
    const tables::FrostRow& row = frostRow(frost.grade);
    const double wb = frost.airEntrained ? row.maxWbAirEntrained : row.maxWbPlain;
    if (!(wb > 0))
        return std::nullopt;
    return wb;
}

double frostMinBinder(double grade) { return frostRow(grade).minBinder; }

// Row 0 holds for W/B up to and including 0.40; the column is the CementType value, 0 for P·Ⅰ/P·Ⅱ
// and 1 for P·O as the table is laid out. Example: W/B 0.45 with P·O gives 40 %.
double frostCompositeMax(double wb, CementType cement)
{
    return tables::kFrostCompositeMax[wb <= tables::kFrostCompositeWbSplit ? 0 : 1][static_cast<int>(cement)];
}

// ---- Air ----

const tables::AirRow& airRow(double maxSize)
{
    for (const tables::AirRow& row : tables::kMinimumAir)
        if (maxSize >= row.maxSize)
            return row;
    return tables::kMinimumAir.back();
}

// Salt frost reads the second column: 31.5 mm with salt frost needs at least 5.5 %.
double minimumAir(double maxSize, FrostEnvironment environment)
{
    return airRow(maxSize).minAir[environment == FrostEnvironment::Salt ? 1 : 0];
}

// Frost with air entrainment sets the range from Table 3.0.7 up to 7.0 %. Impermeability counts
// only when air is entrained by the mix or by the frost input. When both apply, the ranges
// intersect: 20 mm with salt frost gives 6.0 %–7.0 %, and against 3.0 %–5.0 % the result is min
// 6.0 above max 5.0, so empty is set.
std::optional<AirRequirement> airRequirement(const SpecialInput& s, double maxSize, bool airEntrained)
{
    const bool frost = s.frost && s.frost->airEntrained;
    const bool imperm = s.impermeability && (airEntrained || frost);
    if (!frost && !imperm)
        return std::nullopt;
    AirRequirement a;
    if (frost) {
        const tables::AirRow& row = airRow(maxSize);
        a.min = minimumAir(maxSize, s.frost->environment);
        a.max = tables::kAirMax;
        a.checkId = "frost_air";
        a.clause = clause("第 3.0.7 条、表 3.0.7");
        a.reason = "抗冻混凝土掺引气剂，" + std::string(displayName(s.frost->environment)) + "，最大粒径 "
                   + num(maxSize, maxSize == std::floor(maxSize) ? 0 : 1) + " mm（按表中 " + num(row.maxSize)
                   + " mm 一行）";
    }
    if (imperm) {
        if (!frost) {
            a.min = tables::kImpermeableAirMin;
            a.max = tables::kImpermeableAirMax;
            a.checkId = "imperm_air";
            a.clause = clause("第 7.1.4 条");
            a.reason = "抗渗混凝土掺引气剂";
        } else {
            a.min = std::max(a.min, tables::kImpermeableAirMin);
            a.max = std::min(a.max, tables::kImpermeableAirMax);
            a.clause += "；第 7.1.4 条";
            a.reason += "；抗渗混凝土掺引气剂 " + rangeText(tables::kImpermeableAirMin, tables::kImpermeableAirMax, 1, " %");
        }
    }
    a.empty = a.min > a.max;
    return a;
}

// ---- High strength ----

bool isHighStrength(double grade) { return grade >= mix::tables::kHighStrengthFrom; }

// C60 to C75 read the first row, C80 to C95 the second, and C100 and above the third.
const tables::HighStrengthRow& highStrengthRow(double grade)
{
    std::size_t row = 0;
    while (row + 1 < tables::kHighStrength.size() && grade >= tables::kHighStrength[row + 1].gradeFrom)
        ++row;
    return tables::kHighStrength[row];
}

HighStrengthDefaults highStrengthDefaults(double grade)
{
    const tables::HighStrengthRow& row = highStrengthRow(grade);
    return {round((row.wbMin + row.wbMax) / 2, 2), round((row.binderMin + row.binderMax) / 2, 0),
            round((tables::kHighStrengthSandRatioMin + tables::kHighStrengthSandRatioMax) / 2, 0)};
}

// ---- Pumped ----

double pumpPipeRatio(StoneType stone, double heightM)
{
    const int column = heightM < tables::kPumpHeightLow ? 0 : heightM <= tables::kPumpHeightHigh ? 1 : 2;
    return tables::kPumpPipeRatio[static_cast<int>(stone)][column];
}

// Rounds down so the size shown never exceeds the limit: a 125 mm pipe with 碎石 below 50 m gives
// 125 / 3.0 = 41.66… → 41.6 mm.
double pumpLargestSize(StoneType stone, double heightM, double pipeMm)
{
    return numtext::roundDown(pipeMm / pumpPipeRatio(stone, heightM), 1);
}

// ---- Mass ----

std::optional<double> temperatureRise(double binder, double heatOfHydration, double density)
{
    if (!(density > 0) || !finite(binder) || !finite(heatOfHydration) || !finite(density))
        return std::nullopt;
    return round(binder * heatOfHydration / (tables::kConcreteSpecificHeat * density), 1);
}

// ---- Limits of a design ----

std::vector<Limit> specialMaxWb(const SpecialInput& s, double grade)
{
    std::vector<Limit> out;
    if (s.impermeability) {
        const tables::ImpermeableRow& row = impermeableRow(*s.impermeability);
        const bool above = grade > tables::kImpermeableStrengthSplit;
        out.push_back({impermeableMaxWb(*s.impermeability, grade), "imperm_max_wb", clause("第 7.1.2 条、表 7.1.2"),
                       "抗渗混凝土（" + impermeabilityName(*s.impermeability) + "，表中 " + std::string(row.name) + " 一行，"
                           + (above ? "强度等级大于 C30）" : "强度等级 C30 及以下）")});
    }
    if (s.frost) {
        if (const std::optional<double> wb = frostMaxWb(*s.frost))
            out.push_back({*wb, "frost_max_wb", clause("第 7.2.2 条、表 7.2.2-1"),
                           "抗冻混凝土（" + frostGradeName(s.frost->grade) + "，表中 " + std::string(frostRow(s.frost->grade).name)
                               + " 一行，" + (s.frost->airEntrained ? "掺引气剂）" : "无引气剂）")});
    }
    if (s.mass)
        out.push_back({tables::kMassMaxWb, "mass_max_wb", clause("第 7.5.3 条"), "大体积混凝土"});
    return out;
}

// Frost always adds its binder minimum, even without air entrainment, unlike its W/B cap.
std::vector<Limit> specialMinBinder(const SpecialInput& s)
{
    std::vector<Limit> out;
    if (s.impermeability)
        out.push_back({tables::kImpermeableMinBinder, "imperm_min_binder", clause("第 7.1.2 条"),
                       "抗渗混凝土（" + impermeabilityName(*s.impermeability) + "）"});
    if (s.frost)
        out.push_back({frostMinBinder(s.frost->grade), "frost_min_binder", clause("第 7.2.2 条、表 7.2.2-1"),
                       "抗冻混凝土（" + frostGradeName(s.frost->grade) + "，表中 " + std::string(frostRow(s.frost->grade).name)
                           + " 一行）"});
    if (s.pumped)
        out.push_back({tables::kPumpMinBinder, "pump_min_binder", clause("第 7.4.2 条"), "泵送混凝土"});
    return out;
}

// High strength is decided by the grade alone, so a C60 or higher design gets its range without
// any SpecialInput field set.
std::vector<SandRatioRange> sandRatioRanges(const SpecialInput& s, double grade)
{
    std::vector<SandRatioRange> out;
    if (s.impermeability)
        out.push_back({tables::kImpermeableSandRatioMin, tables::kImpermeableSandRatioMax, "imperm_sand_ratio",
                       clause("第 7.1.2 条"), "抗渗混凝土"});
    if (isHighStrength(grade))
        out.push_back({tables::kHighStrengthSandRatioMin, tables::kHighStrengthSandRatioMax, "hs_sand_ratio",
                       clause("第 7.3.2 条、表 7.3.2"), "高强混凝土（" + gradeText(grade) + "）"});
    if (s.pumped)
        out.push_back({tables::kPumpSandRatioMin, tables::kPumpSandRatioMax, "pump_sand_ratio", clause("第 7.4.2 条"),
                       "泵送混凝土"});
    if (s.mass)
        out.push_back({tables::kMassSandRatioMin, tables::kMassSandRatioMax, "mass_sand_ratio", clause("第 7.5.3 条"),
                       "大体积混凝土"});
    return out;
}

// Intersects every range: pumped 35–45 with mass 38–42 gives 38–42. any stays false when there are
// no ranges, and empty marks a min above the max.
SandRatioBounds sandRatioBounds(std::span<const SandRatioRange> ranges)
{
    SandRatioBounds b;
    for (const SandRatioRange& r : ranges) {
        if (!b.any) {
            b.min = r.min;
            b.max = r.max;
            b.any = true;
        } else {
            b.min = std::max(b.min, r.min);
            b.max = std::min(b.max, r.max);
        }
    }
    b.empty = b.any && b.min > b.max;
    return b;
}

// Leaves the ratio as it is with no ranges or disjoint ones; otherwise clamps, so 34 % within
// bounds 35–42 becomes 35 %.
double moveIntoBounds(double sandRatio, const SandRatioBounds& b)
{
    if (!b.any || b.empty)
        return sandRatio;
    return std::clamp(sandRatio, b.min, b.max);
}

// ---- Checks ----

namespace {

struct CheckList {
    std::vector<Check> checks;
    void add(std::string id, std::string clauseText, std::string text, std::string limit, std::string value,
             CheckState state)
    {
        checks.push_back({std::move(id), std::move(clauseText), std::move(text), std::move(limit), std::move(value),
                          state});
    }
};

std::string wbText(double wb) { return num(wb, 2); }
std::string kg(double v) { return num(v) + " kg/m³"; }
std::string pct(double v, int decimals = 0) { return num(v, decimals) + " %"; }
std::string sizeText(double mm) { return num(mm, mm == std::floor(mm) ? 0 : 1) + " mm"; }

void maxWbCheck(CheckList& list, const Limit& l, const SpecialMix& m)
{
    list.add(l.checkId, l.clause, l.reason + "最大水胶比", "≤ " + wbText(l.value), wbText(m.wb),
             passIf(m.wb <= l.value));
}

void minBinderCheck(CheckList& list, const Limit& l, const SpecialMix& m)
{
    list.add(l.checkId, l.clause, l.reason + "最小胶凝材料用量", "≥ " + kg(l.value), kg(m.binder),
             passIf(m.binder >= l.value));
}

// Both ends are inclusive. The value prints as a whole percent, so 35.4 shows as 35 % yet is
// compared as 35.4.
void sandRatioCheck(CheckList& list, const SandRatioRange& r, const SpecialMix& m)
{
    list.add(r.checkId, r.clause, r.reason + "砂率", rangeText(r.min, r.max, 0, " %"), pct(m.sandRatio),
             passIf(m.sandRatio >= r.min && m.sandRatio <= r.max));
}

// Returns null when no range carries the id; the callers below dereference it only under the same
// condition that added it, for example s.pumped for pump_sand_ratio.
const SandRatioRange* rangeFor(const std::vector<SandRatioRange>& ranges, std::string_view id)
{
    for (const SandRatioRange& r : ranges)
        if (r.checkId == id)
            return &r;
    return nullptr;
}

const Limit* limitFor(const std::vector<Limit>& limits, std::string_view id)
{
    for (const Limit& l : limits)
        if (l.checkId == id)
            return &l;
    return nullptr;
}

// An empty range fails outright, whatever the air content, since no value can meet both bounds.
void airCheck(CheckList& list, const AirRequirement& a, const SpecialMix& m)
{
    if (a.empty) {
        list.add(a.checkId, a.clause, "含气量：" + a.reason + "，两项要求不相容，应经试验确定",
                 "≥ " + pct(a.min, 1) + " 且 ≤ " + pct(a.max, 1), pct(m.air, 1), CheckState::Fail);
        return;
    }
    list.add(a.checkId, a.clause, "含气量，" + a.reason, rangeText(a.min, a.max, 1, " %"), pct(m.air, 1),
             passIf(m.air >= a.min && m.air <= a.max));
}

} // namespace

// Checks are appended group by group in a fixed order: impermeable, frost, high strength, pumped,
// mass. The returned vector keeps that order.
std::vector<Check> specialChecks(const SpecialInput& s, const SpecialMix& m)
{
    CheckList list;
    const std::vector<Limit> caps = specialMaxWb(s, m.grade);
    const std::vector<Limit> minimums = specialMinBinder(s);
    const std::vector<SandRatioRange> ranges = sandRatioRanges(s, m.grade);
    const std::optional<AirRequirement> air = airRequirement(s, m.maxSize, m.airEntrained);
    // The mineral total sums the fly ash, slag and silica fume percents; it feeds both the frost
    // composite limit and the high-strength 25–40 % range.
    const double minerals = m.flyAshPercent + m.slagPercent + m.silicaFumePercent;

    if (s.impermeability) {
        maxWbCheck(list, *limitFor(caps, "imperm_max_wb"), m);
        minBinderCheck(list, *limitFor(minimums, "imperm_min_binder"), m);
        sandRatioCheck(list, *rangeFor(ranges, "imperm_sand_ratio"), m);
        // This air check runs only when the requirement came from impermeability alone; with frost
        // air entrainment, the combined range is checked under frost_air instead.
        if (air && air->checkId == "imperm_air")
            airCheck(list, *air, m);
    }

    if (s.frost) {
        if (const Limit* cap = limitFor(caps, "frost_max_wb"))
            maxWbCheck(list, *cap, m);
        else
            list.add("frost_max_wb", clause("第 7.2.2 条、表 7.2.2-1"),
                     "抗冻等级 " + frostGradeName(s.frost->grade) + " 及以上的混凝土应掺引气剂，无引气剂时表中无最大水胶比",
                     "应掺引气剂", "无引气剂", CheckState::Fail);
        minBinderCheck(list, *limitFor(minimums, "frost_min_binder"), m);
        if (air && air->checkId == "frost_air")
            airCheck(list, *air, m);
        else
            list.add("frost_air", clause("第 3.0.7 条"), "含气量：未掺引气剂，表 3.0.7 的最小含气量未作要求", "—",
                     pct(m.air, 1), CheckState::Note);
        // The composite limit and the high-strength W/B check read wbEffective, whereas maxWbCheck
        // compares m.wb.
        const double limit = frostCompositeMax(m.wbEffective, m.cementType);
        list.add("frost_composite_max", clause("第 7.2.2 条、表 7.2.2-2"),
                 "抗冻混凝土复合矿物掺合料最大掺量，" + std::string(fileName(m.cementType)) + "，W/B "
                     + (m.wbEffective <= tables::kFrostCompositeWbSplit ? "≤ " : "> ")
                     + wbText(tables::kFrostCompositeWbSplit) + "（各组分另按表 3.0.5-1）",
                 "≤ " + pct(limit), pct(minerals), passIf(minerals <= limit));
    }

    if (isHighStrength(m.grade)) {
        const tables::HighStrengthRow& row = highStrengthRow(m.grade);
        const std::string clauseText = clause("第 7.3.2 条、表 7.3.2");
        const std::string grade = gradeText(m.grade);
        list.add("hs_wb", clauseText, "高强混凝土水胶比，" + grade, rangeText(row.wbMin, row.wbMax, 2, ""),
                 wbText(m.wbEffective), passIf(m.wbEffective >= row.wbMin && m.wbEffective <= row.wbMax));
        list.add("hs_binder", clauseText, "高强混凝土胶凝材料用量，" + grade,
                 rangeText(row.binderMin, row.binderMax, 0, " kg/m³"), kg(m.binder),
                 passIf(m.binder >= row.binderMin && m.binder <= row.binderMax));
        sandRatioCheck(list, *rangeFor(ranges, "hs_sand_ratio"), m);
        list.add("hs_cement_max", clause("第 7.3.2 条"), "高强混凝土水泥用量", "≤ " + kg(tables::kHighStrengthMaxCement),
                 kg(m.cement), passIf(m.cement <= tables::kHighStrengthMaxCement));
        list.add("hs_silica_fume_max", clause("第 7.3.2 条"), "高强混凝土硅灰掺量",
                 "≤ " + pct(tables::kHighStrengthSilicaFumeMax), pct(m.silicaFumePercent),
                 passIf(m.silicaFumePercent <= tables::kHighStrengthSilicaFumeMax));
        // Outside 25–40 % the result is a Note rather than a Fail, matching the text's call for a
        // trial.
        const bool mineralsInside =
            minerals >= tables::kHighStrengthMineralMin && minerals <= tables::kHighStrengthMineralMax;
        list.add("hs_mineral_total", clause("第 7.3.2 条"),
                 mineralsInside ? "高强混凝土矿物掺合料总掺量" : "高强混凝土矿物掺合料总掺量宜为 25 %～40 %，超出时应经试验确定",
                 rangeText(tables::kHighStrengthMineralMin, tables::kHighStrengthMineralMax, 0, " %"), pct(minerals),
                 mineralsInside ? CheckState::Pass : CheckState::Note);
        list.add("hs_max_size", clause("第 7.3.1 条"), "高强混凝土粗骨料最大公称粒径",
                 "≤ " + sizeText(tables::kHighStrengthMaxSize), sizeText(m.maxSize),
                 passIf(m.maxSize <= tables::kHighStrengthMaxSize));
        list.add("hs_water_reducer", clause("第 7.3.1 条"), "高强混凝土应采用减水率不小于 25 % 的高性能减水剂",
                 "≥ " + pct(tables::kHighStrengthWaterReductionMin), pct(m.waterReduction),
                 passIf(m.waterReduction >= tables::kHighStrengthWaterReductionMin));
        // Only medium sand gives a Note, asking for the fineness modulus to be verified; any other
        // SandType fails.
        list.add("hs_sand", clause("第 7.3.1 条"),
                 m.sand == SandType::Medium ? "高强混凝土细骨料细度模数宜为 2.6～3.0（中砂，应核实细度模数）"
                                            : "高强混凝土细骨料细度模数宜为 2.6～3.0，所选" + std::string(displayName(m.sand)) + "不在此范围",
                 "2.6～3.0", std::string(displayName(m.sand)),
                 m.sand == SandType::Medium ? CheckState::Note : CheckState::Fail);
    }

    if (s.pumped) {
        const double ratio = pumpPipeRatio(m.stone, s.pumped->heightM);
        const double largest = pumpLargestSize(m.stone, s.pumped->heightM, s.pumped->pipeMm);
        const double h = s.pumped->heightM;
        const std::string height = h < tables::kPumpHeightLow    ? "泵送高度小于 50 m"
                                   : h <= tables::kPumpHeightHigh ? "泵送高度 50 m～100 m"
                                                                  : "泵送高度大于 100 m";
        // Rounding the product to six decimals stops floating error from failing an exact fit:
        // 31.5 mm at ratio 4.0 needs 126 mm, and a 126 mm pipe passes.
        const bool fits = round(m.maxSize * ratio, 6) <= s.pumped->pipeMm;
        list.add("pump_size_ratio", clause("第 7.4.1 条、表 7.4.1"),
                 "粗骨料最大公称粒径与输送管径之比，" + std::string(displayName(m.stone)) + "，" + height + "，管径 "
                     + sizeText(s.pumped->pipeMm) + "（≤ 1 : " + num(ratio, 1) + "）"
                     + (fits ? "" : "；最大粒径应不大于 " + sizeText(largest)),
                 "≤ " + sizeText(largest), sizeText(m.maxSize), passIf(fits));
        minBinderCheck(list, *limitFor(minimums, "pump_min_binder"), m);
        sandRatioCheck(list, *rangeFor(ranges, "pump_sand_ratio"), m);
        list.add("pump_admixture", clause("第 7.4.1 条"), "泵送混凝土应掺用泵送剂或减水剂", "减水率 > 0 %",
                 pct(m.waterReduction), passIf(m.waterReduction > 0));
    }

    if (s.mass) {
        maxWbCheck(list, *limitFor(caps, "mass_max_wb"), m);
        const bool waterOk = m.water <= tables::kMassMaxWater;
        list.add("mass_water_max", clause("第 7.5.3 条"),
                 waterOk ? "大体积混凝土用水量"
                         : "大体积混凝土用水量超出，宜采用减水率更高的减水剂（用水量未减，以免改变坍落度）",
                 "≤ " + kg(tables::kMassMaxWater), kg(m.water), passIf(waterOk));
        sandRatioCheck(list, *rangeFor(ranges, "mass_sand_ratio"), m);
        list.add("mass_max_size", clause("第 7.5.1 条"), "大体积混凝土粗骨料最大公称粒径宜不小于 31.5 mm",
                 "≥ " + sizeText(tables::kMassMinMaxSize), sizeText(m.maxSize),
                 m.maxSize >= tables::kMassMinMaxSize ? CheckState::Pass : CheckState::Note);
        const std::string riseClause = clause("第 7.5.4 条");
        const std::string limit = "≤ " + num(tables::kMassMaxTemperatureRise) + " ℃";
        const std::optional<double> q = s.mass->heatOfHydration;
        // Without a heat of hydration, or when temperatureRise refuses the numbers, the rise
        // becomes a Note awaiting a trial measurement.
        const std::optional<double> t = q ? temperatureRise(m.binder, *q, m.density) : std::nullopt;
        if (t)
            list.add("mass_temperature_rise", riseClause,
                     "绝热温升估算 T = mb·Q / (c·ρ) = " + num(m.binder) + " × " + num(*q) + " / ("
                         + num(tables::kConcreteSpecificHeat, 2) + " × " + num(m.density) + ")，试配时应测定",
                     limit, num(*t, 1) + " ℃", passIf(*t <= tables::kMassMaxTemperatureRise));
        else
            list.add("mass_temperature_rise", riseClause, "绝热温升：未输入胶凝材料水化热，应在试配时测定", limit, "—",
                     CheckState::Note);
    }
    return std::move(list.checks);
}

// There are four outcomes. No design grade and no finite pressure give no check, and no grade with
// a pressure records it as a Note. A grade without a finite pressure gives a Note with the
// formula. Otherwise the check passes when Pt reaches P/10 + 0.2, so P8 needs 1.0 MPa.
std::optional<Check> impermeabilityTrialCheck(std::optional<double> grade, std::optional<double> pt)
{
    Check c;
    c.id = "imperm_pt";
    c.clause = clause("第 7.1.3 条");
    if (!grade) {
        if (!pt || !finite(*pt))
            return std::nullopt;
        c.text = "抗渗试验：设计没有抗渗要求，输入的试验水压只作记录，不作判定";
        c.value = num(*pt, 1) + " MPa";
        c.limit = "—";
        c.state = CheckState::Note;
        return c;
    }
    const double pGrade = *grade;
    const double least = impermeabilityTrialPressure(pGrade);
    c.limit = "≥ " + num(least, 1) + " MPa";
    const std::string formula = "Pt ≥ P/10 + 0.2 = " + num(pGrade) + "/10 + 0.2";
    if (!pt || !finite(*pt)) {
        c.text = "抗渗试验：" + formula + "，未输入试验结果";
        c.value = "—";
        c.state = CheckState::Note;
        return c;
    }
    c.text = "抗渗试验（6 个试件中不少于 4 个未渗水的最大水压值），" + formula;
    c.value = num(*pt, 1) + " MPa";
    c.state = passIf(*pt >= least);
    return c;
}

// Fewer than three strengths fail, except none at all, which is a Note. With three or more, the
// lowest must reach fcu0: 68.2, 70.1 and 66.9 against 69.9 fail on 66.9.
Check highStrengthConfirmationCheck(std::span<const double> strengths, double fcu0)
{
    Check c;
    c.id = "hs_confirmation";
    c.clause = clause("第 7.3.4 条");
    c.limit = "≥ " + std::to_string(tables::kHighStrengthConfirmationBatches) + " 盘，每组 ≥ " + num(fcu0, 1) + " MPa";
    std::string values;
    // The lowest value is taken from the first strength on, so this starting 0 is never compared.
    double lowest = 0;
    for (std::size_t i = 0; i < strengths.size(); ++i) {
        values += (i ? "、" : "") + num(strengths[i], 1);
        if (i == 0 || strengths[i] < lowest)
            lowest = strengths[i];
    }
    const std::size_t n = strengths.size();
    c.value = n ? std::to_string(n) + " 盘：" + values + " MPa" : "未输入";
    if (n < static_cast<std::size_t>(tables::kHighStrengthConfirmationBatches)) {
        c.text = "高强混凝土配合比确认：重复试配不少于 3 盘，现有 " + std::to_string(n) + " 盘";
        c.state = n ? CheckState::Fail : CheckState::Note;
        return c;
    }
    const bool ok = lowest >= fcu0;
    c.text = ok ? "高强混凝土配合比确认：各组强度均不低于配制强度"
                : "高强混凝土配合比确认：最低一组 " + num(lowest, 1) + " MPa 低于配制强度";
    c.state = passIf(ok);
    return c;
}

// Adds one fixed note per kind the design has, in the same order as specialChecks; high strength
// again follows from the grade alone.
std::vector<MaterialNote> materialNotes(const SpecialInput& s, double grade)
{
    std::vector<MaterialNote> out;
    if (s.impermeability)
        out.push_back({clause("第 7.1.1 条"),
                       "抗渗混凝土：粗骨料宜连续级配，最大公称粒径不宜大于 40 mm，含泥量不得大于 1.0 %，泥块含量不得大于 "
                       "0.5 %；细骨料宜采用中砂，含泥量不得大于 3.0 %，泥块含量不得大于 1.0 %；宜掺用外加剂和矿物掺合料，"
                       "粉煤灰等级应为Ⅰ级或Ⅱ级。"});
    if (s.frost)
        out.push_back({clause("第 7.2.1 条"),
                       "抗冻混凝土：应选用硅酸盐水泥或普通硅酸盐水泥；骨料含泥量、泥块含量同抗渗混凝土；抗冻等级不小于 "
                       "F100 时骨料应进行坚固性试验，宜掺用引气剂；钢筋混凝土和预应力混凝土不得掺用含氯盐的防冻剂。"});
    if (isHighStrength(grade))
        out.push_back({clause("第 7.3.1 条"),
                       "高强混凝土：应选用硅酸盐水泥或普通硅酸盐水泥；粗骨料宜连续级配，最大公称粒径不宜大于 25 mm，"
                       "针片状颗粒含量不宜大于 5.0 %，含泥量不应大于 0.5 %，泥块含量不应大于 0.2 %；细骨料细度模数宜为 "
                       "2.6～3.0，含泥量不应大于 2.0 %，泥块含量不应大于 0.5 %；宜采用减水率不小于 25 % 的高性能减水剂；"
                       "粉煤灰不应低于Ⅱ级；C80 及以上宜掺用硅灰。"});
    if (s.pumped)
        out.push_back({clause("第 7.4.1 条"),
                       "泵送混凝土：粗骨料宜连续级配，针片状颗粒含量不宜大于 10 %；细骨料宜采用中砂，其通过公称直径 "
                       "315 μm 筛孔的颗粒含量不宜少于 15 %；应掺用泵送剂或减水剂，宜掺用矿物掺合料。"});
    if (s.mass)
        out.push_back({clause("第 7.5.1 条"),
                       "大体积混凝土：宜采用中、低热硅酸盐水泥或低热矿渣硅酸盐水泥，3 d 和 7 d 水化热分别不宜大于 240 kJ/kg "
                       "和 270 kJ/kg，用硅酸盐水泥或普通硅酸盐水泥时应掺矿物掺合料使胶凝材料水化热符合上述要求；粗骨料最大"
                       "公称粒径不宜小于 31.5 mm，含泥量不应大于 1.0 %；细骨料宜采用中砂，含泥量不应大于 3.0 %；宜掺用缓凝型"
                       "减水剂。"});
    return out;
}

} // namespace quorvane::design
