// quorvane-mix, run in-process: what it prints and how it exits. JSON output
// is read with a JSON parser, never matched as text.

#include "cli_run.h"
#include "subcommand_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <sstream>

using namespace quorvane::cli;
using namespace quorvane::cli::testing;
using Json = nlohmann::ordered_json;

namespace {

std::vector<std::string> keysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

TEST(CommandLine, WorkedExamplesAsJson)
{
    struct Case {
        std::vector<std::string> args;
        std::vector<std::pair<const char*, const char*>> fields;
        std::vector<std::string> order;   // the window's order of lists and fields
    };
    const std::vector<std::string> lists = {"Combo1", "Combo11", "Combo2", "Combo3", "Combo4", "Combo5",
                                            "Combo6", "Combo7", "Combo8", "Combo9", "Combo10"};
    auto withFields = [&lists](std::vector<std::string> fields) {
        std::vector<std::string> all = lists;
        all.insert(all.end(), fields.begin(), fields.end());
        return all;
    };
    const Case cases[] = {
        {{"mass", "--flyash", "20", "--wb", "0.6", "--water", "187", "--sand-ratio", "38", "--json"},
         {{"Text11", "249"}, {"Text12", "62"}, {"Text13", "0"}, {"Text14", "723"}, {"Text15", "1178"},
          {"Text16", "187"}, {"Text17", "1"}, {"Text18", "0.2"}, {"Text19", "0"}, {"Text20", "2.9"},
          {"Text21", "4.7"}, {"Text22", "0.7"}},
         withFields({"Text1", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8", "Text9", "Text10", "Text11",
                     "Text12", "Text13", "Text14", "Text15", "Text16", "Text17", "Text18", "Text19", "Text20",
                     "Text21", "Text22"})},
        // The same with --opt=value.
        {{"volume", "--flyash=20", "--wb=0.5", "--water=180", "--sand-ratio=35", "--json"},
         {{"Text27", "288"}, {"Text26", "72"}, {"Text25", "0"}, {"Text24", "653"}, {"Text23", "1213"},
          {"Text16", "180"}, {"Text17", "1"}, {"Text18", "0.2"}, {"Text19", "0"}, {"Text20", "2.3"},
          {"Text21", "4.2"}, {"Text22", "0.6"}},
         withFields({"Text1", "Text3", "Text4", "Text5", "Text2", "Text6", "Text12", "Text8", "Text13", "Text14",
                     "Text11", "Text7", "Text9", "Text10", "Text15", "Text27", "Text26", "Text25", "Text24",
                     "Text23", "Text16", "Text17", "Text18", "Text19", "Text20", "Text21", "Text22"})},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        const Json json = r.json();
        EXPECT_EQ(keysOf(json), (std::vector<std::string>{"fields", "selected", "report", "notices", "error"}));
        for (const auto& [field, value] : c.fields)
            EXPECT_EQ(json["fields"][field], value) << field;
        EXPECT_EQ(keysOf(json["fields"]), c.order);
        EXPECT_EQ(keysOf(json["selected"]), lists);
        EXPECT_TRUE(json["error"].is_null());
        EXPECT_EQ(json["report"].get<std::string>().rfind("\r\n——————————水泥混凝土配合比设计", 0), 0u);
        EXPECT_EQ(json["selected"]["Combo2"], 4);
        EXPECT_EQ(json["notices"], Json::array());
    }
}

TEST(CommandLine, OptionsFillTheFormInOrder)
{
    // Every list choice reaches the derived fields before the calculation.
    const Outcome r = run({"mass", "--grade", "30", "--stone", "pebble", "--size", "20", "--sand", "medium", "--slump",
                           "42", "--water", "", "--cement-grade", "42.5", "--slag-grade", "S105", "--slag", "20",
                           "--no-calc", "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    const Json json = r.json();
    EXPECT_EQ(json["fields"]["Text3"], "5.0");
    EXPECT_EQ(json["fields"]["Text5"], "49.3");
    EXPECT_EQ(json["fields"]["Text4"], "51.76");    // 49.3 x 1 x (1 + 0.05), 51.765 to even
    EXPECT_EQ(json["fields"]["Text10"], "180");     // pebble, 20 mm, 42 mm
    EXPECT_EQ(json["fields"]["Combo3"], "卵石");
    EXPECT_FALSE(json.contains("report"));

    // An empty value after "=" is an empty text too: the water from the table.
    const Json equals = run({"mass", "--stone=pebble", "--size=20", "--water=", "--no-calc", "--json"}).json();
    EXPECT_EQ(equals["fields"]["Text10"], "180");

    // The one helper for values with statistics: the list says so and the field holds the value.
    const Json sigma = run({"volume", "--sigma", "3.5", "--fb", "40", "--fce", "45", "--no-calc", "--json"}).json();
    EXPECT_EQ(sigma["fields"]["Text3"], "3.5");
    EXPECT_EQ(sigma["selected"]["Combo7"], 1);
    EXPECT_EQ(sigma["fields"]["Text4"], "40");
    EXPECT_EQ(sigma["selected"]["Combo8"], 1);
    EXPECT_EQ(sigma["fields"]["Text5"], "45");

    // A repeated option is a usage error (UsageErrors), not a change of mind.
    const Outcome repeated = run({"mass", "--wb", "0.4", "--wb", "0.55", "--no-calc", "--json"});
    EXPECT_EQ(repeated.status, 2);
    EXPECT_TRUE(contains(repeated.err, "选项 --wb 给了 2 次，只能给一次")) << repeated.err;
}

TEST(CommandLine, AsLoadedShowsTheOpenedWindow)
{
    const Outcome r = run({"volume", "--as-loaded"});
    EXPECT_EQ(r.status, 0);
    for (const char* line : {"Combo1: 15\n", "Text3: 4.0\n", "Text9: 0.97\n", "Text10: 210\n", "Text7: 39\n",
                             "Combo10: 中砂Mx2.3-3.0\n"})
        EXPECT_TRUE(contains(r.out, line)) << line;
}

// The window as it opens (C15, σ 4.0, fb 27.3, αa 0.53, αb 0.20, Mwo 210) with
// 20 % fly ash of density 100: fcu,o = 15 + 1.645 × 4 = 21.58, W/B =
// 0.53 × 27.3 / (21.58 + 0.53 × 0.20 × 27.3) = 0.5912 → 0.59, Mbo = 210 / 0.59
// = 355.93, Mf = 71.19, Mco = 284.74; V = 1 − 284.74/2900 − 71.19/100 − 0 −
// 210/1000 − 0.01 = −0.0301 → 0 to one decimal: no room for sand and stone.
// Today's program printed sand 0, stone 0 and a density of 566 kg/m3.
TEST(CommandLine, VolumeWithNoRoomForAggregatesFails)
{
    const std::string box = "计算出的砂石体积 V＝1－Mco／ρc－Mfo／ρf－Mko／ρk－Mwo／ρw－0.01α＝-0.0301（m3），"
                            "取一位小数为 0，不是正数：没有留给砂和石子的体积，配合比不成立。"
                            "请检查填写的密度、含气量、用水量和掺量。";
    const Outcome text = run({"volume", "--flyash", "20", "--rho-flyash", "100"});
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.err, "错误提示：" + box + "\n");
    EXPECT_TRUE(contains(text.out, "　　　水泥用量 Mco＝Mbo－Mfo－Mko＝284.74（kg）"));
    EXPECT_FALSE(contains(text.out, "砂用量"));
    EXPECT_FALSE(contains(text.out, "材料用量kg"));

    const Outcome json = run({"volume", "--flyash", "20", "--rho-flyash", "100", "--json"});
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.json()["error"], (Json{{"code", 380}, {"message", box}}));
    EXPECT_EQ(json.json()["fields"]["Text24"], "");
}

TEST(CommandLine, ReportsCalculationErrorsWithTheirBoxText)
{
    const Outcome r = run({"volume", "--wb", "", "--water", "180", "--sand-ratio", "35", "--json"});
    EXPECT_EQ(r.status, 1);
    const Json json = r.json();
    EXPECT_EQ(json["error"], (Json{{"code", 13}, {"message", "填写错误，请重新填写，查看是否有数据没有填写。或不是数字。"}}));
    EXPECT_TRUE(contains(json["report"], "胶凝材料28d胶砂抗压强度"));   // the partial report stays

    const Outcome notice = run({"mass", "--wb", "0.8", "--water", "187", "--json"});
    EXPECT_EQ(notice.status, 0);
    EXPECT_EQ(notice.json()["notices"], Json::array({"注意胶凝材料用量小于 250 Kg 自动修正为250 Kg"}));

    const Outcome text = run({"volume", "--wb", "0.5", "--water", "180", "--sand-ratio", "0"});
    EXPECT_EQ(text.status, 1);
    EXPECT_TRUE(contains(text.err, "错误提示：数据计算范围出错。"));
    // The report as far as it went, and no results after a failed calculation.
    EXPECT_TRUE(contains(text.out, "　　　砂用量　Mso＝0（kg）\r\n"));
    EXPECT_FALSE(contains(text.out, "材料用量kg"));
}

// Inputs that no concrete can have: exit 1, the box text naming the field,
// no report and no results.
TEST(CommandLine, RefusesInputsNoConcreteCanHave)
{
    struct Case {
        std::vector<std::string> args;
        const char* label;
    };
    const Case cases[] = {
        {{"mass", "--sigma", "1e999"}, "砼强度标准差MPa"},
        {{"mass", "--mass", "0"}, "砼假定质量kg/m3"},
        {{"mass", "--water", "-1"}, "用水量kg"},
        {{"mass", "--sand-ratio", "-1"}, "砂率 %"},
        {{"mass", "--slump", "-10"}, "坍落度mm"},
        {{"mass", "--wb", "0"}, "水胶比"},
        {{"mass", "--fb", "1000"}, "胶凝材料强度MPa"},
        {{"volume", "--rho-sand", "0"}, "砂表观密度kg/m3"},
        {{"volume", "--rho-cement", "-1"}, "水泥密度kg/m3"},
        {{"volume", "--air", "100.1"}, "砼含气量α%"},
        {{"volume", "--fce", "0"}, "实测水泥强度MPa"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--json");
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 1) << c.label;
        const Json json = r.json();
        EXPECT_EQ(json["error"]["code"], 380) << c.label;
        EXPECT_EQ(json["error"]["message"].get<std::string>().rfind(std::string("“") + c.label + "”", 0), 0u)
            << json["error"];
        EXPECT_EQ(json["report"], "") << c.label;
        for (const char* result : {"Text16", "Text17", "Text22"})
            EXPECT_EQ(json["fields"][result], "") << c.label;

        const Outcome text = run(c.args);
        EXPECT_EQ(text.status, 1);
        EXPECT_TRUE(contains(text.err, std::string("错误提示：“") + c.label + "”")) << text.err;
        EXPECT_EQ(text.out, "") << c.label;   // refused before the first report line
    }
}

TEST(CommandLine, UsageErrors)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{}, "缺少命令"},
        {{"bogus"}, "未知的命令：bogus"},
        {{"--colour"}, "未知的选项：--colour"},
        {{"mass", "--grade", "33"}, "可选：15、20、25"},
        {{"mass", "--stone", "granite"}, "可选：碎石、卵石"},
        {{"mass", "--air", "2"}, "只用于体积法"},
        {{"mass", "--air=2"}, "只用于体积法"},
        {{"volume", "--mass", "2400"}, "只用于质量法"},
        {{"mass", "--wb"}, "选项 --wb 需要一个值"},
        {{"mass", "--colour", "red"}, "未知的选项：--colour"},
        {{"mass", "extra"}, "多余的参数：extra"},
        {{"mass", "--", "--wb"}, "多余的参数：--wb"},
        {{"mass", "--fce", "40", "--cement-grade", "42.5"}, "只能选一个"},
        {{"mass", "--as-loaded", "--wb", "0.5"}, "不与填写选项同用"},
        {{"eval"}, "需要一个公式"},
        {{"eval", "1", "2"}, "需要一个公式"},
        // Arguments that are not UTF-8 text, overlong forms included.
        {{"eval", "2\xC0\xAB" "3"}, "第 2 个参数不是有效的 UTF-8 文本（第 2 个字节无法读取）"},
        {{"mass", "--slump", "4\xC0\xA2", "--json"}, "第 3 个参数不是有效的 UTF-8 文本"},
        {{"eval", "7\xff"}, "UTF-8"},
        {{"sd", "30", "\xED\xA0\x80"}, "UTF-8"},
        // A flag takes no value: "=0" does not turn it off, "=abc" is no English message.
        {{"mass", "--json=0"}, "选项 --json 是开关，不带值：只写 --json（收到“--json=0”）"},
        {{"volume", "--json=abc"}, "选项 --json 是开关，不带值"},
        {{"sd", "--json=1", "30"}, "选项 --json 是开关"},
        {{"eval", "--json=false", "1"}, "选项 --json 是开关"},
        {{"mass", "--no-calc=0"}, "选项 --no-calc 是开关"},
        {{"design", "--template=yes"}, "选项 --template 是开关"},
        {{"--version=2"}, "选项 --version 是开关"},
        // Every option of every subcommand may be given once.
        {{"mass", "--grade", "30", "--grade", "40"}, "选项 --grade 给了 2 次，只能给一次"},
        {{"volume", "--air", "1", "--air=2", "--air", "3"}, "选项 --air 给了 3 次"},
        {{"mass", "--json", "--json"}, "选项 --json 给了 2 次"},
        {{"sd", "--json", "30", "--json"}, "选项 --json 给了 2 次"},
        {{"evaluate", "--grade", "30", "--grade", "40", "35"}, "选项 --grade 给了 2 次"},
        {{"correct", "--density", "2400", "--density", "2400"}, "选项 --density 给了 2 次"},
        {{"site", "--batch", "1", "--batch", "2"}, "选项 --batch 给了 2 次"},
        {{"--version", "--version"}, "选项 --version 给了 2 次"},
        // Echoed arguments are shortened to 40 characters and "…".
        {{std::string(50, 'x')}, "未知的命令：" + std::string(40, 'x') + "…（可用："},
        {{"mass", "--" + std::string(60, 'y')}, "未知的选项：--" + std::string(38, 'y') + "…（"},
        {{"sd", "--" + std::string(60, 'y') + "=1"}, "未知的选项：--" + std::string(38, 'y') + "…（"},
        {{"mass", std::string(45, 'z')}, "多余的参数：" + std::string(40, 'z') + "…（"},
        {{"mass", "--grade", std::string(30, '3') + "水泥水泥水泥水泥水泥水泥"}, "的值“" + std::string(30, '3') + "水泥水泥水泥水泥水泥…”不在列表中"},
        {{"mass", "--json=" + std::string(80, '0')}, "（收到“--json=" + std::string(33, '0') + "…”）"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_TRUE(contains(r.err, c.message)) << c.message << "\n" << r.err;
    }
}

