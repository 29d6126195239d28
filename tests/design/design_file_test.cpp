// Design files: the key names, defaults for missing keys,
// refusal of anything unknown, and a write-read round trip.

#include "design.h"
#include "design_file.h"
#include "design_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace quorvane::design {
namespace {

using test::designB;
using test::designed;

// Every field away from its default.
DesignInput everythingChanged()
{
    // Starting from the defaults, every field is set to a value unlike its default. A round trip
    // then cannot pass by dropping a field and refilling it with its default.
    DesignInput in;
    in.grade = 47.5;
    in.slump = 95;
    in.structure = Structure::Prestressed;
    in.exposure = Exposure::IIIb;
    in.coldAirEntrained = true;
    in.sigma = 3.25;
    // Brace lists fill members in declaration order. Reordering the members of these structs would
    // silently put the values in different fields.
    in.cement = {CementType::PI_PII, 52.5, 48.65};
    in.flyAsh = {FlyAshClass::I, 12.5};
    in.slag = {SlagGrade::S105, 7};
    in.stone = {StoneType::Pebble, 31.5};
    in.sand = SandType::Coarse;
    in.admixture = {18, 0.9};
    in.method = Method::Volume;
    in.assumedDensity = 2450;
    in.densities = {3100, 2200, 2880, 2650, 2710, 998.2};
    in.air = 2.5;
    in.overrides = {41.1, 0.43, 172, 37, 0.81, 1.03};
    return in;
}

TEST(DesignFile, WritingThenReadingGivesTheSameInput)
{
    // The three inputs are all defaults, the documented example, and every field changed.
    for (const DesignInput& in : {DesignInput{}, designB(), everythingChanged()}) {
        const std::string text = writeDesignJson(in);
        const DesignFileReading back = readDesignJson(text);
        ASSERT_TRUE(back.ok()) << back.error;
        // The whole input must compare equal, so a field the writer skips or the reader misreads
        // fails here.
        EXPECT_EQ(*back.input, in);
        // The written text always ends with a newline.
        EXPECT_EQ(text.back(), '\n');
    }
}

// The later steps' keys too: 200 mm cubes with a typed factor at C60, bags rounded down.
TEST(DesignFile, TrialSpecimenAndBagRoundingGoAndComeBack)
{
    // Trial and site are optional parts. Setting them here makes the writer emit their keys.
    DesignInput in = designB();
    in.grade = 60;
    in.trial = TrialInput{};
    in.trial->specimenMm = 200;
    in.trial->sizeFactor = 1.03;
    in.site = SiteInput{};
    in.site->wholeBags = true;
    in.site->bagsRounding = BagRounding::Down;
    const std::string text = writeDesignJson(in);
    // These searches depend on the writer's exact key–value separator, a colon followed by one
    // space.
    EXPECT_NE(text.find("\"specimen_mm\": 200"), std::string::npos);
    EXPECT_NE(text.find("\"size_factor\": 1.03"), std::string::npos);
    EXPECT_NE(text.find("\"bags_rounding\": \"down\""), std::string::npos);
    const DesignFileReading back = readDesignJson(text);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(*back.input, in);

    // A file written before these keys: 150 mm cubes, no typed factor, the nearest whole bags.
    const DesignFileReading old = readDesignJson(
        R"({"format": "quorvane-mix-design", "version": 1, "trial": {"results": [{}, {}, {}]},
            "site": {"whole_bags": true}})");
    // An older file carries results as three empty objects and whole_bags alone. The missing keys
    // must take their defaults: 150 mm specimens, no size factor, and rounding to the nearest bag.
    ASSERT_TRUE(old.ok()) << old.error;
    EXPECT_EQ(old.input->trial->specimenMm, 150);
    EXPECT_FALSE(old.input->trial->sizeFactor);
    EXPECT_EQ(old.input->site->bagsRounding, BagRounding::Nearest);
}

