#pragma once
// Design files and the JSON form of a design.
//
// A design file (.qvmix) is UTF-8 JSON:
//   {"format": "quorvane-mix-design", "version": 1, "grade": 30, "slump": 180, ...}
// with the keys of DesignInput (see designToJson for all of them). Reading
// takes a missing key at its default and refuses, with a Chinese message
// naming the key, an unknown key, a wrong type, an unknown choice, another
// format or a newer version. Ranges are not checked here: validate() and
// design() do that, so a window can show an opened file's values with the
// fields in error marked.
//
//   DesignFileReading r = readDesignFile(path);
//   if (!r.ok()) show(r.error); else load(*r.input);
//   std::string text = writeDesignJson(input);         // readDesignJson(text) gives input back
//   std::string json = resultJsonText(*design(input).result);   // input, steps, result, checks

#include "design.h"
#include "design_input.h"
#include "later_steps.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorvane::design {

inline constexpr std::string_view kDesignFormat = "quorvane-mix-design";
inline constexpr int kDesignVersion = 1;
inline constexpr std::string_view kDesignFileSuffix = ".qvmix";

struct DesignFileReading {
    std::optional<DesignInput> input;
    std::string error;   // set exactly when there is no input
    bool ok() const { return input.has_value(); }
};

// From the text of a design file (a UTF-8 byte-order mark is allowed).
DesignFileReading readDesignJson(std::string_view text);
// From a file; a file that cannot be read gives an error naming it.
DesignFileReading readDesignFile(const std::filesystem::path& path);

// The design file's object, every key present, in the file's order.
nlohmann::ordered_json designToJson(const DesignInput& input);
// The design file's text: indented, UTF-8, ending in a line break.
std::string writeDesignJson(const DesignInput& input);
// Writes through a temporary file beside the target, so a failed save leaves
// the old file as it was. Returns the error message, nullopt on success.
std::optional<std::string> writeDesignFile(const std::filesystem::path& path, const DesignInput& input);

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
// A number as the files write it: whole numbers without a point.
nlohmann::ordered_json jsonNumber(double value);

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
