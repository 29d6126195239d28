#pragma once
// The lab's strength records: one row per group of cubes cast in production
// and tested, kept to give σ for designs (JGJ 55-2011 4.0.2) and σ0 for the
// known-σ0 acceptance (GB/T 50107-2010).
//
//   StrengthRecords records(lib->sharedDatabase());
//   records.add(input);                                   // checked, one transaction
//   records.importMany(rows);                             // all or nothing
//   auto sigma = records.deviation({"C30", "", "", "2026-09-01", "2026-11-30"},
//                                  statistics::DeviationPurpose::Design);
//
// A record: cast date, test date, age (days), grade (C number), an optional
// standard mix, project, part, specimen size (100/150/200 mm) and the typed
// size factor where the standard asks for one (from C60), and either three
// cube strengths or one group value, each kept as typed. The group value is
// what the acceptance engine makes of them (size factor on each specimen,
// the three-cube rule: statistics::evaluateGroup), kept in whole tenths of a
// MPa; a group the rule sets aside is kept with no value and is not counted.
//
// σ and σ0 come from SQL aggregates (count, Σx, Σx², first and last cast
// date) over the selection, so they cost one indexed scan.

#include "database.h"
#include "records_deviation.h"

#include <nlohmann/json.hpp>

#include <QDateTime>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::storage {

// A record as typed into a form, a CSV row or the command line.
struct StrengthRecordInput {
    std::string castDate, testDate;   // yyyy-MM-dd
    std::string age;                  // days; empty: 28
    std::string grade;                // "30" or "C30"
    std::string mix;                  // a standard mix's number or id; empty: none
    std::string project, part;
    std::string specimen;             // mm; empty: 150
    std::string sizeFactor;           // from C60 with 100 or 200 mm cubes
    std::array<std::string, 3> cubes; // three cube strengths, MPa ...
    std::string groupValue;           // ... or one group value (exactly one of the two)
    int line = 0;                     // the line of a CSV file or a paste; 0: typed
};

inline constexpr int kDefaultAgeDays = 28;
inline constexpr int kMaxAgeDays = 365;
inline constexpr int kMinRecordGrade = 10;
inline constexpr int kMaxRecordGrade = 100;
inline constexpr int kMaxRecordText = 100;   // characters of project and part

struct StrengthRecord {
    std::int64_t id = 0;
    std::string castDate, testDate;
    int ageDays = kDefaultAgeDays;
    int grade = 0;
    std::optional<std::int64_t> mixId;
    std::string mixNumber;            // read back with the record; empty without a mix
    std::string project, part;
    int specimenMm = 150;
    std::string sizeFactor;           // as typed; empty where the standard gives the factor
    std::vector<std::string> cubes;   // three as typed, or none
    std::string enteredValue;         // the group value as typed, or empty
    std::optional<int> valueTenths;   // the group strength in 0.1 MPa; nothing: set aside by the three-cube rule
    std::string rule;                 // "mean", "middle", "invalid", or "value" for a typed group value
    std::string note;                 // what the rule did, or why the group is set aside
    std::string createdAt;

    bool valid() const { return valueTenths.has_value(); }
    double value() const { return valueTenths ? *valueTenths / 10.0 : 0.0; }
};

// The selection for a list, an export, σ and σ0. Empty fields select all.
struct StrengthRecordFilter {
    std::string grade;          // "30" or "C30"
    std::string mix;            // a mix's number or id
    std::string project;        // words, each found in the project or the part
    std::string from, to;       // cast dates, both included (yyyy-MM-dd)
};

// Reads and checks a typed record (everything but the mix, which needs the
// library); the message names the line (when there is one) and the field:
// "第3行“浇筑日期”“2026-13-01”不是日期：请按 2026-01-31 的格式填写".
Result<StrengthRecord> readStrengthRecord(const StrengthRecordInput& input);

// The record back as typed texts (what a CSV row or the form shows).
StrengthRecordInput recordInput(const StrengthRecord& record);

// The column names of a record, in file order: 浇筑日期,试验日期,龄期,强度等级,
// 配合比编号,工程,部位,试件尺寸,换算系数,试件1,试件2,试件3,组强度.
const std::vector<std::string>& recordColumnNames();

class StrengthRecords {
public:
    explicit StrengthRecords(std::shared_ptr<Database> db);
    // The clock that dates the records (tests set their own).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    Result<StrengthRecord> add(const StrengthRecordInput& input);
    // Every row or none; gives how many came in.
    Result<int> importMany(const std::vector<StrengthRecordInput>& inputs);
    // Sorted by cast date (then as entered).
    Result<std::vector<StrengthRecord>> list(const StrengthRecordFilter& filter = {});
    // A mistaken entry.
    std::optional<Error> remove(std::int64_t id);
    // n, Σx, Σx² and the cast dates of the selection's valid groups.
    Result<statistics::RecordSums> sums(const StrengthRecordFilter& filter);
    // σ (Design) or σ0 (Acceptance) of the selection; its grade must be given.
    // A refusal of the rules is a value with its refusal set, not an error.
    Result<statistics::RecordsDeviation> deviation(const StrengthRecordFilter& filter,
                                                   statistics::DeviationPurpose purpose);

private:
    std::shared_ptr<Database> db_;
    std::function<QDateTime()> clock_;
};

// The records as the library's JSON export keeps them, and back (inside the
// import's transaction; the mixes' ids are those of the file).
nlohmann::ordered_json exportStrengthRecords(Database& db);
int importStrengthRecords(Database& db, const nlohmann::ordered_json& records);

} // namespace quorvane::storage
