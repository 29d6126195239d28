/*
 * Turns typed or pasted strength text into numbers and groups. toHalfWidth folds full-width forms
 * to ASCII, and readNumberText and readGradeText read single values through numtext. splitFields
 * cuts one line into fields, while parseGroupText and groupsFromArguments build GroupEntry lists
 * from whole texts or from argument values. Pure-ASCII input takes byte-level paths that give the
 * same fields as the decoding paths, since neither a full-width form nor "、" can occur in it.
 */
#include "strength_text.h"

#include "calc_error.h"
#include "number_text.h"
#include "utf8.h"

#include <limits>

namespace quorvane::statistics {

namespace {

bool isSeparator(char32_t c)
{
    // Only the ASCII "," and ";" need listing: "，" and "；" lie in U+FF01 to U+FF5E and become them
    // in toHalfWidth before this is asked, while "、" lies outside that range and is matched here
    // as it is.
    return c == U'\t' || c == U',' || c == U';' || c == U' ' || c == U'、' || c == U'\v' || c == U'\f';
}

bool isAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool isAsciiSeparator(char c)
{
    return c == '\t' || c == ',' || c == ';' || c == ' ' || c == '\v' || c == '\f';
}

std::string_view withoutByteOrderMark(std::string_view text)
{
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (text.substr(0, bom.size()) == bom)
        text.remove_prefix(bom.size());
    return text;
}

// The lines of a text at LF, CR LF or CR.
std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        lines.push_back(text.substr(start, i - start));
        // The LF after a CR is skipped so that CR LF counts as one break: "a\r\nb\n" gives "a" and
        // "b", with no empty line after the last break.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break is a line of its own even without a terminator; blank lines in
    // between give empty views that split into no fields.
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

} // namespace

std::string toHalfWidth(std::string_view text)
{
    // ASCII text has nothing to fold, so it is copied without a UTF-8 round trip.
    if (isAscii(text))
        return std::string(text);
    std::u32string chars = utf8::decode(text);
    for (char32_t& c : chars) {
        // U+FF01 to U+FF5E lie exactly 0xFEE0 above "!" to "~": "３" (U+FF13) becomes "3" (U+0033).
        if (c >= 0xFF01 && c <= 0xFF5E)
            c -= 0xFEE0;
        else if (c == 0x3000)
            c = U' ';
        else if (c == U'。')
            c = U'.';
    }
    return utf8::encode(chars);
}

std::optional<double> readNumberText(std::string_view text)
{
    // Most texts are plain ASCII already: read them where they are.
    if (isAscii(text)) {
        if (!numtext::isNumber(text))
            return std::nullopt;
        try {
            return numtext::readStrict(text);
        } catch (const CalcError&) {
            // Beyond the double range: handled below with the sign.
        }
    }
    // Reached for non-ASCII text and for ASCII text whose number overflowed; for the latter
    // toHalfWidth returns it unchanged, so readStrict throws again and the catch below gives the
    // signed infinity.
    const std::string ascii = toHalfWidth(text);
    if (!numtext::isNumber(ascii))
        return std::nullopt;
    try {
        return numtext::readStrict(ascii);
    } catch (const CalcError&) {
        // Beyond the double range: keep the sign so a range check can name it.
        const bool negative = ascii.find('-') < ascii.find_first_of("0123456789");
        const double huge = std::numeric_limits<double>::infinity();
        return negative ? -huge : huge;
    }
}

std::optional<double> readGradeText(std::string_view text)
{
    std::string ascii = toHalfWidth(text);
    // Only one leading "C" or "c" after blanks and tabs is removed, so "C30" reads as 30 while
    // "CC30" keeps a "C" and is refused by readNumberText.
    std::size_t begin = ascii.find_first_not_of(" \t");
    if (begin != std::string::npos && (ascii[begin] == 'C' || ascii[begin] == 'c'))
        ascii.erase(begin, 1);
    return readNumberText(ascii);
}

std::vector<std::string> splitFields(std::string_view line)
{
    std::vector<std::string> fields;
    if (isAscii(line)) {
        // The same splitting on the bytes themselves; the fields are counted
        // first so that the vector takes exactly their room (a million
        // groups are held at once).
        std::size_t count = 0;
        for (std::size_t i = 0; i < line.size();) {
            while (i < line.size() && isAsciiSeparator(line[i]))
                ++i;
            if (i < line.size())
                ++count;
            while (i < line.size() && !isAsciiSeparator(line[i]))
                ++i;
        }
        fields.reserve(count);
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && isAsciiSeparator(line[i]))
                ++i;
            const std::size_t start = i;
            while (i < line.size() && !isAsciiSeparator(line[i]))
                ++i;
            std::string_view field = line.substr(start, i - start);
            // A field loses its quotes only when it both starts and ends with one; "\"\"" becomes
            // empty and is dropped, while a lone "\"" stays a field.
            if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
                field = field.substr(1, field.size() - 2);
            if (!field.empty())
                fields.emplace_back(field);
        }
        return fields;
    }
    std::u32string current;
    auto flush = [&] {
        if (current.empty())
            return;
        if (current.size() >= 2 && current.front() == U'"' && current.back() == U'"')
            current = current.substr(1, current.size() - 2);
        if (!current.empty())
            fields.push_back(utf8::encode(current));
        current.clear();
    };
    // The whole line is folded first so that "，" and "；" arrive as "," and ";" and every field
    // comes out half-width.
    for (char32_t c : utf8::decode(toHalfWidth(line))) {
        if (isSeparator(c))
            flush();
        else
            current.push_back(c);
    }
    flush();
    return fields;
}

ParsedGroups parseGroupText(std::string_view text)
{
    ParsedGroups parsed;
    // The byte-order mark is stripped before splitting so that the first field can read as a
    // number; line numbers count every line from 1, blank ones included.
    const std::vector<std::string_view> lines = linesOf(withoutByteOrderMark(text));
    bool firstSeen = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> fields = splitFields(lines[i]);
        if (fields.empty())
            continue;
        const int lineNumber = static_cast<int>(i) + 1;
        // Only the first line that has fields can be a header: "组号,试件1" has no number and is kept
        // aside, while a first line such as "1,35.2" is data because "1" reads as a number.
        if (!firstSeen) {
            firstSeen = true;
            bool anyNumber = false;
            for (const std::string& field : fields)
                anyNumber = anyNumber || readNumberText(field).has_value();
            if (!anyNumber) {
                parsed.header = std::string(lines[i]);
                parsed.headerLine = lineNumber;
                continue;
            }
        }
        parsed.groups.push_back(GroupEntry{std::move(fields), lineNumber});
    }
    return parsed;
}

std::vector<GroupEntry> groupsFromArguments(const std::vector<std::string>& arguments)
{
    std::vector<GroupEntry> groups;
    groups.reserve(arguments.size());
    for (const std::string& argument : arguments) {
        std::vector<std::string> fields = splitFields(argument);
        if (fields.empty())
            fields.push_back(argument);   // a blank argument stays, to be refused by name
        groups.push_back(GroupEntry{std::move(fields), 0});
    }
    return groups;
}

} // namespace quorvane::statistics
