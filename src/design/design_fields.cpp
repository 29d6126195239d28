/*
 * Builds one table describing every DesignInput field: its key, label, unit, range or allowed
 * values, section, cross-field checks, and getter and setter lambdas that reach the member. It
 * also holds the file and display names of each enumeration. makeFields lists the rows in order
 * through the Row builder. designFields builds that list once and links each field to the nearest
 * group, an optional part whose key prefixes its own. Callers find fields by key, walk the group
 * chain with isPresent and checkedPart, and read or write a DesignInput through the stored
 * lambdas; those under a group may be used only while isPresent holds.
 */
#include "design_fields.h"

#include "jgj55_tables.h"
#include "number_text.h"
#include "standard_tables.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace quorvane::design {

namespace classic = quorvane::mix::tables;

namespace {

// Copies a fixed name table into the vector that ChoiceNames holds; each view still refers to the
// table's own strings.
template <std::size_t N>
std::vector<std::string_view> names(const std::array<std::string_view, N>& list)
{
    return {list.begin(), list.end()};
}

// The names of each enumeration; a value's index is its enum value.
const ChoiceNames& structureNames()
{
    // Function-local statics are built on first use and live for the whole program, so the
    // ChoiceNames address that choice() stores in a field stays valid. The four parts are: file
    // names, display names, a list of enum values, and the text naming the accepted spellings.
    static const ChoiceNames n{{"plain", "reinforced", "prestressed"},
                               {"素混凝土", "钢筋混凝土", "预应力混凝土"},
                               {0, 1, 2},
                               "plain、reinforced 或 prestressed"};
    return n;
}
const ChoiceNames& exposureNames()
{
    // Index 0 is Exposure::None. Its file name is empty, so no spelling reads back to it; the hint
    // offers null instead. Checker reads the limits row at value minus one to match.
    static const ChoiceNames n{{"", "一", "二a", "二b", "三a", "三b"},
                               {"未选", "一", "二a", "二b", "三a", "三b"},
                               {0, 1, 2, 3, 4, 5},
                               "一、二a、二b、三a、三b 或 null"};
    return n;
}
const ChoiceNames& cementTypeNames()
{
    // The name lists follow enum index order, as fileNameOf reads them by value. The value list
    // puts P·O before P·Ⅰ/P·Ⅱ.
    static const ChoiceNames n{{"P·Ⅰ/P·Ⅱ", "P·O"},
                               {"硅酸盐水泥 P·Ⅰ/P·Ⅱ", "普通硅酸盐水泥 P·O"},
                               {static_cast<int>(CementType::PO), static_cast<int>(CementType::PI_PII)},
                               "P·O 或 P·Ⅰ/P·Ⅱ"};
    return n;
}
const ChoiceNames& flyAshClassNames()
{
    // The file spellings are the class numerals. The display names come from the classic table and
    // are indexed by the same enum value.
    static const ChoiceNames n{{"Ⅰ", "Ⅱ"}, names(classic::kFlyAshGrades), {0, 1}, "Ⅰ 或 Ⅱ"};
    return n;
}
const ChoiceNames& slagGradeNames()
{
    static const ChoiceNames n{{"S75", "S95", "S105"}, names(classic::kSlagGrades), {0, 1, 2}, "S75、S95 或 S105"};
    return n;
}
const ChoiceNames& stoneTypeNames()
{
    // Stone types use the classic names both in the file and on screen.
    static const ChoiceNames n{names(classic::kStoneTypes), names(classic::kStoneTypes), {0, 1}, "碎石 或 卵石"};
    return n;
}
const ChoiceNames& sandTypeNames()
{
    static const ChoiceNames n{{"细砂", "中砂", "粗砂"}, names(classic::kSandTypes), {0, 1, 2}, "细砂、中砂 或 粗砂"};
    return n;
}
const ChoiceNames& frostEnvironmentNames()
{
    static const ChoiceNames n{{"cold", "salt"},
                               {"严寒和寒冷地区潮湿或水位变动", "盐冻环境"},
                               {0, 1},
                               "cold 或 salt"};
    return n;
}
const ChoiceNames& methodNames()
{
    static const ChoiceNames n{{"mass", "volume"}, {"质量法", "体积法"}, {0, 1}, "mass 或 volume"};
    return n;
}
const ChoiceNames& bagRoundingNames()
{
    static const ChoiceNames n{{"nearest", "down"},
                               {"最接近的整袋数", "向下取整袋（搅拌机已满）"},
                               {0, 1},
                               "nearest 或 down"};
    return n;
}

template <typename Enum>
std::string_view fileNameOf(const ChoiceNames& n, Enum value)
{
    // A value past the end of the list gives an empty view rather than a read out of range.
    const auto i = static_cast<std::size_t>(value);
    return i < n.file.size() ? n.file[i] : std::string_view{};
}
template <typename Enum>
std::string_view displayNameOf(const ChoiceNames& n, Enum value)
{
    // Same guard as fileNameOf, applied to the display list.
    const auto i = static_cast<std::size_t>(value);
    return i < n.display.size() ? n.display[i] : std::string_view{};
}
// A value written as null ("" as its name) is not found by a name.
template <typename Enum>
std::optional<Enum> fromFileNameOf(const ChoiceNames& n, std::string_view name)
{
    // A plain scan that returns the first matching index. Unknown spellings give nullopt. An empty
    // name never matches, because empty entries are skipped.
    for (std::size_t i = 0; i < n.file.size(); ++i)
        if (!n.file[i].empty() && n.file[i] == name)
            return static_cast<Enum>(i);
    return std::nullopt;
}

// ---- Building the rows ----
// `at` is a generic lambda giving the value's place in an input (const or not):
//   [](auto& in) -> auto& { return in.cement.fce; }

struct Row {
    // Collects one DesignField. Each setter changes f and returns the same Row, so a field is
    // written as one chain, e.g. number(...).section(S::Materials).hint(...).
    DesignField f;
    Row& section(FieldSection s) { f.section = s; return *this; }
    Row& caption(std::string_view text) { f.caption = text; return *this; }
    Row& hint(std::string_view text) { f.hint = text; return *this; }
    Row& onlyFor(Method m) { f.onlyFor = m; return *this; }
    Row& fileKey(std::string_view key) { f.fileKey = key; return *this; }
    Row& checkedApart() { f.checkedApart = true; return *this; }
    Row& prefix(std::string_view letter) { f.prefix = letter; return *this; }
    Row& nullWhenAbsent() { f.nullWhenAbsent = true; return *this; }
    // The stored check receives the whole input and a bool saying whether the field's own check
    // passed, and appends any errors.
    Row& also(std::function<void(const DesignInput&, bool, std::vector<FieldError>&)> check)
    {
        f.alsoCheck = std::move(check);
        return *this;
    }
    // The per-mix check receives one trial result and its index among the results.
    Row& alsoMix(std::function<void(const TrialResultInput&, std::size_t, std::vector<FieldError>&)> check)
    {
        f.alsoCheckMix = std::move(check);
        return *this;
    }
    // Moves the finished field out of a temporary Row.
    operator DesignField() && { return std::move(f); }
};

// Sets only key, kind, label and unit; the kind-specific makers below add the range and the
// accessors.
Row base(std::string_view key, FieldKind kind, std::string_view label, std::string_view unit = {})
{
    Row r;
    r.f.key = key;
    r.f.kind = kind;
    r.f.label = label;
    r.f.unit = unit;
    return r;
}

// The member is a plain double. The getter wraps it, and the setter writes 0 when given no value,
// so an empty entry does not leave the old number in place.
template <typename At>
Row number(std::string_view key, std::string_view label, std::string_view unit, double min, double max, At at)
{
    Row r = base(key, FieldKind::Number, label, unit);
    r.f.min = min;
    r.f.max = max;
    r.f.number = [at](const DesignInput& in) -> std::optional<double> { return at(in); };
    r.f.setNumber = [at](DesignInput& in, std::optional<double> v) { at(in) = v.value_or(0); };
    return r;
}

// The member is itself a std::optional, so an empty value is stored as empty.
template <typename At>
Row optionalNumber(std::string_view key, std::string_view label, std::string_view unit, double min, double max,
                   At at)
{
    Row r = base(key, FieldKind::OptionalNumber, label, unit);
    r.f.min = min;
    r.f.max = max;
    r.f.number = [at](const DesignInput& in) -> std::optional<double> { return at(in); };
    r.f.setNumber = [at](DesignInput& in, std::optional<double> v) { at(in) = v; };
    return r;
}

template <typename At>
Row listed(std::string_view key, std::string_view label, std::string_view unit, std::vector<double> values, At at)
{
    Row r = base(key, FieldKind::Listed, label, unit);
    r.f.values = std::move(values);
    using Value = std::remove_cvref_t<decltype(at(std::declval<DesignInput&>()))>;
    r.f.integer = std::is_integral_v<Value>;
    r.f.number = [at](const DesignInput& in) -> std::optional<double> { return static_cast<double>(at(in)); };
    r.f.setNumber = [at](DesignInput& in, std::optional<double> v) { at(in) = static_cast<Value>(v.value_or(0)); };
    return r;
}

template <typename At>
Row text(std::string_view key, std::string_view label, At at)
{
    Row r = base(key, FieldKind::Text, label);
    r.f.text = [at](const DesignInput& in) { return at(in); };
    r.f.setText = [at](DesignInput& in, std::string t) { at(in) = std::move(t); };
    return r;
}

template <typename At>
Row flag(std::string_view key, std::string_view label, At at)
{
    Row r = base(key, FieldKind::Flag, label);
    // The getter converts through bool, and the setter assigns the bool as given.
    r.f.flag = [at](const DesignInput& in) { return static_cast<bool>(at(in)); };
    r.f.setFlag = [at](DesignInput& in, bool on) { at(in) = on; };
    return r;
}

template <typename At>
Row choice(std::string_view key, std::string_view label, const ChoiceNames& names, At at)
{
    Row r = base(key, FieldKind::Choice, label);
    // Stores the address of the static name table. The getter and setter convert between the enum
    // and its int, which is the same index the name lists use.
    r.f.choice = &names;
    using Enum = std::remove_cvref_t<decltype(at(std::declval<DesignInput&>()))>;
    r.f.chosen = [at](const DesignInput& in) { return static_cast<int>(at(in)); };
    r.f.choose = [at](DesignInput& in, int v) { at(in) = static_cast<Enum>(v); };
    return r;
}

// An optional part: `at` gives the std::optional that holds it.
template <typename At>
Row group(std::string_view key, At at)
{
    // A group has no value of its own: its flag tells whether the optional part exists. Switching
    // it on assigns a fresh default part even when one is already there, so earlier values are
    // lost. Switching it off resets the part.
    Row r = base(key, FieldKind::Group, {});
    r.f.flag = [at](const DesignInput& in) { return at(in).has_value(); };
    r.f.setFlag = [at](DesignInput& in, bool on) {
        using Part = typename std::remove_cvref_t<decltype(at(in))>::value_type;
        if (on)
            at(in) = Part{};
        else
            at(in).reset();
    };
    return r;
}

template <typename At>
Row mixNumber(std::string_view key, std::string_view label, std::string_view unit, double min, double max, At at)
{
    // Reaches an optional member of one TrialResultInput, not of the DesignInput, and stores the
    // value as given.
    Row r = base(key, FieldKind::MixNumber, label, unit);
    r.f.min = min;
    r.f.max = max;
    r.f.mixNumber = [at](const TrialResultInput& m) -> std::optional<double> { return at(m); };
    r.f.setMixNumber = [at](TrialResultInput& m, std::optional<double> v) { at(m) = v; };
    return r;
}

template <typename At>
Row mixTriple(std::string_view key, std::string_view label, std::string_view unit, double min, double max, At at)
{
    // A triple is either empty or holds all three specimen strengths.
    Row r = base(key, FieldKind::MixTriple, label, unit);
    r.f.min = min;
    r.f.max = max;
    r.f.mixTriple = [at](const TrialResultInput& m) { return at(m); };
    r.f.setMixTriple = [at](TrialResultInput& m, std::optional<std::array<double, 3>> v) { at(m) = v; };
    return r;
}

template <typename At>
Row numberList(std::string_view key, std::string_view label, std::string_view unit, double min, double max, At at)
{
    // Each set replaces the whole list.
    Row r = base(key, FieldKind::NumberList, label, unit);
    r.f.min = min;
    r.f.max = max;
    r.f.numbers = [at](const DesignInput& in) { return at(in); };
    r.f.setNumbers = [at](DesignInput& in, std::vector<double> v) { at(in) = std::move(v); };
    return r;
}

// The most binder the mineral admixtures may take together, %.
constexpr double kMaxMineralTotal = 90;

// A grade is a whole number: P8, F150.
void wholeGrade(const DesignField& f, std::optional<double> value, std::vector<FieldError>& errors)
{
    // Only a finite value with a fraction is refused; empty and non-finite values pass here. The
    // example in the message follows the prefix: 8.5 on a P field gives "（如 P8）", and any other
    // prefix shows 150.
    if (value && std::isfinite(*value) && *value != std::floor(*value))
        errors.push_back({std::string(f.key), std::string(f.label) + "应为整数等级（如 " + std::string(f.prefix)
                                                  + (f.prefix == "P" ? "8" : "150") + "）。"});
}

std::vector<DesignField> makeFields()
{
    using S = FieldSection;
    // The row order is the order designFields keeps. Each group must come before the fields under
    // it, because enclosing is found by searching backwards from each field.
    std::vector<DesignField> f;
    // Copies the row's field into the list; the Row itself is discarded.
    auto add = [&f](const Row& row) { f.push_back(row.f); };

    add(number("grade", "设计强度等级 fcu,k", "MPa", 15, 100, [](auto& in) -> auto& { return in.grade; })
            .section(S::Requirements));
    add(number("slump", "坍落度", "mm", 10, 250, [](auto& in) -> auto& { return in.slump; })
            .section(S::Requirements));
    add(choice("structure", "结构类型", structureNames(), [](auto& in) -> auto& { return in.structure; })
            .section(S::Requirements));
    add(choice("exposure", "环境类别", exposureNames(), [](auto& in) -> auto& { return in.exposure; })
            .section(S::Requirements));
    add(flag("cold_air_entrained", "严寒、寒冷地区，使用引气剂", [](auto& in) -> auto& { return in.coldAirEntrained; })
            .section(S::Requirements));
    // σ is optional; the hint tells the user to leave it empty when there are no strength records.
    add(optionalNumber("sigma", "标准差 σ", "MPa", 0.1, 10, [](auto& in) -> auto& { return in.sigma; })
            .section(S::Requirements)
            .hint("无统计资料：查表"));
    // Where a σ from the lab's strength records came from; the report quotes it.
    add(text("sigma_source", "标准差 σ 的来源", [](auto& in) -> auto& { return in.sigmaSource; }));

    // Special concretes (JGJ 55-2011 chapter 7); each part absent is not required.
    add(optionalNumber("special.impermeability", "抗渗等级 P", "", tables::kImpermeableGradeMin, 40,
                       [](auto& in) -> auto& { return in.special.impermeability; })
            .prefix("P")
            .section(S::Special)
            .hint("不要求：留空")
            .also([](const DesignInput& in, bool ownPassed, std::vector<FieldError>& errors) {
                // The lookup runs inside the lambda at validation time, after designFields has
                // finished building the list it searches. The grade is tested only once its own
                // range check has passed.
                if (ownPassed)
                    wholeGrade(*designField("special.impermeability"), in.special.impermeability, errors);
            }));
    add(group("special.frost", [](auto& in) -> auto& { return in.special.frost; })
            .nullWhenAbsent()
            .section(S::Special)
            .caption("抗冻混凝土"));
    // Members under a group reach through the optional with ->, so they may be read or written
    // only when isPresent finds the group on.
    add(number("special.frost.grade", "抗冻等级 F", "", tables::kFrostGradeMin, 500,
               [](auto& in) -> auto& { return in.special.frost->grade; })
            .prefix("F")
            .section(S::Special)
            .also([](const DesignInput& in, bool ownPassed, std::vector<FieldError>& errors) {
                if (ownPassed)
                    wholeGrade(*designField("special.frost.grade"), in.special.frost->grade, errors);
            }));
    add(flag("special.frost.air_entrained", "掺引气剂", [](auto& in) -> auto& { return in.special.frost->airEntrained; })
            .section(S::Special));
    add(choice("special.frost.environment", "抗冻环境", frostEnvironmentNames(),
               [](auto& in) -> auto& { return in.special.frost->environment; })
            .section(S::Special)
            .caption("环境"));
    add(group("special.pumped", [](auto& in) -> auto& { return in.special.pumped; })
            .nullWhenAbsent()
            .section(S::Special)
            .caption("泵送混凝土"));
    add(number("special.pumped.height_m", "泵送高度", "m", 0, 1000, [](auto& in) -> auto& { return in.special.pumped->heightM; })
            .section(S::Special));
    add(number("special.pumped.pipe_mm", "输送管径", "mm", 50, 300, [](auto& in) -> auto& { return in.special.pumped->pipeMm; })
            .section(S::Special));
    add(group("special.mass", [](auto& in) -> auto& { return in.special.mass; })
            .nullWhenAbsent()
            .section(S::Special)
            .caption("大体积混凝土"));
    // The allowed design ages are the table's own list, copied into doubles.
    add(listed("special.mass.design_age_days", "设计龄期", "d",
               {tables::kMassDesignAges.begin(), tables::kMassDesignAges.end()},
               [](auto& in) -> auto& { return in.special.mass->designAgeDays; })
            .section(S::Special));
    add(optionalNumber("special.mass.heat_of_hydration_kj_kg", "胶凝材料水化热 Q", "kJ/kg", 50, 600,
                       [](auto& in) -> auto& { return in.special.mass->heatOfHydration; })
            .section(S::Special)
            .caption("水化热（kJ/kg）")
            .hint("不填：不估算温升"));

    add(choice("cement.type", "水泥品种", cementTypeNames(), [](auto& in) -> auto& { return in.cement.type; })
            .section(S::Materials));
    add(listed("cement.grade", "水泥强度等级", "", {32.5, 42.5, 52.5}, [](auto& in) -> auto& { return in.cement.grade; })
            .section(S::Materials));
    add(optionalNumber("cement.fce", "水泥实测强度 fce", "MPa", 10, 100, [](auto& in) -> auto& { return in.cement.fce; })
            .section(S::Materials)
            .hint("不填：γc×强度等级"));
    add(choice("fly_ash.class", "粉煤灰级别", flyAshClassNames(), [](auto& in) -> auto& { return in.flyAsh.cls; })
            .section(S::Materials)
            .caption("粉煤灰等级"));
    add(number("fly_ash.percent", "粉煤灰掺量 βf", "%", 0, 90, [](auto& in) -> auto& { return in.flyAsh.percent; })
            .section(S::Materials));
    add(choice("slag.grade", "矿渣粉级别", slagGradeNames(), [](auto& in) -> auto& { return in.slag.grade; })
            .section(S::Materials)
            .caption("矿渣粉等级"));
    add(number("slag.percent", "矿渣粉掺量 βk", "%", 0, 90, [](auto& in) -> auto& { return in.slag.percent; })
            .section(S::Materials)
            .also([](const DesignInput& in, bool ownPassed, std::vector<FieldError>& errors) {
                // The sum is judged only after slag's own check passed and when fly ash is finite.
                // For example, 60 % fly ash and 40 % slag give 100 > 90, so the error goes on
                // slag.
                if (ownPassed && std::isfinite(in.flyAsh.percent) && in.flyAsh.percent + in.slag.percent > kMaxMineralTotal)
                    errors.push_back({"slag.percent", "粉煤灰与矿渣粉掺量之和不应超过 " + numtext::general(kMaxMineralTotal)
                                                          + " %（还须有水泥）。"});
            }));
    add(number("silica_fume.percent", "硅灰掺量 βsf", "%", 0, 30, [](auto& in) -> auto& { return in.silicaFume.percent; })
            .section(S::Materials)
            .also([](const DesignInput& in, bool ownPassed, std::vector<FieldError>& errors) {
                const double total = in.flyAsh.percent + in.slag.percent + in.silicaFume.percent;
                // Silica fume reports the total only when fly ash and slag are within the limit by
                // themselves, so one excess is reported once. 50 + 30 + 15 = 95 % fails here,
                // while 60 + 40 + 5 is left to the slag field.
                if (ownPassed && std::isfinite(total) && in.flyAsh.percent + in.slag.percent <= kMaxMineralTotal
                    && total > kMaxMineralTotal)
                    errors.push_back({"silica_fume.percent", "粉煤灰、矿渣粉与硅灰掺量之和不应超过 "
                                                                 + numtext::general(kMaxMineralTotal) + " %（还须有水泥）。"});
            }));
    add(choice("stone.type", "粗骨料品种", stoneTypeNames(), [](auto& in) -> auto& { return in.stone.type; })
            .section(S::Materials));
    add(listed("stone.max_size", "粗骨料最大公称粒径", "mm", {tables::kMaxSizes.begin(), tables::kMaxSizes.end()},
               [](auto& in) -> auto& { return in.stone.maxSize; })
            .section(S::Materials));
    add(choice("sand", "砂的粗细", sandTypeNames(), [](auto& in) -> auto& { return in.sand; })
            .section(S::Materials)
            .caption("细骨料（砂）"));

    add(number("admixture.water_reduction", "外加剂减水率 β", "%", 0, 50,
               [](auto& in) -> auto& { return in.admixture.waterReduction; })
            .section(S::Admixture));
    add(number("admixture.dosage", "外加剂掺量 βa", "%", 0, 10, [](auto& in) -> auto& { return in.admixture.dosage; })
            .section(S::Admixture));

    add(choice("method", "计算方法", methodNames(), [](auto& in) -> auto& { return in.method; }).section(S::Method));
    // onlyFor marks the method a field belongs to: the assumed density for the mass method, and
    // the densities and air that follow for the volume method.
    add(number("assumed_density", "假定表观密度 mcp", "kg/m³", 2000, 2800, [](auto& in) -> auto& { return in.assumedDensity; })
            .section(S::Method)
            .onlyFor(Method::Mass));
    add(number("densities.cement", "水泥密度 ρc", "kg/m³", 1000, 4000, [](auto& in) -> auto& { return in.densities.cement; })
            .section(S::Method)
            .onlyFor(Method::Volume));
    add(number("densities.fly_ash", "粉煤灰密度 ρf", "kg/m³", 1000, 4000, [](auto& in) -> auto& { return in.densities.flyAsh; })
            .section(S::Method)
            .onlyFor(Method::Volume));
    add(number("densities.slag", "矿渣粉密度 ρk", "kg/m³", 1000, 4000, [](auto& in) -> auto& { return in.densities.slag; })
            .section(S::Method)
            .onlyFor(Method::Volume));
    add(number("densities.silica_fume", "硅灰密度 ρsf", "kg/m³", 1000, 4000,
               [](auto& in) -> auto& { return in.densities.silicaFume; })
            .section(S::Method)
            .onlyFor(Method::Volume));
    add(number("densities.sand", "砂表观密度 ρs", "kg/m³", 1000, 4000, [](auto& in) -> auto& { return in.densities.sand; })
            .section(S::Method)
            .onlyFor(Method::Volume));
    add(number("densities.stone", "石表观密度 ρg", "kg/m³", 1000, 4000, [](auto& in) -> auto& { return in.densities.stone; })
            .section(S::Method)
            .onlyFor(Method::Volume));
    add(number("densities.water", "水密度 ρw", "kg/m³", 900, 1100, [](auto& in) -> auto& { return in.densities.water; })
            .section(S::Method)
            .onlyFor(Method::Volume));
    add(number("air", "含气量 α", "%", 0, 10, [](auto& in) -> auto& { return in.air; })
            .section(S::Method)
            .onlyFor(Method::Volume));

    add(optionalNumber("overrides.fb", "胶凝材料强度 fb", "MPa", 10, 120, [](auto& in) -> auto& { return in.overrides.fb; })
            .section(S::Overrides));
    add(optionalNumber("overrides.wb", "水胶比 W/B", "", 0.2, 1.0, [](auto& in) -> auto& { return in.overrides.wb; })
            .section(S::Overrides));
    add(optionalNumber("overrides.water", "用水量 mw0", "kg/m³", 100, 300, [](auto& in) -> auto& { return in.overrides.water; })
            .section(S::Overrides));
    add(optionalNumber("overrides.sand_ratio", "砂率 βs", "%", 10, 60,
                       [](auto& in) -> auto& { return in.overrides.sandRatio; })
            .section(S::Overrides));
    add(optionalNumber("overrides.binder", "胶凝材料用量 mb0", "kg/m³", 200, 800,
                       [](auto& in) -> auto& { return in.overrides.binder; })
            .section(S::Overrides)
            .also([](const DesignInput& in, bool ownPassed, std::vector<FieldError>& errors) {
                // A typed binder is refused below classic::kHighStrengthFrom. At or above it, the
                // binder is also refused when water is typed too. At most one of the two messages
                // is added.
                if (ownPassed && in.overrides.binder && in.grade < classic::kHighStrengthFrom)
                    errors.push_back({"overrides.binder", "胶凝材料用量 mb0 只在 C60 及以上（表 7.3.2）输入；C60 以下由用水量和水胶比算出，请留空。"});
                else if (ownPassed && in.overrides.binder && in.overrides.water)
                    errors.push_back({"overrides.binder", "胶凝材料用量 mb0 与用水量 mw0 只能输入一个：另一个由水胶比算出。"});
            }));
    add(optionalNumber("overrides.gamma_f", "粉煤灰影响系数 γf", "", 0.1, 1.2,
                       [](auto& in) -> auto& { return in.overrides.gammaF; })
            .section(S::Overrides));
    add(optionalNumber("overrides.gamma_s", "矿渣粉影响系数 γs", "", 0.1, 1.2,
                       [](auto& in) -> auto& { return in.overrides.gammaS; })
            .section(S::Overrides));

    // The trial mixes and their results (the 试配 and 调整 pages).
    add(group("trial", [](auto& in) -> auto& { return in.trial; }).checkedApart());
    add(optionalNumber("trial.batch_litres", "试配拌合量", "L", 20, 1000, [](auto& in) -> auto& { return in.trial->batchLitres; }));
    add(optionalNumber("trial.wb_step", "水胶比增减值", "", 0.01, 0.1, [](auto& in) -> auto& { return in.trial->wbStep; }));
    add(number("trial.sand_ratio_step", "砂率增减值", "%", 0, 5, [](auto& in) -> auto& { return in.trial->sandRatioStep; }));
    // The records field carries no accessor; the per-mix fields after it reach into each
    // TrialResultInput.
    add(base("trial.results", FieldKind::MixRecords, "试配结果"));
    add(mixNumber("trial.results.slump", "实测坍落度", "mm", 0, 300, [](auto& m) -> auto& { return m.slump; }));
    add(mixNumber("trial.results.density", "实测表观密度 ρc,t", "kg/m³", 2000, 2800, [](auto& m) -> auto& { return m.density; }));
    add(mixNumber("trial.results.strength", "28d 抗压强度 fcu", "MPa", 1, 200, [](auto& m) -> auto& { return m.strength; }));
    // fileKey makes the field's file name "cubes" instead of the last part of its key, "cube".
    add(mixTriple("trial.results.cube", "试件抗压强度", "MPa", 1, 200, [](auto& m) -> auto& { return m.cubes; })
            .fileKey("cubes")
            .alsoMix([](const TrialResultInput& r, std::size_t mix, std::vector<FieldError>& errors) {
                // The error key names the mix by its zero-based index and the message by a
                // one-based number, so mix 0 appears as "试配 1".
                if (r.strength && r.cubes)
                    errors.push_back({"trial.results[" + std::to_string(mix) + "].cubes",
                                      "试配 " + std::to_string(mix + 1) + "：组强度和三块试件强度只能填一种。"});
            }));
    add(mixNumber("trial.results.pt", "抗渗试验水压 Pt", "MPa", 0.1, 10, [](auto& m) -> auto& { return m.pt; }));
    add(optionalNumber("trial.adjusted_density", "调整后实测表观密度 ρc,t", "kg/m³", 2000, 2800,
                       [](auto& in) -> auto& { return in.trial->adjustedDensity; }));
    add(listed("trial.specimen_mm", "试件尺寸", "mm", {100, 150, 200}, [](auto& in) -> auto& { return in.trial->specimenMm; }));
    add(optionalNumber("trial.size_factor", "尺寸换算系数", "", 0.8, 1.2, [](auto& in) -> auto& { return in.trial->sizeFactor; }));
    add(optionalNumber("trial.adjusted_pt", "调整后抗渗试验水压 Pt", "MPa", 0.1, 10,
                       [](auto& in) -> auto& { return in.trial->adjustedPt; }));
    add(numberList("trial.confirmation", "确认试配强度", "MPa", 1, 200, [](auto& in) -> auto& { return in.trial->confirmation; }));

    // The site's corrections and batch (the 施工配合比 page).
    add(group("site", [](auto& in) -> auto& { return in.site; }).checkedApart());
    add(number("site.sand_moisture", "砂含水率 a", "%", 0, 20, [](auto& in) -> auto& { return in.site->sandMoisture; }));
    add(number("site.stone_moisture", "石含水率 b", "%", 0, 20, [](auto& in) -> auto& { return in.site->stoneMoisture; }));
    add(optionalNumber("site.admixture_solids", "外加剂含固量", "%", 0, 100, [](auto& in) -> auto& { return in.site->admixtureSolids; }));
    add(number("site.batch_m3", "每盘方量", "m³", 0.001, 20, [](auto& in) -> auto& { return in.site->batchM3; }));
    add(flag("site.whole_bags", "按整袋水泥", [](auto& in) -> auto& { return in.site->wholeBags; }));
    add(choice("site.bags_rounding", "整袋水泥的取整方式", bagRoundingNames(), [](auto& in) -> auto& { return in.site->bagsRounding; }));
    return f;
}

} // namespace

