#pragma once
// The standard tables of JGJ 55-2011 that the mix-design windows look up, and
// the items of their lists. Fixed data: a lookup picks one cell, nothing is
// interpolated between rows or columns.

#include <array>
#include <string_view>

namespace quorvane::mix::tables {

// ---- List items -------------------------------------------------------------

inline constexpr std::array<std::string_view, 18> kDesignStrengths = {
    "15", "20", "25", "30", "35", "40", "45", "50", "55",
    "60", "65", "70", "75", "80", "85", "90", "95", "100"};
inline constexpr std::array<std::string_view, 2> kFlyAshGrades = {"Ⅰ级粉煤灰", "Ⅱ级粉煤灰"};
inline constexpr std::array<std::string_view, 9> kFlyAshDosages = {
    "0", "5", "10", "15", "20", "25", "30", "35", "40"};
inline constexpr std::array<std::string_view, 2> kStoneTypes = {"碎石", "卵石"};
inline constexpr std::array<std::string_view, 5> kStoneSizes = {"10", "16", "20", "31.5", "40"};
inline constexpr std::array<std::string_view, 3> kSlagGrades = {"S75级矿渣粉", "S95级矿渣粉", "S105级矿渣粉"};
inline constexpr std::array<std::string_view, 11> kSlagDosages = {
    "0", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50"};
inline constexpr std::array<std::string_view, 2> kStatisticsChoices = {"无统计值", "有统计值"};
inline constexpr std::array<std::string_view, 3> kCementGrades = {"32.5", "42.5", "52.5"};
inline constexpr std::array<std::string_view, 3> kSandTypes = {"细砂Mx1.6-2.2", "中砂Mx2.3-3.0", "粗砂Mx3.1-3.7"};

// Index of the S105 slag grade in kSlagGrades.
inline constexpr int kSlagGradeS105 = 2;

// ---- Standard deviation sigma by design strength fcu,k ------------------------

struct SigmaRow {
    double from;           // inclusive
    double to;             // inclusive
    std::string_view sigma;
};
// A strength between the rows (21 to 24, 46 to 49, 56 to 59) meets none of them.
inline constexpr std::array<SigmaRow, 3> kSigmaByStrength = {{
    {-1e308, 20, "4.0"},
    {25, 45, "5.0"},
    {50, 55, "6.0"},
}};

// From C60 up the target strength is 1.15 x fcu,k and sigma does not enter.
inline constexpr double kHighStrengthFrom = 60;
inline constexpr std::string_view kHighStrengthFactor = "1.15";

// ---- Surplus coefficient gamma-c of the cement strength grade -----------------

struct SurplusCoefficient {
    std::string_view grade;
    double gammaC;
    std::string_view shown;   // as the report writes it
};
inline constexpr std::array<SurplusCoefficient, 3> kSurplusCoefficients = {{
    {"32.5", 1.12, "1.12"},
    {"42.5", 1.16, "1.16"},
    {"52.5", 1.10, "1.10"},
}};

// ---- Influence coefficients of fly ash (gamma-f) and slag powder (gamma-s) ----

enum class RangeEnd { Lower = 0, Upper = 1 };

struct InfluenceRow {
    int dosagePercent;
    double gammaF[2];   // lower, upper
    double gammaS[2];
};
inline constexpr std::array<InfluenceRow, 6> kInfluenceCoefficients = {{
    {0, {1, 1}, {1, 1}},
    {10, {0.85, 0.95}, {1, 1}},
    {20, {0.75, 0.85}, {0.95, 1}},
    {30, {0.65, 0.75}, {0.9, 1}},
    {40, {0.55, 0.65}, {0.8, 0.9}},
    {50, {1, 1}, {0.7, 0.85}},
}};
// S105 slag powder adds this to gamma-s at every dosage row but 0 %.
inline constexpr double kS105SlagAddend = 0.05;

// ---- Coefficients alpha-a, alpha-b of the water-binder ratio formula ----------

struct AlphaCoefficients {
    double alphaA;
    double alphaB;
};
inline constexpr std::array<AlphaCoefficients, 2> kAlphaByStone = {{{0.53, 0.20}, {0.49, 0.13}}};

// ---- Water, kg per m3, by stone type, slump row and size column ---------------

// Slump rows: 10-30, 35-50, 55-70, 75-90 mm. Columns: size 10 or 16, 20, 31.5, 40.
inline constexpr double kWater[2][4][4] = {
    {{200, 185, 175, 165}, {210, 195, 185, 175}, {220, 205, 195, 185}, {230, 215, 205, 195}},
    {{190, 170, 160, 150}, {200, 180, 170, 160}, {210, 190, 180, 170}, {215, 195, 185, 175}},
};
// Above 90 mm: 5 kg more for every 20 mm, in proportion.
inline constexpr double kWaterPer20mmAbove90 = 5;

// ---- Sand ratio, percent, by stone type, W/B row, size column and range end ---

// W/B rows: 0.40, 0.50, 0.60, 0.70. Columns: size 10 or 16, 20, 31.5 or 40.
inline constexpr double kSandRatio[2][4][3][2] = {
    {{{30, 35}, {29, 34}, {27, 32}},
     {{33, 38}, {32, 37}, {30, 35}},
     {{36, 41}, {35, 40}, {33, 38}},
     {{39, 44}, {38, 43}, {36, 41}}},
    {{{26, 32}, {25, 31}, {24, 30}},
     {{30, 35}, {29, 34}, {28, 33}},
     {{33, 38}, {32, 37}, {31, 36}},
     {{36, 41}, {35, 40}, {34, 39}}},
};

// Minimum binder per m3 of concrete, kg.
inline constexpr double kMinimumBinder = 250;

} // namespace quorvane::mix::tables
