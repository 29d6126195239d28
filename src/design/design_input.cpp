/*
 * Checks a design's values against the field table of design_fields.h and reads values typed into
 * single fields. validate, validateTrial and validateSite each run checkPart over one part's
 * present fields. checkField dispatches on the field's kind and hands numbers to checkValue, which
 * reports at most one FieldError per value, keyed by the field's id or an indexed path. readField
 * applies the same range and least-quantity rules to one typed text, so a typed value and a loaded
 * one are judged alike. numberFields builds its list once and hands out views into it.
 */
#include "design_input.h"

#include "calc_error.h"
#include "design_fields.h"
#include "jgj55_tables.h"
#include "number_text.h"

#include <array>
#include <cmath>

namespace quorvane::design {

namespace {

// The label followed by the message text: a space after a symbol
// ("水胶比 W/B 应在"), none after a Chinese character ("坍落度应在").
std::string labelled(std::string_view label, std::string_view text)
{
    // When the label's last character is a three-byte UTF-8 sequence, the third byte from the end
    // is its lead byte. Lead bytes E4 to E9 cover U+4000 to U+9FFF, the main CJK ideograph range.
    // A label ending in "W/B" fails this test and gets a space.
    const bool cjk = label.size() >= 3 && static_cast<unsigned char>(label[label.size() - 3]) >= 0xE4
                     && static_cast<unsigned char>(label[label.size() - 3]) <= 0xE9;
    return std::string(label) + (cjk ? "" : " ") + std::string(text);
}

std::string rangeText(const DesignField& f)
{
    // With min 0, max 300 and unit "kg" this gives "0～300 kg"; with no unit the trailing space is
    // left off too.
    std::string text = numtext::general(f.min) + "～" + numtext::general(f.max);
    if (!f.unit.empty())
        text += " " + std::string(f.unit);
    return text;
}

FieldError outOfRange(const DesignField& f)
{
    return {std::string(f.key), labelled(f.label, "应在 " + rangeText(f) + " 之间。")};
}

// For a field whose range starts at 0 (the others have a least value of
// their own): 0, or at least kLeastQuantity.
FieldError tooSmall(const DesignField& f)
{
    return {std::string(f.key), labelled(f.label, "应为 0 或不小于 " + numtext::general(kLeastQuantity) + "（"
                                                        + rangeText(f) + "）。")};
}

// Checks one value of the struct against its field.
void checkValue(const DesignField& f, double value, std::vector<FieldError>& errors)
{
    // A NaN would pass both range comparisons below, so every non-finite value is caught first
    // with its own message.
    if (!std::isfinite(value)) {
        errors.push_back({std::string(f.key), labelled(f.label, "应为数字（" + rangeText(f) + "）。")});
        return;
    }
    // Each value gets at most one error. Out of range wins, and the least-quantity check applies
    // only to fields whose range starts at 0.
    if (value < f.min || value > f.max)
        errors.push_back(outOfRange(f));
    else if (f.min == 0 && !isPlausibleQuantity(value))
        errors.push_back(tooSmall(f));
}

// One value of a trial mix's results: the field's own check, its id and
// message naming the mix ("试配 1：实测坍落度应在 …").
void checkMixValue(const DesignField& f, std::size_t mix, double value, std::vector<FieldError>& errors)
{
    std::vector<FieldError> own;
    checkValue(f, value, own);
    // The id keeps the 0-based index ("trial.results[0].…") while the message counts from 1 ("试配
    // 1：…") for the same mix.
    for (FieldError& e : own)
        errors.push_back({"trial.results[" + std::to_string(mix) + "]." + std::string(f.fileName()),
                          "试配 " + std::to_string(mix + 1) + "：" + e.message});
}

void checkField(const DesignField& f, const DesignInput& in, std::vector<FieldError>& errors)
{
    // Remembered so alsoCheck can be told whether the checks of this switch added no error for
    // this field.
    const std::size_t before = errors.size();
    switch (f.kind) {
    case FieldKind::Number:
    case FieldKind::OptionalNumber:
        if (const std::optional<double> value = f.number(in))
            checkValue(f, *value, errors);
        break;
    case FieldKind::Listed:
        if (!f.allows(*f.number(in)))
            errors.push_back({std::string(f.key), std::string(f.label) + "应为 " + f.valuesText()
                                                      + (f.unit.empty() ? "" : " " + std::string(f.unit)) + "。"});
        break;
    case FieldKind::Choice:
        // A negative index converts to a very large size_t here, so it is refused just like one
        // past the end of the names.
        if (static_cast<std::size_t>(f.chosen(in)) >= f.choice->file.size())
            errors.push_back({std::string(f.key), std::string(f.label) + "不是可选的值。"});
        break;
    case FieldKind::MixRecords:
        for (std::size_t i = 0; i < in.trial->results.size(); ++i) {
            const TrialResultInput& r = in.trial->results[i];
            for (const DesignField* m : trialMixFields()) {
                if (m->kind == FieldKind::MixNumber) {
                    if (const std::optional<double> value = m->mixNumber(r))
                        checkMixValue(*m, i, *value, errors);
                } else if (const auto triple = m->mixTriple(r)) {
                    // Each of the three values is checked on its own, so one triple can give up to
                    // three errors under the same id.
                    for (double value : *triple)
                        checkMixValue(*m, i, value, errors);
                }
                // alsoCheckMix runs for every field of every mix, whether or not that field holds
                // a value.
                if (m->alsoCheckMix)
                    m->alsoCheckMix(r, i, errors);
            }
        }
        break;
    case FieldKind::NumberList: {
        const std::vector<double> values = f.numbers(in);
        for (std::size_t i = 0; i < values.size(); ++i) {
            std::vector<FieldError> own;
            checkValue(f, values[i], own);
            for (FieldError& e : own)
                errors.push_back({std::string(f.key) + "[" + std::to_string(i) + "]",
                                  "第 " + std::to_string(i + 1) + " 个" + e.message});
        }
        break;
    }
    case FieldKind::Text: {
        const std::string t = f.text(in);
        std::size_t characters = 0;
        bool control = false;
        for (unsigned char c : t) {
            // Characters are counted as bytes that are not UTF-8 continuation bytes (10xxxxxx), so
            // a three-byte Chinese character counts once against kMaxFieldText.
            characters += (c & 0xC0) != 0x80;
            control = control || c < 0x20 || c == 0x7F;
        }
        // When the text has a control character, that message is given even if the text is also
        // too long.
        if (characters > kMaxFieldText || control)
            errors.push_back({std::string(f.key), std::string(f.label) + (control ? "不能含换行等控制字符。"
                                                                                  : "超过 " + std::to_string(kMaxFieldText) + " 个字。")});
        break;
    }
    case FieldKind::Flag:
    case FieldKind::Group:
    case FieldKind::MixNumber:
    case FieldKind::MixTriple:
        break;
    }
    if (f.alsoCheck)
        f.alsoCheck(in, errors.size() == before, errors);
}

// The fields of one part: the design's own (`part` empty, with any optional
// part it has) or a part checked apart (trial, site).
std::vector<FieldError> checkPart(const DesignInput& in, std::string_view part)
{
    std::vector<FieldError> errors;
    // Group fields hold no value of their own; the fields inside them are separate entries of the
    // table and are checked here when present.
    for (const DesignField& f : designFields())
        if (f.kind != FieldKind::Group && checkedPart(f) == part && isPresent(f, in))
            checkField(f, in, errors);
    return errors;
}

} // namespace

// Zero counts as a plausible quantity, as does any magnitude of at least kLeastQuantity. A nonzero
// value smaller than that is refused by the callers' least-quantity checks.
bool isPlausibleQuantity(double value) { return value == 0 || std::fabs(value) >= kLeastQuantity; }

std::span<const double> cementGrades() { return designField("cement.grade")->values; }
std::span<const double> maxSizes() { return tables::kMaxSizes; }

std::span<const NumberField> numberFields()
{
    // Built on the first call only. The static vector lives until the program ends, so the
    // returned span and the pointers from numberField stay valid.
    static const std::vector<NumberField> fields = [] {
        std::vector<NumberField> list;
        for (const DesignField& f : designFields())
            if (f.isNumeric())
                list.push_back({f.key, f.label, f.unit, f.min, f.max, f.optional()});
        return list;
    }();
    return fields;
}

const NumberField* numberField(std::string_view id)
{
    for (const NumberField& f : numberFields())
        if (f.id == id)
            return &f;
    return nullptr;
}

FieldReading readField(std::string_view id, std::string_view text)
{
    const DesignField* f = designField(id);
    if (!f || !f->isNumeric())
        return {std::nullopt, FieldError{std::string(id), "未知字段：" + std::string(id)}};
    // A blank or whitespace-only text means no value: it is accepted as none for an optional field
    // and refused for a required one.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        if (f->optional())
            return {};
        return {std::nullopt,
                FieldError{std::string(f->key), labelled(f->label, "不能为空（" + rangeText(*f) + "）。")}};
    }
    // A grade may be typed with its letter: "P8" or "8".
    if (!f->prefix.empty()) {
        const std::size_t start = text.find_first_not_of(" \t\r\n");
        const std::string_view rest = text.substr(start);
        // The prefix is stripped only when something follows it. A one-letter prefix is also taken
        // in lowercase, so with prefix "P" both " P8" and "p8" read as 8. "P" alone reaches
        // readStrict unchanged and fails as not a number.
        if (rest.size() > f->prefix.size()
            && (rest.starts_with(f->prefix)
                || (f->prefix.size() == 1 && rest[0] == static_cast<char>(f->prefix[0] - 'A' + 'a'))))
            text = rest.substr(f->prefix.size());
    }
    double value = 0;
    try {
        value = numtext::readStrict(text);
    } catch (const CalcError&) {
        // A parse failure becomes NaN, so it shares the not-a-number message below with non-finite
        // results.
        value = NAN;
    }
    if (!std::isfinite(value))
        return {std::nullopt,
                FieldError{std::string(f->key), labelled(f->label, "应为数字（" + rangeText(*f) + "）。")}};
    // The checks run in the same order as in checkValue, so a typed value gets the same single
    // message a loaded one would.
    if (value < f->min || value > f->max)
        return {std::nullopt, outOfRange(*f)};
    if (f->min == 0 && !isPlausibleQuantity(value))
        return {std::nullopt, tooSmall(*f)};
    return {value, std::nullopt};
}

std::vector<FieldError> validate(const DesignInput& in) { return checkPart(in, {}); }

std::vector<FieldError> validateTrial(const TrialInput& trial)
{
    // The trial is placed in an otherwise default DesignInput. checkPart looks only at fields
    // whose checked part is "trial", so the default design values are never judged here.
    DesignInput in;
    in.trial = trial;
    return checkPart(in, "trial");
}

std::vector<FieldError> validateSite(const SiteInput& site)
{
    DesignInput in;
    in.site = site;
    return checkPart(in, "site");
}

} // namespace quorvane::design