const std::vector<DesignField>& designFields()
{
    // Built once, on the first call. The enclosing pointers point into list's own elements.
    // Returning the local moves the vector into the static, and a move keeps the element
    // addresses, so the pointers stay valid for the program's life.
    static const std::vector<DesignField> fields = [] {
        std::vector<DesignField> list = makeFields();
        // Each field's nearest optional part: the last group before it whose key is its prefix.
        for (std::size_t i = 0; i < list.size(); ++i)
            for (std::size_t g = i; g-- > 0;)
                if (list[g].kind == FieldKind::Group && list[i].key.starts_with(std::string(list[g].key) + ".")) {
                    // g counts down from i − 1 and the loop stops at the first match, so the
                    // nearest group wins. The added dot keeps "site" from matching a key such as
                    // "sites.x". For example, "special.frost.grade" finds "special.frost".
                    list[i].enclosing = &list[g];
                    break;
                }
        return list;
    }();
    return fields;
}

const DesignField* designField(std::string_view key)
{
    // A linear scan; an unknown key gives nullptr.
    for (const DesignField& f : designFields())
        if (f.key == key)
            return &f;
    return nullptr;
}

std::span<const DesignField* const> trialMixFields()
{
    // Collects the per-mix fields in table order, as pointers into the static list.
    static const std::vector<const DesignField*> fields = [] {
        std::vector<const DesignField*> list;
        for (const DesignField& f : designFields())
            if (f.kind == FieldKind::MixNumber || f.kind == FieldKind::MixTriple)
                list.push_back(&f);
        return list;
    }();
    return fields;
}

