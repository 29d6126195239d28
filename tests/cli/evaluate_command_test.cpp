// quorvane-mix evaluate: strength acceptance from values or a CSV file, the
// JSON it prints (read with a JSON parser), the exit status, refusals and
// usage errors.

#include "cli_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace quorvane::cli;
using namespace quorvane::cli::testing;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The worked example, C30, eleven groups:
//   1: cubes 28.5 29.3 29.2 -> mean 29.0; 4: cubes 38.0 45.0 37.6 -> 45.0 is
//   7.0 above 38.0, more than 15 % (5.7) -> the middle one, 38.0;
//   8: cubes 30.0 36.0 24.0 -> both 6.0 from 30.0, more than 4.5 -> invalid.
// Valid: 29 35 32 38 34 31 37 30 39 35, n = 10 -> statistical method,
// λ1 = 1.15, λ2 = 0.90; mean 34.00; squares of the deviations from 34 sum
// to 106 -> Sfcu = sqrt(106 / 9) = 3.43.
//   C30: 34.00 ≥ 30 + 1.15 × 3.43 = 33.9445 and 29.00 ≥ 27.00 -> 合格
//   C35: 34.00 < 38.9445 and 29.00 < 31.50 -> 不合格
const std::vector<std::string> kWorkedExample = {"28.5,29.3,29.2", "35.0", "32.0", "38.0,45.0,37.6",
                                                 "34.0", "31.0", "37.0", "30.0,36.0,24.0",
                                                 "30.0", "39.0", "35.0"};

