#pragma once
// The input of a JGJ 55-2011 mix design: one typed struct with the defaults a
// new design starts from, the names its choices have in a design file and on
// screen, and the checks of its values.
//
//   DesignInput in;                 // every field at its default
//   in.grade = 35; in.exposure = Exposure::IIa;
//   std::vector<FieldError> errors = validate(in);   // empty when usable
//
// A window reads a typed text with readField("slump", text): the number, or
// the error to show beside that field. Field ids are the key paths of the
// design file ("grade", "cement.fce", "overrides.wb", ...). Each field is
// described once, in the field table (design_fields.h): ranges, labels,
// names and checks here all come from it.

#include "jgj55_tables.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::design {

enum class Structure { Plain, Reinforced, Prestressed };
enum class Exposure { None, I, IIa, IIb, IIIa, IIIb };
enum class CementType { PI_PII, PO };          // 硅酸盐水泥, 普通硅酸盐水泥
enum class FlyAshClass { I, II };
enum class SlagGrade { S75, S95, S105 };
enum class StoneType { Crushed, Pebble };      // 碎石, 卵石
enum class SandType { Fine, Medium, Coarse };  // 细砂, 中砂, 粗砂
enum class Method { Mass, Volume };

struct CementInput {
    CementType type = CementType::PO;
    double grade = 42.5;                 // strength grade: 32.5, 42.5 or 52.5
    std::optional<double> fce;           // measured 28-day strength, MPa; none: gamma-c x grade
    bool operator==(const CementInput&) const = default;
};

struct FlyAshInput {
    FlyAshClass cls = FlyAshClass::II;
    double percent = 0;
    bool operator==(const FlyAshInput&) const = default;
};
struct SlagInput {
    SlagGrade grade = SlagGrade::S95;
    double percent = 0;
    bool operator==(const SlagInput&) const = default;
};

struct StoneInput {
    StoneType type = StoneType::Crushed;
    double maxSize = 20;                 // mm: 10, 16, 20, 25, 31.5 or 40
    bool operator==(const StoneInput&) const = default;
};

struct AdmixtureInput {
    double waterReduction = 0;           // beta, %
    double dosage = 0;                   // beta-a, % of binder
    bool operator==(const AdmixtureInput&) const = default;
};

// Silica fume, a binder component beside fly ash and slag.
struct SilicaFumeInput {
    double percent = 0;                  // % of binder
    bool operator==(const SilicaFumeInput&) const = default;
};

// ---- Special concretes (JGJ 55-2011 chapter 7) ---------------------------------

// The frost environment of Table 3.0.7: severe-cold or cold region, humid or
// with a changing water level; or salt frost.
enum class FrostEnvironment { Cold, Salt };

struct FrostInput {
    double grade = 100;                  // the F number: F100 -> 100, a whole number from 50
    bool airEntrained = true;            // an air-entraining agent is used
    FrostEnvironment environment = FrostEnvironment::Cold;
    bool operator==(const FrostInput&) const = default;
};

struct PumpedInput {
    double heightM = 30;                 // pumping height, m
    double pipeMm = 125;                 // pipe diameter, mm
    bool operator==(const PumpedInput&) const = default;
};

struct MassInput {
    int designAgeDays = 28;              // 28, 60 or 90 (7.5.2)
    std::optional<double> heatOfHydration;   // Q of the binder, kJ/kg; none: no temperature estimate
    bool operator==(const MassInput&) const = default;
};

// The special requirements of a design; each absent one is not required.
struct SpecialInput {
    std::optional<double> impermeability;   // the P number: P8 -> 8, a whole number from 6
    std::optional<FrostInput> frost;
    std::optional<PumpedInput> pumped;
    std::optional<MassInput> mass;
    bool any() const { return impermeability || frost || pumped || mass; }
    bool operator==(const SpecialInput&) const = default;
};

// Densities for the volume method, kg/m3.
struct Densities {
    double cement = 2900;
    double flyAsh = 2400;
    double slag = 2900;
    double silicaFume = tables::kSilicaFumeDensity;
    double sand = 2600;
    double stone = 2700;
    double water = 1000;
    bool operator==(const Densities&) const = default;
};

// Values a user may type to replace a step's own result.
struct Overrides {
    std::optional<double> fb;            // MPa
    std::optional<double> wb;
    std::optional<double> water;         // kg/m3
    std::optional<double> sandRatio;     // %
    std::optional<double> binder;        // kg/m3, from C60 only (Table 7.3.2)
    std::optional<double> gammaF;
    std::optional<double> gammaS;
    bool operator==(const Overrides&) const = default;
};

