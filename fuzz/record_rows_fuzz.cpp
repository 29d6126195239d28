// Strength records as rows of text (a CSV file after decoding, or rows pasted
// from a spreadsheet) over any bytes: parseRecordRows and readStrengthRecord
// never throw; a refusal names what it refuses; and every record they accept
// goes out as the program's own CSV text and comes back as the same record.
//
// Input: the text of the rows (corpus/record_rows holds a file with a header,
// rows without one, pasted tab-separated rows and quoted fields).

#include "fuzz_support.h"
#include "strength_record_csv.h"
#include "strength_records.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

using namespace quorvane::storage;
using quorvane::fuzz::escaped;

namespace {

std::string shown(std::string_view text)
{
    return escaped(text.substr(0, 600));
}

// What a record is, leaving out what only the library gives it (id, mix, time).
std::string described(const StrengthRecord& r)
{
    std::string out = r.castDate + "|" + r.testDate + "|" + std::to_string(r.ageDays) + "|" + std::to_string(r.grade) + "|"
                      + r.project + "|" + r.part + "|" + std::to_string(r.specimenMm) + "|" + r.sizeFactor + "|";
    for (const std::string& cube : r.cubes)
        out += cube + ",";
    out += "|" + r.enteredValue + "|" + (r.valueTenths ? std::to_string(*r.valueTenths) : "-") + "|" + r.rule;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Result<std::vector<StrengthRecordInput>> rows = Result<std::vector<StrengthRecordInput>>::failure({});
    try {
        rows = parseRecordRows(text);
    } catch (const std::exception& error) {
        quorvane::fuzz::fail(std::string("parseRecordRows threw (") + error.what() + "): " + shown(text));
    }
    if (!rows.ok()) {
        QV_CHECK(!rows.error.message.empty(), "a refusal without a message: " + shown(text));
        return 0;
    }
    for (const StrengthRecordInput& row : *rows) {
        Result<StrengthRecord> record = Result<StrengthRecord>::failure({});
        try {
            record = readStrengthRecord(row);
        } catch (const std::exception& error) {
            quorvane::fuzz::fail(std::string("readStrengthRecord threw (") + error.what() + "): " + shown(text));
        }
        if (!record.ok()) {
            QV_CHECK(!record.error.message.empty(), "a refused row without a message: " + shown(text));
            continue;
        }
        // Out as the program's CSV and back: the same record.
        const std::string csv = recordsCsvText({*record});
        const Result<std::vector<StrengthRecordInput>> again = parseRecordRows(csv);
        QV_CHECK(again.ok() && again->size() == 1,
                 "the program's own CSV of one record does not read back as one row: " + shown(csv)
                     + (again.ok() ? std::string() : " (" + again.error.message + ")"));
        const Result<StrengthRecord> back = readStrengthRecord(again->front());
        QV_CHECK(back.ok(), "the program's own CSV row is refused: " + shown(csv) + " (" + back.error.message + ")");
        QV_CHECK(described(*back) == described(*record),
                 "a record came back changed: " + shown(described(*record)) + " → " + shown(described(*back)));
    }
    return 0;
}
