// quorvane-mix design: the report or the JSON of a design file, the template,
// refused files and the exit status. JSON output is read with a JSON parser.

#include "cli_run.h"
#include "design.h"
#include "design_file.h"
#include "design_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>

using namespace quorvane::cli;
using namespace quorvane::cli::testing;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// A design file in the test's own folder.
class DesignCommand : public ::testing::Test {
protected:
    // Each test gets its own folder, named after the test, so tests in this fixture never read one
    // another's files.
    fs::path folder;
    void SetUp() override
    {
        // QUORVANE_TEST_TEMP is the base directory; the current test's name makes the subfolder
        // unique within this fixture.
        folder = fs::path(QUORVANE_TEST_TEMP) / ("design_command_" + std::string(
                     ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clearing first removes anything left by an earlier run that stopped before TearDown, so
        // a test never reads a stale file.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Writes text under name in the test folder and returns the full path for use as a command
    // argument; a second call with the same name overwrites the file.
    std::string write(const std::string& name, const std::string& text)
    {
        // u8path reads the name as UTF-8, so Chinese names such as "设计 二a.qvmix" become the same
        // file name on every platform.
        const fs::path path = folder / fs::u8path(name);
        // Binary mode writes the bytes unchanged, which the byte offsets and the embedded NUL in
        // the refused-file cases depend on.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
};

// Worked example (b) as a design file: C30, 二a, measured fce 48.6, fly ash Ⅱ
// 20 %, S95 20 %, crushed 20 mm, medium sand, slump 180, reducer 25 % at 1.8 %.
//   fb = 0.85 × 1.00 × 48.6 = 41.3; W/B = 21.889 / 42.5778 = 0.51 (≤ 0.55)
//   mw0 = 237.5 × 0.75 = 178; mb0 = 178 / 0.51 = 349; mf0 = mk0 = 70; mc0 = 209
//   ma0 = 6.28; βs = 41 %; ms0 = 1873 × 41 % = 768; mg0 = 1105; ρc,c = 2400
const char* const kExampleB = R"({"format": "quorvane-mix-design", "version": 1,
 "grade": 30, "slump": 180, "structure": "reinforced", "exposure": "二a",
 "cement": {"type": "P·O", "grade": 42.5, "fce": 48.6},
 "fly_ash": {"class": "Ⅱ", "percent": 20}, "slag": {"grade": "S95", "percent": 20},
 "stone": {"type": "碎石", "max_size": 20}, "sand": "中砂",
 "admixture": {"water_reduction": 25, "dosage": 1.8}})";

TEST_F(DesignCommand, JsonOfWorkedExampleB)
{
    const Outcome r = run({"design", write("设计 二a.qvmix", kExampleB), "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Parsed directly, so output that is not JSON throws and ends this test instead of only
    // recording a failure.
    const Json json = Json::parse(r.out);
    // ordered_json keeps keys in printed order, so this checks both which top-level keys appear
    // and their order.
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"input", "steps", "result", "checks"}));

    EXPECT_EQ(json["input"]["exposure"], "二a");
    EXPECT_EQ(json["input"]["method"], "mass");           // a default filled in
    EXPECT_EQ(json["input"]["assumed_density"], 2400);
    const Json& result = json["result"];
    // Compared as exact doubles because the command prints rounded values, e.g. W/B 21.889 /
    // 42.5778 = 0.514, printed as 0.51.
    const std::pair<const char*, double> expected[] = {
        {"fcu0", 38.2}, {"fce", 48.6}, {"gamma_f", 0.85}, {"gamma_s", 1.0}, {"fb", 41.3},
        {"wb_calculated", 0.51}, {"wb", 0.51}, {"water", 178}, {"binder", 349}, {"wb_effective", 0.51},
        {"cement", 209}, {"fly_ash", 70}, {"slag", 70}, {"admixture", 6.28}, {"sand_ratio", 41},
        {"sand", 768}, {"stone", 1105}, {"density", 2400},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(result.at(key).get<double>(), value) << key;
    // Every ratio term is divided by cement 209: fly ash 70/209 = 0.33, sand 768/209 = 3.67, stone
    // 1105/209 = 5.29, water 178/209 = 0.85.
    EXPECT_EQ(result["ratio"], Json::parse("[1, 0.33, 0.33, 3.67, 5.29, 0.85]"));

    // ASSERT stops the test here, so the indexing and loop below never touch a steps value that is
    // not an array.
    ASSERT_TRUE(json["steps"].is_array());
    EXPECT_EQ(json["steps"][1]["symbol"], "fcu,0");
    // With no sigma in the file, C30 takes σ 5.0: 30 + 1.645 × 5.0 = 38.225, which the result
    // gives as fcu0 38.2.
    EXPECT_EQ(json["steps"][1]["formula"], "fcu,0 = fcu,k + 1.645σ = 30 + 1.645 × 5.0");
    for (const Json& step : json["steps"])
        EXPECT_EQ(step.size(), 4u) << step.dump();
    // Without this flag, the check would pass vacuously if max_wb were missing from the list.
    bool sawMaxWb = false;
    for (const Json& check : json["checks"]) {
        EXPECT_NE(check["state"], "fail") << check.dump();
        if (check["id"] == "max_wb") {
            sawMaxWb = true;
            EXPECT_EQ(check["state"], "pass");
        }
    }
    EXPECT_TRUE(sawMaxWb);
}

TEST_F(DesignCommand, ReportIsTheWindowsReport)
{
    const std::string path = write("b.qvmix", kExampleB);
    const Outcome r = run({"design", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Confirms that the example text is itself a valid design, apart from anything the command
    // prints.
    const auto in = quorvane::design::readDesignJson(kExampleB);
    ASSERT_TRUE(in.ok());
    EXPECT_TRUE(contains(r.out, "fb = γf·γs·fce = 0.85 × 1.00 × 48.6 = 41.3 MPa"));
    EXPECT_TRUE(contains(r.out, "1 : 0.33 : 0.33 : 3.67 : 5.29 : 0.85"));
    EXPECT_TRUE(contains(r.out, "环境类别：二a"));
}

// Round trip: the template's output, written back as a file, must be accepted by design and
// produce the default mix.
TEST_F(DesignCommand, TemplateRunsBackThroughDesign)
{
    const Outcome t = run({"design", "--template"});
    EXPECT_EQ(t.status, 0);
    const Json json = Json::parse(t.out);
    EXPECT_EQ(json["format"], "quorvane-mix-design");
    EXPECT_EQ(json["version"], 1);
    // Every field present, the optional ones as null.
    for (const char* key : {"grade", "slump", "structure", "exposure", "cold_air_entrained", "sigma", "cement",
                            "fly_ash", "slag", "stone", "sand", "admixture", "method", "assumed_density",
                            "densities", "air", "overrides"})
        EXPECT_TRUE(json.contains(key)) << key;
    EXPECT_TRUE(json["sigma"].is_null());
    EXPECT_TRUE(json["overrides"]["wb"].is_null());

    // The defaults: C30, slump 180, no class, P·O 42.5, crushed 20 mm, medium sand, mass 2400.
    //   W/B = 0.53 × 49.3 / (38.2 + 0.106 × 49.3) = 0.60; mw0 = 237.5 -> 238; mb0 = 238 / 0.60 = 397
    const Outcome d = run({"design", write("template.qvmix", t.out), "--json"});
    EXPECT_EQ(d.status, 0) << d.err;
    const Json result = Json::parse(d.out)["result"];
    EXPECT_EQ(result["wb"], 0.6);
    EXPECT_EQ(result["water"], 238);
    EXPECT_EQ(result["binder"], 397);
}

TEST_F(DesignCommand, FailedCheckExitsOne)
{
    // C30 in class 三a: the class asks for C35 at least.
    std::string text = kExampleB;
    // "二a" appears once in kExampleB, in exposure, so only the exposure class changes.
    text.replace(text.find("二a"), std::string("二a").size(), "三a");
    const std::string path = write("c30-3a.qvmix", text);
    const Outcome r = run({"design", path});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.out, "【不满足】")) << r.out;
    const Outcome j = run({"design", path, "--json"});
    EXPECT_EQ(j.status, 1);
    bool failed = false;
    const Json json = Json::parse(j.out);
    for (const Json& check : json["checks"])
        failed = failed || (check["id"] == "min_grade" && check["state"] == "fail");
    EXPECT_TRUE(failed);
}

TEST_F(DesignCommand, RefusedFilesAndInputsExitOneWithTheMessage)
{
    struct Case {
        const char* name;
        std::string text;
        const char* named;   // what the message names
    };
    // Every case reuses bad.qvmix, overwriting the previous case's text.
    const std::vector<Case> cases = {
        {"newer", R"({"format": "quorvane-mix-design", "version": 2})", "版本"},
        {"unknown key", R"({"format": "quorvane-mix-design", "version": 1, "colour": "red"})", "colour"},
        {"wrong type", R"({"format": "quorvane-mix-design", "version": 1, "slump": "180"})", "slump"},
        {"not JSON", "slump = 180", "JSON"},
        {"out of range", R"({"format": "quorvane-mix-design", "version": 1, "slump": 300})", "坍落度"},
        {"a key twice", R"({"format": "quorvane-mix-design", "version": 1, "grade":30,"grade":60})",
         "“grade” 出现了不止一次（第 60 字节）"},
        {"garbage after NUL", std::string(R"({"format": "quorvane-mix-design", "version": 1})") + std::string("\0xyz", 4),
         "第 48 字节是 NUL 字节"},
        // Volume method, W/B 0.2 with 300 kg water: 1500 kg binder at 1000 kg/m³ leave
        // V = 1 − 1500/1000 − 0 − 0 − 300/1000 − 0.01 × 1 = −0.81 m³ for the aggregates.
        {"no room for aggregates", R"({"format": "quorvane-mix-design", "version": 1, "method": "volume",
           "densities": {"cement": 1000}, "overrides": {"wb": 0.2, "water": 300}})",
         "骨料体积 V = −0.81 m³ 不大于零"},
    };
    for (const Case& c : cases) {
        // Labels each failure with the case name, since all cases share one loop.
        SCOPED_TRACE(c.name);
        const std::string path = write("bad.qvmix", c.text);
        const Outcome r = run({"design", path});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(contains(r.err, c.named)) << r.err;
        const Outcome j = run({"design", path, "--json"});
        EXPECT_EQ(j.status, 1);
        const Json json = Json::parse(j.out);
        ASSERT_TRUE(json["errors"].is_array());
        EXPECT_TRUE(contains(json["errors"][0]["message"].get<std::string>(), c.named));
    }
    // A file that was never written: exit 1, and the message gives the path with the system's
    // reason and errno name.
    const Outcome missing = run({"design", (folder / "none.qvmix").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(contains(missing.err, "无法读取设计文件：")) << missing.err;
    EXPECT_TRUE(contains(missing.err, "none.qvmix（No such file or directory（ENOENT））")) << missing.err;
}

TEST_F(DesignCommand, UsageErrorsExitTwo)
{
    const std::string path = write("b.qvmix", kExampleB);
    // Cases in order: no file, --json with no file, --template together with a file, --air (a
    // volume-method option) given to design, and two files.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"design"}, {"design", "--json"}, {"design", path, "--template"}, {"design", path, "--air", "2"},
             {"design", path, path}}) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_EQ(r.out, "");
        // Every usage error is prefixed with the program name, and nothing goes to standard
        // output.
        EXPECT_TRUE(contains(r.err, "quorvane-mix: ")) << r.err;
    }
    EXPECT_TRUE(contains(run({"--help"}).out, "quorvane-mix design "));
    EXPECT_EQ(run({"design", "--help"}).status, 0);
}

} // namespace

