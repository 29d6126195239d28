#pragma once
// A design's trial mixes (试配单) as an Excel sheet: for each of the three
// trial mixes its W/B, sand ratio and binder, its masses per m³ and per trial
// batch, and the columns the laboratory fills in (slump, density, strength),
// with the results already entered in the design.

#include "trial_mix.h"
#include "workbook.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvane::sheets {

inline constexpr const char* kTrialSheet = "试配单";

// The sheet of a design whose trial sheet could be made.
Sheet trialMixSheet(const design::DesignResult& design, const design::TrialSheet& trial);

// Writes the trial sheet of a calculated design to `path`, with the settings
// of its trial part (the defaults when it has none). A trial sheet that
// cannot be made is not written: the error says why.
std::optional<WriteError> writeTrialWorkbook(const std::string& path, const design::DesignResult& design);

} // namespace quorvane::sheets