DesignInput defaultInput()
{
    DesignInput in;
    // Every optional part is switched on with default values; all other members keep their
    // DesignInput defaults.
    for (const DesignField& f : designFields())
        if (f.kind == FieldKind::Group)
            f.setFlag(in, true);
    return in;
}

bool isPresent(const DesignField& field, const DesignInput& input)
{
    // A field is present when every group around it is on, and a field under no group is always
    // present. A group's own flag does not count toward its own presence.
    for (const DesignField* g = field.enclosing; g; g = g->enclosing)
        if (!g->flag(input))
            return false;
    return true;
}

std::string_view checkedPart(const DesignField& field)
{
    std::string_view part;
    // For a group the walk starts at the group itself, otherwise at its enclosing group. Each
    // checkedApart group found overwrites part, so the outermost one is returned; an empty view
    // means there is none.
    for (const DesignField* g = field.kind == FieldKind::Group ? &field : field.enclosing; g; g = g->enclosing)
        if (g->checkedApart)
            part = g->key;
    return part;
}

std::string_view DesignField::fileName() const
{
    // fileKey takes precedence. Otherwise the key's last part after a dot is used, e.g.
    // "special.frost.grade" gives "grade"; a key without a dot is returned whole.
    if (!fileKey.empty())
        return fileKey;
    const std::size_t dot = key.rfind('.');
    return dot == std::string_view::npos ? key : key.substr(dot + 1);
}

