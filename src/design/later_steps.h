#pragma once
// The steps after the calculated mix, as far as a design's input reaches:
// the trial sheet when it has `trial`, the adjustment when a trial strength
// has been entered, and the construction mix when it has `site` (from the
// laboratory mix, or from the calculated mix while there is none).
//
//   LaterSteps later = laterSteps(*design(input).result);
//   if (later.trial && later.trial->ok()) print(*later.trial->sheet);

#include "adjustment.h"
#include "design.h"
#include "site_mix.h"
#include "trial_mix.h"

#include <optional>

namespace quorvane::design {

struct LaterSteps {
    std::optional<TrialOutcome> trial;
    std::optional<AdjustmentOutcome> adjustment;
    std::optional<SiteOutcome> site;
    bool siteFromLaboratory = false;   // the site mix corrects the laboratory mix (else the calculated one)

    bool anyFailed() const;            // a refused part or a failed check
};

// Whether any trial strength (group value or cubes) has been entered.
bool hasTrialStrength(const TrialInput& trial);

LaterSteps laterSteps(const DesignResult& calculated);

} // namespace quorvane::design
