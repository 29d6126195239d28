#pragma once
// An .xlsx file the program wrote, read back by another reader (openpyxl,
// through xlsx_dump.py) as JSON: {"properties": {...}, "sheets": [{"name",
// "freeze", "print_title_rows", "paper", "orientation", "fit_to_page",
// "fit_width", "fit_height", "widths": {"A": 12.7}, "rows": [[{"v", "t",
// "f", "bold"} or null, ...], ...]}]}.

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace quorvane::testing {

inline std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The workbook as JSON. Throws std::runtime_error when openpyxl cannot
// read it, which fails the test that asked.
inline nlohmann::json readWorkbook(const std::string& path)
{
    const std::string out = path + ".json";
    const std::string command = shellQuoted(QUORVANE_PYTHON) + " " + shellQuoted(QUORVANE_XLSX_DUMP) + " "
        + shellQuoted(path) + " " + shellQuoted(out);
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("openpyxl could not read " + path);
    std::ifstream in(out, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(out.c_str());
    return nlohmann::json::parse(text.str());
}

// The cell at an Excel row (1-based) and column letter index (0 for A) of a
// sheet read by readWorkbook; null when empty or outside.
inline nlohmann::json cellAt(const nlohmann::json& sheet, std::size_t excelRow, std::size_t column)
{
    const nlohmann::json& rows = sheet.at("rows");
    if (excelRow == 0 || excelRow > rows.size() || column >= rows[excelRow - 1].size())
        return nullptr;
    return rows[excelRow - 1][column];
}

} // namespace quorvane::testing
