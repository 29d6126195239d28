/*
 * Tests StandardDeviationForm, which adds entry texts to a list, removes them from its end, and
 * turns them into a sample standard deviation rounded to a whole number. compute reports through a
 * RecordingSinks object. It returns true and posts no message box when a result is produced. When
 * it cannot produce one it returns false, keeps the earlier result and may post a box. The helper
 * withEntries builds each form through the same setEntry and add sequence the cases rely on.
 */
#include "recording_sinks.h"
#include "standard_deviation_form.h"

#include <gtest/gtest.h>

using namespace quorvane::statistics;

namespace {

// Each value goes through add's parsing exactly as a typed entry would, so a text that add refuses
// is silently left out of the list.
StandardDeviationForm withEntries(std::initializer_list<const char*> values)
{
    StandardDeviationForm form;
    for (const char* value : values) {
        form.setEntry(value);
        form.add();
    }
    return form;
}

TEST(StandardDeviation, ComputesTheRoundedSampleDeviation)
{
    struct Case {
        std::initializer_list<const char*> values;
        const char* count;
        const char* sigma;
    };
    // The last case accepts padding spaces and exponent form: 30, 30, 35 give mean 31.67, squared
    // deviations summing to 16.67, 16.67 / 2 = 8.33, and sqrt 2.89 rounds to 3.
    const Case cases[] = {
        {{"30", "32", "34"}, "3", "2"},
        {{"25.0", "28.4", "31.2"}, "3", "3"},     // 3.10 before rounding
        {{"30.1", "30.1", "30.1"}, "3", "0"},     // the radicand may fall a hair below zero
        {{"20", "25"}, "2", "4"},                 // 3.5355 rounds to 4
        {{"1", "6"}, "2", "4"},                   // 3.5355
        {{" 30 ", "3E1", "35"}, "3", "3"},
    };
    for (const Case& c : cases) {
        StandardDeviationForm form = withEntries(c.values);
        RecordingSinks sinks;
        EXPECT_TRUE(form.compute(sinks));
        EXPECT_EQ(form.count(), c.count);
        EXPECT_EQ(form.result(), c.sigma);
        // A successful compute posts no message box.
        EXPECT_TRUE(sinks.boxes.empty());
    }
    // The unrounded helper is checked directly, because the form shows only the whole-number
    // result.
    EXPECT_NEAR(sampleStandardDeviation({25.0, 28.4, 31.2}), 3.10483493925, 1e-10);
}

TEST(StandardDeviation, AddKeepsTheEntryAndRefusesWhatIsNotANumber)
{
    StandardDeviationForm form;
    form.setEntry("30");
    form.add();
    form.add();
    // add keeps the entry text, so adding twice records the same value twice.
    EXPECT_EQ(form.entries(), (std::vector<std::string>{"30", "30"}));
    EXPECT_EQ(form.entry(), "30");
    EXPECT_EQ(form.count(), "2");

    // Each refused text clears the entry and leaves the list and count untouched: a word, an empty
    // text, a value beyond double range, and a letter O in place of a zero.
    for (const char* bad : {"abc", "", "1e999", "3O"}) {
        form.setEntry(bad);
        form.add();
        EXPECT_EQ(form.entry(), "") << bad;
        EXPECT_EQ(form.entries().size(), 2u) << bad;
        EXPECT_EQ(form.count(), "2");
    }
}

TEST(StandardDeviation, RemoveTakesTheLastEntry)
{
    StandardDeviationForm form = withEntries({"30", "31", "32"});
    form.removeLast();
    EXPECT_EQ(form.entries(), (std::vector<std::string>{"30", "31"}));
    EXPECT_EQ(form.count(), "2");
    form.removeLast();
    form.removeLast();
    form.removeLast();   // on an empty list: nothing
    EXPECT_TRUE(form.entries().empty());
    EXPECT_EQ(form.count(), "0");
}

TEST(StandardDeviation, TooFewEntriesLeaveTheResult)
{
    StandardDeviationForm empty;
    RecordingSinks sinks;
    // An empty form fails quietly: no box is posted and the result stays 0.
    EXPECT_FALSE(empty.compute(sinks));
    EXPECT_EQ(empty.result(), "0");
    EXPECT_TRUE(sinks.boxes.empty());

    StandardDeviationForm one = withEntries({"30", "32", "34"});
    EXPECT_TRUE(one.compute(sinks));
    one.removeLast();
    one.removeLast();
    // Down to one entry, compute fails, keeps the earlier "2" and posts one non-critical notice.
    EXPECT_FALSE(one.compute(sinks));
    EXPECT_EQ(one.result(), "2");
    ASSERT_EQ(sinks.boxes.size(), 1u);
    EXPECT_EQ(sinks.boxes[0].text, "试件组数少于2组，无法计算标准差");
    EXPECT_EQ(sinks.boxes[0].title, "提示");
    EXPECT_FALSE(sinks.boxes[0].critical);

    // Opposite values of magnitude 1e200 are refused with the out-of-range text, and the result
    // stays 0.
    StandardDeviationForm huge = withEntries({"1e200", "-1e200"});
    EXPECT_FALSE(huge.compute(sinks));
    EXPECT_EQ(huge.result(), "0");
    EXPECT_EQ(sinks.boxes.back().text, kOutOfRangeText);
}

} // namespace
