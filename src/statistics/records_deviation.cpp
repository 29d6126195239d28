/*
 * Parses and steps yyyy-MM-dd dates with std::chrono, accumulates a producer's group values as
 * integer tenths of a MPa, and turns those sums into the design σ or the acceptance σ0. addGroup
 * is called once per valid group to build RecordSums. deviationFromRecords then checks the group
 * count, the dates and the period in that order, stopping at the first refusal, and only after
 * that takes the square root through sampleDeviation. recordsSourceText phrases an accepted result
 * for a report.
 */
#include "records_deviation.h"

#include "number_text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>

namespace quorvane::statistics {

namespace {

using namespace std::chrono;

// Accepts only exactly ten characters with dashes at 4 and 7 and digits elsewhere, so "2026-1-5"
// or a trailing blank is refused. The chrono ok() check then rejects impossible days such as
// 2026-02-30, and years before 1900 are refused as well.
std::optional<year_month_day> parseDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    const std::size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p)
        for (std::size_t i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            parts[p] = parts[p] * 10 + (text[i] - '0');
        }
    const year_month_day date{year{parts[0]}, month{static_cast<unsigned>(parts[1])}, day{static_cast<unsigned>(parts[2])}};
    if (!date.ok() || parts[0] < 1900)
        return std::nullopt;
    return date;
}

std::string formatDate(const year_month_day& d)
{
    // Pads month and day to two digits, giving the fixed-width form that the string comparisons in
    // addGroup and deviationFromRecords depend on.
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                  static_cast<unsigned>(d.day()));
    return text;
}

std::string gradeName(int grade) { return "C" + std::to_string(grade); }

} // namespace

bool isIsoDate(std::string_view text) { return parseDate(text).has_value(); }

int daysBetween(std::string_view from, std::string_view to)
{
    // Both texts must parse, since the optionals are dereferenced directly; deviationFromRecords
    // checks them with isIsoDate first. The count is in calendar days: 2026-01-01 to 2026-03-31
    // gives 89.
    return static_cast<int>((sys_days{*parseDate(to)} - sys_days{*parseDate(from)}).count());
}

std::string addMonths(std::string_view date, int months)
{
    year_month_day d = *parseDate(date);
    // Months are added on year_month and the day is then clamped to the target month's last day:
    // 2026-11-30 plus 3 gives 2027-02, whose last day is 28, so the result is 2027-02-28;
    // 2026-01-15 gives 2026-04-15.
    const year_month target = year_month{d.year(), d.month()} + std::chrono::months{months};
    const day last = year_month_day_last{target.year(), month_day_last{target.month()}}.day();
    return formatDate(year_month_day{target.year(), target.month(), std::min(d.day(), last)});
}

std::string addDays(std::string_view date, int days)
{
    return formatDate(year_month_day{sys_days{*parseDate(date)} + std::chrono::days{days}});
}

void addGroup(RecordSums& sums, int valueTenths, std::string_view castDate)
{
    ++sums.n;
    sums.sumTenths += valueTenths;
    // The square is taken in 64 bits so a large value cannot overflow int.
    sums.sumSquaresTenths += static_cast<std::int64_t>(valueTenths) * valueTenths;
    // Text comparison orders well-formed yyyy-MM-dd dates by date. An empty stored date means none
    // has been seen yet, so the first group sets both ends.
    if (sums.firstCastDate.empty() || castDate < sums.firstCastDate)
        sums.firstCastDate = std::string(castDate);
    if (sums.lastCastDate.empty() || castDate > sums.lastCastDate)
        sums.lastCastDate = std::string(castDate);
}

std::optional<double> sampleDeviation(const RecordSums& sums)
{
    if (sums.n < 2)
        return std::nullopt;
    // n(n − 1)σ² = nΣx² − (Σx)², exact in tenths² (x ≤ 2000 tenths, n below 10^8 keeps it in 128 bits).
    __extension__ typedef __int128 Wide;
    const Wide n = sums.n;
    // Exact integer arithmetic, so no cancellation error arises. For 300 and 320 tenths: 2·192400
    // − 620² = 400, the variance is 400/(2·1) = 200 tenths², the root is 14.14 tenths, and the
    // result is 1.41 MPa.
    const Wide numerator = n * sums.sumSquaresTenths - static_cast<Wide>(sums.sumTenths) * sums.sumTenths;
    const double variance = static_cast<double>(numerator) / (static_cast<double>(sums.n) * static_cast<double>(sums.n - 1));
    return numtext::roundHalfEven(std::sqrt(variance) / 10.0, 2);
}

std::optional<double> sampleMean(const RecordSums& sums)
{
    if (sums.n < 1)
        return std::nullopt;
    // Divides in tenths, then by 10: for 300 and 320 tenths this gives 31.0 MPa.
    return numtext::roundHalfEven(static_cast<double>(sums.sumTenths) / static_cast<double>(sums.n) / 10.0, 1);
}

const char* purposeId(DeviationPurpose purpose)
{
    return purpose == DeviationPurpose::Design ? "jgj55" : "gbt50107";
}

