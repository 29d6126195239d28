#pragma once
// The fields of a design, each described once: its key path in a design
// file, its label and unit, its range or its allowed values, its names when
// it is a choice, and where it lives in DesignInput. Everything that lists
// the fields walks this table: readField() and validate(), the design-file
// reader and writer (and so `quorvane-mix design --template`), and the
// design window's inputs.
//
//   for (const DesignField& f : designFields())
//       if (f.kind == FieldKind::Number) use(f.key, f.label, f.min, f.max, f.number(input));
//
// The table is in file order; the file writes the keys in this order and the
// checks report errors in it. A field's default is the value DesignInput{}
// (or the part's own struct) starts with: defaultInput() has every optional
// part present at its defaults.

#include "design_input.h"

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::design {

enum class FieldKind {
    Number,          // a number that is always there
    OptionalNumber,  // a number or none (blank on screen, null in a file)
    Listed,          // a number that must be one of `values` (a list on screen)
    Flag,            // true or false (a check box)
    Choice,          // one of an enumeration's values, by its names
    Group,           // an optional part of the design (trial, site): its fields follow with its key as prefix
    MixRecords,      // one record per trial mix (trial.results); its fields are the Mix* rows after it
    MixNumber,       // an optional number of each trial mix's record
    MixTriple,       // three numbers of each trial mix's record, or none
    NumberList,      // a list of numbers, each within the range (trial.confirmation)
    Text,            // a line of text, at most kMaxFieldText characters, or none (null in a file)
};

// The longest text a Text field holds, in characters.
inline constexpr std::size_t kMaxFieldText = 200;

// Where a field stands on the design window's first page (its framed group);
// None: on a later page, or not on screen.
enum class FieldSection { None, Requirements, Special, Materials, Admixture, Method, Overrides };

// The names of an enumeration's values, indexed by the value.
struct ChoiceNames {
    std::vector<std::string_view> file;     // as written in a file; "" for the value written as null
    std::vector<std::string_view> display;  // for lists and reports
    std::vector<int> shown;                 // the values in the order a list shows them
    std::string_view allowed;               // the file's names as a message lists them
};

struct DesignField {
    std::string_view key;        // key path in a design file: "cement.fce"; the id of readField and errors
    FieldKind kind = FieldKind::Number;
    std::string_view label;      // as messages name it: 水泥实测强度 fce
    std::string_view unit;       // MPa, mm, %, kg/m³, or empty
    double min = 0;              // the allowed range (inclusive) of a number
    double max = 0;
    std::vector<double> values;  // Listed: the allowed values
    const ChoiceNames* choice = nullptr;
    bool integer = false;        // Listed: written and read as a whole number
    // A grade written with its letter: "P8", "F150" in a file (a number, or
    // the text with the letter, is read); typed with or without the letter.
    std::string_view prefix;
    // Group: written as null when the part is absent (otherwise left out).
    bool nullWhenAbsent = false;
    std::string_view fileKey;    // the key in the file when not the last part of `key`
    // On screen.
    FieldSection section = FieldSection::None;
    std::string_view caption;    // the window's label when not "label（unit）"
    std::string_view hint;       // the grey text of an empty field
    std::optional<Method> onlyFor;   // used by one calculation method only
    // Group: checked on its own (validateTrial, validateSite) rather than by
    // validate(), so a wrong value there never stops the calculated mix.
    bool checkedApart = false;
    // The nearest optional part that holds this field (nullptr: none); set by the table.
    const DesignField* enclosing = nullptr;

    // Where the value lives. Numbers of every kind read and write as an
    // optional double (a Number or Listed field is never none).
    std::function<std::optional<double>(const DesignInput&)> number;
    std::function<void(DesignInput&, std::optional<double>)> setNumber;
    std::function<bool(const DesignInput&)> flag;              // Flag; Group: whether the part is there
    std::function<void(DesignInput&, bool)> setFlag;           // Group: adds the part at its defaults or drops it
    std::function<int(const DesignInput&)> chosen;             // Choice
    std::function<void(DesignInput&, int)> choose;
    std::function<std::optional<double>(const TrialResultInput&)> mixNumber;   // MixNumber
    std::function<void(TrialResultInput&, std::optional<double>)> setMixNumber;
    std::function<std::optional<std::array<double, 3>>(const TrialResultInput&)> mixTriple;   // MixTriple
    std::function<void(TrialResultInput&, std::optional<std::array<double, 3>>)> setMixTriple;
    std::function<std::vector<double>(const DesignInput&)> numbers;                 // NumberList
    std::function<std::string(const DesignInput&)> text;                            // Text
    std::function<void(DesignInput&, std::string)> setText;
    std::function<void(DesignInput&, std::vector<double>)> setNumbers;
    // A check that needs other fields, after the field's own (`ownPassed`).
    std::function<void(const DesignInput&, bool ownPassed, std::vector<FieldError>&)> alsoCheck;
    std::function<void(const TrialResultInput&, std::size_t mix, std::vector<FieldError>&)> alsoCheckMix;

    bool isNumeric() const
    {
        return kind == FieldKind::Number || kind == FieldKind::OptionalNumber || kind == FieldKind::MixNumber
               || kind == FieldKind::MixTriple || kind == FieldKind::NumberList;
    }
    bool optional() const { return kind != FieldKind::Number; }
    // Listed: whether the value is one of `values`, and the values as a
    // message lists them: "32.5、42.5 或 52.5".
    bool allows(double value) const;
    std::string valuesText() const;
    // The key in the file's object that holds it.
    std::string_view fileName() const;
    // The window's label: `caption`, or the label with its unit: 坍落度（mm）.
    std::string screenLabel() const;
};

// Every field, in file order.
const std::vector<DesignField>& designFields();
// The field with this key; nullptr for an unknown key.
const DesignField* designField(std::string_view key);

// The record fields of trial.results (the Mix* rows), in file order.
std::span<const DesignField* const> trialMixFields();

// An input with every field at its default and every optional part there.
DesignInput defaultInput();

// Whether every optional part that holds the field is in the input (only
// then may its accessors be used).
bool isPresent(const DesignField& field, const DesignInput& input);
// The key of the part checked apart that holds the field ("trial", "site"),
// or "" for a field validate() checks.
std::string_view checkedPart(const DesignField& field);

} // namespace quorvane::design
