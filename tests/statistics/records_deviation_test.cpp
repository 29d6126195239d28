// σ for a design and σ0 for acceptance from a producer's strength records.

#include "records_deviation.h"

#include <gtest/gtest.h>

namespace quorvane::statistics {
namespace {

// `count` groups at each of the values (MPa), cast one a day from `first`.
RecordSums groups(std::initializer_list<double> values, int count, const std::string& first = "2026-09-14",
                  int spreadDays = 0)
{
    RecordSums sums;
    int i = 0;
    const int total = static_cast<int>(values.size()) * count;
    for (double v : values)
        for (int k = 0; k < count; ++k, ++i)
            addGroup(sums, static_cast<int>(v * 10 + 0.5), addDays(first, total > 1 ? i * spreadDays / (total - 1) : 0));
    return sums;
}

// Worked by hand: 10 groups each at 30.0, 36.0 and 42.0 MPa.
// mfcu = 36.0; Σfcu² − n·mfcu² = 10·36 + 0 + 10·36 = 720; 720 / 29 = 24.8276;
// √24.8276 = 4.9827 → σ = 4.98 MPa, above every floor.
// 15 each at 35.0 and 39.0: mfcu = 37.0, Σ = 30·4 = 120, 120 / 29 = 4.1379,
// √ = 2.0342 → 2.03: C30 takes 3.0, C35 4.0, C60 keeps 2.03 (no floor given).
TEST(RecordsDeviation, DesignSigmaAndItsFloors)
{
    struct Case {
        const char* name;
        RecordSums sums;
        int grade;
        double mean, computed, used;
        bool floorApplied;
        const char* note;
    };
    const Case cases[] = {
        {"wide spread C30", groups({30.0, 36.0, 42.0}, 10, "2026-09-14", 87), 30, 36.0, 4.98, 4.98, false, ""},
        {"narrow C30", groups({35.0, 39.0}, 15), 30, 37.0, 2.03, 3.0, true, "C30 及以下取 3.0 MPa"},
        {"narrow C25", groups({35.0, 39.0}, 15), 25, 37.0, 2.03, 3.0, true, "C30 及以下取 3.0 MPa"},
        {"narrow C35", groups({35.0, 39.0}, 15), 35, 37.0, 2.03, 4.0, true, "C30 以上、C60 以下取 4.0 MPa"},
        {"narrow C55", groups({35.0, 39.0}, 15), 55, 37.0, 2.03, 4.0, true, "C30 以上、C60 以下取 4.0 MPa"},
        {"narrow C60", groups({35.0, 39.0}, 15), 60, 37.0, 2.03, 2.03, false, "未规定σ的下限"},
        // 3.5 and 4.5 above 3.0: 15 each at 33.0 and 41.0, Σ = 30·16 = 480, /29 = 16.5517, √ = 4.0684 → 4.07.
        {"C35 just above its floor", groups({33.0, 41.0}, 15), 35, 37.0, 4.07, 4.07, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordsDeviation d = deviationFromRecords(DeviationPurpose::Design, c.grade, c.sums);
        ASSERT_TRUE(d.ok()) << d.refusal;
        EXPECT_EQ(d.n, 30);
        EXPECT_DOUBLE_EQ(d.mean, c.mean);
        EXPECT_DOUBLE_EQ(d.computed, c.computed);
        EXPECT_DOUBLE_EQ(d.used, c.used);
        EXPECT_EQ(d.floorApplied, c.floorApplied);
        EXPECT_NE(d.note.find(c.note), std::string::npos) << d.note;
        EXPECT_EQ(d.firstCastDate, "2026-09-14");
    }
}

TEST(RecordsDeviation, DesignRefusesTooFewGroupsAndMoreThanThreeMonths)
{
    struct Case {
        const char* name;
        RecordSums sums;
        const char* refusal;   // empty: accepted
    };
    const auto spanTo = [](const std::string& first, const std::string& last) {
        RecordSums s = groups({30.0, 36.0, 42.0}, 10, first);
        addGroup(s, 360, last);
        return s;
    };
    const Case cases[] = {
        {"28 groups", groups({30.0, 36.0, 42.0, 40.0}, 7, "2026-09-14", 20), "只有 28 组，计算σ至少要 30 组"},
        {"nothing", RecordSums{}, "没有 C30 的有效强度记录"},
        {"exactly three months", spanTo("2026-01-15", "2026-04-15"), ""},
        {"a day beyond", spanTo("2026-01-15", "2026-04-16"), "超过三个月（自 2026-01-15 起至多到 2026-04-15）"},
        {"from a month's end", spanTo("2026-11-30", "2027-02-28"), ""},
        {"a day past that month's end", spanTo("2026-11-30", "2027-03-01"), "至多到 2027-02-28"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordsDeviation d = deviationFromRecords(DeviationPurpose::Design, 30, c.sums);
        if (*c.refusal == '\0') {
            EXPECT_TRUE(d.ok()) << d.refusal;
        } else {
            EXPECT_FALSE(d.ok());
            EXPECT_NE(d.refusal.find(c.refusal), std::string::npos) << d.refusal;
        }
    }
}

// 15 groups each at 30.0, 36.0 and 42.0: mfcu = 36.0, Σ = 15·36·2 = 1080,
// 1080 / 44 = 24.5455, √ = 4.9544 → σ0 = 4.95 MPa (no floor here: the
// acceptance applies its own 2.5).
// 45 equal groups of 25.0 give 0.00, which stays 0.00 here.
TEST(RecordsDeviation, Sigma0NeedsFortyFiveGroupsOverSixtyToNinetyDays)
{
    struct Case {
        const char* name;
        RecordSums sums;
        double sigma0;        // when accepted
        const char* refusal;  // empty: accepted
    };
    const auto over = [](int days) { return groups({30.0, 36.0, 42.0}, 15, "2026-01-01", days - 1); };
    const Case cases[] = {
        {"60 days", over(60), 4.95, ""},
        {"90 days: 2026-01-01 to 2026-03-31", over(90), 4.95, ""},
        {"59 days", over(59), 0, "共 59 天，计算σ0的统计期应为 60～90 天"},
        {"91 days", over(91), 0, "共 91 天"},
        {"44 groups", groups({30.0, 36.0, 42.0, 40.0}, 11, "2026-01-01", 70), 0, "只有 44 组，计算σ0至少要 45 组"},
        {"all equal", groups({25.0}, 45, "2026-01-01", 70), 0.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordsDeviation d = deviationFromRecords(DeviationPurpose::Acceptance, 30, c.sums);
        if (*c.refusal == '\0') {
            ASSERT_TRUE(d.ok()) << d.refusal;
            EXPECT_DOUBLE_EQ(d.computed, c.sigma0);
            EXPECT_DOUBLE_EQ(d.used, c.sigma0);
            EXPECT_FALSE(d.floorApplied);
        } else {
            EXPECT_FALSE(d.ok());
            EXPECT_NE(d.refusal.find(c.refusal), std::string::npos) << d.refusal;
        }
    }
    EXPECT_EQ(deviationFromRecords(DeviationPurpose::Acceptance, 30, over(90)).lastCastDate, "2026-03-31");
}

// The exact sums: 100 000 groups around 40 MPa in tenths, where a sum in
// doubles of x² ≈ 1.6·10¹⁰ would still be exact but n·Σx² ≈ 1.6·10¹⁵ · 10⁵ would not.
// Half the groups at 39.9 and half at 40.1: mean 40.0, σ² = 100000·0.01/99999,
// σ = 0.100000500 → 0.10.
TEST(RecordsDeviation, LargeCountsStayExact)
{
    RecordSums sums;
    for (int i = 0; i < 100000; ++i)
        addGroup(sums, i % 2 ? 401 : 399, addDays("2026-01-01", i % 60));
    const RecordsDeviation d = deviationFromRecords(DeviationPurpose::Design, 60, sums);
    ASSERT_TRUE(d.ok()) << d.refusal;
    EXPECT_DOUBLE_EQ(d.mean, 40.0);
    EXPECT_DOUBLE_EQ(d.computed, 0.10);
}

TEST(RecordsDeviation, SourceSentenceAndDates)
{
    RecordsDeviation d;
    d.grade = 30;
    d.n = 36;
    d.used = d.computed = 4.12;
    d.firstCastDate = "2026-09-14";
    d.lastCastDate = "2026-12-10";
    EXPECT_EQ(recordsSourceText(d), "σ＝4.12 MPa，由强度记录计算：C30，2026-09-14～2026-12-10，共 36 组（JGJ 55-2011 第 4.0.2 条）");
    d.purpose = DeviationPurpose::Acceptance;
    EXPECT_EQ(recordsSourceText(d), "σ0＝4.12 MPa，由强度记录计算：C30，2026-09-14～2026-12-10，共 36 组（GB/T 50107-2010）");

    EXPECT_TRUE(isIsoDate("2028-02-29"));
    for (const char* bad : {"2026-02-29", "2026-13-01", "2026-1-01", "26-01-01", "2026/01/01", ""})
        EXPECT_FALSE(isIsoDate(bad)) << bad;
    EXPECT_EQ(addMonths("2026-01-31", 1), "2026-02-28");
    EXPECT_EQ(addDays("2026-12-31", 1), "2027-01-01");
    EXPECT_EQ(daysBetween("2026-01-01", "2026-03-31"), 89);
    EXPECT_EQ(purposeFromId("gbt50107"), DeviationPurpose::Acceptance);
    EXPECT_FALSE(purposeFromId("jgj").has_value());
}

} // namespace
} // namespace quorvane::statistics
