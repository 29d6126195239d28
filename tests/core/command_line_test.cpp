// quorvane-mix, run in-process: what it prints and how it exits.

#include "commands.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace quorvane::cli;

namespace {

// The exit status plus everything written to each stream, so a test can check status and text
// together.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the whole command line against string streams instead of the process's own, so nothing
// reaches the terminal and each call starts with empty output.
Outcome run(std::vector<std::string> args)
{
    std::ostringstream out, err;
    const int status = runCommandLine(args, out, err);
    return {status, out.str(), err.str()};
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Each case lists exact "field": "value" fragments that must appear somewhere in the JSON, so
// field order and extra fields do not matter. Both methods must also report no error, a report
// opening with CRLF and its heading, and Combo2 set to 4.
TEST(CommandLine, WorkedExamplesAsJson)
{
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {{"mass", "--flyash", "20", "--wb", "0.6", "--water", "187", "--sand-ratio", "38", "--json"},
         {R"("Text11": "249")", R"("Text12": "62")", R"("Text13": "0")", R"("Text14": "723")", R"("Text15": "1178")",
          R"("Text16": "187")", R"("Text17": "1")", R"("Text18": "0.2")", R"("Text19": "0")", R"("Text20": "2.9")",
          R"("Text21": "4.7")", R"("Text22": "0.7")"}},
        {{"volume", "--flyash", "20", "--wb", "0.5", "--water", "180", "--sand-ratio", "35", "--json"},
         {R"("Text27": "288")", R"("Text26": "72")", R"("Text25": "0")", R"("Text24": "653")", R"("Text23": "1213")",
          R"("Text16": "180")", R"("Text20": "2.3")", R"("Text21": "4.2")", R"("Text22": "0.6")"}},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        for (const std::string& field : c.fields)
            EXPECT_TRUE(contains(r.out, field)) << field << "\n" << r.out;
        EXPECT_TRUE(contains(r.out, R"("error": null)"));
        EXPECT_TRUE(contains(r.out, R"("report": "\r\n——————————水泥混凝土配合比设计)"));
        EXPECT_TRUE(contains(r.out, R"("Combo2": 4)"));
    }
}

TEST(CommandLine, OptionsFillTheFormInOrder)
{
    // Every list choice reaches the derived fields before the calculation.
    const Outcome r = run({"mass", "--grade", "30", "--stone", "pebble", "--size", "20", "--sand", "medium", "--slump",
                       "42", "--water", "", "--cement-grade", "42.5", "--slag-grade", "S105", "--slag", "20", "--no-calc",
                       "--json"});
    // With --no-calc the options still fill the derived fields, but no calculation runs, so the
    // output has no report key.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.out, R"("Text3": "5.0")"));
    EXPECT_TRUE(contains(r.out, R"("Text5": "49.3")"));
    EXPECT_TRUE(contains(r.out, R"("Text4": "51.76")"));   // 49.3 x 1 x (1 + 0.05), 51.765 to even
    EXPECT_TRUE(contains(r.out, R"("Text10": "180")"));   // pebble, 20 mm, 42 mm
    EXPECT_TRUE(contains(r.out, R"("Combo3": "卵石")"));
    EXPECT_FALSE(contains(r.out, R"("report")"));

    // Giving --sigma is expected to put its value in Text3 and set Combo7 to 1, with --fb and
    // --fce copied into Text4 and Text5.
    const Outcome sigma = run({"volume", "--sigma", "3.5", "--fb", "40", "--fce", "45", "--no-calc", "--json"});
    EXPECT_TRUE(contains(sigma.out, R"("Text3": "3.5")"));
    EXPECT_TRUE(contains(sigma.out, R"("Combo7": 1)"));
    EXPECT_TRUE(contains(sigma.out, R"("Text4": "40")"));
    EXPECT_TRUE(contains(sigma.out, R"("Text5": "45")"));
}

TEST(CommandLine, AsLoadedShowsTheOpenedWindow)
{
    // --as-loaded prints plain "name: value" lines instead of JSON. Each expected line includes
    // its newline, so a longer value with the same prefix would not match.
    const Outcome r = run({"volume", "--as-loaded"});
    EXPECT_EQ(r.status, 0);
    for (const char* line : {"Combo1: 15\n", "Text3: 4.0\n", "Text9: 0.97\n", "Text10: 210\n", "Text7: 39\n",
                             "Combo10: 中砂Mx2.3-3.0\n"})
        EXPECT_TRUE(contains(r.out, line)) << line;
}

TEST(CommandLine, ReportsCalculationErrorsWithTheirBoxText)
{
    // An empty --wb is a calculation error, not a usage error: exit 1, with code 13 and its
    // message inside the JSON on standard output.
    const Outcome r = run({"volume", "--wb", "", "--water", "180", "--sand-ratio", "35", "--json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.out, R"("error": {"code": 13, "message": "填写错误，请重新填写，查看是否有数据没有填写。或不是数字。"})"));
    EXPECT_TRUE(contains(r.out, "胶凝材料28d胶砂抗压强度"));   // the partial report stays

    // A notice such as the binder being raised to 250 kg leaves the exit status at 0.
    const Outcome notice = run({"mass", "--wb", "0.8", "--water", "187", "--json"});
    EXPECT_EQ(notice.status, 0);
    EXPECT_TRUE(contains(notice.out, R"("notices": ["注意胶凝材料用量小于 250 Kg 自动修正为250 Kg"])"));

    // Without --json the error goes to the error stream as text, with its code 11.
    const Outcome text = run({"mass", "--wb", "0"});
    EXPECT_EQ(text.status, 1);
    EXPECT_TRUE(contains(text.err, "未知错误，错误代码：11"));
}

// Every usage error exits with 2 and names the problem on the error stream, unlike calculation
// errors, which exit with 1.
TEST(CommandLine, UsageErrors)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{}, "缺少命令"},
        {{"design"}, "未知的命令"},
        {{"mass", "--grade", "33"}, "可选：15、20、25"},
        {{"mass", "--stone", "granite"}, "可选：碎石、卵石"},
        {{"mass", "--air", "2"}, "只用于体积法"},
        {{"volume", "--mass", "2400"}, "只用于质量法"},
        {{"mass", "--wb"}, "需要一个值"},
        {{"mass", "--colour", "red"}, "未知的选项"},
        {{"mass", "--fce", "40", "--cement-grade", "42.5"}, "只能选一个"},
        {{"eval"}, "需要一个公式"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    }
    // --help is the one case here that exits with 0.
    EXPECT_EQ(run({"--help"}).status, 0);
}

TEST(CommandLine, StandardDeviationAndEvaluate)
{
    // The non-number abc is left out of the list and named on the error stream, yet the exit
    // status is still 0. The exact comparison covers the whole JSON line, including its trailing
    // newline.
    const Outcome sd = run({"sd", "30", "32", "abc", "34", "--json"});
    EXPECT_EQ(sd.status, 0);
    EXPECT_EQ(sd.out, R"({"fields": {"Text2": "3", "Text3": "2"}, "list": ["30", "32", "34"], "notices": []})" "\n");
    EXPECT_TRUE(contains(sd.err, "abc"));

    const Outcome one = run({"sd", "30", "--json"});
    EXPECT_TRUE(contains(one.out, "试件组数少于2组，无法计算标准差"));

    EXPECT_EQ(run({"eval", "30+1.645*5", "--json"}).out, "{\"result\": \"38.225\"}\n");
    // The byte 0xFF ends the formula, so only 7 is evaluated.
    EXPECT_EQ(run({"eval", "7\xff", "--json"}).out, "{\"result\": \"7\"}\n");
    const Outcome typed = run({"mass", "--slump", "4\xff\"2", "--no-calc", "--json"});
    // The invalid byte becomes U+FFFD (EF BF BD) and the quote is escaped, so the JSON stays valid
    // UTF-8.
    EXPECT_TRUE(contains(typed.out, "\"Text1\": \"4\xef\xbf\xbd\\\"2\"")) << typed.out;
    // Division by zero is returned as result text, not as an error, so without --json it is
    // printed on standard output.
    EXPECT_EQ(run({"eval", "1/0"}).out, "除数为零\n");
    const Outcome bad = run({"eval", "2*-3", "--json"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "{\"error\": {\"code\": 9, \"message\": \"下标越界\"}}\n");
}

} // namespace
