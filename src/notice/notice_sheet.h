#pragma once
// A mix notice as an Excel sheet (配合比通知单): the header as heading lines,
// the masses table (lab and site per m³, per batch, in whole bags) with each
// number to the decimals the notice shows, then the remarks and the
// signature lines. Made from the notice as it was stored.

#include "mix_notice.h"
#include "workbook.h"

#include <optional>
#include <string>

namespace quorvane::notice {

inline constexpr const char* kNoticeSheet = "配合比通知单";

sheets::Sheet noticeSheet(const MixNotice& notice);
std::optional<sheets::WriteError> writeNoticeWorkbook(const std::string& path, const MixNotice& notice);

} // namespace quorvane::notice
