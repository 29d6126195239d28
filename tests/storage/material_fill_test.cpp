// A material's latest test filling the design's fields, and what it leaves.

#include "design_fields.h"
#include "material_fill.h"

#include <gtest/gtest.h>

namespace quorvane::storage {
namespace {

using json = nlohmann::ordered_json;

// Builds a material with the fixed id 7, the kind found by its key and the given properties as its
// latest test. The id is what a refusal note quotes back. findKind gives a null pointer for an
// unknown key, so callers pass only registered keys.
Material material(const char* kind, json properties)
{
    Material m;
    m.id = 7;
    m.kind = findKind(kind);
    m.latest.properties = std::move(properties);
    return m;
}

// Returns the first line that holds part as a substring, or an empty string when none does. The
// tests treat an empty result as a missing note.
std::string contained(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos)
            return l;
    return {};
}

TEST(MaterialFillTest, ACementFillsItsFields)
{
    design::DesignInput input;
    // The fill writes straight into input and returns which field paths it set, plus notes for
    // anything it left.
    const DesignUse use = fillDesign(input, material("cement", {{"type", "P·Ⅱ"}, {"strength_grade", "52.5R"}, {"fce", 56.8}, {"density", 3150}}));
    // The P·Ⅱ type lands on the design's combined PI_PII choice.
    EXPECT_EQ(input.cement.type, design::CementType::PI_PII);
    EXPECT_EQ(input.cement.grade, 52.5);   // R is of the 52.5 class
    EXPECT_EQ(input.cement.fce, 56.8);
    EXPECT_EQ(input.densities.cement, 3150);
    // The filled paths come back in the order the fields are checked above: type, grade, fce, then
    // density.
    EXPECT_EQ(use.filled, (std::vector<std::string>{"cement.type", "cement.grade", "cement.fce", "densities.cement"}));
    EXPECT_TRUE(use.notes.empty());
}

// One property the design cannot take, on a kind given by key, with a substring that one of the
// notes must contain.
struct LeftCase {
    const char* name;
    const char* kind;
    json properties;
    const char* note;
};

TEST(MaterialFillTest, WhatTheDesignCannotTakeIsLeftWithAReason)
{
    const std::vector<LeftCase> cases = {
        {"slag cement", "cement", {{"type", "P·S·A"}}, "水泥（编号 7）的水泥品种 P·S·A 不在设计可选的"},
        {"62.5", "cement", {{"strength_grade", "62.5"}}, "62.5 超出设计允许的范围（32.5、42.5 或 52.5），未填"},
        {"class Ⅲ", "fly_ash", {{"class", "Ⅲ"}}, "Ⅲ 不在设计可选的 Ⅰ 或 Ⅱ 之中"},
        {"moisture before the site part", "sand", {{"moisture", 3.5}}, "留待施工配合比页"},
        {"silica fume", "silica_fume", {{"density", 2200}}, "设计中没有硅灰的字段"},
    };
    // Each case starts from a default input, which has no site page.
    for (const LeftCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh input per case, so a field filled by one case cannot hide another case's
        // refusal.
        design::DesignInput input;
        // The copy taken before the fill is compared afterwards, showing that a refused property
        // changes no design field at all.
        const design::DesignInput before = input;
        const DesignUse use = fillDesign(input, material(c.kind, c.properties));
        EXPECT_TRUE(use.filled.empty());
        // On failure the first note is printed, so a changed wording shows in the log.
        EXPECT_FALSE(contained(use.notes, c.note).empty()) << (use.notes.empty() ? "" : use.notes.front());
        EXPECT_EQ(input, before);
    }
}

TEST(MaterialFillTest, AggregatesAndAdmixtureFillTheSitePageWhenThereIsOne)
{
    design::DesignInput input;
    // Giving the input a site page is what lets moisture and admixture solids be filled here; on
    // an input without one, sand moisture is left with a note.
    input.site = design::SiteInput{};
    // Fills on one input add up, and each fill touches only the fields of its own kind.
    fillDesign(input, material("sand", {{"fineness", "细砂"}, {"apparent_density", 2650}, {"moisture", 3.5}}));
    fillDesign(input, material("stone", {{"type", "卵石"}, {"max_size", 31.5}, {"moisture", 0.8}}));
    fillDesign(input, material("admixture", {{"water_reduction", 25}, {"solids", 20}, {"dosage", 1.2}}));
    EXPECT_EQ(input.sand, design::SandType::Fine);
    EXPECT_EQ(input.densities.sand, 2650);
    EXPECT_EQ(input.site->sandMoisture, 3.5);
    EXPECT_EQ(input.stone.type, design::StoneType::Pebble);
    EXPECT_EQ(input.stone.maxSize, 31.5);
    EXPECT_EQ(input.site->stoneMoisture, 0.8);
    EXPECT_EQ(input.admixture.waterReduction, 25);
    EXPECT_EQ(input.admixture.dosage, 1.2);
    EXPECT_EQ(input.site->admixtureSolids, 20);
}

} // namespace
} // namespace quorvane::storage
