#pragma once
// The construction mix (施工配合比) and its batching.
//
// With sand moisture a % and stone moisture b % (of the dry masses):
// ms′ = ms(1 + a), mg′ = mg(1 + b), mw′ = mw − ms·a − mg·b, less the water of
// a liquid admixture when its solids content is given (ma × (1 − solids));
// cement, mineral admixtures and admixture unchanged; each to 1 kg (the
// admixture stays to 0.01 kg). Mixing water below zero is a failed check and
// gives no mix. A batch of V m³ takes every mass × V to 0.1 kg; with whole
// bags the cement per batch becomes whole 50 kg bags, the nearest whole
// number (at least one; halves to even) or down (the mixer is full), and
// every other mass and the batch volume are scaled by the same factor (to
// 0.0001): masses to 0.1 kg, the volume to 0.001 m³.
//
//   SiteOutcome s = siteMix(labMasses, site);
//   if (!s.errors.empty()) show(s.errors);          // refused input
//   else if (s.mix) print(s.mix->perBatch); else show failed s.checks;

#include "design.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvane::design {

inline constexpr double kCementBagKg = 50;

struct BagBatch {
    int bags = 0;
    BagRounding rounding = BagRounding::Nearest;
    double factor = 0;        // bags × 50 ÷ cement per batch, to 0.0001
    double batchM3 = 0;       // the batch volume × factor, to 0.001 m³
    Masses perBatch;          // to 0.1 kg; cement = bags × 50
};

struct SiteMix {
    double admixtureWater = 0;        // kg/m³ taken off the mixing water, to 0.01
    Masses perM3;
    double batchM3 = 1;
    Masses perBatch;                  // to 0.1 kg
    std::optional<BagBatch> bags;     // when whole bags were asked for and possible
};

struct SiteOutcome {
    Masses lab;                       // the mix the site corrected
    SiteInput input;
    std::optional<SiteMix> mix;       // none when refused or when the mixing water fails
    std::vector<Step> steps;
    std::vector<Check> checks;        // mixing_water; whole_bags when asked for
    std::vector<FieldError> errors;   // refused input
    bool failed() const;              // refused, or a check failed
};

SiteOutcome siteMix(const Masses& lab, const SiteInput& input);

} // namespace quorvane::design
