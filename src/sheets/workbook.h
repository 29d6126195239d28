#pragma once
// Excel workbooks (.xlsx): what the program writes for the tables engineers
// keep in Excel or WPS. Callers describe sheets in these types; how the file
// is made (libxlsxwriter) stays inside workbook.cpp.
//
// Every sheet is laid out the same way:
//   row 1       the title (bold)
//   rows 2…     the heading lines, "label：value" (grade, method, batch…); a
//               line with an empty label shows its value alone
//   blank row
//   header row  each column's header with its unit, "强度（MPa）"; bold, framed,
//               frozen, and repeated at the top of every printed page
//   data rows
//   blank row, then the footer lines, "label：value" (conclusion, notes)
// Printed on A4, fit to the page width, landscape when the table is wide.
//
// Numbers:
// - A double is rounded to its column's decimals, halves to even on its
//   15-significant-digit decimal form (numtext::roundHalfEven), and that
//   rounded value is what the cell holds; the cell shows exactly those
//   decimals ("0.0": 30 shows 30.0). A column without decimals (-1) shows
//   the number in Excel's general form.
// - A Number cell carries decimals of its own, for a value that must keep
//   every digit it has (a criterion's right side 33.9905 beside 34.5):
//   exactDecimals() gives the decimals its decimal form needs.
// - Whole numbers (long long) show without decimals.
// - A Date, "2026-01-31", is a real Excel date shown as yyyy-mm-dd.
// - inf, NaN and a date that is not one refuse the workbook: nothing is written.
//
// The file is written next to its target under a temporary name and renamed
// over it only when it is complete: a failed write leaves nothing behind and
// an existing file as it was.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quorvane::sheets {

// A column of a sheet's table.
struct Column {
    std::string header{};   // "强度"
    std::string unit{};     // "MPa"; shown as "强度（MPa）"; empty: no unit
    int decimals = -1;      // decimals of double cells (0 to 10); -1: general form
    double width = 0;       // in Excel's character widths; 0: fit to content (CJK count double)
};

// A number with decimals of its own, whatever its column says.
struct Number {
    double value = 0;
    int decimals = 0;       // 0 to 10
};

// A calendar date, "yyyy-MM-dd" ("2026-01-31").
struct Date {
    std::string text{};
};

// One cell: empty, text, a number in the column's decimals, a number with
// its own decimals, a whole number, or a date.
using Cell = std::variant<std::monostate, std::string, double, Number, long long, Date>;

struct Sheet {
    std::string name{};     // the tab; made fit for Excel by sheetName()
    std::string title{};    // the first row; empty: none
    std::vector<std::pair<std::string, std::string>> heading{};   // label, value lines above the table
    std::vector<Column> columns{};
    std::vector<std::vector<Cell>> rows{};                      // up to columns.size() cells; the rest blank
    std::vector<std::pair<std::string, std::string>> footer{};    // label, value lines below the table
    // A long table may give its rows one at a time instead of `rows`, so it
    // is never held as cells: `rowCount` rows, row i put into `cells` by
    // fillRow (cleared before each call; called twice per row, once to fit
    // the widths and once to write).
    std::size_t rowCount = 0;
    std::function<void(std::size_t i, std::vector<Cell>& cells)> fillRow{};

    std::size_t tableRows() const { return fillRow ? rowCount : rows.size(); }
};

// The document properties Excel shows under 文件 → 信息.
struct WorkbookInfo {
    std::string title{};
    std::string subject{};
    std::string author = "Quorvane";
    std::string comments{};
};

struct WriteError {
    enum class Code {
        Folder,      // the folder does not exist or cannot be written into
        NotAFile,    // the path names a folder or another thing that is not a file
        Content,     // a cell the workbook cannot hold (inf, NaN, a bad date, a text too long)
        System,      // the system or the xlsx writer failed while writing
    };
    Code code = Code::System;
    // In Chinese, naming the file and the reason:
    // "无法写入 Excel 文件“/a/b.xlsx”：文件夹“/a”不存在".
    std::string message;
};

// Writes the sheets, in order, to `path` (a new file, or one that is
// replaced). Nothing on success.
std::optional<WriteError> writeWorkbook(const std::string& path, const std::vector<Sheet>& sheets,
                                        const WorkbookInfo& info = {});

// A tab name Excel takes: []:*?/\ become "_", apostrophes at either end go,
// at most 31 characters; an empty name becomes "Sheet". When the name is
// already among `taken` (compared without regard to case), " (2)", " (3)"…
// is added within the 31 characters.
std::string sheetName(std::string_view wanted, const std::vector<std::string>& taken = {});

// A path as messages show it: whole when short, else "…" and its last 60
// characters, so the file's own name is always there.
std::string shownPath(std::string_view path);

// How wide a text shows in Excel's character widths: a CJK or other wide
// character counts 2, any other 1.
double displayWidth(std::string_view text);

// The decimals a value's 15-significant-digit decimal form needs, at least
// `atLeast`, at most 10: 33.9905 → 4; 34.5 → 1; 30 → 0, or 1 with atLeast 1.
int exactDecimals(double value, int atLeast = 0);

} // namespace quorvane::sheets
