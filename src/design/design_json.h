#pragma once
// The JSON form of a design's results, as `quorvane-mix design --json`,
// `correct --json` and `site --json` print them: the input (as its design
// file holds it), the steps, the result and the checks, and the steps after
// the calculated mix.
//
//   std::string json = resultJsonText(*design(input).result);   // input, steps, result, checks

#include "design.h"
#include "design_input.h"
#include "later_steps.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorvane::design {

// {"input": designToJson(...), "steps": [{symbol, formula, value, clause}],
//  "result": {fcu0, fce, gamma_f, gamma_s, fb, wb_calculated, wb, water,
//             binder, wb_effective, cement, fly_ash, slag, admixture,
//             sand_ratio, sand, stone, density, ratio: [6 numbers]},
//  "checks": [{id, clause, text, limit, value, state: pass|fail|note}]}
nlohmann::ordered_json resultToJson(const DesignResult& result);
std::string resultJsonText(const DesignResult& result);   // indented, ending in a line break

// {"errors": [{"field": ..., "message": ...}]} for a refused input.
nlohmann::ordered_json errorsToJson(const std::vector<FieldError>& errors);

// [{id, clause, text, limit, value, state}]
nlohmann::ordered_json checksToJson(const std::vector<Check>& checks);

// ---- The steps after the calculated mix ----
// Masses keyed as in "result": {cement, fly_ash, slag, sand, stone, water, admixture}.
nlohmann::ordered_json massesToJson(const Masses& masses);
// {batch_litres, wb_step, sand_ratio_step, mixes: [{wb, sand_ratio, binder, per_m3, per_batch}], notes}
nlohmann::ordered_json trialToJson(const TrialSheet& sheet);
// {points: [{wb, bw, strength, cube_rule, slump, density}], a, b, r2, fcu0, bw, wb_line, wb, class_max_wb,
//  class_governs, extrapolated, binder, wb_effective, sand_ratio, adjusted, density_calculated,
//  density_measured, density_estimated, delta, corrected, lab, ratio, notes}
nlohmann::ordered_json adjustmentToJson(const Adjustment& adjustment);
// {mix, density_calculated, density_measured, density_estimated, delta, corrected, lab, ratio}
nlohmann::ordered_json correctionToJson(const DensityCorrection& correction);
// {source, lab, sand_moisture, stone_moisture, admixture_solids, admixture_water, batch_m3,
//  per_m3, per_batch, bags: {count, factor, per_batch} | null, checks}; per_m3 and per_batch null
//  when the mixing water fails.
nlohmann::ordered_json siteToJson(const SiteOutcome& site, std::string_view source);
// Adds "trial", "adjustment" and "site" (those the design has) to a resultToJson() object; a
// refused part is {"errors": [...]}.
void addLaterSteps(nlohmann::ordered_json& result, const LaterSteps& later);

} // namespace quorvane::design
