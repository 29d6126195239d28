// The JSON of a design's result: its keys in order, the states spelled for
// other programs, refused fields listed.

#include "design.h"
#include "design_file.h"
#include "design_json.h"
#include "design_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace quorvane::design {
namespace {

using test::designB;
using test::designed;

// Top-level and nested keys must appear in this exact order. `ordered_json` keeps insertion order,
// so `keysOf` compares the sequence, not just the set. The "input" member must equal
// `designToJson` of the same input.
TEST(ResultJson, HasTheDocumentedKeysInOrder)
{
    const auto j = resultToJson(designed(designB()));
    // Collects the keys of an object in the order they are stored.
    const auto keysOf = [](const nlohmann::ordered_json& object) {
        std::vector<std::string> keys;
        for (const auto& item : object.items())
            keys.push_back(item.key());
        return keys;
    };
    EXPECT_EQ(keysOf(j), (std::vector<std::string>{"input", "steps", "result", "checks"}));
    EXPECT_EQ(j["input"], designToJson(designB()));
    EXPECT_EQ(keysOf(j["result"]),
              (std::vector<std::string>{"fcu0", "fce", "gamma_f", "gamma_s", "fb", "wb_calculated", "wb", "water",
                                        "binder", "wb_effective", "cement", "fly_ash", "slag", "admixture",
                                        "sand_ratio", "sand", "stone", "density", "ratio"}));
    EXPECT_EQ(keysOf(j["steps"][0]), (std::vector<std::string>{"symbol", "formula", "value", "clause"}));
    EXPECT_EQ(keysOf(j["checks"][0]), (std::vector<std::string>{"id", "clause", "text", "limit", "value", "state"}));

    const auto& result = j["result"];
    // Results are stored as rounded numbers, such as fcu0 38.2 and whole kilograms for the masses.
    // The mix ratio is a six-number array.
    EXPECT_EQ(result["fcu0"], 38.2);
    EXPECT_EQ(result["fb"], 41.3);
    EXPECT_EQ(result["wb_calculated"], 0.51);
    EXPECT_EQ(result["wb"], 0.51);
    EXPECT_EQ(result["wb_effective"], 0.51);
    EXPECT_EQ(result["water"], 178);
    EXPECT_EQ(result["binder"], 349);
    EXPECT_EQ(result["cement"], 209);
    EXPECT_EQ(result["admixture"], 6.28);
    EXPECT_EQ(result["sand_ratio"], 41);
    EXPECT_EQ(result["density"], 2400);
    EXPECT_EQ(result["ratio"], nlohmann::ordered_json::parse("[1, 0.33, 0.33, 3.67, 5.29, 0.85]"));
    // Unlike "result", a step's "value" is display text that includes the unit.
    EXPECT_EQ(j["steps"][1]["symbol"], "fcu,0");
    EXPECT_EQ(j["steps"][1]["value"], "38.2 MPa");
    EXPECT_EQ(j["checks"][0]["id"], "max_wb");
    EXPECT_EQ(j["checks"][0]["state"], "pass");

    // The text form must parse back to exactly the same ordered object.
    const std::string text = resultJsonText(designed(designB()));
    EXPECT_EQ(nlohmann::ordered_json::parse(text), j);
}

// Check states are written as lower-case words: "pass", "fail" and "note". Grade 20 under IIIb
// fails only the minimum grade, while max_wb still passes and chloride is only a note.
TEST(ResultJson, StatesAreSpelledForOtherPrograms)
{
    DesignInput in;
    in.grade = 20;
    in.exposure = Exposure::IIIb;   // C40 at least: a failed check
    const auto j = resultToJson(designed(in));
    std::map<std::string, std::string> states;
    for (const auto& c : j["checks"])
        states[c["id"]] = c["state"];
    EXPECT_EQ(states["min_grade"], "fail");
    EXPECT_EQ(states["max_wb"], "pass");
    EXPECT_EQ(states["chloride"], "note");
}

// `errorsToJson` wraps refusals in an "errors" array. Each item holds the field id and the message
// `validate` produced.
TEST(ResultJson, RefusedFieldsAreListed)
{
    // Builds the bad input in place with an immediately invoked lambda, so `design` is called
    // directly rather than through `designed`.
    const DesignOutcome out = design([] {
        DesignInput in;
        in.grade = 5;
        return in;
    }());
    const auto j = errorsToJson(out.errors);
    ASSERT_EQ(j["errors"].size(), 1u);
    EXPECT_EQ(j["errors"][0]["field"], "grade");
    EXPECT_EQ(j["errors"][0]["message"], "设计强度等级 fcu,k 应在 15～100 MPa 之间。");
}

} // namespace
} // namespace quorvane::design
