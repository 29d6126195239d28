#pragma once
// The special concretes of JGJ 55-2011 chapter 7: impermeable (7.1),
// frost-resistant (7.2), high-strength (7.3), pumped (7.4) and mass (7.5)
// concrete, and silica fume as a binder component. Pure rules: each function
// reads the tables in jgj55_tables.h and gives a limit with the clause that
// sets it, or the checks of a finished mix.
//
//   SpecialInput s;  s.impermeability = 8;  s.pumped = PumpedInput{60, 125};
//   std::vector<Limit> caps = specialMaxWb(s, 35);      // 7.1.2: 0.50
//   const Limit* cap = strictestMax(caps);              // the one that governs
//   SandRatioBounds b = sandRatioBounds(sandRatioRanges(s, 35));   // 35–45 %
//   std::vector<Check> checks = specialChecks(s, mix);  // imperm_max_wb, pump_size_ratio, ...
//
// A design may be several of these at once: every limit that applies is
// listed, and the strictest one holds.

#include "design.h"
#include "design_input.h"
#include "jgj55_tables.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::design {

// ---- Names ----

std::string impermeabilityName(double grade);   // "P8"
std::string frostGradeName(double grade);       // "F150"

// ---- One limit and where it comes from --------------------------------------------

struct Limit {
    double value = 0;
    std::string checkId;     // imperm_max_wb, frost_min_binder, ...
    std::string clause;      // "JGJ 55-2011 第 7.1.2 条、表 7.1.2"
    std::string reason;      // "抗渗等级 P8，强度等级大于 C30"
};

// The smallest of maximum limits and the largest of minimum limits: the
// strictest; the first listed on a tie; nullptr for none.
const Limit* strictestMax(std::span<const Limit> limits);
const Limit* strictestMin(std::span<const Limit> limits);

// ---- The rules, one by one -------------------------------------------------------------

// Table 7.1.2: the maximum W/B by P grade and strength (C20–C30, above C30;
// grades below C20 read the C20–C30 column).
const tables::ImpermeableRow& impermeableRow(double grade);
double impermeableMaxWb(double pGrade, double strengthGrade);
// Trial (7.1.3): the least seepage pressure Pt = P/10 + 0.2, MPa, to 0.1.
double impermeabilityTrialPressure(double pGrade);

// Table 7.2.2-1 for a frost grade; the maximum W/B is none where the grade
// needs an air-entraining agent that is not used (F150 and above).
const tables::FrostRow& frostRow(double grade);
std::optional<double> frostMaxWb(const FrostInput& frost);
double frostMinBinder(double grade);
// Table 7.2.2-2: the composite mineral admixture's maximum, % of binder.
double frostCompositeMax(double wb, CementType cement);

// Table 3.0.7: the least air content, %, by the maximum size (40 mm row from
// 40 mm, the 25 mm row from 25 mm, 31.5 mm included, the 20 mm row below) and
// the environment.
const tables::AirRow& airRow(double maxSize);
double minimumAir(double maxSize, FrostEnvironment environment);

// The air content a design must keep: frost-resistant concrete with air
// entrainment from Table 3.0.7 up to 7.0 %; impermeable concrete with an
// air-entraining admixture 3.0 % to 5.0 %; both together their intersection.
struct AirRequirement {
    double min = 0;
    double max = 0;
    bool empty = false;                  // min > max: the two ranges do not meet
    std::string checkId;                 // frost_air, or imperm_air when impermeable alone
    std::string clause;
    std::string reason;
};
// None when no air content is required.
std::optional<AirRequirement> airRequirement(const SpecialInput& special, double maxSize, bool airEntrained);

// Table 7.3.2 for a grade from C60, and its middle values (W/B to 0.01,
// binder to 1 kg, sand ratio to 1 %, halves to even).
const tables::HighStrengthRow& highStrengthRow(double grade);
bool isHighStrength(double grade);
struct HighStrengthDefaults {
    double wb = 0;
    double binder = 0;
    double sandRatio = 0;
};
HighStrengthDefaults highStrengthDefaults(double grade);

