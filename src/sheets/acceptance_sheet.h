#pragma once
// A strength acceptance as an Excel workbook: the sheet 评定结果 (grade,
// method, the statistics, every criterion with both sides and whether it is
// met, the verdict) and the sheet 各组强度 (each group's cubes, converted
// cubes when a size factor applies, the three-cube rule and the group value).

#include "strength_acceptance.h"
#include "workbook.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvane::sheets {

inline constexpr const char* kAcceptanceResultSheet = "评定结果";
inline constexpr const char* kAcceptanceGroupsSheet = "各组强度";

// Lines the caller adds under the grade and method of 评定结果 ("数据来源",
// the CSV file; "工程名称"…).
using HeadingLines = std::vector<std::pair<std::string, std::string>>;

// The two sheets of an evaluation that was not refused. The groups' rows are
// made from `result` as they are written: the sheets must not outlive it.
std::vector<Sheet> acceptanceSheets(const statistics::AcceptanceResult& result, const HeadingLines& extra = {});

// Writes them to `path`. A refused evaluation is not written: the error
// says why it could not be evaluated.
std::optional<WriteError> writeAcceptanceWorkbook(const std::string& path, const statistics::AcceptanceResult& result,
                                                  const HeadingLines& extra = {});

} // namespace quorvane::sheets
