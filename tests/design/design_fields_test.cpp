// The field table: each row names the place it reads and writes, the design
// file holds exactly the table's keys in its order, and the names of every
// choice and listed value go through a file and back.

#include "design_fields.h"
#include "design_file.h"
#include "design_test_support.h"
#include "number_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace quorvane::design {
namespace {

using Json = nlohmann::ordered_json;

// The value at a key path of a written design ("cement.fce").
const Json* at(const Json& j, std::string_view key)
{
    const Json* node = &j;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = key.find('.', start);
        const std::string part(key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (!node->is_object() || !node->contains(part))
            return nullptr;
        node = &(*node)[part];
        if (dot == std::string_view::npos)
            return node;
        start = dot + 1;
    }
}

// Every leaf key path of a written design, in order (a trial mix's record
// counts once, as trial.results).
void leaves(const Json& j, const std::string& path, std::vector<std::string>& out)
{
    for (const auto& item : j.items()) {
        const std::string key = path.empty() ? item.key() : path + "." + item.key();
        if (item.value().is_object())
            leaves(item.value(), key, out);
        else
            out.push_back(key);
    }
}

TEST(DesignFields, TheFileHoldsExactlyTheTablesKeysInItsOrder)
{
    std::vector<std::string> fromTable = {"format", "version"};
    for (const DesignField& f : designFields())
        if (f.kind != FieldKind::Group && f.kind != FieldKind::MixNumber && f.kind != FieldKind::MixTriple)
            fromTable.emplace_back(f.key);
    std::vector<std::string> written;
    leaves(designToJson(defaultInput()), "", written);
    EXPECT_EQ(written, fromTable);

    // Without the optional parts, their keys are left out.
    std::vector<std::string> plain;
    leaves(designToJson(DesignInput{}), "", plain);
    for (const std::string& key : plain)
        EXPECT_FALSE(key.starts_with("trial") || key.starts_with("site")) << key;
}

TEST(DesignFields, KeysAreUniqueAndEachNumberHasARange)
{
    std::set<std::string_view> keys;
    for (const DesignField& f : designFields()) {
        EXPECT_TRUE(keys.insert(f.key).second) << "twice: " << f.key;
        if (f.isNumeric()) {
            EXPECT_LT(f.min, f.max) << f.key;
            EXPECT_FALSE(f.label.empty()) << f.key;
        }
    }
}

// Each row reads and writes the place it names: a value put through the row
// is in the file at the row's key, reads back through the row, and no other
// number of the input moved.
TEST(DesignFields, EachNumberRowPointsAtItsOwnPlace)
{
    for (const DesignField& f : designFields()) {
        if (f.kind != FieldKind::Number && f.kind != FieldKind::OptionalNumber && f.kind != FieldKind::Listed)
            continue;
        SCOPED_TRACE(std::string(f.key));
        DesignInput in = defaultInput();
        // A value of the field's own, unlike any default: its maximum (for a
        // listed field, its last value), or a nudge below it.
        const double value = f.kind == FieldKind::Listed ? f.values.back() : f.max;
        const double changed = f.number(in) == value ? (f.kind == FieldKind::Listed ? f.values.front() : f.min) : value;
        f.setNumber(in, changed);
        EXPECT_EQ(f.number(in), changed);

        const Json written = designToJson(in);
        const Json* place = at(written, f.key);
        ASSERT_NE(place, nullptr);
        if (f.prefix.empty())
            EXPECT_EQ(place->get<double>(), changed);
        else   // a grade with its letter: "P40"
            EXPECT_EQ(place->get<std::string>(), std::string(f.prefix) + numtext::general(changed));

        // Only this key differs from the defaults.
        const Json defaults = designToJson(defaultInput());
        std::vector<std::string> keys;
        leaves(written, "", keys);
        for (const std::string& key : keys)
            if (key != f.key)
                EXPECT_EQ(*at(written, key), *at(defaults, key)) << key;

        const DesignFileReading back = readDesignJson(written.dump());
        ASSERT_TRUE(back.ok()) << back.error;
        EXPECT_EQ(f.number(*back.input), changed);
    }
}

TEST(DesignFields, EveryChoiceAndFlagGoesThroughAFileByItsName)
{
    for (const DesignField& f : designFields()) {
        SCOPED_TRACE(std::string(f.key));
        if (f.kind == FieldKind::Choice) {
            // The list shows every value once.
            std::vector<int> shown = f.choice->shown;
            std::sort(shown.begin(), shown.end());
            ASSERT_EQ(shown.size(), f.choice->file.size());
            for (std::size_t i = 0; i < shown.size(); ++i)
                EXPECT_EQ(shown[i], static_cast<int>(i));
            ASSERT_EQ(f.choice->display.size(), f.choice->file.size());
            for (int value = 0; value < static_cast<int>(f.choice->file.size()); ++value) {
                DesignInput in = defaultInput();
                f.choose(in, value);
                const Json written = designToJson(in);
                const std::string_view name = f.choice->file[static_cast<std::size_t>(value)];
                if (name.empty())
                    EXPECT_TRUE(at(written, f.key)->is_null());
                else
                    EXPECT_EQ(at(written, f.key)->get<std::string>(), name);
                const DesignFileReading back = readDesignJson(written.dump());
                ASSERT_TRUE(back.ok()) << back.error;
                EXPECT_EQ(f.chosen(*back.input), value);
                EXPECT_EQ(*back.input, in);
            }
        } else if (f.kind == FieldKind::Flag) {
            for (bool on : {true, false}) {
                DesignInput in = defaultInput();
                f.setFlag(in, on);
                const DesignFileReading back = readDesignJson(writeDesignJson(in));
                ASSERT_TRUE(back.ok()) << back.error;
                EXPECT_EQ(f.flag(*back.input), on);
                EXPECT_EQ(*back.input, in);
            }
        }
    }
}

// The names the rest of the program uses come from the table.
TEST(DesignFields, NameFunctionsAreTheTablesNames)
{
    const ChoiceNames& cement = *designField("cement.type")->choice;
    EXPECT_EQ(fileName(CementType::PO), cement.file[static_cast<std::size_t>(CementType::PO)]);
    EXPECT_EQ(displayName(CementType::PI_PII), "硅酸盐水泥 P·Ⅰ/P·Ⅱ");
    EXPECT_EQ(fileName(Exposure::None), "");
    EXPECT_EQ(exposureFromFileName(""), std::nullopt);   // none is null in a file, never ""
    EXPECT_EQ(exposureFromFileName("二a"), Exposure::IIa);
    EXPECT_EQ(displayName(SandType::Fine), "细砂Mx1.6-2.2");
    EXPECT_EQ(fileName(BagRounding::Down), "down");
    EXPECT_EQ(bagRoundingFromFileName("nearest"), BagRounding::Nearest);
    EXPECT_EQ(std::vector<double>(cementGrades().begin(), cementGrades().end()),
              (std::vector<double>{32.5, 42.5, 52.5}));
}

// A value outside a listed field's values is refused by validate() with the
// values it may take; a whole-number listed field already by the file reader.
TEST(DesignFields, ListedFieldsNameTheirValues)
{
    struct Case {
        const char* key;
        double value;
        const char* message;
    };
    const Case cases[] = {
        {"cement.grade", 40, "水泥强度等级应为 32.5、42.5 或 52.5。"},
        {"stone.max_size", 30, "粗骨料最大公称粒径应为 10、16、20、25、31.5 或 40 mm。"},
        {"trial.specimen_mm", 120, "试件尺寸应为 100、150 或 200 mm。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        DesignInput in = defaultInput();
        designField(c.key)->setNumber(in, c.value);
        const std::vector<FieldError> errors = std::string_view(c.key).starts_with("trial.")
                                                   ? validateTrial(*in.trial)
                                                   : validate(in);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], (FieldError{c.key, c.message}));
    }
    DesignInput in = defaultInput();
    in.trial->specimenMm = 120;
    EXPECT_EQ(readDesignJson(writeDesignJson(in)).error,
              "设计文件中 “trial.specimen_mm” 的值 120 不可用，应为 100、150 或 200（mm）。");
}