// What the JSON parser alone would let pass, each refused with the key and the byte.
TEST(DesignFile, IsReadStrictly)
{
    // Byte positions in the messages count from 1. Appending to templ puts the first extra byte at
    // templ.size() + 1, which is the position the NUL and trailing-text cases expect.
    const std::string templ = writeDesignJson(DesignInput{});
    const std::string head = R"({"format": "quorvane-mix-design", "version": 1, )";
    // Ten megabytes of one letter is used once as a value and once as a key. The expected messages
    // quote only its first 40 characters followed by an ellipsis.
    const std::string longText(10 * 1024 * 1024, 'x');
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"NUL and garbage after the template", templ + std::string("\0garbage", 8),
         "设计文件第 " + std::to_string(templ.size() + 1)
             + " 字节是 NUL 字节：设计文件是 UTF-8 JSON 文本，不能有 NUL 字节或 JSON 对象之后多余的内容。"},
        {"text after the object", templ + "x", "设计文件不是有效的 UTF-8 JSON 文本（第 " + std::to_string(templ.size() + 1)
                                                    + " 字节附近）。"},
        // `head` is 48 bytes; `"grade":30,` 11 more: the second "grade" starts at byte 60.
        {"a key twice", head + R"("grade":30,"grade":60})",
         "设计文件中的键 “grade” 出现了不止一次（第 60 字节），每个键只能写一次。"},
        // 48 + `"cement": {` 11 + `"fce": 40, ` 11: "f\u0063e" (fce) at byte 71.
        {"a nested key twice, one escaped", head + R"("cement": {"fce": 40, "f\u0063e": 50}})",
         "设计文件中的键 “cement.fce” 出现了不止一次（第 71 字节），每个键只能写一次。"},
        // 48 + `"grade": ` 9: the number at byte 58.
        {"a number beyond the double range", head + R"("grade": 1e999})",
         "设计文件第 58 字节的数 “1e999” 超出可用的范围（键 “grade”）。"},
        {"a version beyond 64 bits signed", R"({"format": "quorvane-mix-design", "version": 18446744073709551615})",
         "设计文件的版本 18446744073709551615 比本程序新，本程序只能读取版本 1。"},
        {"a 10 MB value", head + R"("sand": ")" + longText + "\"}",
         "设计文件中 “sand” 的值 “" + std::string(40, 'x') + "…” 不可用，应为 细砂、中砂 或 粗砂。"},
        {"a 10 MB key", head + "\"" + longText + "\": 1}", "设计文件中有不认识的键 “" + std::string(40, 'x') + "…”。"},
    };
    // Each case must fail with its exact message, including the key path and the byte position.
    for (const auto& c : cases) {
        const DesignFileReading r = readDesignJson(c.text);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.error, c.message) << c.what;
    }
    // The same key in two objects is no repeat.
    EXPECT_TRUE(readDesignJson(head + R"("cement": {"grade": 42.5}, "stone": {"type": "碎石"}, "grade": 30})").ok());
}

TEST(DesignFile, WritesChineseValuesAsUtf8Text)
{
    const std::string text = writeDesignJson(designB());
    // An unset σ is written as null. The structure's grade (30) and the cement grade (42.5) are
    // told apart only by the comma that follows each.
    for (const char* part : {"\"exposure\": \"二a\"", "\"type\": \"碎石\"", "\"sand\": \"中砂\"", "\"class\": \"Ⅱ\"",
                             "\"type\": \"P·O\"", "\"grade\": 30,", "\"grade\": 42.5,", "\"fce\": 48.6",
                             "\"format\": \"quorvane-mix-design\"", "\"version\": 1,", "\"sigma\": null"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    EXPECT_EQ(text.find("\\u"), std::string::npos);
}

TEST(DesignFile, KeysComeInTheFileOrder)
{
    // Only top-level keys are listed here. The default input has no trial or site part, so those
    // keys are absent.
    const auto j = designToJson(DesignInput{});
    std::vector<std::string> keys;
    for (const auto& item : j.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"format", "version", "grade", "slump", "structure", "exposure",
                                              "cold_air_entrained", "sigma", "sigma_source", "special", "cement", "fly_ash", "slag",
                                              "silica_fume", "stone",
                                              "sand", "admixture", "method", "assumed_density", "densities", "air",
                                              "overrides"}));
}

