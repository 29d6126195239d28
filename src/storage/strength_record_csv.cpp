/*
 * Turns pasted or file text into StrengthRecordInput rows, and records back into CSV text.
 * parseRecordRows walks the text line by line and splits each line with splitRow. It takes an
 * optional header from the first non-blank line, which maps fields onto the columns of
 * recordColumnNames, and fills one input per data row. What each field holds is checked later, not
 * here. recordsCsvText writes a header in recordColumnNames order and then one row per record,
 * taking each record's text from recordInput and quoting through csvField.
 */
#include "strength_record_csv.h"

#include "file_reader.h"

#include <QString>

#include <algorithm>

namespace quorvane::storage {

namespace {

// The fields of one line, split at tabs when it has one, else at commas outside quotes.
std::vector<std::string> splitRow(std::string_view line)
{
    // The whole line decides the separator: one tab anywhere makes it tab-separated, so a comma
    // inside a pasted cell stays part of that cell.
    const char separator = line.find('\t') != std::string_view::npos ? '\t' : ',';
    // Starts with one empty field, so an empty line still gives one field and fields[0] always
    // exists for the header test.
    std::vector<std::string> fields(1);
    bool quoted = false, fieldStart = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes, two quotes in a row give one literal quote and the second is skipped,
            // so "a""b" reads as a"b.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
            continue;
        }
        if (c == separator) {
            fields.emplace_back();
            fieldStart = true;
            continue;
        }
        // A quote opens quoting only at the start of a field. Spaces before it keep fieldStart
        // true and stay in the field. A quote later in a field is kept as a plain character.
        if (c == '"' && fieldStart) {
            quoted = true;
            fieldStart = false;
            continue;
        }
        if (c != ' ')
            fieldStart = false;
        fields.back() += c;
    }
    return fields;
}

// Trims by Qt's whitespace rules, so Unicode blanks around a header name, not only ASCII spaces,
// are removed.
std::string trimmed(const std::string& text) { return QString::fromStdString(text).trimmed().toStdString(); }

std::string csvField(const std::string& text)
{
    // Wraps a field in quotes when it holds a comma, quote, tab, CR or LF, or starts or ends with
    // a space; inner quotes are doubled, so a"b is written as "a""b".
    if (text.find_first_of(",\"\t\r\n") == std::string::npos && (text.empty() || (text.front() != ' ' && text.back() != ' ')))
        return text;
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

} // namespace