// A key with a dot is no key path: "cement.type" at the top is refused as
// before the table, not read as the cement's type.
TEST(DesignFields, AKeyIsOneNameNotAPath)
{
    const DesignFileReading r =
        readDesignJson(R"({"format": "quorvane-mix-design", "version": 1, "cement.type": "P·O"})");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, "设计文件中有不认识的键 “cement.type”。");
    const DesignFileReading inMix = readDesignJson(
        R"({"format": "quorvane-mix-design", "version": 1, "trial": {"results.slump": 1}})");
    EXPECT_EQ(inMix.error, "设计文件中有不认识的键 “trial.results.slump”。");
}

// The trial and site parts are checked apart from the design; a field of an
// optional part the input does not have is neither checked nor written.
TEST(DesignFields, OptionalPartsHoldTheirFields)
{
    EXPECT_EQ(checkedPart(*designField("grade")), "");
    EXPECT_EQ(checkedPart(*designField("trial.results.cube")), "trial");
    EXPECT_EQ(checkedPart(*designField("site.bags_rounding")), "site");
    EXPECT_EQ(designField("trial.results.slump")->enclosing, designField("trial"));
    EXPECT_EQ(designField("cement.fce")->enclosing, nullptr);
    EXPECT_FALSE(isPresent(*designField("site.batch_m3"), DesignInput{}));
    EXPECT_TRUE(isPresent(*designField("site.batch_m3"), defaultInput()));

    DesignInput in = defaultInput();
    in.trial->sandRatioStep = 9;   // out of its range, but not the design's concern
    EXPECT_TRUE(validate(in).empty());
    ASSERT_EQ(validateTrial(*in.trial).size(), 1u);
    EXPECT_EQ(validateTrial(*in.trial)[0].field, "trial.sand_ratio_step");
}

TEST(DesignFields, ScreenLabelsAreTheLabelWithItsUnitOrTheirCaption)
{
    EXPECT_EQ(designField("slump")->screenLabel(), "坍落度（mm）");
    EXPECT_EQ(designField("overrides.wb")->screenLabel(), "水胶比 W/B");
    EXPECT_EQ(designField("stone.max_size")->screenLabel(), "粗骨料最大公称粒径（mm）");
    EXPECT_EQ(designField("sand")->screenLabel(), "细骨料（砂）");
    EXPECT_EQ(designField("nothing"), nullptr);
}

} // namespace
} // namespace quorvane::design
