#include "design_input.h"

#include "calc_error.h"
#include "jgj55_tables.h"
#include "number_text.h"
#include "specimen_size.h"
#include "standard_tables.h"

#include <array>
#include <cmath>

namespace quorvane::design {

namespace classic = quorvane::mix::tables;

namespace {

template <typename Enum, std::size_t N>
std::string_view nameOf(Enum value, const std::array<std::string_view, N>& names)
{
    const auto i = static_cast<std::size_t>(value);
    return i < N ? names[i] : std::string_view{};
}

template <typename Enum, std::size_t N>
std::optional<Enum> fromName(std::string_view name, const std::array<std::string_view, N>& names,
                             std::size_t first = 0)
{
    for (std::size_t i = first; i < N; ++i)
        if (names[i] == name)
            return static_cast<Enum>(i);
    return std::nullopt;
}

constexpr std::array<std::string_view, 3> kStructureFile = {"plain", "reinforced", "prestressed"};
constexpr std::array<std::string_view, 6> kExposureFile = {"", "一", "二a", "二b", "三a", "三b"};
constexpr std::array<std::string_view, 2> kCementFile = {"P·Ⅰ/P·Ⅱ", "P·O"};
constexpr std::array<std::string_view, 2> kFlyAshFile = {"Ⅰ", "Ⅱ"};
constexpr std::array<std::string_view, 3> kSlagFile = {"S75", "S95", "S105"};
constexpr std::array<std::string_view, 3> kSandFile = {"细砂", "中砂", "粗砂"};
constexpr std::array<std::string_view, 2> kMethodFile = {"mass", "volume"};
constexpr std::array<std::string_view, 2> kBagRoundingFile = {"nearest", "down"};
constexpr std::array<std::string_view, 2> kBagRoundingDisplay = {"最接近的整袋数", "向下取整袋（搅拌机已满）"};

constexpr std::array<std::string_view, 3> kStructureDisplay = {"素混凝土", "钢筋混凝土", "预应力混凝土"};
constexpr std::array<std::string_view, 6> kExposureDisplay = {"未选", "一", "二a", "二b", "三a", "三b"};
constexpr std::array<std::string_view, 2> kCementDisplay = {"硅酸盐水泥 P·Ⅰ/P·Ⅱ", "普通硅酸盐水泥 P·O"};
constexpr std::array<std::string_view, 2> kMethodDisplay = {"质量法", "体积法"};

constexpr std::array<double, 3> kCementGradeValues = {32.5, 42.5, 52.5};

constexpr std::array<NumberField, 35> kNumberFields = {{
    {"grade", "设计强度等级 fcu,k", "MPa", 15, 100, false},
    {"slump", "坍落度", "mm", 10, 250, false},
    {"sigma", "标准差 σ", "MPa", 0.1, 10, true},
    {"cement.fce", "水泥实测强度 fce", "MPa", 10, 100, true},
    {"fly_ash.percent", "粉煤灰掺量 βf", "%", 0, 90, false},
    {"slag.percent", "矿渣粉掺量 βk", "%", 0, 90, false},
    {"admixture.water_reduction", "外加剂减水率 β", "%", 0, 50, false},
    {"admixture.dosage", "外加剂掺量 βa", "%", 0, 10, false},
    {"assumed_density", "假定表观密度 mcp", "kg/m³", 2000, 2800, false},
    {"densities.cement", "水泥密度 ρc", "kg/m³", 1000, 4000, false},
    {"densities.fly_ash", "粉煤灰密度 ρf", "kg/m³", 1000, 4000, false},
    {"densities.slag", "矿渣粉密度 ρk", "kg/m³", 1000, 4000, false},
    {"densities.sand", "砂表观密度 ρs", "kg/m³", 1000, 4000, false},
    {"densities.stone", "石表观密度 ρg", "kg/m³", 1000, 4000, false},
    {"densities.water", "水密度 ρw", "kg/m³", 900, 1100, false},
    {"air", "含气量 α", "%", 0, 10, false},
    {"overrides.fb", "胶凝材料强度 fb", "MPa", 10, 120, true},
    {"overrides.wb", "水胶比 W/B", "", 0.2, 1.0, true},
    {"overrides.water", "用水量 mw0", "kg/m³", 100, 300, true},
    {"overrides.sand_ratio", "砂率 βs", "%", 10, 60, true},
    {"overrides.gamma_f", "粉煤灰影响系数 γf", "", 0.1, 1.2, true},
    {"overrides.gamma_s", "矿渣粉影响系数 γs", "", 0.1, 1.2, true},
    {"trial.batch_litres", "试配拌合量", "L", 20, 1000, true},
    {"trial.wb_step", "水胶比增减值", "", 0.01, 0.1, true},
    {"trial.sand_ratio_step", "砂率增减值", "%", 0, 5, false},
    {"trial.results.slump", "实测坍落度", "mm", 0, 300, true},
    {"trial.results.density", "实测表观密度 ρc,t", "kg/m³", 2000, 2800, true},
    {"trial.results.strength", "28d 抗压强度 fcu", "MPa", 1, 200, true},
    {"trial.results.cube", "试件抗压强度", "MPa", 1, 200, true},
    {"trial.adjusted_density", "调整后实测表观密度 ρc,t", "kg/m³", 2000, 2800, true},
    {"trial.size_factor", "尺寸换算系数", "", 0.8, 1.2, true},
    {"site.sand_moisture", "砂含水率 a", "%", 0, 20, false},
    {"site.stone_moisture", "石含水率 b", "%", 0, 20, false},
    {"site.admixture_solids", "外加剂含固量", "%", 0, 100, true},
    {"site.batch_m3", "每盘方量", "m³", 0.001, 20, false},
}};

// The most binder the two mineral admixtures may take together, %.
constexpr double kMaxMineralTotal = 90;

// The label followed by the message text: a space after a symbol
// ("水胶比 W/B 应在"), none after a Chinese character ("坍落度应在").
std::string labelled(std::string_view label, std::string_view text)
{
    const bool cjk = label.size() >= 3 && static_cast<unsigned char>(label[label.size() - 3]) >= 0xE4
                     && static_cast<unsigned char>(label[label.size() - 3]) <= 0xE9;
    return std::string(label) + (cjk ? "" : " ") + std::string(text);
}

std::string rangeText(const NumberField& f)
{
    std::string text = numtext::general(f.min) + "～" + numtext::general(f.max);
    if (!f.unit.empty())
        text += " " + std::string(f.unit);
    return text;
}

FieldError outOfRange(const NumberField& f)
{
    return {std::string(f.id), labelled(f.label, "应在 " + rangeText(f) + " 之间。")};
}

// Checks one value of the struct against its field.
// For a field whose range starts at 0 (the others have a least value of
// their own): 0, or at least kLeastQuantity.
FieldError tooSmall(const NumberField& f)
{
    return {std::string(f.id), labelled(f.label, "应为 0 或不小于 " + numtext::general(kLeastQuantity) + "（"
                                                       + rangeText(f) + "）。")};
}

void checkValue(std::string_view id, double value, std::vector<FieldError>& errors)
{
    const NumberField& f = *numberField(id);
    if (!std::isfinite(value)) {
        errors.push_back({std::string(f.id), labelled(f.label, "应为数字（" + rangeText(f) + "）。")});
        return;
    }
    if (value < f.min || value > f.max)
        errors.push_back(outOfRange(f));
    else if (f.min == 0 && !isPlausibleQuantity(value))
        errors.push_back(tooSmall(f));
}

void checkValue(std::string_view id, const std::optional<double>& value, std::vector<FieldError>& errors)
{
    if (value)
        checkValue(id, *value, errors);
}

template <typename Enum, std::size_t N>
void checkChoice(Enum value, const std::array<std::string_view, N>& names, std::string_view id,
                 std::string_view label, std::vector<FieldError>& errors)
{
    if (static_cast<std::size_t>(value) >= names.size())
        errors.push_back({std::string(id), std::string(label) + "不是可选的值。"});
}

std::string listText(std::span<const double> values, std::string_view unit)
{
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += i + 1 == values.size() ? " 或 " : "、";
        text += numtext::general(values[i]);
    }
    if (!unit.empty())
        text += " " + std::string(unit);
    return text;
}

bool isOneOf(double value, std::span<const double> values)
{
    for (double v : values)
        if (v == value)
            return true;
    return false;
}

} // namespace

