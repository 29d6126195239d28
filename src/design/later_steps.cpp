/*
 * Builds the steps after the calculated mix in order: the trial sheet, then the adjustment only
 * when that sheet is accepted and a strength is entered, then the site mix from the laboratory
 * masses when the adjustment succeeds, else from the calculated ones.
 */
#include "later_steps.h"

namespace quorvane::design {

bool LaterSteps::anyFailed() const
{
    // A refused adjustment already counts as failed below, so only an accepted one has its density
    // checks scanned.
    const auto densityFailed = [this] {
        if (!adjustment || !adjustment->ok())
            return false;
        for (const Check& c : adjustment->adjustment->density.checks)
            if (c.state == CheckState::Fail)
                return true;
        return false;
    };
    return (trial && !trial->ok()) || (adjustment && !adjustment->ok()) || densityFailed()
           || (site && site->failed());
}

bool hasTrialStrength(const TrialInput& trial)
{
    for (const TrialResultInput& r : trial.results)
        if (r.strength || r.cubes)
            return true;
    return false;
}

LaterSteps laterSteps(const DesignResult& r)
{
    LaterSteps later;
    const Masses* lab = &r.masses;
    if (r.input.trial) {
        later.trial = trialMixes(r);
        if (later.trial->ok() && hasTrialStrength(*r.input.trial)) {
            later.adjustment = adjustMix(r, *later.trial->sheet);
            if (later.adjustment->ok()) {
                lab = &later.adjustment->adjustment->density.lab;
                later.siteFromLaboratory = true;
            }
        }
    }
    if (r.input.site)
        later.site = siteMix(*lab, *r.input.site);
    return later;
}

} // namespace quorvane::design
