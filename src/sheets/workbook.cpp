/*
 * Writes a list of Sheet descriptions to an .xlsx file with libxlsxwriter, and replaces the target
 * only once the whole new file is on disk. writeWorkbook checks the path after following symbolic
 * links and creates a hidden temporary file beside the target. It writes each sheet through
 * writeSheet with shared Formats, closes and syncs the file, and renames it over the target only
 * if the folder is still the same one. writeSheet passes over the rows twice: first to size the
 * columns and refuse bad cells through prepare, then to write them. Content and writer failures
 * travel as exceptions and come back as WriteError values with a message.
 */
#include "workbook.h"

#include "file_reader.h"
#include "number_text.h"
#include "utf8.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::sheets {

namespace {

// Excel's limits.
constexpr std::size_t kMaxSheetName = 31;
// A Chinese character takes three UTF-8 bytes, so about 10922 of them fill a cell.
constexpr std::size_t kMaxCellBytes = 32767;   // libxlsxwriter counts bytes
// Number formats go up to ten decimal places; larger requests are clamped.
constexpr int kMaxDecimals = 10;
// Widths are in character units and apply after the padding of two that writeSheet adds.
constexpr double kMinWidth = 6;
constexpr double kMaxWidth = 50;
// A table wider than this (in character widths) is printed in landscape.
constexpr double kPortraitWidth = 95;

std::string quoted(std::string_view text)
{
    return "“" + files::shortenedForMessage(text, 60) + "”";
}

std::string quotedPath(std::string_view path)
{
    return "“" + shownPath(path) + "”";
}

std::string folderOf(const std::string& path)
{
    // "a/b.xlsx" gives "a", "b.xlsx" gives ".", and "/b.xlsx" gives "/".
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with symbolic links followed, so a link keeps pointing at the
// file it named.
std::string followLinks(const std::string& path)
{
    std::string current = path;
    // Forty hops stop a loop of links; the path reached at that point is used as it is.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat link {};
        if (::lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
            return current;
        // st_size is the length of the link's text. A size of zero falls back to a 4096-byte
        // buffer.
        std::string target(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : 4096), '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n <= 0)
            return current;
        target.resize(static_cast<std::size_t>(n));
        // A relative target is resolved from the link's own folder: a link /d/x that points to
        // ../y gives /d/../y.
        current = target.front() == '/' ? target : folderOf(current) + "/" + target;
    }
    return current;
}

// Valid UTF-8 for the file: malformed bytes become U+FFFD.
std::string cleanText(std::string_view text)
{
    // Every string placed in the file passes through here: titles, heading lines, headers and cell
    // text.
    if (utf8::isValid(text))
        return std::string(text);
    return utf8::encode(utf8::decode(text));
}

std::string headerText(const Column& column)
{
    // "龄期" with the unit "d" becomes "龄期（d）".
    return column.unit.empty() ? column.header : column.header + "（" + column.unit + "）";
}

std::string lineText(const std::pair<std::string, std::string>& line)
{
    // An empty label shows only the value, an empty value shows only the label, and otherwise the
    // result is "label：value".
    if (line.first.empty())
        return line.second;
    if (line.second.empty())
        return line.first;
    return line.first + "：" + line.second;
}

bool isLeap(int year)
{
    // 2000 and 2024 are leap years; 1900 and 2100 are not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// "2026-01-31" as a date Excel can hold (1900 to 9999), or nothing.
std::optional<lxw_datetime> readDate(std::string_view text)
{
    // Only the exact ten-character form is accepted, so "2026-1-31" is refused.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    // Any non-digit gives -1, which then fails the range checks below: a year under 1900, or a
    // month or day under 1.
    const auto digits = [&](std::size_t from, std::size_t count) -> int {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    // With four digits the year cannot pass 9999.
    if (year < 1900 || month < 1 || month > 12 || day < 1)
        return std::nullopt;
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // "2024-02-29" passes and "2023-02-29" is refused.
    const int days = month == 2 && isLeap(year) ? 29 : kDays[month - 1];
    if (day > days)
        return std::nullopt;
    // The time fields stay zero, so the cell holds midnight of that day.
    lxw_datetime date{};
    date.year = year;
    date.month = month;
    date.day = day;
    return date;
}

int clampDecimals(int decimals)
{
    // -1, which means general form, would clamp to 0, so callers test for it before clamping.
    return std::clamp(decimals, 0, kMaxDecimals);
}

// A refused cell: its sheet, its row as Excel numbers it, its column.
struct ContentError {
    // The message reads, for example, 工作表“强度记录”第5行“龄期（d）”. It uses Excel's one-based row.
    std::string message;
};

std::string cellPlace(const Sheet& sheet, std::size_t excelRow, const Column& column)
{
    return "工作表" + quoted(sheet.name) + "第" + std::to_string(excelRow) + "行" + quoted(headerText(column));
}

// What a cell holds once it is ready for the file, and the text it shows
// (for the column's width).
struct PreparedCell {
    // Empty covers both a missing cell and empty text, and both are written as a blank cell.
    enum class Kind { Empty, Text, Number, Date } kind = Kind::Empty;
    std::string text;        // the text, or the number as shown
    double number = 0;
    int decimals = -1;       // -1: general form
    lxw_datetime date{};
};

PreparedCell prepare(const Cell& cell, const Column& column, const Sheet& sheet, std::size_t excelRow)
{
    PreparedCell out;
    // The value is rounded half to even before it is stored, so the cell holds exactly what its
    // format shows. NaN and infinity are refused because Excel cannot hold them.
    const auto number = [&](double value, int decimals) {
        if (!std::isfinite(value))
            throw ContentError{cellPlace(sheet, excelRow, column) + "的数值不是有限数，不能写入"};
        out.kind = PreparedCell::Kind::Number;
        out.decimals = decimals;
        out.number = decimals < 0 ? value : numtext::roundHalfEven(value, decimals);
        // -0.04 rounded to one decimal gives -0, which compares equal to 0 and is replaced here by
        // +0.
        if (out.number == 0)
            out.number = 0;   // never "-0"
        out.text = decimals < 0 ? numtext::general(out.number) : numtext::fixedDigits(out.number, decimals);
    };
    if (const auto* text = std::get_if<std::string>(&cell)) {
        if (text->size() > kMaxCellBytes)
            throw ContentError{cellPlace(sheet, excelRow, column) + "的文字有 " + std::to_string(text->size())
                               + " 字节，超过 Excel 单元格的上限 32767 字节"};
        // The byte limit is checked on the text as given, before malformed bytes are replaced.
        out.kind = text->empty() ? PreparedCell::Kind::Empty : PreparedCell::Kind::Text;
        out.text = cleanText(*text);
    } else if (const auto* value = std::get_if<double>(&cell)) {
        // A plain double takes the column's decimals; a negative column value keeps the general
        // form.
        number(*value, column.decimals < 0 ? -1 : clampDecimals(column.decimals));
    } else if (const auto* exact = std::get_if<Number>(&cell)) {
        // A Number uses its own decimals and ignores the column's.
        number(exact->value, clampDecimals(exact->decimals));
    } else if (const auto* whole = std::get_if<long long>(&cell)) {
        out.kind = PreparedCell::Kind::Number;
        out.number = static_cast<double>(*whole);
        out.decimals = 0;
        // The text is used only to measure the column width.
        out.text = std::to_string(*whole);
    } else if (const auto* date = std::get_if<Date>(&cell)) {
        const std::optional<lxw_datetime> read = readDate(date->text);
        // A date that is malformed or out of range refuses the whole write; it is not written as
        // text.
        if (!read)
            throw ContentError{cellPlace(sheet, excelRow, column) + quoted(date->text)
                               + "不是日期：请按 2026-01-31 的格式填写"};
        out.kind = PreparedCell::Kind::Date;
        out.date = *read;
        // The typed text is kept only to measure the width.
        out.text = date->text;
    }
    return out;
}

// The formats of one workbook, made once each.
class Formats {
public:
    // Each workbook_add_format call adds another format to the file, so every format is made on
    // first use and then reused for the whole workbook.
    explicit Formats(lxw_workbook* book)
        : book_(book)
    {
    }

    lxw_format* title()
    {
        if (!title_) {
            title_ = plain();
            format_set_bold(title_);
            format_set_font_size(title_, 14);
        }
        return title_;
    }
    lxw_format* line()
    {
        if (!line_)
            line_ = plain();
        return line_;
    }
    lxw_format* header()
    {
        if (!header_) {
            header_ = framed();
            format_set_bold(header_);
            format_set_align(header_, LXW_ALIGN_CENTER);
            format_set_align(header_, LXW_ALIGN_VERTICAL_CENTER);
            format_set_text_wrap(header_);
            format_set_bg_color(header_, 0xE7E6E6);
        }
        return header_;
    }
    lxw_format* text()
    {
        if (!text_) {
            text_ = framed();
            format_set_align(text_, LXW_ALIGN_VERTICAL_CENTER);
        }
        return text_;
    }
    lxw_format* date()
    {
        if (!date_) {
            date_ = framed();
            format_set_num_format(date_, "yyyy-mm-dd");
            format_set_align(date_, LXW_ALIGN_CENTER);
        }
        return date_;
    }
    // "0", "0.0", "0.00"…; -1: Excel's general form.
    lxw_format* number(int decimals)
    {
        // Each decimal count, and -1, gets its own cached format. The -1 format has only the
        // border, so Excel shows the general form.
        lxw_format*& format = numbers_[decimals];
        if (!format) {
            format = framed();
            if (decimals >= 0) {
                // For example, 3 decimals give the pattern "0.000".
                const std::string pattern = decimals == 0 ? "0" : "0." + std::string(static_cast<std::size_t>(decimals), '0');
                format_set_num_format(format, pattern.c_str());
            }
        }
        return format;
    }

private:
    lxw_format* plain()
    {
        lxw_format* format = workbook_add_format(book_);
        format_set_font_name(format, "宋体");
        format_set_font_size(format, 11);
        return format;
    }
    lxw_format* framed()
    {
        lxw_format* format = plain();
        format_set_border(format, LXW_BORDER_THIN);
        return format;
    }

    lxw_workbook* book_;
    lxw_format* title_ = nullptr;
    lxw_format* line_ = nullptr;
    lxw_format* header_ = nullptr;
    lxw_format* text_ = nullptr;
    lxw_format* date_ = nullptr;
    std::map<int, lxw_format*> numbers_;
};

// A failure of the xlsx writer while the file is made.
struct WriterError {
    lxw_error code;
};

void check(lxw_error code)
{
    // Every libxlsxwriter call goes through here, so any failure leaves writeSheet and ends up in
    // writeWorkbook's catch.
    if (code != LXW_NO_ERROR)
        throw WriterError{code};
}

void writeSheet(lxw_workbook* book, Formats& formats, const Sheet& sheet, const std::string& name)
{
    // A name the library rejects returns null, which is reported as a parameter error.
    lxw_worksheet* ws = workbook_add_worksheet(book, name.c_str());
    if (!ws)
        throw WriterError{LXW_ERROR_PARAMETER_VALIDATION};

    // The title takes row 0, the heading lines follow, and one blank row comes before the header.
    // A title and three lines put the header at zero-based row 5.
    lxw_row_t row = static_cast<lxw_row_t>((sheet.title.empty() ? 0 : 1) + sheet.heading.size());
    if (row > 0)
        ++row;   // a blank row before the table

    const lxw_row_t headerRow = row;
    const std::size_t rowCount = sheet.tableRows();
    // The last row used is zero-based headerRow + rowCount + footer + 1, which counts the blank
    // row before a footer. This test keeps that row below the limit.
    if (rowCount + headerRow + sheet.footer.size() + 2 > LXW_ROW_MAX)
        throw ContentError{"工作表" + quoted(sheet.name) + "有 " + std::to_string(rowCount)
                           + " 行，超过 Excel 的上限 1048576 行"};
    // Each row of the table in turn, from `rows` or from fillRow.
    std::vector<Cell> buffer;
    // With fillRow, `rows` is ignored and one buffer is refilled for each row. The returned
    // reference holds only until the next call.
    const auto rowAt = [&](std::size_t r) -> const std::vector<Cell>& {
        if (!sheet.fillRow)
            return sheet.rows[r];
        buffer.clear();
        sheet.fillRow(r, buffer);
        return buffer;
    };
    if (sheet.columns.size() > LXW_COL_MAX)
        throw ContentError{"工作表" + quoted(sheet.name) + "有 " + std::to_string(sheet.columns.size())
                           + " 列，超过 Excel 的上限 16384 列"};

    // The widths first: the file takes the columns before the rows. This
    // pass also refuses a cell the workbook cannot hold.
    std::vector<std::string> headers;
    std::vector<double> widths;
    for (const Column& column : sheet.columns) {
        headers.push_back(cleanText(headerText(column)));
        widths.push_back(displayWidth(headers.back()));
    }
    // prepare throws here for any bad cell, so a refusal comes before any cell is written.
    // headerRow + r + 2 is the cell's one-based Excel row.
    for (std::size_t r = 0; r < rowCount; ++r) {
        const std::vector<Cell>& cells = rowAt(r);
        // Cells beyond the column count are ignored; missing cells are written blank in the second
        // pass.
        for (std::size_t c = 0; c < sheet.columns.size() && c < cells.size(); ++c)
            widths[c] = std::max(widths[c], displayWidth(prepare(cells[c], sheet.columns[c], sheet, headerRow + r + 2).text));
    }
    double total = 0;
    for (std::size_t c = 0; c < sheet.columns.size(); ++c) {
        const double given = sheet.columns[c].width;
        // A width given by the caller wins. Otherwise the widest text plus two is used, kept
        // between 6 and 50: a text 10 wide gives 12, and one 60 wide gives 50.
        const double width = given > 0 ? given : std::clamp(widths[c] + 2, kMinWidth, kMaxWidth);
        total += width;
        check(worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width, nullptr));
    }

    if (!sheet.title.empty())
        check(worksheet_write_string(ws, 0, 0, cleanText(sheet.title).c_str(), formats.title()));
    for (std::size_t i = 0; i < sheet.heading.size(); ++i)
        check(worksheet_write_string(ws, static_cast<lxw_row_t>(i + (sheet.title.empty() ? 0 : 1)), 0,
                                     cleanText(lineText(sheet.heading[i])).c_str(), formats.line()));
    row = headerRow;
    for (std::size_t c = 0; c < headers.size(); ++c)
        check(worksheet_write_string(ws, row, static_cast<lxw_col_t>(c), headers[c].c_str(), formats.header()));
    ++row;

    for (std::size_t r = 0; r < rowCount; ++r, ++row) {
        const std::vector<Cell>& cells = rowAt(r);
        for (std::size_t c = 0; c < sheet.columns.size(); ++c) {
            const lxw_col_t col = static_cast<lxw_col_t>(c);
            // row + 1 is the one-based row used in messages, matching the first pass.
            const PreparedCell cell = c < cells.size() ? prepare(cells[c], sheet.columns[c], sheet, row + 1) : PreparedCell{};
            switch (cell.kind) {
            case PreparedCell::Kind::Empty:
                // Blank cells still get the framed text format, so the table's borders have no
                // gaps.
                check(worksheet_write_blank(ws, row, col, formats.text()));
                break;
            case PreparedCell::Kind::Text:
                check(worksheet_write_string(ws, row, col, cell.text.c_str(), formats.text()));
                break;
            case PreparedCell::Kind::Number:
                check(worksheet_write_number(ws, row, col, cell.number, formats.number(cell.decimals)));
                break;
            case PreparedCell::Kind::Date: {
                lxw_datetime date = cell.date;
                check(worksheet_write_datetime(ws, row, col, &date, formats.date()));
                break;
            }
            }
        }
    }

    if (!sheet.footer.empty())
        ++row;   // a blank row after the table
    for (const auto& line : sheet.footer)
        check(worksheet_write_string(ws, row++, 0, cleanText(lineText(line)).c_str(), formats.line()));

    // Everything above the first data row is frozen, so the title, heading lines and header stay
    // in view.
    worksheet_freeze_panes(ws, headerRow + 1, 0);
    worksheet_set_paper(ws, 9);   // A4
    // `total` adds up the final widths of all columns; above 95 the page turns to landscape.
    if (total > kPortraitWidth)
        worksheet_set_landscape(ws);
    // The table is printed one page wide and as many pages tall as needed.
    worksheet_fit_to_pages(ws, 1, 0);
    // The header row repeats at the top of every printed page.
    check(worksheet_repeat_rows(ws, headerRow, headerRow));
    check(worksheet_set_footer(ws, "&C第 &P 页，共 &N 页"));
}

// The xlsx writer's failure in words.
std::string writerReason(lxw_error code)
{
    switch (code) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return "内存不足";
    case LXW_ERROR_CREATING_XLSX_FILE:
        return "无法创建文件（" + files::systemReason(errno) + "）";
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return "无法使用临时文件（" + files::systemReason(errno) + "）";
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_CLOSE:
    case LXW_ERROR_ZIP_FILE_ADD:
        return "写入失败，磁盘可能已满（" + files::systemReason(errno) + "）";
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
        return "压缩文件内部出错";
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
        return "工作表名称不可用";
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_32_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_128_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_255_STRING_LENGTH_EXCEEDED:
        return "文字超过 Excel 的长度上限";
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return "表格超过 Excel 的行数或列数上限（1048576 行，16384 列）";
    default:
        return std::string("Excel 文件写入出错（") + lxw_strerror(code) + "）";
    }
}

// A name beside the target, made for this write alone; its descriptor.
int createTemporaryBeside(const std::string& folder, const std::string& base, std::string& name)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    // sizeof counts the terminating null, so subtracting 2 gives 61, the last letter's index.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // "/d/out.xlsx" gives names like "/d/.out.xlsx." followed by six random letters. Being in
        // the same folder, the file can later be renamed over the target without crossing file
        // systems.
        name = folder + "/." + base + ".";
        for (int i = 0; i < 6; ++i)
            name += kLetters[pick(random)];
        // O_EXCL makes creation fail if the name already exists. Only that case tries again; any
        // other error returns -1 with errno set.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

std::optional<WriteError> writeWorkbook(const std::string& path, const std::vector<Sheet>& sheets,
                                        const WorkbookInfo& info)
{
    const std::string shown = "无法写入 Excel 文件" + quotedPath(path) + "：";
    const auto fail = [&shown](WriteError::Code code, const std::string& reason) {
        return WriteError{code, shown + reason};
    };
    if (path.empty())
        return fail(WriteError::Code::NotAFile, "没有给出文件名");

    // Links are followed so that the rename replaces the file a link names, not the link itself.
    const std::string target = followLinks(path);
    const std::string folder = folderOf(target);
    const std::string base = baseOf(target);
    // "dir/" gives an empty base, and "." and ".." name folders, so none of them can be written.
    if (base.empty() || base == "." || base == "..")
        return fail(WriteError::Code::NotAFile, "路径是文件夹，不是文件");

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // Only a missing file may be created; any other stat failure is reported.
    if (!exists && errno != ENOENT)
        return fail(WriteError::Code::System, files::systemReason(errno));
    if (exists && !S_ISREG(existing.st_mode))
        return fail(WriteError::Code::NotAFile, "不是普通文件（是" + files::fileTypeName(existing.st_mode) + "）");
    // Writability is checked even though the file is replaced by rename, so a read-only target is
    // refused and not silently replaced.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return fail(WriteError::Code::System, "文件不能修改（" + files::systemReason(errno) + "）");

    // The folder's device and inode are recorded here and compared again just before the rename.
    struct stat folderBefore {};
    if (::stat(folder.c_str(), &folderBefore) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return fail(WriteError::Code::Folder, "文件夹" + quotedPath(folder) + "不存在");
        return fail(WriteError::Code::Folder, "文件夹" + quotedPath(folder) + "无法使用（" + files::systemReason(errno) + "）");
    }
    if (!S_ISDIR(folderBefore.st_mode))
        return fail(WriteError::Code::Folder, quotedPath(folder) + "不是文件夹");

    std::string temporary;
    const int fd = createTemporaryBeside(folder, base, temporary);
    if (fd < 0)
        return fail(WriteError::Code::Folder, "不能在文件夹" + quotedPath(folder) + "中建立文件（" + files::systemReason(errno) + "）");
    // The new file takes the old one's permission bits, and a failed fchmod is ignored. A new file
    // keeps 0666 minus the umask. The descriptor is then closed because libxlsxwriter opens the
    // file by name.
    if (exists)
        (void)::fchmod(fd, existing.st_mode & 07777);
    ::close(fd);

    std::optional<WriteError> error;
    // Rows go to the file as they are written, so a sheet of a million
    // groups is not held in memory a second time.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(temporary.c_str(), &options);
    if (!book) {
        error = fail(WriteError::Code::System, "无法创建文件（" + files::systemReason(errno) + "）");
    } else {
        try {
            lxw_doc_properties properties{};
            const std::string title = cleanText(info.title), subject = cleanText(info.subject);
            const std::string author = cleanText(info.author), comments = cleanText(info.comments);
            properties.title = const_cast<char*>(title.c_str());
            properties.subject = const_cast<char*>(subject.c_str());
            properties.author = const_cast<char*>(author.c_str());
            properties.comments = const_cast<char*>(comments.c_str());
            check(workbook_set_properties(book, &properties));
            Formats formats(book);
            std::vector<std::string> names;
            for (const Sheet& sheet : sheets) {
                // Each sheet's name is checked against the names already used, so duplicates get
                // numbered suffixes.
                names.push_back(sheetName(sheet.name, names));
                writeSheet(book, formats, sheet, names.back());
            }
            // A workbook needs at least one worksheet, so an empty list gets one default sheet.
            if (sheets.empty())
                workbook_add_worksheet(book, nullptr);
        } catch (const ContentError& e) {
            error = fail(WriteError::Code::Content, e.message);
        } catch (const WriterError& e) {
            error = fail(WriteError::Code::System, writerReason(e.code));
        }
        // Closing writes the file; it also frees the workbook, so it is
        // called after a refusal too, and that file removed below.
        const lxw_error closed = workbook_close(book);
        if (!error && closed != LXW_NO_ERROR)
            error = fail(WriteError::Code::System, writerReason(closed));
    }

    if (!error) {
        const int written = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
        // The file's contents are synced to disk before the rename, so the target is not pointed
        // at data still waiting in the cache.
        if (written < 0 || ::fsync(written) != 0)
            error = fail(WriteError::Code::System, files::systemReason(errno));
        if (written >= 0)
            ::close(written);
    }
    if (!error) {
        // The file goes where its name says, or nowhere: a folder moved or
        // replaced meanwhile is not written into.
        struct stat folderNow {};
        // A different device or inode means the folder was moved or replaced after the temporary
        // file was made there.
        if (::stat(folder.c_str(), &folderNow) != 0 || folderNow.st_dev != folderBefore.st_dev
            || folderNow.st_ino != folderBefore.st_ino)
            error = fail(WriteError::Code::Folder, "保存期间文件夹" + quotedPath(folder) + "被移走或替换了");
        else if (::rename(temporary.c_str(), target.c_str()) != 0)
            error = fail(WriteError::Code::System, files::systemReason(errno));
    }
    // Any failure after the temporary file was made removes it, including a refusal whose workbook
    // was still closed above.
    if (error)
        ::unlink(temporary.c_str());
    return error;
}

std::string sheetName(std::string_view wanted, const std::vector<std::string>& taken)
{
    std::u32string name = utf8::decode(wanted);
    // Excel's forbidden characters and control characters become underscores. Apostrophes are then
    // stripped from both ends, because a sheet name may not start or end with one.
    for (char32_t& c : name)
        if (c == U'[' || c == U']' || c == U':' || c == U'*' || c == U'?' || c == U'/' || c == U'\\' || c < 0x20)
            c = U'_';
    while (!name.empty() && name.front() == U'\'')
        name.erase(name.begin());
    while (!name.empty() && name.back() == U'\'')
        name.pop_back();
    if (name.empty())
        name = U"Sheet";
    // The limit counts code points, not bytes, so 31 Chinese characters fit.
    if (name.size() > kMaxSheetName)
        name.resize(kMaxSheetName);

    // Case folding covers ASCII letters only, so "Sheet" clashes with "sheet".
    const auto folded = [](std::string_view text) {
        std::string lower(text);
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return lower;
    };
    const auto isTaken = [&](const std::string& candidate) {
        return std::any_of(taken.begin(), taken.end(),
                           [&](const std::string& t) { return folded(t) == folded(candidate); });
    };
    std::string candidate = utf8::encode(name);
    // The suffixes " (2)", " (3)"… are tried in turn, with the stem cut so the whole stays within
    // 31. A taken name of 31 characters becomes its first 27 characters plus " (2)".
    for (int n = 2; isTaken(candidate); ++n) {
        const std::u32string suffix = utf8::decode(" (" + std::to_string(n) + ")");
        std::u32string stem = name;
        if (stem.size() + suffix.size() > kMaxSheetName)
            stem.resize(kMaxSheetName - suffix.size());
        // Cutting the stem can leave an apostrophe at its end, so that is stripped again.
        while (!stem.empty() && stem.back() == U'\'')
            stem.pop_back();
        candidate = utf8::encode(stem + suffix);
    }
    return candidate;
}

std::string shownPath(std::string_view path)
{
    constexpr std::size_t kShown = 60;
    std::u32string text = utf8::decode(path);
    // A path of more than 60 code points keeps its last 60 after an ellipsis, so the file name
    // stays visible.
    if (text.size() <= kShown)
        return utf8::encode(text);
    return "…" + utf8::encode(std::u32string_view(text).substr(text.size() - kShown));
}

double displayWidth(std::string_view text)
{
    double width = 0;
    for (char32_t c : utf8::decode(text)) {
        // East Asian wide ranges count two and everything else counts one: "龄期（d）" is 2+2+2+1+2 =
        // 9.
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
            || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
            || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
        width += wide ? 2 : 1;
    }
    return width;
}

int exactDecimals(double value, int atLeast)
{
    int decimals = 0;
    if (std::isfinite(value)) {
        // The digits after the point in the general form are counted: 35.25 gives 2 and 35 gives
        // 0. An exponent form or a non-finite value gives 0, and then `atLeast` and the cap of ten
        // apply.
        const std::string text = numtext::general(value);
        const std::size_t point = text.find('.');
        if (text.find('E') == std::string::npos && point != std::string::npos)
            decimals = static_cast<int>(text.size() - point - 1);
    }
    return std::clamp(std::max(decimals, atLeast), 0, kMaxDecimals);
}

} // namespace quorvane::sheets