// What the laboratory measured on one trial mix; every value optional until
// it is entered. The strength is one group value or the three cube strengths
// (the group value then follows the three-cube rule); not both.
struct TrialResultInput {
    std::optional<double> slump;                 // mm
    std::optional<double> density;               // measured fresh density ρc,t, kg/m³
    std::optional<double> strength;              // 28-day group strength, MPa
    std::optional<std::array<double, 3>> cubes;  // the three cube strengths, MPa
    std::optional<double> pt;                    // seepage pressure Pt of an impermeable mix, MPa (7.1.3)
    bool operator==(const TrialResultInput&) const = default;
};

// The trial mixes and their results.
struct TrialInput {
    std::optional<double> batchLitres;           // none: 20 L, 25 L for 40 mm aggregate
    std::optional<double> wbStep;                // none: 0.05, 0.02 from C60
    double sandRatioStep = 1;                    // %
    std::array<TrialResultInput, 3> results;     // low, calculated, high W/B
    std::optional<double> adjustedDensity;       // measured ρc,t of the adjusted mix, kg/m³
    // The cubes the lab tested: 100, 150 or 200 mm. Below C60 the factor is
    // the standard's (0.95, 1.00, 1.05); from C60 a size other than 150 mm
    // needs the factor from the lab's own tests (GB/T 50107-2010 4.3.2).
    int specimenMm = 150;
    std::optional<double> sizeFactor;            // typed factor, from C60 only
    std::optional<double> adjustedPt;            // seepage pressure Pt of the adjusted mix, MPa (7.1.3)
    // From C60: the group strengths of the repeat batches that confirm the
    // chosen mix (7.3.4), MPa, in the order they were made.
    std::vector<double> confirmation;
    bool operator==(const TrialInput&) const = default;
};

// How the cement per batch becomes whole bags: the nearest whole number of
// bags (at least one), or down to whole bags (when the mixer is full).
enum class BagRounding { Nearest, Down };

// The site's corrections of the laboratory mix and its batch.
struct SiteInput {
    double sandMoisture = 0;                     // a, % of the dry sand
    double stoneMoisture = 0;                    // b, % of the dry stone
    std::optional<double> admixtureSolids;       // % solids of a liquid admixture; none: not counted
    double batchM3 = 1;                          // batch volume, m³
    bool wholeBags = false;                      // cement per batch in whole 50 kg bags
    BagRounding bagsRounding = BagRounding::Nearest;
    bool operator==(const SiteInput&) const = default;
};

struct DesignInput {
    double grade = 30;                   // fcu,k, MPa
    double slump = 180;                  // mm
    Structure structure = Structure::Reinforced;
    Exposure exposure = Exposure::None;
    bool coldAirEntrained = false;       // severe-cold/cold region with air-entraining agent
    std::optional<double> sigma;         // from test records, MPa; none: the table
    std::string sigmaSource;             // where σ came from, for the report ("由强度记录计算：…"); empty: typed
    SpecialInput special;                // impermeable, frost-resistant, pumped, mass concrete
    CementInput cement;
    FlyAshInput flyAsh;
    SlagInput slag;
    SilicaFumeInput silicaFume;
    StoneInput stone;
    SandType sand = SandType::Medium;
    AdmixtureInput admixture;
    Method method = Method::Mass;
    double assumedDensity = 2400;        // kg/m3, mass method
    Densities densities;                 // volume method
    double air = 1;                      // alpha, %, volume method
    Overrides overrides;
    // The steps after the calculated mix; design() does not read them.
    std::optional<TrialInput> trial;
    std::optional<SiteInput> site;

    bool operator==(const DesignInput&) const = default;
};

// ---- Names -------------------------------------------------------------------
// fileName: the value in a design file; displayName: the Chinese text for
// lists and reports. The *FromFileName functions give nullopt for an unknown name.

