// The design input: its defaults, the names of its choices, and the refusal
// of bad values, per field with a message naming the field and its range.

#include "design.h"
#include "design_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace quorvane::design {
namespace {

// Pins the defaults. A plain `DesignInput{}` must validate with no errors, carry these choices and
// densities, leave every optional value unset, and still design, so changing any default breaks
// this test.
TEST(DesignInput, DefaultsAreAUsableDesign)
{
    const DesignInput in;
    EXPECT_TRUE(validate(in).empty());
    EXPECT_EQ(in.structure, Structure::Reinforced);
    EXPECT_EQ(in.exposure, Exposure::None);
    EXPECT_EQ(in.method, Method::Mass);
    EXPECT_EQ(in.assumedDensity, 2400);
    // the classic volume window's densities and air content
    EXPECT_EQ(in.densities.cement, 2900);
    EXPECT_EQ(in.densities.flyAsh, 2400);
    EXPECT_EQ(in.densities.slag, 2900);
    EXPECT_EQ(in.densities.sand, 2600);
    EXPECT_EQ(in.densities.stone, 2700);
    EXPECT_EQ(in.densities.water, 1000);
    EXPECT_EQ(in.air, 1);
    // Every optional value starts empty: sigma, the measured fce and all six overrides. This is
    // what lets the design take each of them from its own step.
    EXPECT_FALSE(in.sigma || in.cement.fce || in.overrides.fb || in.overrides.wb || in.overrides.water
                 || in.overrides.sandRatio || in.overrides.gammaF || in.overrides.gammaS);
    EXPECT_TRUE(design(in).ok());
}

// Round trip for each enumerator listed. `fileName` gives the stored spelling, and the matching
// `...FromFileName` must map it back to the same value.
TEST(DesignInput, EveryChoiceNameLeadsBackToItsChoice)
{
    for (auto v : {Structure::Plain, Structure::Reinforced, Structure::Prestressed})
        EXPECT_EQ(structureFromFileName(fileName(v)), v);
    for (auto v : {Exposure::I, Exposure::IIa, Exposure::IIb, Exposure::IIIa, Exposure::IIIb})
        EXPECT_EQ(exposureFromFileName(fileName(v)), v);
    // `Exposure::None` is left out of the loop above. This line checks only that an empty name
    // gives `std::nullopt`.
    EXPECT_EQ(exposureFromFileName(""), std::nullopt);
    for (auto v : {CementType::PI_PII, CementType::PO})
        EXPECT_EQ(cementTypeFromFileName(fileName(v)), v);
    for (auto v : {FlyAshClass::I, FlyAshClass::II})
        EXPECT_EQ(flyAshClassFromFileName(fileName(v)), v);
    for (auto v : {SlagGrade::S75, SlagGrade::S95, SlagGrade::S105})
        EXPECT_EQ(slagGradeFromFileName(fileName(v)), v);
    for (auto v : {StoneType::Crushed, StoneType::Pebble})
        EXPECT_EQ(stoneTypeFromFileName(fileName(v)), v);
    for (auto v : {SandType::Fine, SandType::Medium, SandType::Coarse})
        EXPECT_EQ(sandTypeFromFileName(fileName(v)), v);
    for (auto v : {Method::Mass, Method::Volume})
        EXPECT_EQ(methodFromFileName(fileName(v)), v);
    // Pins a few stored spellings exactly. The last line shows that `displayName` can differ from
    // `fileName` for the same value.
    EXPECT_EQ(fileName(StoneType::Pebble), "卵石");
    EXPECT_EQ(fileName(SandType::Medium), "中砂");
    EXPECT_EQ(fileName(CementType::PI_PII), "P·Ⅰ/P·Ⅱ");
    EXPECT_EQ(displayName(SandType::Coarse), "粗砂Mx3.1-3.7");
}

// One refusal case. `what` becomes the test name, `change` turns a default input into one with a
// single bad field, and `field` and `message` are the exact error expected.
struct BadInputCase {
    const char* what;
    std::function<void(DesignInput&)> change;
    const char* field;
    const char* message;
};

class BadInput : public ::testing::TestWithParam<BadInputCase> {};

// Each case must give exactly one error, so a single bad field cannot cascade into others.
// `design` must also refuse, with the very list that `validate` returned.
TEST_P(BadInput, IsRefusedByFieldWithItsRange)
{
    const BadInputCase& c = GetParam();
    DesignInput in;
    c.change(in);
    const std::vector<FieldError> errors = validate(in);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field, c.field);
    EXPECT_EQ(errors[0].message, c.message);
    const DesignOutcome out = design(in);
    EXPECT_FALSE(out.ok());
    EXPECT_EQ(out.errors, errors);
}

