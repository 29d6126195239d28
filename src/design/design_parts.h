#pragma once
// Parts of the design that the later steps redo with other values: the split
// of a binder into cement, mineral admixtures and admixture, the aggregates by
// the design's method, the minimum binder, the class's maximum W/B and the
// mix ratio. design() uses these same functions, so a trial or adjusted mix
// is proportioned exactly as the calculated one.
//
//   BinderParts b = splitBinder(input, 290, 175);        // masses with water 175
//   AggregateParts a = proportionAggregates(input, b.masses, 41);
//   if (a.error) show(*a.error); else { b.masses.sand = a.sand; b.masses.stone = a.stone; }

#include "design.h"
#include "number_text.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::design {

// Mineral admixtures by their percentages (to 1 kg), cement the rest, the
// admixture by its dosage (to 0.01 kg); `water` is copied into the masses.
struct BinderParts {
    Masses masses;
    std::vector<Step> steps;              // fly_ash, slag, cement, admixture (those that apply)
    std::optional<FieldError> error;      // no cement left
};
BinderParts splitBinder(const DesignInput& input, double binder, double water);

// Sand and stone for a sand ratio (%), by the mass or the volume method of the
// input, from the cement, mineral admixtures and water of `masses`.
struct AggregateParts {
    double volume = 0;                    // m³, volume method only
    double total = 0;                     // ms0 + mg0
    double sand = 0;
    double stone = 0;
    std::vector<Step> steps;              // [aggregate_volume,] aggregate, sand, stone
    std::optional<FieldError> error;      // no room left for aggregate
};
AggregateParts proportionAggregates(const DesignInput& input, const Masses& masses, double sandRatio);

// The least binder of Table 3.0.4 for the input's structure type: read at the
// class's maximum W/B when a class is chosen, otherwise at `wb`. None for
// C15 and below.
struct MinimumBinder {
    double binder = 0;
    std::string row;                      // "≤ 0.45", "0.50", ...
};
std::optional<MinimumBinder> minimumBinderFor(const DesignInput& input, double wb);

// The class's maximum W/B (the bracketed value with the cold/air-entrained
// choice); none without a class.
std::optional<double> classMaximumWb(const DesignInput& input);

// cement = 1, fly ash, slag, sand, stone, water, each to 0.01; cement must be above zero.
std::array<double, 6> mixRatio(const Masses& masses);
// "1 : 0.25 : 0.25 : 2.36 : 4.20 : 0.60"
std::string mixRatioText(const std::array<double, 6>& ratio);
// Silica fume to cement, to 0.01; 0 without cement.
double silicaFumeRatio(const Masses& masses);
// The ratio with silica fume after slag: "1 : 0.25 : 0.25 : 0.08 : 2.36 : 4.20 : 0.60".
std::string mixRatioText(const std::array<double, 6>& ratio, double silicaFume);

// A rounded value as the reports write it: its own digits padded with zeros
// to `decimals` places ("5" -> "5.0" for 1); never "-0".
inline std::string fixedText(double value, int decimals = 0) { return numtext::fixedDigits(value, decimals); }
// The same with a typographic minus for a negative value, as formulas write
// it: "−12.99" (U+2212), never "-12.99".
std::string signedText(double value, int decimals = 0);

} // namespace quorvane::design