std::string_view fileName(Structure value);      // plain, reinforced, prestressed
std::string_view fileName(Exposure value);       // "" for None (null in a file), 一, 二a, ...
std::string_view fileName(CementType value);     // P·Ⅰ/P·Ⅱ, P·O
std::string_view fileName(FlyAshClass value);    // Ⅰ, Ⅱ
std::string_view fileName(SlagGrade value);      // S75, S95, S105
std::string_view fileName(StoneType value);      // 碎石, 卵石
std::string_view fileName(SandType value);       // 细砂, 中砂, 粗砂
std::string_view fileName(Method value);         // mass, volume
std::string_view fileName(BagRounding value);    // nearest, down
std::string_view fileName(FrostEnvironment value);  // cold, salt

std::string_view displayName(Structure value);   // 素混凝土, 钢筋混凝土, 预应力混凝土
std::string_view displayName(Exposure value);    // 未选, 一, 二a, ...
std::string_view displayName(CementType value);  // 硅酸盐水泥 P·Ⅰ/P·Ⅱ, 普通硅酸盐水泥 P·O
std::string_view displayName(FlyAshClass value); // Ⅰ级粉煤灰, Ⅱ级粉煤灰
std::string_view displayName(SlagGrade value);   // S75级矿渣粉, ...
std::string_view displayName(StoneType value);   // 碎石, 卵石
std::string_view displayName(SandType value);    // 细砂Mx1.6-2.2, 中砂Mx2.3-3.0, 粗砂Mx3.1-3.7
std::string_view displayName(Method value);      // 质量法, 体积法
std::string_view displayName(BagRounding value); // 最接近的整袋数, 向下取整袋（搅拌机已满）
std::string_view displayName(FrostEnvironment value);   // 严寒和寒冷地区潮湿或水位变动, 盐冻环境

std::optional<Structure> structureFromFileName(std::string_view name);
std::optional<Exposure> exposureFromFileName(std::string_view name);   // not for None
std::optional<CementType> cementTypeFromFileName(std::string_view name);
std::optional<FlyAshClass> flyAshClassFromFileName(std::string_view name);
std::optional<SlagGrade> slagGradeFromFileName(std::string_view name);
std::optional<StoneType> stoneTypeFromFileName(std::string_view name);
std::optional<SandType> sandTypeFromFileName(std::string_view name);
std::optional<Method> methodFromFileName(std::string_view name);
std::optional<BagRounding> bagRoundingFromFileName(std::string_view name);
std::optional<FrostEnvironment> frostEnvironmentFromFileName(std::string_view name);

// The cement strength grades and the aggregate sizes a design may name.
std::span<const double> cementGrades();   // 32.5, 42.5, 52.5
std::span<const double> maxSizes();       // 10, 16, 20, 25, 31.5, 40

// ---- Fields and their checks --------------------------------------------------

inline constexpr double kLeastQuantity = 0.01;
// Whether a quantity read is 0 or at least kLeastQuantity in size.
bool isPlausibleQuantity(double value);

// A refused value or a design that cannot be made: `field` is the field id
// (or the step that failed), `message` the Chinese text to show.
struct FieldError {
    std::string field;
    std::string message;
    bool operator==(const FieldError&) const = default;
};

// A numeric field: its id, label, unit and allowed range (inclusive); the
// numeric rows of the field table, in its order.
struct NumberField {
    std::string_view id;
    std::string_view label;   // 设计强度等级 fcu,k
    std::string_view unit;    // MPa, mm, %, kg/m³, or empty
    double min;
    double max;
    bool optional;            // a blank text means "none"
};
std::span<const NumberField> numberFields();
const NumberField* numberField(std::string_view id);   // nullptr for an unknown id

// What readField made of a typed text.
struct FieldReading {
    std::optional<double> value;        // none for a blank optional field, or on error
    std::optional<FieldError> error;
};
// Reads a typed text for a numeric field: blanks around are ignored; a blank
// text is "none" for an optional field and an error otherwise; letters and
// values outside the range are errors naming the field and its range, and so
// is a value that is not 0 but below kLeastQuantity (no physical quantity is
// typed that small: 1E-320 is a slip, not a mass).
FieldReading readField(std::string_view id, std::string_view text);

// Every refused value of the input, in field order; empty when the input can
// be designed.
std::vector<FieldError> validate(const DesignInput& input);

// The refused values of the trial and site parts (validate() leaves them out,
// so a wrong trial value never stops the calculated mix). Field ids:
// "trial.batch_litres", "trial.results[0].strength", "site.sand_moisture", ...
std::vector<FieldError> validateTrial(const TrialInput& trial);
std::vector<FieldError> validateSite(const SiteInput& site);

} // namespace quorvane::design
