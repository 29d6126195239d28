#pragma once
// Trial mixes (试配) of a calculated design: three mixes in W/B order, the
// calculated W/B (the effective one when the binder was raised) minus a step,
// the calculated mix itself, and plus the step; the side mixes with the sand
// ratio one step lower and higher, the same water and the same percentages of
// mineral admixtures and admixture, their binder = water ÷ W/B to 1 kg with no
// minimum, and their aggregates by the design's method.
//
//   TrialOutcome t = trialMixes(*design(input).result);   // settings from input.trial
//   if (t.ok()) for (const TrialMix& m : t.sheet->mixes) print(m.wb, m.perBatch.cement);

#include "design.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::design {

// The least batch of a trial mix, litres: 20 L up to 31.5 mm, 25 L for 40 mm.
double minimumBatchLitres(double maxSize);
// The default W/B step: 0.05, 0.02 from C60.
double defaultWbStep(double grade);

struct TrialMix {
    double wb = 0;
    double sandRatio = 0;          // %
    double binder = 0;             // kg/m³
    bool calculated = false;       // the calculated mix itself
    Masses perM3;                  // as the design: admixture to 0.01 kg
    Masses perBatch;               // every mass to 0.01 kg
    std::vector<Step> steps;       // how a side mix was proportioned (empty for the calculated one)
};

struct TrialSheet {
    double batchLitres = 0;
    double wbStep = 0;
    double sandRatioStep = 0;
    std::array<TrialMix, 3> mixes; // low, calculated, high W/B
    std::vector<std::string> notes;
    int curingDays = 28;           // the strength's age: the design age of mass concrete (7.5.2)
    std::vector<Check> checks;     // imperm_pt per mix for impermeable concrete (7.1.3)
};

struct TrialOutcome {
    std::optional<TrialSheet> sheet;
    std::vector<FieldError> errors;   // non-empty exactly when there is no sheet
    bool ok() const { return sheet.has_value(); }
};

// The trial mixes of a calculated design, with the settings of
// result.input.trial (their defaults when it has none).
TrialOutcome trialMixes(const DesignResult& calculated);

// Every mass × litres ÷ 1000, to 0.01 kg.
Masses batchMasses(const Masses& perM3, double litres);

} // namespace quorvane::design