TEST(DesignFile, ReadsTheDocumentedExample)
{
    const DesignFileReading r = readDesignJson(R"({"format": "quorvane-mix-design", "version": 1,
 "grade": 30, "slump": 180, "structure": "reinforced", "exposure": "二a", "cold_air_entrained": false,
 "sigma": null,
 "cement": {"type": "P·O", "grade": 42.5, "fce": 48.6},
 "fly_ash": {"class": "Ⅱ", "percent": 20}, "slag": {"grade": "S95", "percent": 20},
 "stone": {"type": "碎石", "max_size": 20}, "sand": "中砂",
 "admixture": {"water_reduction": 25, "dosage": 1.8},
 "method": "mass", "assumed_density": 2400,
 "densities": {"cement": 2900, "fly_ash": 2400, "slag": 2900, "sand": 2600, "stone": 2700, "water": 1000}, "air": 1,
 "overrides": {"fb": null, "wb": null, "water": null, "sand_ratio": null, "gamma_f": null, "gamma_s": null}})");
    ASSERT_TRUE(r.ok()) << r.error;
    // The example text has to produce exactly designB(), key for key.
    EXPECT_EQ(*r.input, designB());
}

TEST(DesignFile, MissingKeysTakeTheirDefaults)
{
    // A file with only its header reads as a default input.
    DesignFileReading r = readDesignJson(R"({"format": "quorvane-mix-design", "version": 1})");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(*r.input, DesignInput{});

    // The three leading bytes are the UTF-8 byte order mark and are accepted. Version comes before
    // format, and a nested object may give only some of its keys: cement with only fce keeps its
    // other defaults.
    r = readDesignJson("\xEF\xBB\xBF" R"({"version": 1, "format": "quorvane-mix-design", "cement": {"fce": 50},
        "overrides": {"wb": 0.5}, "exposure": "三a"})");
    ASSERT_TRUE(r.ok()) << r.error;
    DesignInput expected;
    expected.cement.fce = 50;
    expected.overrides.wb = 0.5;
    expected.exposure = Exposure::IIIa;
    EXPECT_EQ(*r.input, expected);
}

// A design that must keep an air content and leaves "air" out starts from the
// least it may have: Table 3.0.7, 20 mm row, salt frost 6.0 %; 25 mm row,
// cold 5.0 % (31.5 mm takes the 25 mm row); impermeable with an
// air-entraining admixture (cold region) 3.0 %. A typed air stays as typed
// (the check then refuses it); without such a requirement the default is 1 %.
TEST(DesignFile, AMissingAirTakesTheLeastTheDesignMustKeep)
{
    struct Case {
        const char* body;
        double air;
    };
    // Row 1, salt frost with 20 mm stone, gives 6.0. Row 2, cold with 31.5 mm stone, uses the 25
    // mm row and gives 5.0. Row 3, P8 with cold_air_entrained, gives 3.0. Row 4 keeps its typed 1.
    // Row 5 has no air entrainment and row 6 lacks cold_air_entrained, so both fall back to 1.
    const Case cases[] = {
        {R"("special": {"frost": {"grade": "F150", "air_entrained": true, "environment": "salt"}}, "stone": {"max_size": 20})", 6.0},
        {R"("special": {"frost": {"grade": "F100", "air_entrained": true, "environment": "cold"}}, "stone": {"max_size": 31.5})", 5.0},
        {R"("special": {"impermeability": "P8"}, "cold_air_entrained": true)", 3.0},
        {R"("special": {"frost": {"grade": "F150", "air_entrained": true, "environment": "salt"}}, "air": 1)", 1.0},
        {R"("special": {"frost": {"grade": "F50", "air_entrained": false, "environment": "cold"}})", 1.0},
        {R"("special": {"impermeability": "P8"})", 1.0},
    };
    for (const Case& c : cases) {
        // The body is appended after the header's trailing comma and space.
        const DesignFileReading r = readDesignJson(std::string(R"({"format": "quorvane-mix-design", "version": 1, )") + c.body + "}");
        ASSERT_TRUE(r.ok()) << c.body << ": " << r.error;
        EXPECT_EQ(r.input->air, c.air) << c.body;
    }
}

struct RefusedCase {
    const char* what;
    const char* body;      // the keys after format and version
    const char* message;
};

class RefusedFile : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFile, NamesTheKey)
{
    // The header has no trailing comma, so each body starts with its own ", ".
    const std::string text =
        std::string(R"({"format": "quorvane-mix-design", "version": 1)") + GetParam().body + "}";
    const DesignFileReading r = readDesignJson(text);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, GetParam().message);
}

