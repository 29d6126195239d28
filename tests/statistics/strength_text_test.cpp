#include "strength_text.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quorvane::statistics;

namespace {

using Fields = std::vector<std::string>;

TEST(StrengthText, FullWidthFormsReadAsTheirAsciiLetters)
{
    EXPECT_EQ(toHalfWidth("３５．２"), "35.2");
    EXPECT_EQ(toHalfWidth("Ｃ３０　强度"), "C30 强度");

    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"35.2", 35.2},
        {"３５．２", 35.2},
        {"３５。２", 35.2},          // a Chinese input method's full stop
        {"　35.2　", 35.2},          // ideographic spaces around
        {"－５", -5.0},
        {"3.52E1", 35.2},
        {"1e999", inf},              // named as out of range, not as "not a number"
        {"-1e999", -inf},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"35.2.1", std::nullopt},
        {"35,2", std::nullopt},
        {"三十五", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readNumberText(c.text), c.value) << c.text;
}

TEST(StrengthText, GradeIsANumberWithOrWithoutC)
{
    for (const char* text : {"30", "C30", "c30", "Ｃ３０", " C30 "})
        EXPECT_EQ(readGradeText(text), 30.0) << text;
    for (const char* text : {"C", "CC30", "C30a", "30MPa", ""})
        EXPECT_EQ(readGradeText(text), std::nullopt) << text;
}

TEST(StrengthText, SplitsLinesAtTheUsualSeparators)
{
    struct Case {
        const char* line;
        Fields fields;
    };
    const Case cases[] = {
        {"35.2\t36.1\t34.8", {"35.2", "36.1", "34.8"}},
        {"35.2, 36.1 ,34.8", {"35.2", "36.1", "34.8"}},
        {"35.2，36.1；34.8", {"35.2", "36.1", "34.8"}},
        {"35.2、36.1、34.8", {"35.2", "36.1", "34.8"}},
        {"35.2   36.1　34.8", {"35.2", "36.1", "34.8"}},
        {"\"35.2\",\"36.1\",\"34.8\"", {"35.2", "36.1", "34.8"}},
        {"３５．２", {"35.2"}},
        {"35.2,,", {"35.2"}},
        {" \t ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitFields(c.line), c.fields) << c.line;
}

TEST(StrengthText, SkipsAHeaderLineAndKeepsItForTheReader)
{
    const ParsedGroups parsed =
        parseGroupText("\xEF\xBB\xBF组号,试件1,试件2,试件3\r\n35.2,36.1,34.8\r\n\r\n33.0\r\n40,47,33\r\n");
    ASSERT_TRUE(parsed.header.has_value());
    EXPECT_EQ(*parsed.header, "组号,试件1,试件2,试件3");
    EXPECT_EQ(parsed.headerLine, 1);
    ASSERT_EQ(parsed.groups.size(), 3u);
    EXPECT_EQ(parsed.groups[0].texts, (Fields{"35.2", "36.1", "34.8"}));
    EXPECT_EQ(parsed.groups[0].sourceLine, 2);
    EXPECT_EQ(parsed.groups[1].texts, (Fields{"33.0"}));
    EXPECT_EQ(parsed.groups[1].sourceLine, 4);   // the blank line 3 is skipped, not renumbered
    EXPECT_EQ(parsed.groups[2].sourceLine, 5);
}

TEST(StrengthText, OnlyTheFirstLineCanBeAHeader)
{
    // A line with a number is data even first; text after the first line is
    // data too, for the evaluation to refuse by name.
    const ParsedGroups numbered = parseGroupText("组号,1,2,3\n35.2\n强度\n");
    EXPECT_FALSE(numbered.header.has_value());
    ASSERT_EQ(numbered.groups.size(), 3u);
    EXPECT_EQ(numbered.groups[0].texts, (Fields{"组号", "1", "2", "3"}));
    EXPECT_EQ(numbered.groups[2].texts, (Fields{"强度"}));

    const ParsedGroups column = parseGroupText("\n\n强度（MPa）\n35.2\n36.1\n34.8");
    EXPECT_EQ(column.headerLine, 3);
    ASSERT_EQ(column.groups.size(), 3u);
    EXPECT_EQ(column.groups[2].texts, (Fields{"34.8"}));
    EXPECT_EQ(column.groups[2].sourceLine, 6);

    const ParsedGroups cr = parseGroupText("35.2\r36.1\r");
    EXPECT_EQ(cr.groups.size(), 2u);
    EXPECT_TRUE(parseGroupText("").groups.empty());
}

TEST(StrengthText, EachArgumentIsOneGroup)
{
    const std::vector<GroupEntry> groups = groupsFromArguments({"35.2", "35.2,36.1,34.8", "", "３３"});
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].texts, (Fields{"35.2"}));
    EXPECT_EQ(groups[1].texts, (Fields{"35.2", "36.1", "34.8"}));
    EXPECT_EQ(groups[2].texts, (Fields{""}));
    EXPECT_EQ(groups[3].texts, (Fields{"33"}));
    EXPECT_EQ(groups[1].sourceLine, 0);
}

} // namespace