// Values sit just outside their bounds: grade 14 and 101 around 15..100, slump 9 and 251 around
// 10..250, water reduction 51 above 50. NaN and infinity get a distinct message from an
// out-of-range number. In "minerals", 50 and 41 are each in range, but their sum of 91 is over 90,
// and the error is reported on `slag.percent`.
INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::Values(
    BadInputCase{"grade low", [](DesignInput& in) { in.grade = 14; }, "grade", "设计强度等级 fcu,k 应在 15～100 MPa 之间。"},
    BadInputCase{"grade high", [](DesignInput& in) { in.grade = 101; }, "grade", "设计强度等级 fcu,k 应在 15～100 MPa 之间。"},
    BadInputCase{"grade nan", [](DesignInput& in) { in.grade = NAN; }, "grade", "设计强度等级 fcu,k 应为数字（15～100 MPa）。"},
    BadInputCase{"slump low", [](DesignInput& in) { in.slump = 9; }, "slump", "坍落度应在 10～250 mm 之间。"},
    BadInputCase{"slump high", [](DesignInput& in) { in.slump = 251; }, "slump", "坍落度应在 10～250 mm 之间。"},
    BadInputCase{"sigma", [](DesignInput& in) { in.sigma = 0; }, "sigma", "标准差 σ 应在 0.1～10 MPa 之间。"},
    BadInputCase{"fce", [](DesignInput& in) { in.cement.fce = 5; }, "cement.fce", "水泥实测强度 fce 应在 10～100 MPa 之间。"},
    BadInputCase{"cement grade", [](DesignInput& in) { in.cement.grade = 40; }, "cement.grade", "水泥强度等级应为 32.5、42.5 或 52.5。"},
    BadInputCase{"fly ash", [](DesignInput& in) { in.flyAsh.percent = -1; }, "fly_ash.percent", "粉煤灰掺量 βf 应在 0～90 % 之间。"},
    BadInputCase{"minerals", [](DesignInput& in) { in.flyAsh.percent = 50; in.slag.percent = 41; }, "slag.percent",
                 "粉煤灰与矿渣粉掺量之和不应超过 90 %（还须有水泥）。"},
    BadInputCase{"size", [](DesignInput& in) { in.stone.maxSize = 30; }, "stone.max_size",
                 "粗骨料最大公称粒径应为 10、16、20、25、31.5 或 40 mm。"},
    BadInputCase{"reduction", [](DesignInput& in) { in.admixture.waterReduction = 51; }, "admixture.water_reduction",
                 "外加剂减水率 β 应在 0～50 % 之间。"},
    BadInputCase{"dosage", [](DesignInput& in) { in.admixture.dosage = INFINITY; }, "admixture.dosage",
                 "外加剂掺量 βa 应为数字（0～10 %）。"},
    BadInputCase{"assumed density", [](DesignInput& in) { in.assumedDensity = 1999; }, "assumed_density",
                 "假定表观密度 mcp 应在 2000～2800 kg/m³ 之间。"},
    BadInputCase{"water density", [](DesignInput& in) { in.densities.water = 0; }, "densities.water",
                 "水密度 ρw 应在 900～1100 kg/m³ 之间。"},
    BadInputCase{"air", [](DesignInput& in) { in.air = 11; }, "air", "含气量 α 应在 0～10 % 之间。"},
    BadInputCase{"typed wb", [](DesignInput& in) { in.overrides.wb = 0.1; }, "overrides.wb", "水胶比 W/B 应在 0.2～1 之间。"},
    BadInputCase{"typed water", [](DesignInput& in) { in.overrides.water = 99; }, "overrides.water",
                 "用水量 mw0 应在 100～300 kg/m³ 之间。"},
    BadInputCase{"typed gamma", [](DesignInput& in) { in.overrides.gammaS = 2; }, "overrides.gamma_s",
                 "矿渣粉影响系数 γs 应在 0.1～1.2 之间。"},
    BadInputCase{"enum", [](DesignInput& in) { in.structure = static_cast<Structure>(7); }, "structure",
                 "结构类型不是可选的值。"}),
    [](const auto& info) {
        // gtest test names must not contain spaces, so "grade low" becomes "grade_low".
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

// `validate` does not stop at the first fault. All three bad fields are reported, in the order
// grade, slump, air.
TEST(DesignInput, EveryFaultIsReportedAtOnce)
{
    DesignInput in;
    in.grade = 0;
    in.slump = 0;
    in.air = -1;
    const auto errors = validate(in);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].field, "grade");
    EXPECT_EQ(errors[1].field, "slump");
    EXPECT_EQ(errors[2].field, "air");
}

// `value` is what `readField` should produce. It is empty whenever the text is refused or left
// blank.
struct TextCase {
    const char* field;
    const char* text;
    std::optional<double> value;
    const char* message;   // nullptr: accepted
};

class TypedText : public ::testing::TestWithParam<TextCase> {};

// `readField` parses the text for one field id. On refusal the value stays empty and the error
// names the same field id.
TEST_P(TypedText, IsReadOrRefusedWithTheFieldNamed)
{
    const TextCase& c = GetParam();
    const FieldReading reading = readField(c.field, c.text);
    EXPECT_EQ(reading.value, c.value);
    if (c.message) {
        ASSERT_TRUE(reading.error.has_value());
        EXPECT_EQ(reading.error->field, c.field);
        EXPECT_EQ(reading.error->message, c.message);
    } else {
        EXPECT_FALSE(reading.error.has_value());
    }
}

