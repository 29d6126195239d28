// quorvane-mix evaluate: strength acceptance from values or a CSV file, the
// JSON it prints (read with a JSON parser), the exit status, refusals and
// usage errors.

#include "cli_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <codecvt>
#include <filesystem>
#include <fstream>
#include <locale>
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
        // GB18030 "组号,试件强度", read as GB18030 as documents are.
        {"gb18030.csv", "\xD7\xE9\xBA\xC5,\xCA\xD4\xBC\xFE\xC7\xBF\xB6\xC8\r\n", "组号,试件强度"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write(c.name, c.header + rows);
        const Outcome o = run({"evaluate", "--grade", "30", "--json", "--csv", path});
        EXPECT_EQ(o.status, 1) << o.err;
        const Json j = Json::parse(o.out);
        EXPECT_EQ(j["header"], c.headerJson);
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
    EXPECT_EQ(missing.err, "quorvane-mix: 无法读取 CSV 文件“" + (folder / "none.csv").string()
                               + "”：No such file or directory（ENOENT）\n");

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
        {"evaluate", "--grade", "30", "--specimen", "120", "35"},           // no such cube
        {"evaluate", "--grade", "30", "--specimen", "100mm", "35"},
        {"evaluate", "--grade", "60", "--size-factor", "0.9", "35"},        // factor of a 150 mm cube
    };
    for (const auto& args : cases) {
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 2) << args.back();
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err.rfind("quorvane-mix: ", 0), 0u) << o.err;
    }
}

TEST_F(EvaluateCommand, SpecimenOptionsAndTheirMessages)
{
    // --specimen 120 and the factor given for 150 mm cubes are usage errors.
    EXPECT_EQ(run({"evaluate", "--grade", "30", "--specimen", "120", "35"}).err,
              "quorvane-mix: --specimen 的值“120”不可用（可用：100、150、200，单位 mm）\n");
    EXPECT_EQ(run({"evaluate", "--grade", "60", "--size-factor", "0.9", "35"}).err,
              "quorvane-mix: --size-factor 只用于 --specimen 100 或 200（C60 及以上由试验确定的尺寸换算系数）\n");

    // 100 mm cubes at C30 (factor 0.95): 36.1 35.8 37.0 -> 34.295 34.01 35.15,
    // mean 34.485 -> 34.5; 35.3 -> 33.535 -> 33.5; mean 34.0 < 1.15 x 30 = 34.5 -> 不合格.
    const Outcome o = run({"evaluate", "--grade", "30", "--specimen", "100", "--json", "36.1,35.8,37.0", "35.3"});
    EXPECT_EQ(o.status, 1) << o.err;
    const Json j = o.json();
    EXPECT_EQ(j["specimen_mm"], 100);
    EXPECT_EQ(j["size_factor"], 0.95);
    EXPECT_EQ(j["size_factor_typed"], false);
    EXPECT_EQ(j["size_note"],
              "试件尺寸 100 mm，各试件强度乘以尺寸换算系数 0.95 换算为 150 mm 立方体强度（GB/T 50107-2010 第 4.3.2 条）");
    EXPECT_EQ(j["groups"][0]["converted_cubes"], Json::parse("[34.295, 34.01, 35.15]"));
    EXPECT_EQ(j["groups"][0]["value"], 34.5);
    EXPECT_EQ(j["groups"][1]["entered_value"], 35.3);
    EXPECT_EQ(j["groups"][1]["value"], 33.5);
    EXPECT_EQ(j["statistics"]["mean"], 34.0);
    EXPECT_EQ(j["verdict"], "不合格");

    // From C60 the lab's factor: 70.0 71.0 72.0 x 0.92 -> mean 65.32 -> 65.3.
    const Outcome high = run({"evaluate", "--grade", "C60", "--specimen", "200", "--size-factor", "0.92", "--json",
                              "70.0,71.0,72.0"});
    EXPECT_EQ(high.json()["groups"][0]["value"], 65.3);
    EXPECT_EQ(high.json()["size_factor_typed"], true);
    // Without it the evaluation is refused with the reason.
    const Outcome none = run({"evaluate", "--grade", "C60", "--specimen", "100", "70.0,71.0,72.0"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "quorvane-mix: C60 及以上采用非标准尺寸试件时，尺寸换算系数应由试验确定，请填写尺寸换算系数\n");
    const Outcome text = run({"evaluate", "--grade", "30", "--specimen", "100", "36.1,35.8,37.0"});
    EXPECT_TRUE(contains(text.out, "　　试件尺寸：100 mm，尺寸换算系数 0.95\n")) << text.out;
}

// Files that are not regular files are refused at once with the reason; a
// file above the CSV limit (64 MB; a sparse file, nothing is written) too.
TEST_F(EvaluateCommand, CsvThatIsNotARegularFileOrTooLarge)
{
    const std::string fifo = (folder / "pipe.csv").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = (folder / "large.csv").string();
    write("large.csv", "");
    fs::resize_file(large, 65ull * 1024 * 1024);
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {"/dev/zero", "不是普通文件（是设备）"},
        {fifo, "不是普通文件（是管道）"},
        {folder.string(), "不是普通文件（是文件夹）"},
        {large, "文件有 65 MB，超过CSV 文件的上限 64 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome o = run({"evaluate", "--grade", "30", "--csv", c.path});
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, "");
        EXPECT_TRUE(contains(o.err, "无法读取 CSV 文件“")) << o.err;
        EXPECT_TRUE(contains(o.err, "”：" + c.reason + "\n")) << o.err;
        const Outcome j = run({"evaluate", "--grade", "30", "--json", "--csv", c.path});
        EXPECT_TRUE(contains(j.json()["error"]["message"].get<std::string>(), c.reason));
    }
}

