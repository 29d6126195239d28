#pragma once
// Strength records as rows of text: a CSV file (UTF-8, GB18030 or UTF-16,
// decoded before it comes here) or rows pasted from a spreadsheet
// (tab-separated), and the CSV file the records are exported as.
//
// - Columns, in this order when there is no header: 浇筑日期,试验日期,龄期,
//   强度等级,配合比编号,工程,部位,试件尺寸,换算系数,试件1,试件2,试件3,组强度.
// - A first line whose first field is a column name is the header: its columns may
//   come in any order and may leave out the optional ones (龄期, 配合比编号,
//   工程, 部位, 试件尺寸, 换算系数, and either the three 试件 or 组强度); a name
//   it does not know is refused.
// - A line that holds a tab is split at tabs, any other at commas; a field in
//   double quotes may hold commas, and "" inside it is one quote. Blank lines
//   are skipped. Every row must have as many fields as the header (or 13).
// - What each field may hold is checked by readStrengthRecord, which names
//   the line and the field.

#include "strength_records.h"

#include <string>
#include <string_view>
#include <vector>

namespace quorvane::storage {

// The rows of a text; an Invalid error naming the line when the columns cannot be read.
Result<std::vector<StrengthRecordInput>> parseRecordRows(std::string_view text);

// The records as a CSV file's text (UTF-8 with a byte-order mark, CR LF,
// a header row), which parseRecordRows reads back as the same records.
std::string recordsCsvText(const std::vector<StrengthRecord>& records);

} // namespace quorvane::storage
