#pragma once
// Reading strengths from what a person types or pastes: table cells, a
// column or rows copied from a spreadsheet, a CSV file, command-line values.
//
// - Full-width forms count as their ASCII letters: "３５．２" is 35.2, and
//   "。" typed by a Chinese input method in place of the point is a point.
//   U+3000 (ideographic space) is a blank.
// - Numbers themselves are read by numtext::readStrict, nothing else.
// - A pasted text is split into lines (LF, CR LF or CR) and each line into
//   fields at tabs, commas (, ，), semicolons (; ；), "、" and blanks; runs of
//   separators count as one, so empty fields do not exist. A field in double
//   quotes loses them (spreadsheets quote CSV cells). Blank lines are skipped.
// - Header: when the first line that is not blank has no field that reads as
//   a number ("组号,试件1,试件2,试件3"), it is a header. It is not a group;
//   it is kept in ParsedGroups::header so that callers can show what they
//   skipped. Any later line is data, text or not: the evaluation refuses a
//   field that is not a number, naming its group and line.
// - Every data line becomes one GroupEntry with all its fields, however many
//   there are; the evaluation refuses a line with other than one or three.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::statistics {

// One group as entered: one group strength, or the three cube strengths, as
// texts. sourceLine names the line of a pasted text or file (1-based) in
// messages; 0 when the group was typed into a table or given as values.
struct GroupEntry {
    std::vector<std::string> texts;
    int sourceLine = 0;
};

// Full-width ASCII forms (U+FF01 to U+FF5E) to ASCII, U+3000 to a space and
// "。" to "."; everything else unchanged.
std::string toHalfWidth(std::string_view text);

// A number typed by a person: toHalfWidth, then numtext::readStrict. Nothing
// when the text is not a number; a number beyond the double range reads as
// infinity of its sign (so that range checks can name it).
std::optional<double> readNumberText(std::string_view text);

// The design grade: "30", "C30" or "c30" (full-width forms too). Nothing
// when the text is not one of those forms.
std::optional<double> readGradeText(std::string_view text);

// The fields of one line, separated as described above, in half-width form.
std::vector<std::string> splitFields(std::string_view line);

struct ParsedGroups {
    std::vector<GroupEntry> groups;   // one per data line, sourceLine set
    std::optional<std::string> header;   // the header line as it was, when one was skipped
    int headerLine = 0;                  // its line number, 0 when none
};

// Splits a pasted text or a CSV file's contents (UTF-8, a leading byte-order
// mark is ignored) into groups.
ParsedGroups parseGroupText(std::string_view text);

// One group per argument (command-line values): "35.2" is a group value,
// "35.2,36.1,34.8" three cubes; each argument is split like a line.
// sourceLine stays 0: messages name the group number, which is the
// argument's position among the values.
std::vector<GroupEntry> groupsFromArguments(const std::vector<std::string>& arguments);

} // namespace quorvane::statistics