Result<std::vector<StrengthRecordInput>> parseRecordRows(std::string_view text)
{
    using R = Result<std::vector<StrengthRecordInput>>;
    // Drops a leading byte-order mark, such as recordsCsvText writes. Otherwise the mark would
    // join the first field and the header would not be recognised.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.remove_prefix(3);
    const std::vector<std::string>& names = recordColumnNames();
    // Which column of the row each field is: its index in names.
    std::vector<int> columns(names.size());
    // Without a header the columns keep the default order, 0 to 12.
    for (std::size_t i = 0; i < names.size(); ++i)
        columns[i] = static_cast<int>(i);
    std::vector<StrengthRecordInput> rows;
    bool first = true;
    int lineNumber = 0;
    std::size_t pos = 0;
    // The <= lets a last line with no line break still be read. A text ending in a break yields
    // one more empty line, which is skipped as blank.
    while (pos <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        ++lineNumber;
        // A CR LF pair counts as one break and a lone CR or LF as one. For a\r\nb the first line
        // ends at 1 and the next starts at 3.
        pos = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
        // Blank and whitespace-only lines are skipped but still counted, so messages name the line
        // the user sees.
        if (QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())).trimmed().isEmpty())
            continue;
        const std::vector<std::string> fields = splitRow(line);
        const std::string where = "第" + std::to_string(lineNumber) + "行";
        // Only the first non-blank line can be a header, and only when its trimmed first field is
        // a known column name; otherwise that line is data in the default order.
        if (first && std::find(names.begin(), names.end(), trimmed(fields[0])) != names.end()) {
            first = false;
            columns.clear();
            for (const std::string& field : fields) {
                const std::string name = trimmed(field);
                const auto it = std::find(names.begin(), names.end(), name);
                if (it == names.end())
                    return R::failure({ErrorCode::Invalid, where + "表头的“" + files::shortenedForMessage(name, 20)
                                                               + "”不是强度记录的列（可用：浇筑日期、试验日期、龄期、强度等级、配合比编号、"
                                                                 "工程、部位、试件尺寸、换算系数、试件1、试件2、试件3、组强度）"});
                const int index = static_cast<int>(it - names.begin());
                // A repeated name is refused, since two fields would fill the same member.
                if (std::find(columns.begin(), columns.end(), index) != columns.end())
                    return R::failure({ErrorCode::Invalid, where + "表头的“" + name + "”出现了两次"});
                columns.push_back(index);
            }
            for (int required : {1, 3})
                if (std::find(columns.begin(), columns.end(), required) == columns.end())
                    return R::failure({ErrorCode::Invalid, where + "表头缺少“" + names[static_cast<std::size_t>(required)] + "”列"});
            // Index 9 is 试件1 and index 12 is 组强度 in recordColumnNames; the header needs at least
            // one of the two.
            const bool cubes = std::find(columns.begin(), columns.end(), 9) != columns.end();
            const bool value = std::find(columns.begin(), columns.end(), 12) != columns.end();
            if (!cubes && !value)
                return R::failure({ErrorCode::Invalid, where + "表头缺少强度列：应有“试件1”“试件2”“试件3”或“组强度”"});
            continue;
        }
        first = false;
        // Every data row must have as many fields as the header, or 13 when there is no header.
        if (fields.size() != columns.size())
            return R::failure({ErrorCode::Invalid, where + "有 " + std::to_string(fields.size()) + " 列，应为 "
                                                       + std::to_string(columns.size()) + " 列（"
                                                       + (columns.size() == names.size() ? "浇筑日期,试验日期,…,组强度" : "与表头相同")
                                                       + "）"});
        StrengthRecordInput in;
        in.line = lineNumber;
        // Listed in recordColumnNames order, so columns[i] picks the member that the i-th field
        // fills.
        std::string* targets[] = {&in.castDate, &in.testDate, &in.age,      &in.grade,    &in.mix,
                                  &in.project,  &in.part,     &in.specimen, &in.sizeFactor, &in.cubes[0],
                                  &in.cubes[1], &in.cubes[2], &in.groupValue};
        for (std::size_t i = 0; i < fields.size(); ++i)
            *targets[columns[i]] = fields[i];
        rows.push_back(std::move(in));
    }
    // Refuses a text holding only blank lines or only a header.
    if (rows.empty())
        return R::failure({ErrorCode::Invalid, "没有强度记录：每行一组，列为浇筑日期,试验日期,龄期,强度等级,配合比编号,工程,部位,"
                                               "试件尺寸,换算系数,试件1,试件2,试件3,组强度"});
    return R::success(std::move(rows));
}

std::string recordsCsvText(const std::vector<StrengthRecord>& records)
{
    // Starts with the byte-order mark, which parseRecordRows strips again.
    std::string out = "\xEF\xBB\xBF";
    const std::vector<std::string>& names = recordColumnNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i ? "," : "") + names[i];
    out += "\r\n";
    for (const StrengthRecord& r : records) {
        // Each record goes back through recordInput, so the grade is written as C30 and the mix by
        // its number, in the same 13-column order as the header.
        const StrengthRecordInput in = recordInput(r);
        const std::string fields[] = {in.castDate, in.testDate, in.age,      in.grade,    in.mix,
                                      in.project,  in.part,     in.specimen, in.sizeFactor, in.cubes[0],
                                      in.cubes[1], in.cubes[2], in.groupValue};
        for (std::size_t i = 0; i < std::size(fields); ++i)
            out += (i ? "," : "") + csvField(fields[i]);
        out += "\r\n";
    }
    return out;
}

} // namespace quorvane::storage
