#pragma once
// The report of a strength evaluation as lines of Chinese text: the inputs,
// the table of groups, the statistics, every criterion with both sides and
// its state, and the verdict. The window writes these lines into a document
// (one line per paragraph) and the command line prints them, so both say the
// same thing in the same words.
//
// A refused evaluation has a report too: the inputs, the groups as far as
// they could be read, and every problem under "无法评定".

#include "strength_acceptance.h"

#include <functional>
#include <string>
#include <vector>

namespace quorvane::statistics {

inline constexpr const char* kAcceptanceReportTitle = "混凝土强度检验评定（GB/T 50107-2010）";

std::vector<std::string> acceptanceReportLines(const AcceptanceInput& input, const AcceptanceResult& result);
// The same lines handed on one at a time, in order, so that a report of a
// million groups is written out without being held.
void writeAcceptanceReport(const AcceptanceInput& input, const AcceptanceResult& result,
                           const std::function<void(const std::string&)>& line);

// One criterion as the report shows it:
// "mfcu ≥ fcu,k + λ1·Sfcu：35.12 ≥ 30 + 1.15×2.50 ＝ 32.875，满足".
std::string criterionLine(const Criterion& criterion);

} // namespace quorvane::statistics
