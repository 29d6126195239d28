// Reading a test record: every refusal names the field and what is allowed.

#include "material_kinds.h"

#include <gtest/gtest.h>

namespace quorvane::storage {
namespace {

using json = nlohmann::ordered_json;

// A cement record that readTestRecord accepts, as asserted before the bad cases run; each case
// spoils a fresh copy of it in one way.
json cement()
{
    return {{"name", "水泥"}, {"test_date", "2026-03-01"}, {"properties", {{"type", "P·O"}, {"strength_grade", "42.5"}, {"fce", 45}}}};
}

// spoil makes exactly one change to the copy; message is a substring the refusal's text must
// contain.
struct BadCase {
    const char* name;
    std::function<void(json&)> spoil;
    const char* message;
};

TEST(MaterialRecordTest, RefusalsNameTheFieldAndWhatIsAllowed)
{
    // The too-long name is 303 characters, past the 100 that the expected message states.
    const std::vector<BadCase> cases = {
        {"no name", [](json& j) { j.erase("name"); }, "水泥的名称（name）必须填写"},
        {"blank name", [](json& j) { j["name"] = "  "; }, "水泥的名称（name）必须填写"},
        {"name too long", [](json& j) { j["name"] = std::string(101 * 3, 'x'); }, "最多 100 个字"},
        {"control character", [](json& j) { j["lot"] = "A\x01"; }, "批号（lot）含有控制字符"},
        {"not a date", [](json& j) { j["test_date"] = "2026-02-30"; }, "检测日期（test_date）应为“年-月-日”的日期，如 2026-03-18（收到“2026-02-30”）"},
        {"date with time", [](json& j) { j["test_date"] = "2026-03-01T08:00"; }, "检测日期（test_date）应为"},
        {"no date", [](json& j) { j.erase("test_date"); }, "检测日期（test_date）必须填写"},
        {"unknown type", [](json& j) { j["properties"]["type"] = "P·X"; }, "水泥的品种（type）应为 P·Ⅰ、P·Ⅱ、P·O、P·S·A、P·S·B、P·P、P·F、P·C 之一（收到“P·X”）"},
        {"missing grade", [](json& j) { j["properties"].erase("strength_grade"); }, "水泥的强度等级（strength_grade）必须填写"},
        {"fce out of range", [](json& j) { j["properties"]["fce"] = 425; }, "水泥的28 d 胶砂抗压强度 fce（fce）应为 10～100 MPa 之间的数（收到“425”）"},
        {"fce not a number", [](json& j) { j["properties"]["fce"] = "四十五"; }, "应为 10～100 MPa 之间的数（收到“四十五”）"},
        {"unknown property", [](json& j) { j["properties"]["fineness"] = "细砂"; }, "水泥的性能没有“fineness”（可用：type、strength_grade、fce、density）"},
        {"unknown field", [](json& j) { j["colour"] = "灰"; }, "不认识的字段“colour”"},
        {"text where a text is not", [](json& j) { j["source"] = 7; }, "来源（厂家、产地）（source）应为文字"},
    };
    // Dereferenced without a check because "cement" is one of the registered keys.
    const KindDef& kind = *findKind("cement");
    // The untouched record must pass, so each refusal below can only come from its one spoiled
    // field.
    ASSERT_TRUE(readTestRecord(kind, cement()).ok());
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        json record = cement();
        c.spoil(record);
        // Refusals come back as an error in the Result rather than as a thrown exception.
        Result<TestRecord> r = readTestRecord(kind, record);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error.code, ErrorCode::Invalid);
        // The expected text is matched as a substring, so the full message may say more around it.
        EXPECT_NE(r.error.message.find(c.message), std::string::npos) << r.error.message;
    }
}

TEST(MaterialRecordTest, EveryProblemIsListedOnce)
{
    // Spoils two fields at once, a date that is not a date and a negative fce, to check that both
    // problems are reported together.
    json record = cement();
    record["test_date"] = "昨天";
    record["properties"]["fce"] = -1;
    // The kind is looked up by its Chinese label here, which findKind accepts as well as the key.
    Result<TestRecord> r = readTestRecord(*findKind("水泥"), record);
    ASSERT_FALSE(r.ok());
    // Exactly one newline means exactly two lines, one per problem, with no problem repeated and
    // no trailing newline.
    EXPECT_EQ(std::count(r.error.message.begin(), r.error.message.end(), '\n'), 1) << r.error.message;
}

TEST(MaterialRecordTest, NumbersAreKeptInTheirDecimalFormAndTextsTrimmed)
{
    json record = cement();
    // A number sent as text is read as a number, and the trailing zero is dropped when stored.
    record["properties"]["fce"] = "42.50";
    record["properties"]["density"] = 3100.0000000000005;   // beyond 15 digits: 3100
    record["name"] = "  普通硅酸盐水泥 ";
    Result<TestRecord> r = readTestRecord(*findKind("cement"), record);
    ASSERT_TRUE(r.ok()) << r.error.message;
    EXPECT_EQ(r->properties["fce"].dump(), "42.5");
    // A whole value keeps its decimal form when dumped, so it is not turned into the integer 3100.
    EXPECT_EQ(r->properties["density"].dump(), "3100.0");
    // Spaces at both ends of a text are trimmed; the inner text is kept as it is.
    EXPECT_EQ(r->name, "普通硅酸盐水泥");
}

TEST(MaterialRecordTest, KindsAreFoundByKeyOrLabel)
{
    // A key and its label lead to the same kind entry.
    EXPECT_EQ(findKind("sand"), findKind("砂"));
    EXPECT_STREQ(findKind("stone")->label, "石");
    // An unknown name gives a null pointer rather than an error.
    EXPECT_EQ(findKind("gravel"), nullptr);
    // Exactly seven kinds are registered, so adding a kind means changing this count.
    EXPECT_EQ(materialKinds().size(), 7u);
}

} // namespace
} // namespace quorvane::storage
