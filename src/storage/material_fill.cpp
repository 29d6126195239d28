/*
 * Copies a library material's latest tested properties into a design input and reports what was
 * filled and what was left, with the reason. The material's kind key selects a list of
 * property-to-field links, and each field is looked up through design::designField. A link is
 * skipped when its field or property is missing, and noted when the design lacks that part.
 * Otherwise a choice is matched against the field's file names, or a number is parsed and checked
 * against the field's range, before it is written. Filled field keys and Chinese notes both
 * collect in DesignUse in link order.
 */
#include "material_fill.h"

#include "design_fields.h"
#include "number_text.h"

namespace quorvane::storage {

namespace {

using json = nlohmann::ordered_json;

// One link pairs a material property key with the dotted key of the design field it fills. Both
// are string literals with static lifetime.
struct Link {
    const char* property;   // the material's
    const char* field;      // the design's
};

// Per kind, which property goes into which design field.
std::vector<Link> links(std::string_view kind)
{
    // Unlisted kinds, including silica_fume, get an empty list, so nothing is filled for them.
    // Moisture and admixture solids map to site.* fields, which the design has only with its site
    // part.
    if (kind == "cement")
        return {{"type", "cement.type"}, {"strength_grade", "cement.grade"}, {"fce", "cement.fce"}, {"density", "densities.cement"}};
    if (kind == "fly_ash")
        return {{"class", "fly_ash.class"}, {"density", "densities.fly_ash"}};
    if (kind == "slag")
        return {{"grade", "slag.grade"}, {"density", "densities.slag"}};
    if (kind == "sand")
        return {{"fineness", "sand"}, {"apparent_density", "densities.sand"}, {"moisture", "site.sand_moisture"}};
    if (kind == "stone")
        return {{"type", "stone.type"}, {"max_size", "stone.max_size"}, {"apparent_density", "densities.stone"},
                {"moisture", "site.stone_moisture"}};
    if (kind == "admixture")
        return {{"water_reduction", "admixture.water_reduction"}, {"dosage", "admixture.dosage"}, {"solids", "site.admixture_solids"}};
    return {};
}

// The library's name of a choice as the design file names it.
std::string designChoice(std::string_view field, const std::string& value)
{
    // The design file offers P·Ⅰ and P·Ⅱ as one combined choice, so either library value is
    // renamed to it before the lookup. Every other value passes through unchanged.
    if (field == "cement.type" && (value == "P·Ⅰ" || value == "P·Ⅱ"))
        return "P·Ⅰ/P·Ⅱ";
    return value;
}

} // namespace

DesignUse fillDesign(design::DesignInput& input, const Material& material)
{
    DesignUse use;
    // This prefix starts every note and names the material by its kind label and id.
    const std::string what = std::string(material.kind->label) + "（编号 " + std::to_string(material.id) + "）";
    // Silica fume has no links, so this note is the only trace of it in the result.
    if (std::string_view(material.kind->key) == "silica_fume")
        use.notes.push_back(what + "：设计中没有硅灰的字段，只记录所用材料");
    for (const Link& link : links(material.kind->key)) {
        const design::DesignField* field = design::designField(link.field);
        // A property the latest test did not measure is skipped without a note.
        if (!field || !material.latest.properties.contains(link.property))
            continue;
        const json& value = material.latest.properties[link.property];
        const std::string label(field->label);
        if (!design::isPresent(*field, input)) {
            use.notes.push_back(what + "的" + label + "留待施工配合比页：设计还没有施工配合比部分");
            continue;
        }
        if (field->kind == design::FieldKind::Choice) {
            // The chosen index is the renamed value's position in the field's file names. For
            // example, "P·Ⅱ" becomes "P·Ⅰ/P·Ⅱ", and that entry's index is passed to choose.
            const std::string name = designChoice(field->key, value.get<std::string>());
            const auto& names = field->choice->file;
            const auto it = std::find(names.begin(), names.end(), name);
            if (it == names.end()) {
                // The note shows the library's own value, not the renamed one.
                use.notes.push_back(what + "的" + label + " " + value.get<std::string>() + " 不在设计可选的 "
                                    + std::string(field->choice->allowed) + " 之中，未填");
                continue;
            }
            field->choose(input, static_cast<int>(it - names.begin()));
            use.filled.emplace_back(field->key);
            continue;
        }
        double number = 0;
        // Strength grades arrive as text. "42.5R" loses its trailing R, then 42.5 is parsed
        // strictly.
        if (value.is_string()) {
            // A strength grade: 42.5R is of the 42.5 class.
            std::string text = value.get<std::string>();
            if (!text.empty() && text.back() == 'R')
                text.pop_back();
            number = numtext::readStrict(text);
        } else {
            number = value.get<double>();
        }
        // Listed fields accept only values from their own list. Other fields use the inclusive min
        // to max range.
        const bool fits = field->kind == design::FieldKind::Listed ? field->allows(number)
                                                                    : number >= field->min && number <= field->max;
        if (!fits) {
            use.notes.push_back(what + "的" + label + " " + numtext::general(number) + " 超出设计允许的范围（"
                                + (field->kind == design::FieldKind::Listed ? field->valuesText()
                                                                             : numtext::general(field->min) + "～" + numtext::general(field->max))
                                + "），未填");
            continue;
        }
        field->setNumber(input, number);
        use.filled.emplace_back(field->key);
    }
    return use;
}

} // namespace quorvane::storage