// The inverse of purposeId; any other id gives nothing.
std::optional<DeviationPurpose> purposeFromId(std::string_view id)
{
    if (id == "jgj55")
        return DeviationPurpose::Design;
    if (id == "gbt50107")
        return DeviationPurpose::Acceptance;
    return std::nullopt;
}

RecordsDeviation deviationFromRecords(DeviationPurpose purpose, int grade, const RecordSums& sums)
{
    RecordsDeviation r;
    r.purpose = purpose;
    r.grade = grade;
    r.n = sums.n;
    const bool design = purpose == DeviationPurpose::Design;
    const std::string what = design ? "σ" : "σ0";
    const std::string clause = design ? "（JGJ 55-2011 第 4.0.2 条）" : "（GB/T 50107-2010）";
    // With no groups, only purpose, grade and n are filled.
    if (sums.n == 0) {
        r.refusal = "没有 " + gradeName(grade) + " 的有效强度记录，不能计算" + what + clause;
        return r;
    }
    r.firstCastDate = sums.firstCastDate;
    r.lastCastDate = sums.lastCastDate;
    // periodDays stays 0 when either date does not parse. It counts both ends, hence the + 1.
    const bool datesKnown = isIsoDate(sums.firstCastDate) && isIsoDate(sums.lastCastDate);
    if (datesKnown)
        r.periodDays = daysBetween(sums.firstCastDate, sums.lastCastDate) + 1;
    // The mean is filled before the count and date checks, so a refusal still reports it.
    r.mean = *sampleMean(sums);

    const std::int64_t minGroups = design ? kDesignMinGroups : kSigma0MinGroups;
    const std::string counted = gradeName(grade) + " 的有效强度记录只有 " + std::to_string(sums.n) + " 组，";
    if (sums.n < minGroups) {
        r.refusal = counted + "计算" + what + "至少要 " + std::to_string(minGroups) + " 组" + clause;
        return r;
    }
    if (!datesKnown) {
        r.refusal = "强度记录的浇筑日期“" + sums.firstCastDate + "”～“" + sums.lastCastDate + "”不是日期，不能计算" + what;
        return r;
    }
    const std::string span = sums.firstCastDate + "～" + sums.lastCastDate;
    if (design) {
        const std::string limit = addMonths(sums.firstCastDate, kDesignMaxMonths);
        // The limit is compared as text. From 2026-01-15 the limit is 2026-04-15, so a last date
        // of 2026-04-16 is refused.
        if (sums.lastCastDate > limit) {
            r.refusal = "强度记录的浇筑日期 " + span + " 超过三个月（自 " + sums.firstCastDate + " 起至多到 " + limit
                        + "），计算σ应取一至三个月内的记录" + clause + "：请缩小日期范围";
            return r;
        }
    } else if (r.periodDays < kSigma0MinDays || r.periodDays > kSigma0MaxDays) {
        r.refusal = "强度记录的浇筑日期 " + span + " 共 " + std::to_string(r.periodDays) + " 天，计算σ0的统计期应为 "
                    + std::to_string(kSigma0MinDays) + "～" + std::to_string(kSigma0MaxDays) + " 天" + clause
                    + "：请调整日期范围";
        return r;
    }

    // Always has a value here, since n has passed the 30- or 45-group minimum.
    r.computed = *sampleDeviation(sums);
    r.used = r.computed;
    if (design) {
        // The floor is 3.0 up to C30 and 4.0 from C31 to C59; from C60 it is left empty and the
        // note says so. Example: 2.71 at C30 is raised to 3.0 and floorApplied is set.
        if (grade <= 30)
            r.floor = 3.0;
        else if (grade < 60)
            r.floor = 4.0;
        if (r.floor && r.computed < *r.floor) {
            r.used = *r.floor;
            r.floorApplied = true;
            r.note = "计算值 " + numtext::decimalText(r.computed, 2) + " MPa 小于 " + numtext::decimalText(*r.floor, 1)
                     + " MPa，" + (grade <= 30 ? "C30 及以下" : "C30 以上、C60 以下") + "取 " + numtext::decimalText(*r.floor, 1)
                     + " MPa" + clause;
        } else if (!r.floor) {
            r.note = "C60 及以上 JGJ 55-2011 第 4.0.2 条未规定σ的下限，取计算值";
        }
    }
    return r;
}

std::string recordsSourceText(const RecordsDeviation& d)
{
    const bool design = d.purpose == DeviationPurpose::Design;
    // Quotes `used`, so a floored σ appears as the floor. The computed value is added only when
    // the floor replaced it.
    std::string text = std::string(design ? "σ" : "σ0") + "＝" + numtext::decimalText(d.used, 2) + " MPa，由强度记录计算："
                       + gradeName(d.grade) + "，" + d.firstCastDate + "～" + d.lastCastDate + "，共 " + std::to_string(d.n) + " 组";
    if (d.floorApplied)
        text += "，计算值 " + numtext::decimalText(d.computed, 2) + " MPa 小于下限，取 " + numtext::decimalText(d.used, 2) + " MPa";
    return text + (design ? "（JGJ 55-2011 第 4.0.2 条）" : "（GB/T 50107-2010）");
}

} // namespace quorvane::statistics