// A GB18030 CSV as a Chinese spreadsheet saves it, with a note of the mix in
// its header, and the same table as UTF-16 LE with a byte-order mark: both
// read with their Chinese header; the groups (35.2; 36.1, 36.5, 35.9 -> 108.5
// / 3 = 36.1666 -> 36.2) give the mean 35.7 either way.
TEST_F(EvaluateCommand, CsvInGb18030AndUtf16)
{
    const std::string header = "组号,强度（砂石 细砂 水泥）";
    // GB18030 bytes of the header: 组号 D7E9 BAC5, （ A3A8, 砂 C9B0, 石 CAAF,
    // 细 CFB8, 水 CBAE, 泥 C4E0, ） A3A9.
    const std::string gbHeader = "\xD7\xE9\xBA\xC5,\xC7\xBF\xB6\xC8\xA3\xA8\xC9\xB0\xCA\xAF "
                                 "\xCF\xB8\xC9\xB0 \xCB\xAE\xC4\xE0\xA3\xA9";
    const std::string body = "35.2\r\n36.1,36.5,35.9\r\n";
    auto utf16 = [](const std::string& utf8) {
        std::u16string wide;
        for (char32_t c : std::wstring_convert<std::codecvt_utf8<char32_t>, char32_t>().from_bytes(utf8))
            wide.push_back(static_cast<char16_t>(c));
        std::string bytes = "\xFF\xFE";
        for (char16_t c : wide) {
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>(c >> 8));
        }
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"gb18030.csv", gbHeader + "\r\n" + body},
        {"utf16le.csv", utf16(header + "\r\n" + body)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = run({"evaluate", "--grade", "30", "--json", "--csv", write(c.name, c.bytes)});
        const Json j = o.json();
        EXPECT_EQ(j["header"], header);
        ASSERT_EQ(j["groups"].size(), 2u) << o.err;
        EXPECT_EQ(j["groups"][1]["value"], 36.2);
        EXPECT_EQ(j["statistics"]["mean"], 35.7);
        const Outcome text = run({"evaluate", "--grade", "30", "--csv", write(c.name, c.bytes)});
        EXPECT_EQ(text.err, "提示：第1行“" + header + "”是表头，未作为数据\n");
    }
}

} // namespace