// Table 7.4.1: pipe diameter : maximum size at least this ratio, by stone
// type and pumping height (< 50 m, 50–100 m, > 100 m); the largest size a
// pipe takes, mm, to 0.1 mm (rounded down).
double pumpPipeRatio(StoneType stone, double heightM);
double pumpLargestSize(StoneType stone, double heightM, double pipeMm);

// 7.5.4: the adiabatic temperature rise estimate T = mb·Q / (c·ρ), °C to 0.1,
// with c = 0.97 kJ/(kg·K); none when the density is not above zero.
std::optional<double> temperatureRise(double binder, double heatOfHydration, double density);

// ---- Limits of a design -----------------------------------------------------------

// The maximum W/B of Tables 7.1.2, 7.2.2-1 and 7.5.3 that apply (frost
// grades that need an air-entraining agent give none here: their check fails).
std::vector<Limit> specialMaxWb(const SpecialInput& special, double grade);
// The minimum binder of 7.1.2, Table 7.2.2-1 and 7.4.2 that apply.
std::vector<Limit> specialMinBinder(const SpecialInput& special);

// The sand-ratio ranges that apply (7.1.2, 7.4.2, 7.5.3, Table 7.3.2 from
// C60) and their intersection.
struct SandRatioRange {
    double min = 0, max = 0;
    std::string checkId;                 // imperm_sand_ratio, pump_sand_ratio, mass_sand_ratio, hs_sand_ratio
    std::string clause;
    std::string reason;
};
std::vector<SandRatioRange> sandRatioRanges(const SpecialInput& special, double grade);
struct SandRatioBounds {
    double min = 0, max = 0;
    bool any = false;                    // a range applies
    bool empty = false;                  // the ranges do not meet
};
SandRatioBounds sandRatioBounds(std::span<const SandRatioRange> ranges);
// A sand ratio brought into the bounds: the nearer end when it lies outside.
double moveIntoBounds(double sandRatio, const SandRatioBounds& bounds);

// ---- Checks of a finished mix -------------------------------------------------------

// What the checks read of a finished mix.
struct SpecialMix {
    double grade = 30;                   // fcu,k
    double wb = 0;                       // controlling W/B
    double wbEffective = 0;              // after a raise of the binder
    double binder = 0, cement = 0, water = 0;   // kg/m3
    double sandRatio = 0;                // %
    double air = 0;                      // %
    double flyAshPercent = 0, slagPercent = 0, silicaFumePercent = 0;
    double maxSize = 20;                 // mm
    StoneType stone = StoneType::Crushed;
    SandType sand = SandType::Medium;
    CementType cementType = CementType::PO;
    double waterReduction = 0;           // beta, %
    double density = 2400;               // ρc,c, kg/m3
    bool airEntrained = false;           // an air-entraining admixture is used
};

// The checks of every special requirement that applies, in the order
// impermeable, frost, high strength (from C60), pumped, mass; the ids are
// those the design file and the command line carry.
std::vector<Check> specialChecks(const SpecialInput& special, const SpecialMix& mix);

// Seepage of a trial mix (7.1.3): Pt against P/10 + 0.2; a note while Pt is
// not entered. Without an impermeability grade a Pt entered is only recorded
// (a note that says it is not judged); none then when no Pt is entered.
std::optional<Check> impermeabilityTrialCheck(std::optional<double> pGrade, std::optional<double> pt);
// Confirmation of a high-strength mix (7.3.4): at least three repeat batches,
// each group at least fcu,0.
Check highStrengthConfirmationCheck(std::span<const double> strengths, double fcu0);

// The materials requirements a design cannot check (clay content, flakiness,
// fines passing 315 μm, soundness, ...), each with its clause, for the
// report's 原材料要求.
struct MaterialNote {
    std::string clause;
    std::string text;
};
std::vector<MaterialNote> materialNotes(const SpecialInput& special, double grade);

} // namespace quorvane::design