// What a CLI11 error says in English and what the user is told instead.
struct Said {
    std::string english;
    std::string message;
};

template <typename Error>
Said said(const Error& error)
{
    return {error.what(), usageMessage(error)};
}

// Every kind of error CLI11 raises while reading arguments becomes a Chinese
// message that names the option; none of CLI11's English reaches the user.
TEST(CommandLine, EveryParserErrorInChinese)
{
    struct Case {
        Said error;
        std::string message;
    };
    const Case cases[] = {
        {said(CLI::ArgumentMismatch::TypedAtLeast("--wb", 1, "TEXT")), "选项 --wb 需要一个值"},
        {said(CLI::ArgumentMismatch::AtLeast("--wb", 1, 0)), "选项 --wb 需要一个值"},
        {said(CLI::ArgumentMismatch::AtMost("--grade", 1, 2)), "选项 --grade 给了不止一次，只能给一次"},
        {said(CLI::ArgumentMismatch::FlagOverride("--json")), "选项 --json 是开关，不带值"},
        {said(CLI::ConversionError("--json", "abc")), "选项 --json 的值无法读取"},
        {said(CLI::ConversionError::TooManyInputsFlag("--json")), "选项 --json 的值无法读取"},
        {said(CLI::ConversionError::TrueFalse("--json")), "选项 --json 的值无法读取"},
        {said(CLI::ValidationError("--batch", "Value 0 not in range 1 to 10")), "选项 --batch 的值不在允许的范围内"},
        {said(CLI::RequiredError("--grade")), "缺少必需的选项 --grade"},
        {said(CLI::RequiredError::Subcommand(1)), "缺少必需的命令或选项"},
        {said(CLI::RequiresError("--sigma0", "--method")), "选项 --sigma0 需要与另一个选项同用"},
        {said(CLI::ExcludesError("--fce", "--cement-grade")), "选项 --fce 不能与另一个选项同用"},
        {said(CLI::ExtrasError({"a", "b"})), "多余的参数"},
        {said(CLI::InvalidError("x")), "无法读取命令行参数"},
        {said(CLI::HorribleError("x")), "无法读取命令行参数"},
        {said(CLI::FileError::Missing("f.ini")), "无法读取命令行参数"},
        {said(CLI::ConfigError::Extras("f.ini")), "无法读取命令行参数"},
        {said(CLI::ArgumentMismatch::TypedAtLeast("--" + std::string(50, 'w'), 1, "TEXT")),
         "选项 --" + std::string(38, 'w') + "… 需要一个值"},
    };
    for (const Case& c : cases) {
        const std::string& message = c.error.message;
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.error.english << " -> " << message;
        std::string words = message;   // without the option's name, no Latin letters are left
        for (const char* name : {"--help", "--wb", "--grade", "--json", "--batch", "--sigma0", "--fce"})
            if (const std::size_t at = words.find(name); at != std::string::npos)
                words.erase(at, std::string(name).size());
        words.erase(std::remove(words.begin(), words.end(), 'w'), words.end());
        EXPECT_TRUE(std::none_of(words.begin(), words.end(), [](unsigned char ch) { return std::isalpha(ch); }))
            << message;
    }
}