std::string_view fileName(Structure value) { return nameOf(value, kStructureFile); }
std::string_view fileName(Exposure value) { return nameOf(value, kExposureFile); }
std::string_view fileName(CementType value) { return nameOf(value, kCementFile); }
std::string_view fileName(FlyAshClass value) { return nameOf(value, kFlyAshFile); }
std::string_view fileName(SlagGrade value) { return nameOf(value, kSlagFile); }
std::string_view fileName(StoneType value) { return nameOf(value, classic::kStoneTypes); }
std::string_view fileName(SandType value) { return nameOf(value, kSandFile); }
std::string_view fileName(Method value) { return nameOf(value, kMethodFile); }

std::string_view displayName(Structure value) { return nameOf(value, kStructureDisplay); }
std::string_view displayName(Exposure value) { return nameOf(value, kExposureDisplay); }
std::string_view displayName(CementType value) { return nameOf(value, kCementDisplay); }
std::string_view displayName(FlyAshClass value) { return nameOf(value, classic::kFlyAshGrades); }
std::string_view displayName(SlagGrade value) { return nameOf(value, classic::kSlagGrades); }
std::string_view displayName(StoneType value) { return nameOf(value, classic::kStoneTypes); }
std::string_view displayName(SandType value) { return nameOf(value, classic::kSandTypes); }
std::string_view displayName(Method value) { return nameOf(value, kMethodDisplay); }