// Surrounding spaces are trimmed, and exponent form is accepted (1.8E2 = 180). A letter prefix,
// full-width digits, a second decimal point and 1e999 (which overflows to infinity) are all
// refused as "not a number". A parsed value is still range-checked, as 150 shows. Blank text is
// refused for a required field like grade but accepted with no value for optional ones such as
// sigma and overrides. An unknown id is reported with that id.
INSTANTIATE_TEST_SUITE_P(Cases, TypedText, ::testing::Values(
    TextCase{"grade", " 30 ", 30.0, nullptr},
    TextCase{"slump", "1.8E2", 180.0, nullptr},
    TextCase{"grade", "C30", {}, "设计强度等级 fcu,k 应为数字（15～100 MPa）。"},
    TextCase{"grade", "３０", {}, "设计强度等级 fcu,k 应为数字（15～100 MPa）。"},
    TextCase{"slump", "1e999", {}, "坍落度应为数字（10～250 mm）。"},
    TextCase{"grade", "", {}, "设计强度等级 fcu,k 不能为空（15～100 MPa）。"},
    TextCase{"grade", "150", {}, "设计强度等级 fcu,k 应在 15～100 MPa 之间。"},
    TextCase{"sigma", "  ", {}, nullptr},          // blank: from the table
    TextCase{"overrides.wb", "", {}, nullptr},
    TextCase{"overrides.wb", "0.45", 0.45, nullptr},
    TextCase{"overrides.wb", "0.45.1", {}, "水胶比 W/B 应为数字（0.2～1）。"},
    TextCase{"no.such.field", "1", {}, "未知字段：no.such.field"}));

// Each entry's id must find that same entry: the pointer comparison means `numberField` returns an
// address inside the `numberFields()` table. Each minimum must also be below its maximum and be
// accepted itself, so lower bounds are inclusive.
TEST(DesignInput, EveryNumberFieldIsKnownByItsId)
{
    for (const NumberField& f : numberFields()) {
        EXPECT_EQ(numberField(f.id), &f);
        EXPECT_LT(f.min, f.max) << f.id;
        // `std::to_string` gives six decimals, so a minimum of 15 is read as "15.000000" and
        // trailing zeros must parse.
        const FieldReading inside = readField(f.id, std::to_string(f.min));
        EXPECT_FALSE(inside.error) << f.id;
    }
}

// No physical quantity is typed as 1E-320: a number that is not 0 but below
// 0.01 is refused as it is read, in the window's fields and in a design file's
// trial and site parts alike; 0 and 0.01 stand.
TEST(DesignInput, TinyQuantitiesAreRefused)
{
    // An empty `message` marks a case that must be accepted.
    const struct {
        const char* id;
        const char* text;
        const char* message;   // empty: accepted
    } cases[] = {
        {"fly_ash.percent", "1e-320", "粉煤灰掺量 βf 应为 0 或不小于 0.01（0～90 %）。"},
        {"fly_ash.percent", "0.009", "粉煤灰掺量 βf 应为 0 或不小于 0.01（0～90 %）。"},
        {"fly_ash.percent", "0", ""},
        {"fly_ash.percent", "0.01", ""},
        {"site.sand_moisture", "5E-324", "砂含水率 a 应为 0 或不小于 0.01（0～20 %）。"},
        {"trial.results.slump", "0.001", "实测坍落度应为 0 或不小于 0.01（0～300 mm）。"},
        {"trial.results.density", "1999", "实测表观密度 ρc,t 应在 2000～2800 kg/m³ 之间。"},
        {"trial.results.density", "2800", ""},
    };
    for (const auto& c : cases) {
        const FieldReading r = readField(c.id, c.text);
        // The first character being '\0' means the message is empty, so no error may be raised.
        if (*c.message == '\0') {
            EXPECT_FALSE(r.error) << c.id << " " << c.text;
            continue;
        }
        ASSERT_TRUE(r.error) << c.id << " " << c.text;
        EXPECT_EQ(r.error->message, c.message);
    }
    // The tiny-value rule also applies to a value set directly rather than typed: a subnormal
    // `stoneMoisture` gives one error on `site.stone_moisture`.
    SiteInput site;
    site.stoneMoisture = 1e-320;
    const std::vector<FieldError> errors = validateSite(site);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field, "site.stone_moisture");
    TrialInput trial;
    trial.specimenMm = 120;
    // A specimen size of 120 is refused because it is not one of the listed sizes.
    ASSERT_EQ(validateTrial(trial).size(), 1u);
    EXPECT_EQ(validateTrial(trial)[0].message, "试件尺寸应为 100、150 或 200 mm。");
}

} // namespace
} // namespace quorvane::design
