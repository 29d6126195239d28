#pragma once
// The JGJ 55-2011 mix design: one pure function from a DesignInput to every
// step of the calculation, the masses per m³, the mix ratio and the checks.
//
//   DesignOutcome out = design(input);
//   if (!out.ok()) show(out.errors);          // refused fields, or a design that cannot be made
//   else use(*out.result);                    // steps, masses, ratio, density, checks
//
// design() validates first, keeps nothing between calls and never throws.
// Each step is rounded (GB/T 8170, halves to even) and the next step works
// with the rounded value, so every report line can be redone by hand.

#include "design_input.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::design {

// One line of the calculation.
struct Step {
    std::string id;          // fcu0, fce, gamma_f, gamma_s, fb, alpha, wb_calculated, wb, ...
    std::string name;        // 配制强度
    std::string symbol;      // fcu,0
    std::string formula;     // the rule with its numbers: "30 + 1.645 × 5.0"
    double value = 0;        // the rounded result (0 for a step that is text only)
    std::string valueText;   // "38.2 MPa"
    std::string clause;      // "JGJ 55-2011 第 4.0.1 条"
};

enum class CheckState { Pass, Fail, Note };
std::string_view stateFileName(CheckState state);      // pass, fail, note
std::string_view stateDisplayName(CheckState state);   // 满足, 不满足, 提示

struct Check {
    std::string id;          // max_wb, min_grade, min_binder, ...
    std::string clause;
    std::string text;        // what is checked
    std::string limit;       // "≤ 0.55"
    std::string value;       // "0.51"
    CheckState state = CheckState::Note;
};

// Masses per m³ of concrete, kg.
struct Masses {
    double cement = 0, flyAsh = 0, slag = 0, sand = 0, stone = 0, water = 0;
    double admixture = 0;    // to 0.01 kg; not part of the density
    double silicaFume = 0;   // a binder component beside fly ash and slag

    // Every mass alike to the last bit (each is rounded on its decimal form).
    bool operator==(const Masses&) const = default;
};

struct DesignResult {
    DesignInput input;
    std::vector<Step> steps;

    double sigma = 0;            // 0 from C60, where it does not enter
    double fcu0 = 0;
    double fce = 0;
    double gammaF = 1, gammaS = 1;
    double fb = 0;
    double wbCalculated = 0;     // rule 4 (or the typed W/B)
    double wb = 0;               // governing: with the class's and the special concretes' maximums
    double wbFormula = 0;        // from C60: formula 5.1.1's value, a reference only (0 below C60)
    double waterTable = 0;       // mw0′ before the water reducer (0 when typed)
    double binder = 0;           // mb0, after a raise to the minimum
    double binderCalculated = 0; // mw0 / W/B before the raise
    double minimumBinder = 0;    // Table 3.0.4; 0: none
    double specialMinimumBinder = 0;   // the largest of the special concretes' minimums; 0: none
    bool binderRaised = false;
    double wbEffective = 0;
    double sandRatio = 0;        // %
    double aggregateVolume = 0;  // m³, volume method only
    double aggregateMass = 0;    // kg, ms0 + mg0
    Masses masses;
    std::array<double, 6> ratio{};   // cement = 1, fly ash, slag, sand, stone, water
    double ratioSilicaFume = 0;      // silica fume to cement, beside the six places; 0 without it
    double density = 0;              // ρc,c
    std::vector<Check> checks;

    bool anyFailed() const;
    const Check* check(std::string_view id) const;   // nullptr when absent
    const Step* step(std::string_view id) const;
};

struct DesignOutcome {
    std::optional<DesignResult> result;
    std::vector<FieldError> errors;   // non-empty exactly when there is no result
    bool ok() const { return result.has_value(); }
};

DesignOutcome design(const DesignInput& input);

} // namespace quorvane::design