class EvaluateCommand : public ::testing::Test {
protected:
    fs::path folder;
    void SetUp() override
    {
        folder = fs::path(QUORVANE_TEST_TEMP)
                 / ("evaluate_command_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = folder / fs::u8path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
};

TEST_F(EvaluateCommand, WorkedExampleAsJson)
{
    const Outcome o = run(with({"evaluate", "--grade", "30", "--json"}, kWorkedExample));
    ASSERT_EQ(o.status, 0) << o.err;
    const Json j = Json::parse(o.out);
    EXPECT_EQ(j["verdict"], "合格");
    EXPECT_EQ(j["grade"], 30.0);
    EXPECT_EQ(j["method"]["requested"], "auto");
    EXPECT_EQ(j["method"]["applied"], "statistical");

    ASSERT_EQ(j["groups"].size(), 11u);
    EXPECT_EQ(j["groups"][0]["value"], 29.0);
    EXPECT_EQ(j["groups"][0]["cubes"], Json::array({28.5, 29.3, 29.2}));
    EXPECT_EQ(j["groups"][0]["rule"], "mean");
    EXPECT_EQ(j["groups"][3]["rule"], "middle");
    EXPECT_EQ(j["groups"][3]["value"], 38.0);
    EXPECT_EQ(j["groups"][7]["state"], "invalid");
    EXPECT_TRUE(j["groups"][7]["value"].is_null());
    EXPECT_EQ(j["groups"][1]["state"], "valid");
    EXPECT_EQ(j["invalid_groups"], Json::array({8}));

    const Json& s = j["statistics"];
    EXPECT_EQ(s["n"], 10);
    EXPECT_EQ(s["mean"], 34.0);
    EXPECT_EQ(s["deviation"], 3.43);
    EXPECT_EQ(s["deviation_used"]["used"], 3.43);
    EXPECT_EQ(s["deviation_used"]["floor_applied"], false);
    EXPECT_EQ(s["minimum"], 29.0);
    EXPECT_EQ(s["lambdas"], Json::parse(R"([{"name":"λ1","value":1.15},{"name":"λ2","value":0.9}])"));

    ASSERT_EQ(j["criteria"].size(), 2u);
    const Json& mean = j["criteria"][0];
    EXPECT_EQ(mean["id"], "mean");
    EXPECT_EQ(mean["text"], "mfcu ≥ fcu,k + λ1·Sfcu");
    EXPECT_EQ(mean["left"], 34.0);
    EXPECT_EQ(mean["right"], 33.9445);
    EXPECT_EQ(mean["state"], "met");
    const Json& minimum = j["criteria"][1];
    EXPECT_EQ(minimum["id"], "minimum");
    EXPECT_EQ(minimum["left"], 29.0);
    EXPECT_EQ(minimum["right"], 27.0);
    EXPECT_EQ(minimum["state"], "met");
    EXPECT_TRUE(j["error"].is_null());
}

TEST_F(EvaluateCommand, RejectedBatchExitsWithOne)
{
    const Outcome o = run(with({"evaluate", "--grade", "C35", "--json"}, kWorkedExample));
    EXPECT_EQ(o.status, 1);
    const Json j = Json::parse(o.out);
    EXPECT_EQ(j["verdict"], "不合格");
    EXPECT_EQ(j["criteria"][0]["right"], 38.9445);
    EXPECT_EQ(j["criteria"][0]["state"], "not-met");
    EXPECT_EQ(j["criteria"][1]["right"], 31.5);
    EXPECT_EQ(j["criteria"][1]["state"], "not-met");
    EXPECT_TRUE(j["error"].is_null());
}

TEST_F(EvaluateCommand, TextReportIsTheWindowsReport)
{
    const Outcome o = run(with({"evaluate", "--grade", "30"}, kWorkedExample));
    EXPECT_EQ(o.status, 0);
    std::istringstream lines(o.out);
    std::string first, line, last;
    std::getline(lines, first);
    while (std::getline(lines, line))
        last = line;
    EXPECT_EQ(first, "混凝土强度检验评定（GB/T 50107-2010）");
    EXPECT_EQ(last, "五、评定结论：合格");
    EXPECT_EQ(o.err, "");
}

// Known σ0, C30, groups 33.0 34.0 35.0, σ0 = 2.0 below the floor -> 2.5:
//   34.00 ≥ 30 + 0.7 × 2.5 = 31.75; 33.00 ≥ 30 − 1.75 = 28.25;
//   33.00 ≥ 0.90 × 30 = 27.00 -> 合格
TEST_F(EvaluateCommand, KnownSigmaWithItsFloor)
{
    const Outcome o = run({"evaluate", "--grade", "30", "--method", "known-sigma", "--sigma0", "2.0", "--json",
                           "33.0", "34.0", "35.0"});
    ASSERT_EQ(o.status, 0) << o.err;
    const Json j = Json::parse(o.out);
    EXPECT_EQ(j["method"]["applied"], "known-sigma");
    EXPECT_EQ(j["statistics"]["sigma0"], Json::parse(R"({"computed":2.0,"used":2.5,"floor_applied":true})"));
    ASSERT_EQ(j["criteria"].size(), 3u);
    EXPECT_EQ(j["criteria"][0]["right"], 31.75);
    EXPECT_EQ(j["criteria"][1]["right"], 28.25);
    EXPECT_EQ(j["criteria"][2]["id"], "minimum-grade");
    EXPECT_EQ(j["criteria"][2]["right"], 27.0);
    EXPECT_EQ(j["verdict"], "合格");
}

// A CSV file as a spreadsheet saves it: a header row in Chinese, CR LF, one
// group per line. The first four groups of the worked example at C30 with the
// non-statistical method (n = 4): mean (29.0 + 35.0 + 32.0 + 38.0) / 4 =
// 33.50 < 1.15 × 30 = 34.5 -> 不合格; minimum 29.00 ≥ 0.95 × 30 = 28.50.
TEST_F(EvaluateCommand, CsvWithAChineseHeader)
{
    const std::string rows = "28.5,29.3,29.2\r\n35.0\r\n32.0\r\n38.0,45.0,37.6\r\n";
    struct Case {
        const char* name;
        std::string header;        // as the file holds it
        const char* headerJson;    // as the JSON shows it
    };
    const Case cases[] = {
        {"utf8.csv", "试件1,试件2,试件3（MPa）\r\n", "试件1,试件2,试件3（MPa）"},
        {"utf8-bom.csv", "\xEF\xBB\xBF组号,试件强度\r\n", "组号,试件强度"},
        // GB18030 "组号,试件强度": not UTF-8, shown with replacement characters.
        {"gb18030.csv", "\xD7\xE9\xBA\xC5,\xCA\xD4\xBC\xFE\xC7\xBF\xB6\xC8\r\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write(c.name, c.header + rows);
        const Outcome o = run({"evaluate", "--grade", "30", "--json", "--csv", path});
        EXPECT_EQ(o.status, 1) << o.err;
        const Json j = Json::parse(o.out);
        if (c.headerJson)
            EXPECT_EQ(j["header"], c.headerJson);
        else
            EXPECT_TRUE(j["header"].is_string());
        ASSERT_EQ(j["groups"].size(), 4u);
        EXPECT_EQ(j["groups"][0]["line"], 2);
        EXPECT_EQ(j["groups"][0]["value"], 29.0);
        EXPECT_EQ(j["groups"][3]["value"], 38.0);
        EXPECT_EQ(j["method"]["applied"], "non-statistical");
        EXPECT_EQ(j["statistics"]["mean"], 33.5);
        EXPECT_EQ(j["criteria"][0]["right"], 34.5);
        EXPECT_EQ(j["criteria"][0]["state"], "not-met");
        EXPECT_EQ(j["verdict"], "不合格");
    }

    // Without --json the skipped header is named on the error stream.
    const Outcome text = run({"evaluate", "--grade", "30", "--csv", write("named.csv", cases[0].header + rows)});
    EXPECT_EQ(text.err, "提示：第1行“试件1,试件2,试件3（MPa）”是表头，未作为数据\n");
}

TEST_F(EvaluateCommand, RefusedInputExitsWithOneAndNamesTheEntry)
{
    const Outcome o = run({"evaluate", "--grade", "30", "--json", "35.0", "abc", "36.0"});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("第2组"), std::string::npos) << o.err;
    const Json j = Json::parse(o.out);
    EXPECT_TRUE(j["verdict"].is_null());
    EXPECT_EQ(j["groups"][1]["state"], "refused");
    EXPECT_EQ(j["error"]["code"], 380);
    ASSERT_EQ(j["problems"].size(), 1u);
    EXPECT_EQ(j["error"]["message"], j["problems"][0]);

    const Outcome missing = run({"evaluate", "--grade", "30", "--csv", (folder / "none.csv").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("无法读取文件"), std::string::npos);

    // Known σ0 takes exactly three groups.
    const Outcome four = run({"evaluate", "--grade", "30", "--method", "known-sigma", "--sigma0", "3", "31", "32",
                              "33", "34"});
    EXPECT_EQ(four.status, 1);
    EXPECT_NE(four.out.find("三、无法评定：\n"), std::string::npos) << four.out;
    EXPECT_EQ(four.err, "quorvane-mix: 统计方法（标准差已知）需恰好3组有效试件，现有4组有效\n");
}

TEST_F(EvaluateCommand, UsageErrorsExitWithTwo)
{
    const std::vector<std::vector<std::string>> cases = {
        {"evaluate", "35", "36"},                                           // no grade
        {"evaluate", "--grade", "30"},                                      // no groups
        {"evaluate", "--grade", "30", "--method", "best", "35"},            // unknown method
        {"evaluate", "--grade", "30", "--sigma0", "3", "35"},               // σ0 outside its method
        {"evaluate", "--grade", "30", "--method", "known-sigma", "31", "32", "33"},   // σ0 missing
        {"evaluate", "--grade", "30", "--csv", "a.csv", "35"},              // both
        {"evaluate", "--grade", "30", "--colour", "35"},                    // unknown option
    };
    for (const auto& args : cases) {
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 2) << args.back();
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err.rfind("quorvane-mix: ", 0), 0u) << o.err;
    }
}

} // namespace
