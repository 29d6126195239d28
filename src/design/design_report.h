#pragma once
// The report of a design as Chinese text lines: the inputs, every step with
// its formula, value and clause, the masses and the ratio, and the checks.
// The design window's "写入报告" and `quorvane-mix design` both print these
// lines, so the two never differ.
//
//   for (const std::string& line : reportLines(*design(input).result)) ...
//   std::cout << reportText(result);            // the lines, each ending in "\n"
//   std::cerr << errorsText(outcome.errors);    // refused fields, one a line

#include "design.h"
#include "later_steps.h"

#include <string>
#include <vector>

namespace quorvane::design {

std::vector<std::string> reportLines(const DesignResult& result);
std::string reportText(const DesignResult& result);
std::string errorsText(const std::vector<FieldError>& errors);

// One step as its report line, without the leading number:
// "配制强度：fcu,0 = fcu,k + 1.645σ = 30 + 1.645 × 5.0 = 38.2 MPa（JGJ 55-2011 第 4.0.1 条）".
std::string stepLine(const Step& step);
// The steps after the calculated mix: the trial sheet, the adjustment with
// the laboratory mix, and the batching sheet of the construction mix.
std::vector<std::string> trialSheetLines(const TrialSheet& sheet);
std::vector<std::string> adjustmentLines(const Adjustment& adjustment);
std::vector<std::string> batchingLines(const SiteOutcome& site, bool fromLaboratory);
// The density correction of a typed mix alone.
std::vector<std::string> correctionLines(const DensityCorrection& correction);
// All the parts a design has, a refused part as its messages.
std::vector<std::string> laterStepLines(const LaterSteps& later);
// "水泥 340 kg，粉煤灰 0 kg，…，外加剂 3.40 kg"; `decimals` for every mass,
// the admixture two when `decimals` is 0 (masses per m³).
std::string massesLine(const Masses& masses, int decimals = 0);

// One check as its report line: "【满足】最大水胶比，二a 类环境：限值 ≤ 0.55，设计值 0.51（…）".
std::string checkLine(const Check& check);

} // namespace quorvane::design
