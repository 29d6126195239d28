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
// Mineral admixtures in total 25 % to 40 % of the binder, silica fume at most
// 10 % (7.3.2); the water reducer's reduction at least 25 % (7.3.1); coarse
// aggregate at most 25 mm (7.3.1); trial W/B step 0.02 (7.3.3); at least three
// repeat batches confirm the chosen mix (7.3.4).
inline constexpr double kHighStrengthMineralMin = 25;
inline constexpr double kHighStrengthMineralMax = 40;
inline constexpr double kHighStrengthSilicaFumeMax = 10;
inline constexpr double kHighStrengthWaterReductionMin = 25;
inline constexpr double kHighStrengthMaxSize = 25;
inline constexpr int kHighStrengthConfirmationBatches = 3;

// ---- Impermeable concrete (JGJ 55-2011 7.1) ------------------------------------

// Table 7.1.2: maximum W/B by the design P grade, columns C20-C30 and above C30.
struct ImpermeableRow {
    int gradeFrom;          // inclusive P number; the row holds up to the next row's start
    std::string_view name;  // "P6", "P8～P12", "P12 以上"
    double maxWb[2];        // C20-C30, above C30
};
inline constexpr std::array<ImpermeableRow, 3> kImpermeableMaxWb = {{
    {6, "P6", {0.60, 0.55}},
    {8, "P8～P12", {0.55, 0.50}},
    {13, "P12 以上", {0.50, 0.45}},
}};
inline constexpr double kImpermeableStrengthSplit = 30;   // C20-C30 | above C30
inline constexpr int kImpermeableGradeMin = 6;
inline constexpr double kImpermeableMinBinder = 320;     // 7.1.2
inline constexpr double kImpermeableSandRatioMin = 35;   // 7.1.2, %
inline constexpr double kImpermeableSandRatioMax = 45;
inline constexpr double kImpermeableMaxSize = 40;        // 7.1.1, mm
// Trial (7.1.3): Pt >= P/10 + 0.2 MPa.
inline constexpr double kImpermeablePtDivisor = 10;
inline constexpr double kImpermeablePtAddend = 0.2;
// With an air-entraining admixture (7.1.4): air content 3.0 % to 5.0 %.
inline constexpr double kImpermeableAirMin = 3.0;
inline constexpr double kImpermeableAirMax = 5.0;

// ---- Frost-resistant concrete (JGJ 55-2011 7.2, 3.0.7) -----------------------

// Table 7.2.2-1: maximum W/B without and with air entrainment (0: not allowed
// without air entrainment), minimum binder, kg/m3.
struct FrostRow {
    int gradeFrom;          // inclusive F number
    std::string_view name;  // "F50", "F100", "不低于 F150"
    double maxWbPlain;      // 0: an air-entraining agent is required
    double maxWbAirEntrained;
    double minBinder;
};
inline constexpr std::array<FrostRow, 3> kFrost = {{
    {50, "F50", 0.55, 0.60, 300},
    {100, "F100", 0.50, 0.55, 320},
    {150, "不低于 F150", 0, 0.50, 350},
}};
inline constexpr int kFrostGradeMin = 50;
// Table 7.2.2-2: composite mineral admixture at most, % of binder,
// [0: W/B <= 0.40, 1: above][cement: 0 P·Ⅰ/P·Ⅱ, 1 P·O].
inline constexpr double kFrostCompositeWbSplit = 0.40;
inline constexpr double kFrostCompositeMax[2][2] = {{60, 50}, {50, 40}};

// Table 3.0.7: the least air content, % of volume, by the maximum aggregate
// size and the environment (0 cold/severe-cold humid or water-level change,
// 1 salt frost); at most kAirMax.
struct AirRow {
    double maxSize;         // mm; the row holds for this size
    double minAir[2];
};
// Read: 40 mm and above the 40 row, 25 mm to below 40 mm (31.5 mm) the 25
// row, below 25 mm (20 mm and smaller) the 20 row.
inline constexpr std::array<AirRow, 3> kMinimumAir = {{
    {40, {4.5, 5.0}},
    {25, {5.0, 5.5}},
    {20, {5.5, 6.0}},
}};
inline constexpr double kAirMax = 7.0;

// ---- Pumped concrete (JGJ 55-2011 7.4) -----------------------------------------

// Table 7.4.1: the pipe diameter at least this many times the maximum size,
// by stone (0 碎石, 1 卵石) and pumping height (< 50 m, 50-100 m, > 100 m).
inline constexpr double kPumpHeightLow = 50;    // below: first column
inline constexpr double kPumpHeightHigh = 100;  // above: last column
inline constexpr double kPumpPipeRatio[2][3] = {{3.0, 4.0, 5.0}, {2.5, 3.0, 4.0}};
inline constexpr double kPumpMinBinder = 300;      // 7.4.2
inline constexpr double kPumpSandRatioMin = 35;    // 7.4.2, %
inline constexpr double kPumpSandRatioMax = 45;

// ---- Mass concrete (JGJ 55-2011 7.5) -------------------------------------------

inline constexpr double kMassMaxWb = 0.55;          // 7.5.3
inline constexpr double kMassMaxWater = 175;        // 7.5.3, kg/m3
inline constexpr double kMassSandRatioMin = 38;     // 7.5.3, %
inline constexpr double kMassSandRatioMax = 42;
inline constexpr double kMassMinMaxSize = 31.5;     // 7.5.1, mm
inline constexpr double kMassMaxTemperatureRise = 50;   // 7.5.4, degrees C
// The specific heat of concrete in T = mb·Q / (c·ρ), kJ/(kg·K).
inline constexpr double kConcreteSpecificHeat = 0.97;
inline constexpr std::array<int, 3> kMassDesignAges = {28, 60, 90};   // 7.5.2, days

// ---- Silica fume ------------------------------------------------------------------

inline constexpr double kSilicaFumeDensity = 2200;   // kg/m3, the volume method's default

} // namespace quorvane::design::tables