TEST(CommandLine, HelpVersionAndTheEndOfOptions)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"mass", "--help"}, {"eval", "-h"}, {"sd", "--help", "30"}}) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 0) << args[0];
        EXPECT_EQ(r.out.rfind("用法：", 0), 0u) << r.out;
        EXPECT_TRUE(contains(r.out, "退出码：0 成功，1 计算报告了错误，2 用法错误。"));
        EXPECT_EQ(r.err, "");
    }
    EXPECT_TRUE(contains(run({"--help"}).out, "quorvane-mix eval 公式"));
    EXPECT_TRUE(contains(run({"volume", "-h"}).out, "--rho-cement"));

    const Outcome version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("quorvane-mix ", 0), 0u);
    EXPECT_GT(version.out.size(), std::string("quorvane-mix \n").size());

    // After "--" a leading minus is the formula's: the evaluator itself
    // refuses a minus with no left operand (error 9), no usage error.
    const Outcome minus = run({"eval", "--json", "--", "-5"});
    EXPECT_EQ(minus.status, 1) << minus.err;
    EXPECT_EQ(minus.json(), (Json{{"error", {{"code", 9}, {"message", "下标越界"}}}}));
    EXPECT_EQ(run({"eval", "--", "0-5"}).out, "-5\n");
    // An option name after "--" is the formula, not the option: text output,
    // and the evaluator's own error for its leading minus.
    const Outcome json = run({"eval", "--", "--json"});
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.out, "");
    EXPECT_EQ(json.err, "错误 9：下标越界\n");
}