bool DesignField::allows(double value) const
{
    // Compares exactly with the listed values, so 42.5 matches only a value equal to the listed
    // 42.5.
    return std::find(values.begin(), values.end(), value) != values.end();
}

std::string DesignField::valuesText() const
{
    std::string text;
    // Values are joined with "、" and "或" goes before the last, so three values read a、b 或 c. One
    // value stands alone, and an empty list gives an empty string.
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += i + 1 == values.size() ? " 或 " : "、";
        text += numtext::general(values[i]);
    }
    return text;
}

std::string DesignField::screenLabel() const
{
    // A caption replaces the label entirely. Otherwise the unit follows in full-width parentheses,
    // e.g. "坍落度（mm）"; a field without a unit shows its label alone.
    if (!caption.empty())
        return std::string(caption);
    std::string text(label);
    if (!unit.empty())
        text += "（" + std::string(unit) + "）";
    return text;
}

// ---- Names ----

std::string_view fileName(Structure value) { return fileNameOf(structureNames(), value); }
// Each overload reads its enumeration's table by value and gives an empty view for a value outside
// it.
std::string_view fileName(Exposure value) { return fileNameOf(exposureNames(), value); }
std::string_view fileName(CementType value) { return fileNameOf(cementTypeNames(), value); }
std::string_view fileName(FlyAshClass value) { return fileNameOf(flyAshClassNames(), value); }
std::string_view fileName(SlagGrade value) { return fileNameOf(slagGradeNames(), value); }
std::string_view fileName(StoneType value) { return fileNameOf(stoneTypeNames(), value); }
std::string_view fileName(SandType value) { return fileNameOf(sandTypeNames(), value); }
std::string_view fileName(Method value) { return fileNameOf(methodNames(), value); }
std::string_view fileName(FrostEnvironment value) { return fileNameOf(frostEnvironmentNames(), value); }
std::string_view fileName(BagRounding value) { return fileNameOf(bagRoundingNames(), value); }