std::optional<Structure> structureFromFileName(std::string_view name)
{
    return fromName<Structure>(name, kStructureFile);
}
std::optional<Exposure> exposureFromFileName(std::string_view name)
{
    return fromName<Exposure>(name, kExposureFile, 1);
}
std::optional<CementType> cementTypeFromFileName(std::string_view name)
{
    return fromName<CementType>(name, kCementFile);
}
std::optional<FlyAshClass> flyAshClassFromFileName(std::string_view name)
{
    return fromName<FlyAshClass>(name, kFlyAshFile);
}
std::optional<SlagGrade> slagGradeFromFileName(std::string_view name)
{
    return fromName<SlagGrade>(name, kSlagFile);
}
std::optional<StoneType> stoneTypeFromFileName(std::string_view name)
{
    return fromName<StoneType>(name, classic::kStoneTypes);
}
std::optional<SandType> sandTypeFromFileName(std::string_view name)
{
    return fromName<SandType>(name, kSandFile);
}
std::optional<Method> methodFromFileName(std::string_view name)
{
    return fromName<Method>(name, kMethodFile);
}

std::string_view fileName(BagRounding value) { return nameOf(value, kBagRoundingFile); }
std::string_view displayName(BagRounding value) { return nameOf(value, kBagRoundingDisplay); }
std::optional<BagRounding> bagRoundingFromFileName(std::string_view name)
{
    return fromName<BagRounding>(name, kBagRoundingFile);
}

bool isPlausibleQuantity(double value) { return value == 0 || std::fabs(value) >= kLeastQuantity; }

std::span<const double> cementGrades() { return kCementGradeValues; }
std::span<const double> maxSizes() { return tables::kMaxSizes; }

std::span<const NumberField> numberFields() { return kNumberFields; }

const NumberField* numberField(std::string_view id)
{
    for (const NumberField& f : kNumberFields)
        if (f.id == id)
            return &f;
    return nullptr;
}

FieldReading readField(std::string_view id, std::string_view text)
{
    const NumberField* f = numberField(id);
    if (!f)
        return {std::nullopt, FieldError{std::string(id), "未知字段：" + std::string(id)}};
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        if (f->optional)
            return {};
        return {std::nullopt,
                FieldError{std::string(f->id), labelled(f->label, "不能为空（" + rangeText(*f) + "）。")}};
    }
    double value = 0;
    try {
        value = numtext::readStrict(text);
    } catch (const CalcError&) {
        value = NAN;
    }
    if (!std::isfinite(value))
        return {std::nullopt,
                FieldError{std::string(f->id), labelled(f->label, "应为数字（" + rangeText(*f) + "）。")}};
    if (value < f->min || value > f->max)
        return {std::nullopt, outOfRange(*f)};
    if (f->min == 0 && !isPlausibleQuantity(value))
        return {std::nullopt, tooSmall(*f)};
    return {value, std::nullopt};
}

