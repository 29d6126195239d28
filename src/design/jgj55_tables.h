#pragma once
// Limits and ranges of JGJ 55-2011 and GB 50010-2010 that the full mix design
// checks against, beside the classic lookup tables in standard_tables.h
// (sigma, gamma-c, gamma-f/gamma-s, alpha-a/alpha-b, water, sand ratio), which
// the design reads from there. Also the axes of those classic tables: the
// sizes, slumps and W/B values their columns and rows stand for, which the
// design interpolates between.
//
// Index conventions: stone 0 = 碎石, 1 = 卵石 (as standard_tables.h);
// structure 0 = plain, 1 = reinforced, 2 = prestressed; cement 0 = P·Ⅰ/P·Ⅱ,
// 1 = P·O.

#include <array>
#include <string_view>

namespace quorvane::design::tables {

// ---- Axes of the classic water and sand-ratio tables --------------------------

// Water table (JGJ 55-2011 Table 5.2.1-2) columns, mm, per stone type.
inline constexpr double kWaterColumnSizes[2][4] = {{16, 20, 31.5, 40}, {10, 20, 31.5, 40}};
// Its slump rows: the upper end of each row, mm.
inline constexpr std::array<double, 4> kWaterSlumpRows = {30, 50, 70, 90};
// Sand-ratio table (Table 5.4.2) columns, mm, per stone type.
inline constexpr double kSandRatioColumnSizes[2][3] = {{16, 20, 40}, {10, 20, 40}};
// Its W/B rows.
inline constexpr std::array<double, 4> kSandRatioWbRows = {0.40, 0.50, 0.60, 0.70};
// The sand-ratio table holds up to this slump; above it 1 % per 20 mm more.
inline constexpr double kSandRatioSlumpUpTo = 60;
inline constexpr double kSandRatioPer20mm = 1;

// The nominal maximum sizes of coarse aggregate a design may name, mm.
inline constexpr std::array<double, 6> kMaxSizes = {10, 16, 20, 25, 31.5, 40};

// The water table is valid for W/B from 0.40 to 0.80 (5.2.1).
inline constexpr double kWaterTableWbMin = 0.40;
inline constexpr double kWaterTableWbMax = 0.80;

// The influence-coefficient table (5.1.3) reaches 40 % fly ash, 50 % slag.
inline constexpr double kFlyAshInfluenceMax = 40;
inline constexpr double kSlagInfluenceMax = 50;

// ---- Standard deviation from test records (4.0.2) ------------------------------

// Up to C30 a computed sigma below 3.0 is taken as 3.0; above C30 and below
// C60 one below 4.0 as 4.0.
inline constexpr double kSigmaFloorGradeLimit = 30;
inline constexpr double kSigmaFloorLow = 3.0;
inline constexpr double kSigmaFloorHigh = 4.0;
inline constexpr double kSigmaCoefficient = 1.645;
// A sigma from test records needs at least this many groups.
inline constexpr int kSigmaRecordMinGroups = 30;

// The least sigma from test records a design takes for the grade, MPa.
constexpr double sigmaRecordFloor(double grade)
{
    return grade <= kSigmaFloorGradeLimit ? kSigmaFloorLow : kSigmaFloorHigh;
}

// The sigma a design takes from a computed one: at least the grade's floor.
constexpr double sigmaFromRecords(double grade, double computed)
{
    const double floor = sigmaRecordFloor(grade);
    return computed < floor ? floor : computed;
}

// ---- Durability by environment class (GB 50010-2010 Table 3.5.3) --------------

struct ExposureLimits {
    std::string_view name;
    double maxWb;
    double maxWbColdAirEntrained;   // bracketed value; equal when none
    double minGrade;
    double minGradeColdAirEntrained;
    double maxChloridePercent;      // of binder mass
    double maxAlkali;               // kg/m3; 0: no limit
};
inline constexpr std::array<ExposureLimits, 5> kExposureLimits = {{
    {"一", 0.60, 0.60, 20, 20, 0.30, 0},
    {"二a", 0.55, 0.55, 25, 25, 0.20, 3.0},
    {"二b", 0.50, 0.55, 30, 25, 0.15, 3.0},
    {"三a", 0.45, 0.50, 35, 30, 0.15, 3.0},
    {"三b", 0.40, 0.40, 40, 40, 0.10, 3.0},
}};
// Prestressed members: the minimum grade two steps (of 5 MPa) higher, and
// chloride at most 0.06 %.
inline constexpr double kPrestressedGradeRaise = 10;
inline constexpr double kPrestressedMaxChloride = 0.06;

// ---- Minimum binder, kg/m3 (JGJ 55-2011 Table 3.0.4) ---------------------------

struct MinimumBinderRow {
    double maxWb;          // the row holds for a maximum W/B up to this
    double binder[3];      // plain, reinforced, prestressed
};
// The last row reads "≤ 0.45"; a maximum W/B above 0.60 reads the 0.60 row.
inline constexpr std::array<MinimumBinderRow, 4> kMinimumBinder = {{
    {0.45, {330, 330, 330}},
    {0.50, {320, 320, 320}},
    {0.55, {280, 300, 300}},
    {0.60, {250, 280, 300}},
}};
// No minimum for this grade and below.
inline constexpr double kMinimumBinderFromAbove = 15;

// ---- Maximum mineral admixture, % of binder (Tables 3.0.5-1, 3.0.5-2) ---------

enum Admixture { FlyAsh = 0, Slag = 1, Composite = 2 };
inline constexpr double kAdmixtureWbSplit = 0.40;   // rows: W/B ≤ 0.40, > 0.40
// [admixture][0: W/B ≤ 0.40, 1: above][0: reinforced, 1: prestressed][cement: 0 P·Ⅰ/P·Ⅱ, 1 P·O]
inline constexpr double kMaxAdmixture[3][2][2][2] = {
    {{{45, 35}, {35, 30}}, {{40, 30}, {25, 20}}},
    {{{65, 55}, {55, 45}}, {{55, 45}, {45, 35}}},
    {{{65, 55}, {55, 45}}, {{55, 45}, {45, 35}}},
};

// ---- Water-soluble chloride ion, % of cement mass (JGJ 55-2011 Table 3.0.6) ----

struct ChlorideRow {
    std::string_view environment;
    double percent[3];   // plain, reinforced, prestressed
};
inline constexpr std::array<ChlorideRow, 4> kChlorideByEnvironment = {{
    {"干燥环境", {1.00, 0.30, 0.06}},
    {"潮湿但不含氯离子的环境", {1.00, 0.20, 0.06}},
    {"潮湿且含有氯离子的环境、盐渍土环境", {1.00, 0.10, 0.06}},
    {"除冰盐等侵蚀性物质的腐蚀环境", {1.00, 0.06, 0.06}},
}};

// ---- High-strength concrete, C60 and above (JGJ 55-2011 7.3.2) ----------------

struct HighStrengthRow {
    double gradeFrom;   // inclusive; the row holds up to the next row's start
    double wbMin, wbMax;
    double binderMin, binderMax;
};
inline constexpr std::array<HighStrengthRow, 3> kHighStrength = {{
    {60, 0.28, 0.34, 480, 560},
    {80, 0.26, 0.28, 520, 580},
    {100, 0.24, 0.26, 550, 600},
}};
inline constexpr double kHighStrengthSandRatioMin = 35;
inline constexpr double kHighStrengthSandRatioMax = 42;
inline constexpr double kHighStrengthMaxCement = 500;

} // namespace quorvane::design::tables