namespace {

// Worked example (a) of the special concretes as a design file: a pumped C35
// P8, crushed 25 mm, fly ash Ⅱ 15 %, S95 20 %, reducer 25 % at 2 %, 60 m
// through a 125 mm pipe, class 二a: W/B min(0.49, 0.55, 0.50) = 0.49,
// mb0 = 357 ≥ 320, βs 40 % in 35–45 %, 25 × 4.0 = 100 ≤ 125.
const char* const kExampleSpecialA = R"({"format": "quorvane-mix-design", "version": 1,
 "grade": 35, "slump": 180, "structure": "reinforced", "exposure": "二a",
 "special": {"impermeability": "P8", "frost": null, "pumped": {"height_m": 60, "pipe_mm": 125}, "mass": null},
 "fly_ash": {"class": "Ⅱ", "percent": 15}, "slag": {"grade": "S95", "percent": 20},
 "stone": {"type": "碎石", "max_size": 25}, "sand": "中砂",
 "admixture": {"water_reduction": 25, "dosage": 2}})";

TEST_F(DesignCommand, SpecialRequirementsReadAndChecked)
{
    // The Chinese file name with a space also checks that such a path reaches the command intact.
    const Outcome r = run({"design", write("泵送 抗渗.qvmix", kExampleSpecialA), "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    const Json json = Json::parse(r.out);
    EXPECT_EQ(json["input"]["special"]["impermeability"], "P8");
    EXPECT_EQ(json["input"]["special"]["pumped"]["pipe_mm"], 125);
    EXPECT_TRUE(json["input"]["special"]["frost"].is_null());
    EXPECT_EQ(json["result"]["wb"], 0.49);
    EXPECT_EQ(json["result"]["binder"], 357);
    // operator[] gives "" for an id that is not in the checks, so a missing check fails below
    // instead of being skipped.
    std::map<std::string, std::string> states;
    for (const auto& c : json["checks"])
        states[c["id"]] = c["state"];
    for (const char* id : {"imperm_max_wb", "imperm_min_binder", "imperm_sand_ratio", "pump_size_ratio",
                           "pump_min_binder", "pump_sand_ratio", "pump_admixture"})
        EXPECT_EQ(states[id], "pass") << id;

    // At 60 m (1 : 4.0) the 125 mm pipe takes crushed stone up to 125 / 4.0 =
    // 31.25 mm: 31.5 mm does not fit (31.5 × 4.0 = 126 > 125), and the design exits 1.
    std::string bigger = kExampleSpecialA;
    // The 14 characters are exactly "max_size": 25 in quotes, so only the stone size changes.
    bigger.replace(bigger.find("\"max_size\": 25"), 14, "\"max_size\": 31.5");
    const Outcome f = run({"design", write("大粒径.qvmix", bigger)});
    EXPECT_EQ(f.status, 1);
    // 125 / 4.0 = 31.25, which the message gives as 31.2 to one decimal.
    EXPECT_NE(f.out.find("最大粒径应不大于 31.2 mm"), std::string::npos) << f.out;

    // The template shows every special key as null.
    const Json t = Json::parse(run({"design", "--template"}).out);
    for (const char* key : {"impermeability", "frost", "pumped", "mass"})
        EXPECT_TRUE(t["special"][key].is_null()) << key;
    // With no silica fume in a design, the template gives percent 0 and a density of 2200.
    EXPECT_EQ(t["silica_fume"]["percent"], 0);
    EXPECT_EQ(t["densities"]["silica_fume"], 2200);
}

} // namespace
