#pragma once
// A CSV file a user named, as text: read by the one reader of user files
// (regular files only, within the CSV limit) and decoded as documents are
// (GB18030, UTF-8, UTF-16/32 with a byte-order mark).

#include <optional>
#include <string>

namespace quorvane {

struct CsvFileText {
    std::optional<std::string> text;   // UTF-8, line breaks as "\n"
    // Why there is no text: "无法读取 CSV 文件“a.csv”：No such file or directory（ENOENT）".
    std::string problem;
};

CsvFileText readCsvFile(const std::string& path);

} // namespace quorvane