// The test names come from what. Google Test requires each parameter name to be unique and made
// only of letters, digits and underscores. A required number may not be null, while override
// values and exposure may be.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedFile, ::testing::Values(
    RefusedCase{"unknown", R"(, "strength": 30)", "设计文件中有不认识的键 “strength”。"},
    RefusedCase{"unknown_nested", R"(, "cement": {"type": "P·O", "strength": 42.5})",
                "设计文件中有不认识的键 “cement.strength”。"},
    RefusedCase{"text_number", R"(, "grade": "30")", "设计文件中 “grade” 的类型不对，应为数字。"},
    RefusedCase{"null_number", R"(, "slump": null)", "设计文件中 “slump” 的类型不对，应为数字。"},
    RefusedCase{"bool", R"(, "cold_air_entrained": 1)", "设计文件中 “cold_air_entrained” 的类型不对，应为true 或 false。"},
    RefusedCase{"object", R"(, "cement": "P·O")", "设计文件中 “cement” 的类型不对，应为对象 {…}。"},
    RefusedCase{"null_object", R"(, "overrides": null)", "设计文件中 “overrides” 的类型不对，应为对象 {…}。"},
    RefusedCase{"optional", R"(, "overrides": {"wb": "0.5"})", "设计文件中 “overrides.wb” 的类型不对，应为数字或 null。"},
    RefusedCase{"choice_type", R"(, "exposure": 2)",
                "设计文件中 “exposure” 的类型不对，应为文字（一、二a、二b、三a、三b 或 null）。"},
    RefusedCase{"choice", R"(, "structure": "steel")",
                "设计文件中 “structure” 的值 “steel” 不可用，应为 plain、reinforced 或 prestressed。"},
    RefusedCase{"sand", R"(, "sand": "特细砂")", "设计文件中 “sand” 的值 “特细砂” 不可用，应为 细砂、中砂 或 粗砂。"},
    RefusedCase{"stone", R"(, "stone": {"type": "碎 石"})", "设计文件中 “stone.type” 的值 “碎 石” 不可用，应为 碎石 或 卵石。"}),
    [](const auto& info) { return std::string(info.param.what); });

struct HeaderCase {
    const char* what;
    const char* text;
    const char* message;
};

class RefusedHeader : public ::testing::TestWithParam<HeaderCase> {};

// Header errors win over the rest. In the "newer" case the unknown key new_key is never reported.
TEST_P(RefusedHeader, IsRefusedBeforeAnythingElse)
{
    const DesignFileReading r = readDesignJson(GetParam().text);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, GetParam().message);
}

// The broken text is 47 bytes long, so the parser reports byte 48, one past its end. Empty text
// reports byte 1.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedHeader, ::testing::Values(
    HeaderCase{"newer", R"({"format": "quorvane-mix-design", "version": 2, "new_key": 1})",
               "设计文件的版本 2 比本程序新，本程序只能读取版本 1。"},
    HeaderCase{"zero", R"({"format": "quorvane-mix-design", "version": 0})", "设计文件的版本号 0 无效。"},
    HeaderCase{"no_version", R"({"format": "quorvane-mix-design"})",
               "设计文件缺少有效的版本号 “version”（应为整数 1）。"},
    HeaderCase{"text_version", R"({"format": "quorvane-mix-design", "version": "1"})",
               "设计文件缺少有效的版本号 “version”（应为整数 1）。"},
    HeaderCase{"other_format", R"({"format": "quorvane-report", "version": 1})",
               "不是配合比设计文件：“format” 应为 “quorvane-mix-design”。"},
    HeaderCase{"no_format", R"({"version": 1, "grade": 30})", "不是配合比设计文件：“format” 应为 “quorvane-mix-design”。"},
    HeaderCase{"array", R"([1, 2])", "设计文件的内容应为一个 JSON 对象。"},
    HeaderCase{"empty", "", "设计文件不是有效的 UTF-8 JSON 文本（第 1 字节附近）。"},
    HeaderCase{"broken", R"({"format": "quorvane-mix-design", "version": 1,)",
               "设计文件不是有效的 UTF-8 JSON 文本（第 48 字节附近）。"},
    HeaderCase{"bad_utf8", "{\"format\": \"quorvane-mix-design\", \"version\": 1, \"sand\": \"\xD6\xD0\xC9\xB0\"}",
               "设计文件不是有效的 UTF-8 JSON 文本（第 59 字节附近）。"}),
    [](const auto& info) { return std::string(info.param.what); });

class DesignFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The directory is named with the process id, so separate test processes do not share it.
        // TearDown removes it with everything inside.
        dir_ = std::filesystem::temp_directory_path() / ("design_file_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(DesignFileOnDisk, SavesAndOpens)
{
    // The file name contains non-ASCII characters and a space.
    const auto path = dir_ / "设计 C30.qvmix";
    ASSERT_EQ(writeDesignFile(path, everythingChanged()), std::nullopt);
    const DesignFileReading r = readDesignFile(path);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(*r.input, everythingChanged());
    // Exactly one entry must remain, the saved file itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST_F(DesignFileOnDisk, AFailedSaveKeepsTheOldFile)
{
    const auto path = dir_ / "a.qvmix";
    ASSERT_EQ(writeDesignFile(path, designB()), std::nullopt);
    // A directory where the temporary file would go makes the save fail.
    std::filesystem::create_directory(dir_ / "a.qvmix.saving");
    // The save fails because the writer's temporary name, a.qvmix.saving, is taken by a directory.
    // The error must name the target file.
    const auto error = writeDesignFile(path, everythingChanged());
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("a.qvmix"), std::string::npos);
    const DesignFileReading r = readDesignFile(path);
    ASSERT_TRUE(r.ok());
    // The file written by the first save must still read back unchanged.
    EXPECT_EQ(*r.input, designB());
}

TEST_F(DesignFileOnDisk, AMissingFileIsNamed)
{
    const DesignFileReading r = readDesignFile(dir_ / "none.qvmix");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("none.qvmix"), std::string::npos);
    // The message must carry both the path and the system's error text.
    EXPECT_NE(r.error.find("（No such file or directory（ENOENT））"), std::string::npos) << r.error;
    // A folder is no design file, and neither is a named pipe (refused before a byte is read, without waiting).
    const DesignFileReading folder = readDesignFile(dir_);
    EXPECT_FALSE(folder.ok());
    EXPECT_NE(folder.error.find("不是普通文件（是文件夹）"), std::string::npos) << folder.error;
    const auto pipe = dir_ / "pipe.qvmix";
    // Opening a FIFO for reading blocks until a writer appears. The reader must therefore refuse
    // it by type, or this test would hang.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const DesignFileReading fifo = readDesignFile(pipe);
    EXPECT_FALSE(fifo.ok());
    EXPECT_NE(fifo.error.find("不是普通文件（是管道）"), std::string::npos) << fifo.error;
}

} // namespace
} // namespace quorvane::design

namespace quorvane::design {
namespace {

// Where σ came from is kept with the design: a text of the records' window,
// read back unchanged; null when σ was typed; a number or a line break refused.
TEST(DesignFile, SigmaSourceReadsBackAndIsChecked)
{
    DesignInput in;
    in.sigma = 4.12;
    // A long non-ASCII text checks that the source is stored and read back byte for byte.
    in.sigmaSource = "σ＝4.12 MPa，由强度记录计算：C30，2026-09-14～2026-12-10，共 36 组（JGJ 55-2011 第 4.0.2 条）";
    const std::string text = writeDesignJson(in);
    EXPECT_NE(text.find("\"sigma_source\": \"σ＝4.12 MPa，由强度记录计算"), std::string::npos) << text;
    const DesignFileReading back = readDesignJson(text);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.input->sigmaSource, in.sigmaSource);
    EXPECT_EQ(*back.input, in);
    // With no source, sigma_source is written as null.
    EXPECT_NE(writeDesignJson(DesignInput{}).find("\"sigma_source\": null"), std::string::npos);

    // A number in place of the text is refused by the reader, and the error names the key.
    const DesignFileReading number = readDesignJson(R"({"format": "quorvane-mix-design", "version": 1, "sigma_source": 4.12})");
    ASSERT_FALSE(number.ok());
    EXPECT_NE(number.error.find("sigma_source"), std::string::npos) << number.error;

    // A line break passes the reader but is refused by validate, which reports sigma_source as the
    // only error.
    in.sigmaSource = "由强度记录\n计算";
    std::vector<FieldError> errors = validate(in);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field, "sigma_source");
    EXPECT_EQ(errors[0].message, "标准差 σ 的来源不能含换行等控制字符。");
    // This yields 201 single-byte characters, one more than the 200 the message allows.
    in.sigmaSource = std::string(201 * 3, 'a').substr(0, 201);
    errors = validate(in);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "标准差 σ 的来源超过 200 个字。");
}

} // namespace
} // namespace quorvane::design
