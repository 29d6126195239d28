#pragma once
// The standard deviation of a producer's concrete strength from its own
// records of tested groups.
//
// - For design (JGJ 55-2011 4.0.2): σ = √((Σfcu,i² − n·mfcu²)/(n − 1)) over
//   at least 30 groups of the same grade cast within one to three months.
//   A σ below 3.0 MPa is taken as 3.0 up to C30, below 4.0 as 4.0 above C30
//   and below C60; from C60 the standard gives no floor and the computed σ is
//   used (the result says so).
// - For acceptance with known σ0 (GB/T 50107-2010): σ0 from the previous
//   period's groups, at least 45 groups over a period of 60 to 90 days. The
//   2.5 MPa floor of the acceptance criteria is applied there, not here.
//
// Numbers: the group values come in whole tenths of a MPa, so n, Σx and Σx²
// are exact integers and so is n·Σx² − (Σx)², the numerator of n(n − 1)·σ²;
// the square root is the only inexact step. The mean is shown to 0.1 MPa and
// σ to 0.01 MPa, halves to even on the 15-digit decimal form, as the
// acceptance engine rounds S and σ0.
//
// The period is the span of the cast dates (yyyy-MM-dd): for design the last
// date may be at most three calendar months after the first (2026-01-15 to
// 2026-04-15; from a month's end the end of the month three on: 2026-11-30
// to 2027-02-28); for σ0 the period counts its first and last day, so
// 2026-01-01 to 2026-03-31 is 90 days.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::statistics {

inline constexpr int kDesignMinGroups = 30;
inline constexpr int kDesignMaxMonths = 3;
inline constexpr int kSigma0MinGroups = 45;
inline constexpr int kSigma0MinDays = 60;
inline constexpr int kSigma0MaxDays = 90;

// What the records give over a selection: valid groups only (a group the
// three-cube rule sets aside is not counted).
struct RecordSums {
    std::int64_t n = 0;
    std::int64_t sumTenths = 0;          // Σx, x in tenths of a MPa
    std::int64_t sumSquaresTenths = 0;   // Σx²
    std::string firstCastDate;           // yyyy-MM-dd; empty when n is 0
    std::string lastCastDate;
};

// Adds one group value (tenths of a MPa) cast on `castDate` (yyyy-MM-dd).
void addGroup(RecordSums& sums, int valueTenths, std::string_view castDate);

// The sample standard deviation of the sums' groups, MPa to 0.01 (no rule
// of either standard applied); nothing below two groups. What a chart of the
// records draws its mean ± σ lines with.
std::optional<double> sampleDeviation(const RecordSums& sums);
// The mean, MPa to 0.1; nothing without groups.
std::optional<double> sampleMean(const RecordSums& sums);

enum class DeviationPurpose {
    Design,       // σ for the design's fcu,0 (JGJ 55-2011 4.0.2)
    Acceptance,   // σ0 for the known-σ0 acceptance (GB/T 50107-2010)
};

// "jgj55", "gbt50107".
const char* purposeId(DeviationPurpose purpose);
std::optional<DeviationPurpose> purposeFromId(std::string_view id);

struct RecordsDeviation {
    DeviationPurpose purpose = DeviationPurpose::Design;
    int grade = 0;                   // C number
    std::int64_t n = 0;
    double mean = 0;                 // mfcu, to 0.1 MPa (0 when n is 0)
    double computed = 0;             // σ as computed, to 0.01 MPa
    double used = 0;                 // after the floor (design), else = computed
    std::optional<double> floor;     // the floor that applies (design below C60)
    bool floorApplied = false;
    std::string firstCastDate, lastCastDate;
    int periodDays = 0;              // days from the first to the last cast date, both counted
    // Why no value can be given (Chinese); empty when there is one. n, mean,
    // the dates and the period are still filled where they are known.
    std::string refusal;
    // What the output says besides the value: the floor taken, or that
    // JGJ 55-2011 gives none from C60.
    std::string note;

    bool ok() const { return refusal.empty(); }
};

RecordsDeviation deviationFromRecords(DeviationPurpose purpose, int grade, const RecordSums& sums);

// The sentence a design or an acceptance report gives for where σ or σ0
// came from: "σ＝4.12 MPa，由强度记录计算：C30，2026-09-14～2026-12-10，共 36 组（JGJ 55-2011 第 4.0.2 条）".
std::string recordsSourceText(const RecordsDeviation& deviation);

// Dates as yyyy-MM-dd: whether the text is a real date, and the days between two.
bool isIsoDate(std::string_view text);
// Days from `from` to `to` (negative when `to` is earlier); both must be dates.
int daysBetween(std::string_view from, std::string_view to);
// The date `months` calendar months after `date`, clamped to the month's end.
std::string addMonths(std::string_view date, int months);
// The date `days` days after (or before) `date`.
std::string addDays(std::string_view date, int days);

} // namespace quorvane::statistics