TEST(CommandLine, StandardDeviation)
{
    const Outcome sd = run({"sd", "30", "32", "abc", "34", "--json"});
    EXPECT_EQ(sd.status, 0);
    EXPECT_EQ(sd.json(), (Json{{"fields", {{"Text2", "3"}, {"Text3", "2"}}},
                               {"list", {"30", "32", "34"}},
                               {"notices", Json::array()},
                               {"error", nullptr}}));
    EXPECT_TRUE(contains(sd.err, "abc"));
    const Outcome text = run({"sd", "30", "32", "34"});
    EXPECT_EQ(text.out, "混凝土强度试件组数 3\n混凝土强度标准差MPa 2\n");

    // Too few values is a failed calculation: no standard deviation at all.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"sd", "30"}, {"sd", "abc"}, {"sd"}}) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 1) << args.size();
        EXPECT_FALSE(contains(r.out, "标准差")) << r.out;
        EXPECT_TRUE(contains(r.err, "提示：试件组数少于2组，无法计算标准差")) << r.err;

        std::vector<std::string> withJson = args;
        withJson.push_back("--json");
        const Outcome j = run(withJson);
        EXPECT_EQ(j.status, 1);
        const Json json = j.json();
        EXPECT_FALSE(json["fields"].contains("Text3"));
        EXPECT_EQ(json["error"], (Json{{"code", 380}, {"message", "试件组数少于2组，无法计算标准差"}}));
    }

    // Strengths whose deviation is beyond the range of the calculation.
    const Outcome huge = run({"sd", "1e308", "-1e308", "--json"});
    EXPECT_EQ(huge.status, 1);
    EXPECT_EQ(huge.json()["error"]["message"], "试件强度超出计算范围，无法计算标准差");
}

TEST(CommandLine, Evaluate)
{
    EXPECT_EQ(run({"eval", "30+1.645*5", "--json"}).json(), (Json{{"result", "38.225"}}));
    EXPECT_EQ(run({"eval", "1/0"}).out, "除数为零\n");
    const Outcome bad = run({"eval", "2*-3", "--json"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.json(), (Json{{"error", {{"code", 9}, {"message", "下标越界"}}}}));

    // The largest double, written out, then an integer division: an overflow, not 0.
    const Outcome largest = run({"eval", "17976931348623157" + std::string(292, '0') + "\\1"});
    EXPECT_EQ(largest.status, 1);
    EXPECT_EQ(largest.out, "");
    EXPECT_EQ(largest.err, "错误 6：溢出\n");
}

} // namespace
