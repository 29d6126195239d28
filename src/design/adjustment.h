#pragma once
// Adjustment of the trial mixes (调整) and the density correction that gives
// the laboratory mix (实验室配合比).
//
// The three group strengths against B/W = 1 ÷ W/B give the least-squares line
// fcu = a + b·(B/W). B/W* = (fcu,0 − a)/b, W/B* = 1 ÷ B/W* rounded down to
// 0.01 (so the strength comes out slightly above fcu,0) and never above the
// class's maximum W/B. The adjusted mix keeps the water and the admixture
// percentage; binder = water ÷ W/B* to 1 kg, raised to the minimum binder; the
// sand ratio is read linearly between the trial mixes' at W/B*. Then
// ρc,c = mc + mf + mk + ms + mg + mw, δ = ρc,t ÷ ρc,c to 0.01, and when
// |ρc,t − ρc,c| exceeds 2 % of ρc,c every mass is multiplied by δ.
//
// Roundings: B/W of each mix to 0.001; b and a to 0.01 (a with the rounded
// b); r² to 0.0001; B/W* up to 0.001, W/B* down to 0.01 (both towards the
// higher strength); masses to 1 kg, admixture to 0.01 kg; δ to 0.01.
//
//   AdjustmentOutcome a = adjustMix(calculated, *trialMixes(calculated).sheet);
//   if (a.ok()) use(a.adjustment->density.lab);
//   DensityCorrection c = correctDensity(masses, 2362);   // a mix from elsewhere

#include "design.h"
#include "trial_mix.h"

#include "cube_group.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::design {

// One trial mix as a point of the line.
struct TrialPoint {
    double wb = 0;
    double bw = 0;                                   // 1 ÷ W/B to 0.001
    double sandRatio = 0;
    std::optional<double> strength;                  // the group strength used (150 mm cube), MPa
    std::optional<double> measuredStrength;          // the group value as entered, before the size factor
    std::optional<statistics::CubeGroupResult> cubes; // when three cubes were entered (converted to 150 mm)
    std::optional<std::array<double, 3>> measuredCubes; // the cubes as entered
    std::optional<double> density;                   // measured ρc,t of the trial mix
    std::optional<double> slump;
};

struct StrengthLine {
    double a = 0;    // MPa
    double b = 0;    // MPa per unit of B/W
    double r2 = 0;
};

struct DensityCorrection {
    Masses mix;                        // the mix corrected
    double calculated = 0;             // ρc,c
    std::optional<double> measured;    // ρc,t; none: not entered and no estimate
    bool estimated = false;            // ρc,t interpolated from the trial densities
    double difference = 0;             // |ρc,t − ρc,c|
    double limit = 0;                  // 2 % of ρc,c
    double delta = 0;                  // δ to 0.01 (0 without ρc,t)
    bool corrected = false;            // every mass multiplied by δ
    Masses lab;                        // the laboratory mix
    std::array<double, 6> ratio{};     // of the laboratory mix
    std::vector<Step> steps;
    // "delta_range", failed, when δ is outside kDeltaMin to kDeltaMax: the
    // rule is still applied, but so large a difference asks for the
    // measurement (or the mix) to be checked. Empty otherwise.
    std::vector<Check> checks;
};

inline constexpr double kDeltaMin = 0.90, kDeltaMax = 1.10;
// The fresh densities JGJ 55 covers, kg/m³: a measured density and the total
// of a typed mix outside them are refused.
inline constexpr double kMinConcreteDensity = 2000, kMaxConcreteDensity = 2800;
// The least cement of a typed mix, kg/m³.
inline constexpr double kMinTypedCement = 50;

struct Adjustment {
    int specimenMm = 150;              // the cubes tested, mm
    double sizeFactor = 1;             // to the 150 mm cube, applied to each specimen
    bool sizeFactorTyped = false;      // from the lab's tests (C60 and above)
    std::array<TrialPoint, 3> points;
    StrengthLine line;
    double fcu0 = 0;
    double bw = 0;                     // B/W*
    double wbLine = 0;                 // 1 ÷ B/W* rounded down
    double wb = 0;                     // W/B*, after the class's maximum
    std::optional<double> classMaximum;
    bool classGoverns = false;
    bool extrapolated = false;
    double binderCalculated = 0;       // water ÷ W/B*
    double binder = 0;                 // after a raise to the minimum
    double minimumBinder = 0;          // 0: none
    bool binderRaised = false;
    double wbEffective = 0;
    double sandRatio = 0;
    Masses adjusted;
    DensityCorrection density;
    std::vector<Step> steps;
    std::vector<std::string> notes;    // extrapolation, the 6.2.4-6.2.5 reminders
    // imperm_pt of the adjusted mix (7.1.3); hs_confirmation from C60 (7.3.4).
    std::vector<Check> checks;
};

struct AdjustmentOutcome {
    std::optional<Adjustment> adjustment;
    std::vector<FieldError> errors;    // non-empty exactly when there is no adjustment
    bool ok() const { return adjustment.has_value(); }
};

// The trial results are those of calculated.input.trial.
AdjustmentOutcome adjustMix(const DesignResult& calculated, const TrialSheet& sheet);

// The least-squares line through points (x, y); nullopt for fewer than two
// distinct x.
std::optional<StrengthLine> fitLine(const std::vector<std::array<double, 2>>& points);

// The density correction of a mix with a measured density (none: not done).
DensityCorrection correctDensity(const Masses& mix, std::optional<double> measured, bool estimated = false);

// A mix typed as numbers (kg/m³) with its measured density, checked first:
// each mass 0 or 0.01 to 5000, cement at least 50, the masses without the
// admixture 2000 to 2800 in all, the density 2000 to 2800.
struct CorrectionOutcome {
    std::optional<DensityCorrection> correction;
    std::vector<FieldError> errors;
    bool ok() const { return correction.has_value(); }
};
CorrectionOutcome correctTypedMix(const Masses& mix, double measured);
std::vector<FieldError> validateTypedMix(const Masses& mix);
// The masses of a mix the program made (calculated, adjusted): finite, each 0
// or 0.01 to 5000, cement above zero.
std::vector<FieldError> validateMixMasses(const Masses& mix);

// Linear between the points (x ascending), the nearest end outside them.
double interpolate(const std::vector<std::array<double, 2>>& points, double x);

} // namespace quorvane::design