std::vector<FieldError> validate(const DesignInput& in)
{
    std::vector<FieldError> errors;
    checkValue("grade", in.grade, errors);
    checkValue("slump", in.slump, errors);
    checkChoice(in.structure, kStructureFile, "structure", "结构类型", errors);
    checkChoice(in.exposure, kExposureFile, "exposure", "环境类别", errors);
    checkValue("sigma", in.sigma, errors);
    checkChoice(in.cement.type, kCementFile, "cement.type", "水泥品种", errors);
    if (!isOneOf(in.cement.grade, kCementGradeValues))
        errors.push_back({"cement.grade", "水泥强度等级应为 " + listText(kCementGradeValues, "") + "。"});
    checkValue("cement.fce", in.cement.fce, errors);
    checkChoice(in.flyAsh.cls, kFlyAshFile, "fly_ash.class", "粉煤灰级别", errors);
    checkValue("fly_ash.percent", in.flyAsh.percent, errors);
    checkChoice(in.slag.grade, kSlagFile, "slag.grade", "矿渣粉级别", errors);
    const std::size_t before = errors.size();
    checkValue("slag.percent", in.slag.percent, errors);
    if (errors.size() == before && std::isfinite(in.flyAsh.percent)
        && in.flyAsh.percent + in.slag.percent > kMaxMineralTotal)
        errors.push_back({"slag.percent", "粉煤灰与矿渣粉掺量之和不应超过 " + numtext::general(kMaxMineralTotal)
                                              + " %（还须有水泥）。"});
    checkChoice(in.stone.type, classic::kStoneTypes, "stone.type", "粗骨料品种", errors);
    if (!isOneOf(in.stone.maxSize, tables::kMaxSizes))
        errors.push_back({"stone.max_size", "粗骨料最大公称粒径应为 " + listText(tables::kMaxSizes, "mm") + "。"});
    checkChoice(in.sand, kSandFile, "sand", "砂的粗细", errors);
    checkValue("admixture.water_reduction", in.admixture.waterReduction, errors);
    checkValue("admixture.dosage", in.admixture.dosage, errors);
    checkChoice(in.method, kMethodFile, "method", "计算方法", errors);
    checkValue("assumed_density", in.assumedDensity, errors);
    checkValue("densities.cement", in.densities.cement, errors);
    checkValue("densities.fly_ash", in.densities.flyAsh, errors);
    checkValue("densities.slag", in.densities.slag, errors);
    checkValue("densities.sand", in.densities.sand, errors);
    checkValue("densities.stone", in.densities.stone, errors);
    checkValue("densities.water", in.densities.water, errors);
    checkValue("air", in.air, errors);
    checkValue("overrides.fb", in.overrides.fb, errors);
    checkValue("overrides.wb", in.overrides.wb, errors);
    checkValue("overrides.water", in.overrides.water, errors);
    checkValue("overrides.sand_ratio", in.overrides.sandRatio, errors);
    checkValue("overrides.gamma_f", in.overrides.gammaF, errors);
    checkValue("overrides.gamma_s", in.overrides.gammaS, errors);
    return errors;
}

namespace {

// One value of a trial mix's results: the field's own check, its id and
// message naming the mix ("试配 1：实测坍落度应在 …").
void checkResultValue(std::size_t mix, std::string_view id, std::string_view key, const std::optional<double>& value,
                      std::vector<FieldError>& errors)
{
    std::vector<FieldError> own;
    checkValue(id, value, own);
    for (FieldError& e : own)
        errors.push_back({"trial.results[" + std::to_string(mix) + "]." + std::string(key),
                          "试配 " + std::to_string(mix + 1) + "：" + e.message});
}

} // namespace

std::vector<FieldError> validateTrial(const TrialInput& trial)
{
    std::vector<FieldError> errors;
    checkValue("trial.batch_litres", trial.batchLitres, errors);
    checkValue("trial.wb_step", trial.wbStep, errors);
    checkValue("trial.sand_ratio_step", trial.sandRatioStep, errors);
    for (std::size_t i = 0; i < trial.results.size(); ++i) {
        const TrialResultInput& r = trial.results[i];
        checkResultValue(i, "trial.results.slump", "slump", r.slump, errors);
        checkResultValue(i, "trial.results.density", "density", r.density, errors);
        checkResultValue(i, "trial.results.strength", "strength", r.strength, errors);
        if (r.cubes)
            for (double cube : *r.cubes)
                checkResultValue(i, "trial.results.cube", "cubes", cube, errors);
        if (r.strength && r.cubes)
            errors.push_back({"trial.results[" + std::to_string(i) + "].cubes",
                              "试配 " + std::to_string(i + 1) + "：组强度和三块试件强度只能填一种。"});
    }
    checkValue("trial.adjusted_density", trial.adjustedDensity, errors);
    if (!statistics::isKnownSpecimenSize(trial.specimenMm))
        errors.push_back({"trial.specimen_mm", "试件尺寸应为 100、150 或 200 mm。"});
    checkValue("trial.size_factor", trial.sizeFactor, errors);
    return errors;
}

std::vector<FieldError> validateSite(const SiteInput& site)
{
    std::vector<FieldError> errors;
    checkValue("site.sand_moisture", site.sandMoisture, errors);
    checkValue("site.stone_moisture", site.stoneMoisture, errors);
    checkValue("site.admixture_solids", site.admixtureSolids, errors);
    checkValue("site.batch_m3", site.batchM3, errors);
    checkChoice(site.bagsRounding, kBagRoundingFile, "site.bags_rounding", "整袋水泥的取整方式", errors);
    return errors;
}

} // namespace quorvane::design