// As with the file names, a value outside the table gives an empty view.
std::string_view displayName(Structure value) { return displayNameOf(structureNames(), value); }
std::string_view displayName(Exposure value) { return displayNameOf(exposureNames(), value); }
std::string_view displayName(CementType value) { return displayNameOf(cementTypeNames(), value); }
std::string_view displayName(FlyAshClass value) { return displayNameOf(flyAshClassNames(), value); }
std::string_view displayName(SlagGrade value) { return displayNameOf(slagGradeNames(), value); }
std::string_view displayName(StoneType value) { return displayNameOf(stoneTypeNames(), value); }
std::string_view displayName(SandType value) { return displayNameOf(sandTypeNames(), value); }
std::string_view displayName(Method value) { return displayNameOf(methodNames(), value); }
std::string_view displayName(FrostEnvironment value) { return displayNameOf(frostEnvironmentNames(), value); }
std::string_view displayName(BagRounding value) { return displayNameOf(bagRoundingNames(), value); }

std::optional<Structure> structureFromFileName(std::string_view name)
{
    // Each parser returns nullopt for an unknown spelling.
    return fromFileNameOf<Structure>(structureNames(), name);
}
std::optional<Exposure> exposureFromFileName(std::string_view name)
{
    // Exposure::None has an empty spelling, so this parser never returns it.
    return fromFileNameOf<Exposure>(exposureNames(), name);
}
std::optional<CementType> cementTypeFromFileName(std::string_view name)
{
    return fromFileNameOf<CementType>(cementTypeNames(), name);
}
std::optional<FlyAshClass> flyAshClassFromFileName(std::string_view name)
{
    return fromFileNameOf<FlyAshClass>(flyAshClassNames(), name);
}
std::optional<SlagGrade> slagGradeFromFileName(std::string_view name)
{
    return fromFileNameOf<SlagGrade>(slagGradeNames(), name);
}
std::optional<StoneType> stoneTypeFromFileName(std::string_view name)
{
    return fromFileNameOf<StoneType>(stoneTypeNames(), name);
}
std::optional<SandType> sandTypeFromFileName(std::string_view name)
{
    return fromFileNameOf<SandType>(sandTypeNames(), name);
}
std::optional<Method> methodFromFileName(std::string_view name)
{
    return fromFileNameOf<Method>(methodNames(), name);
}
std::optional<FrostEnvironment> frostEnvironmentFromFileName(std::string_view name)
{
    return fromFileNameOf<FrostEnvironment>(frostEnvironmentNames(), name);
}
std::optional<BagRounding> bagRoundingFromFileName(std::string_view name)
{
    return fromFileNameOf<BagRounding>(bagRoundingNames(), name);
}

} // namespace quorvane::design
