#pragma once
// Strength records as an Excel workbook: the sheet 强度记录, one row per
// group (cast and test dates as dates, age, grade, mix, project, part,
// specimen size and typed factor, the cubes or the typed group value as
// numbers, the group value to 0.1 MPa or 无效, what the three-cube rule did),
// under heading lines the caller gives (the selection, σ and σ0).

#include "strength_records.h"
#include "workbook.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::sheets {

inline constexpr const char* kRecordsSheet = "强度记录";

// The rows are made from `records` as they are written: the sheet must not outlive them.
Sheet recordsSheet(const std::vector<storage::StrengthRecord>& records,
                   const std::vector<std::pair<std::string, std::string>>& heading = {});

std::optional<WriteError> writeRecordsWorkbook(const std::string& path, const std::vector<storage::StrengthRecord>& records,
                                               const std::vector<std::pair<std::string, std::string>>& heading = {});

} // namespace quorvane::sheets
