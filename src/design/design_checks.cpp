// The checks of a calculated design: durability by environment class
// (JGJ 55-2011 3.0.3, GB 50010-2010 Table 3.5.3), the minimum binder
// (Table 3.0.4), the mineral admixtures' maximum (Tables 3.0.5-1, 3.0.5-2),
// where the water table and the influence coefficients hold (5.2.1, 5.1.3),
// high-strength concrete (7.3.2) and chloride and alkali (Table 3.0.6).

#include "design.h"

#include "design_internal.h"
#include "design_parts.h"

#include "jgj55_tables.h"
#include "special_concrete.h"
#include "number_text.h"
#include "standard_tables.h"

namespace quorvane::design {

using namespace detail;
namespace classic = quorvane::mix::tables;

namespace {

// The checks read the result and its input; they change neither.
class Checker {
public:
    // The exposure row is found at the enum's value minus one, since Exposure::None is value 0 and
    // has no row. exposure_ stays null without a class, and every later check reads that as "no
    // class chosen". The class maximum takes the value from classMaximumWb when it returns one,
    // else the row's maxWb. The Table 3.0.4 row is looked up with the governing r_.wb and stays
    // empty when minimumBinderFor gives nothing.
    explicit Checker(const DesignResult& result) : in_(result.input), r_(result)
    {
        if (in_.exposure != Exposure::None) {
            exposure_ = &tables::kExposureLimits[static_cast<std::size_t>(in_.exposure) - 1];
            maxWb_ = classMaximumWb(in_).value_or(exposure_->maxWb);
        }
        if (const std::optional<MinimumBinder> minimum = minimumBinderFor(in_, r_.wb))
            minimumBinderRow_ = minimum->row;
    }

    // The order of calls here is the order of the checks in the result. checks_ is moved out at
    // the end, so each Checker serves one run, which is how designChecks uses it.
    std::vector<Check> run()
    {
        durabilityChecks();
        minimumBinderCheck();
        admixtureChecks();
        waterTableCheck();
        influenceCheck();
        specialConcreteChecks();
        chlorideAndAlkali();
        return std::move(checks_);
    }

private:
    // Both references point into the DesignResult given to the constructor, so a Checker must not
    // outlive that result.
    const DesignInput& in_;
    const DesignResult& r_;
    std::vector<Check> checks_;
    double maxWb_ = 0;                      // class maximum; 0 without a class
    const tables::ExposureLimits* exposure_ = nullptr;
    std::string minimumBinderRow_;          // "≤ 0.45", "0.50", ... the row of Table 3.0.4 read

    int structure() const { return static_cast<int>(in_.structure); }
    // At or above classic::kHighStrengthFrom the water comes from Table 7.3.2. This changes the
    // water-table check and drops the silica fume fb check below.
    bool highStrength() const { return in_.grade >= classic::kHighStrengthFrom; }

    void check(std::string id, std::string clauseText, std::string text, std::string limit, std::string value,
               CheckState state)
    {
        checks_.push_back({std::move(id), std::move(clauseText), std::move(text), std::move(limit), std::move(value),
                           state});
    }

    static CheckState passIf(bool ok) { return ok ? CheckState::Pass : CheckState::Fail; }

    // Without an environment class both durability lines are still written, as notes with "—" for
    // the limit, so max_wb and min_grade are in every result. With a class, the governing r_.wb
    // (not the effective W/B after a binder raise) is compared with maxWb_: 0.51 against 0.55
    // gives "≤ 0.55", "0.51", Pass.
    void durabilityChecks()
    {
        const std::string clauseText = "GB 50010-2010 表 3.5.3";
        if (!exposure_) {
            check("max_wb", clauseText, "最大水胶比：未选环境类别，未检查", "—", num(r_.wb, 2), CheckState::Note);
            check("min_grade", clauseText, "最低强度等级：未选环境类别，未检查", "—", numtext::gradeText(in_.grade),
                  CheckState::Note);
            return;
        }
        const std::string cls = std::string(exposure_->name) + "类环境"
                                + (in_.coldAirEntrained ? "（严寒、寒冷地区使用引气剂）" : "");
        check("max_wb", clauseText + "；JGJ 55-2011 第 3.0.3 条", "最大水胶比，" + cls, "≤ " + num(maxWb_, 2),
              num(r_.wb, 2), passIf(r_.wb <= maxWb_));
        // The cold-region air-entrained option picks the row's other minimum grade. For
        // prestressed members kPrestressedGradeRaise is then added before the comparison.
        double minGrade = in_.coldAirEntrained ? exposure_->minGradeColdAirEntrained : exposure_->minGrade;
        std::string text = "最低强度等级，" + cls;
        if (in_.structure == Structure::Prestressed) {
            minGrade += tables::kPrestressedGradeRaise;
            text += "，预应力构件提高两个等级";
        }
        check("min_grade", clauseText, text, "≥ " + numtext::gradeText(minGrade), numtext::gradeText(in_.grade),
              passIf(in_.grade >= minGrade));
    }

    // Grades at or below kMinimumBinderFromAbove get only a note. Otherwise the text quotes the
    // row read in the constructor. When the binder was raised, the line is a note giving the
    // calculated mass and the resulting effective W/B. Only an unraised binder is judged Pass or
    // Fail against r_.minimumBinder.
    void minimumBinderCheck()
    {
        const std::string clauseText = clause("表 3.0.4");
        if (in_.grade <= tables::kMinimumBinderFromAbove) {
            check("min_binder", clauseText, "最小胶凝材料用量：C15 及以下不作规定", "—", num(r_.binder) + " kg/m³",
                  CheckState::Note);
            return;
        }
        std::string text = "最小胶凝材料用量，" + std::string(displayName(in_.structure)) + "，最大水胶比 "
                           + minimumBinderRow_;
        if (r_.binderRaised)
            text += "；计算值 " + num(r_.binderCalculated) + " kg 不足，已取最小用量，实际水胶比 "
                    + num(r_.wbEffective, 2);
        check("min_binder", clauseText, text, "≥ " + num(r_.minimumBinder) + " kg/m³", num(r_.binder) + " kg/m³",
              r_.binderRaised ? CheckState::Note : passIf(r_.binder >= r_.minimumBinder));
    }

    void admixtureChecks()
    {
        // Silica fume joins the composite total and its label only when present. The items' order
        // is the first index of tables::kMaxAdmixture in the loop below: fly ash, slag, composite.
        const double fly = in_.flyAsh.percent, slag = in_.slag.percent, silica = in_.silicaFume.percent;
        const double total = silica > 0 ? fly + slag + silica : fly + slag;
        const struct {
            const char* id;
            const char* text;
            double value;
        } items[3] = {{"fly_ash_max", "粉煤灰最大掺量", fly},
                      {"slag_max", "粒化高炉矿渣粉最大掺量", slag},
                      {"composite_max", silica > 0 ? "复合掺用时矿物掺合料总掺量（含硅灰）" : "复合掺用时矿物掺合料总掺量", total}};
        if (in_.structure == Structure::Plain) {
            for (const auto& item : items)
                check(item.id, clause("第 3.0.5 条"), std::string(item.text) + "：素混凝土不作规定", "—",
                      num(item.value) + " %", CheckState::Note);
            return;
        }
        const bool prestressed = in_.structure == Structure::Prestressed;
        // The W/B split is judged on r_.wbEffective, so a raised binder can move the design into
        // the lower-W/B column.
        const bool low = r_.wbEffective <= tables::kAdmixtureWbSplit;
        const int cement = static_cast<int>(in_.cement.type);
        const std::string where = std::string(displayName(in_.structure)) + "，"
                                  + std::string(fileName(in_.cement.type)) + "，W/B "
                                  + (low ? "≤ " : "> ") + num(tables::kAdmixtureWbSplit, 2);
        const std::string clauseText = clause(prestressed ? "表 3.0.5-2" : "表 3.0.5-1");
        for (int a = 0; a < 3; ++a) {
            // The indices are: admixture; W/B column (0 at or below the split); table (1 for
            // prestressed, i.e. Table 3.0.5-2); cement type by enum value.
            const double limit = tables::kMaxAdmixture[a][low ? 0 : 1][prestressed ? 1 : 0][cement];
            check(items[a].id, clauseText, std::string(items[a].text) + "，" + where, "≤ " + num(limit) + " %",
                  num(items[a].value) + " %", passIf(items[a].value <= limit));
        }
    }

    void waterTableCheck()
    {
        const std::string range = num(tables::kWaterTableWbMin, 2) + "～" + num(tables::kWaterTableWbMax, 2);
        // A typed water mass or a high-strength grade means the water table was not read, so the
        // range is shown only as a note.
        if (in_.overrides.water) {
            check("water_table_range", clause("第 5.2.1 条"), "用水量为输入值，未查用水量表", range, num(r_.wb, 2),
                  CheckState::Note);
            return;
        }
        if (highStrength()) {
            check("water_table_range", clause("第 7.3.2 条"), "C60 及以上用水量由表 7.3.2 的胶凝材料用量和水胶比算出，未查用水量表",
                  range, num(r_.wb, 2), CheckState::Note);
            return;
        }
        // Below C60 a W/B outside kWaterTableWbMin to kWaterTableWbMax is a note and not a Fail;
        // its text asks for the water by test.
        const bool inside = r_.wb >= tables::kWaterTableWbMin && r_.wb <= tables::kWaterTableWbMax;
        check("water_table_range", clause("第 5.2.1 条"),
              inside ? "用水量表适用的水胶比范围" : "水胶比超出用水量表的范围，用水量应通过试验确定", range,
              num(r_.wb, 2), inside ? CheckState::Pass : CheckState::Note);
    }

    void influenceCheck()
    {
        // A percentage counts as beyond Table 5.1.3 only when its own coefficient was not typed. A
        // typed fb clears the finding altogether. Both limits and both percentages are written
        // whatever the state.
        const bool flyBeyond = in_.flyAsh.percent > tables::kFlyAshInfluenceMax && !in_.overrides.gammaF;
        const bool slagBeyond = in_.slag.percent > tables::kSlagInfluenceMax && !in_.overrides.gammaS;
        const bool beyond = !in_.overrides.fb && (flyBeyond || slagBeyond);
        check("influence_by_test", clause("第 5.1.3 条"),
              beyond ? "掺量超出表 5.1.3，影响系数应经试验确定" : "粉煤灰、矿渣粉影响系数按表 5.1.3 或输入值",
              "粉煤灰 ≤ " + num(tables::kFlyAshInfluenceMax) + " %，矿渣粉 ≤ " + num(tables::kSlagInfluenceMax) + " %",
              "粉煤灰 " + num(in_.flyAsh.percent) + " %，矿渣粉 " + num(in_.slag.percent) + " %", passIf(!beyond));
        // Table 5.1.3 has no coefficient for silica fume: below C60 fb must be measured.
        if (in_.silicaFume.percent > 0 && !highStrength())
            check("silica_fume_fb", clause("第 5.1.3 条"),
                  in_.overrides.fb ? "掺硅灰时胶凝材料强度 fb 为实测值"
                                   : "掺硅灰时表 5.1.3 无影响系数，胶凝材料强度 fb 应实测后输入",
                  "fb 实测", in_.overrides.fb ? num(*in_.overrides.fb) + " MPa" : "未输入",
                  passIf(in_.overrides.fb.has_value()));
    }

    // Impermeable, frost-resistant, high-strength, pumped and mass concrete (chapter 7).
    void specialConcreteChecks()
    {
        // SpecialMix gathers what specialChecks reads from the input and the result. The returned
        // checks are appended in their own order.
        SpecialMix mix;
        mix.grade = in_.grade;
        mix.wb = r_.wb;
        mix.wbEffective = r_.wbEffective;
        mix.binder = r_.binder;
        mix.cement = r_.masses.cement;
        mix.water = r_.masses.water;
        mix.sandRatio = r_.sandRatio;
        mix.air = in_.air;
        mix.flyAshPercent = in_.flyAsh.percent;
        mix.slagPercent = in_.slag.percent;
        mix.silicaFumePercent = in_.silicaFume.percent;
        mix.maxSize = in_.stone.maxSize;
        mix.stone = in_.stone.type;
        mix.sand = in_.sand;
        mix.cementType = in_.cement.type;
        mix.waterReduction = in_.admixture.waterReduction;
        mix.density = r_.density;
        // Air entrainment is set by either the cold-region option or a frost part with
        // airEntrained.
        mix.airEntrained = in_.coldAirEntrained || (in_.special.frost && in_.special.frost->airEntrained);
        for (Check& c : specialChecks(in_.special, mix))
            checks_.push_back(std::move(c));
    }

    void chlorideAndAlkali()
    {
        // The structure's enum value selects each chloride row's percent column.
        const auto s = static_cast<std::size_t>(structure());
        const std::string value = "按原材料检验";
        // Chloride is always a note with the value "按原材料检验". Prestressed takes the fixed
        // prestressed limit. Reinforced with a class takes the class row's limit. Every other case
        // joins all environment rows of Table 3.0.6, e.g. "A ≤ x %；B ≤ y %".
        if (in_.structure == Structure::Prestressed) {
            check("chloride", clause("表 3.0.6；GB 50010-2010 表 3.5.3"), "拌合物水溶性氯离子最大含量（材料要求），预应力混凝土",
                  "≤ " + num(tables::kPrestressedMaxChloride, 2) + " %", value, CheckState::Note);
        } else if (exposure_ && in_.structure == Structure::Reinforced) {
            check("chloride", "GB 50010-2010 表 3.5.3",
                  "最大氯离子含量（材料要求，占胶凝材料质量），" + std::string(exposure_->name) + "类环境",
                  "≤ " + num(exposure_->maxChloridePercent, 2) + " %", value, CheckState::Note);
        } else {
            std::string limit;
            for (const auto& row : tables::kChlorideByEnvironment) {
                if (!limit.empty())
                    limit += "；";
                limit += std::string(row.environment) + " ≤ " + num(row.percent[s], 2) + " %";
            }
            check("chloride", clause("表 3.0.6"),
                  "拌合物水溶性氯离子最大含量（材料要求，占水泥质量），" + std::string(displayName(in_.structure)), limit,
                  value, CheckState::Note);
        }
        // Alkali is written only with a class whose row gives a maximum above 0.
        if (exposure_ && exposure_->maxAlkali > 0)
            check("alkali", "GB 50010-2010 表 3.5.3",
                  "最大碱含量（材料要求），" + std::string(exposure_->name) + "类环境",
                  "≤ " + num(exposure_->maxAlkali, 1) + " kg/m³", value, CheckState::Note);
    }
};

} // namespace

// A new Checker is made for each call, so nothing is kept between designs.
std::vector<Check> detail::designChecks(const DesignResult& result)
{
    return Checker(result).run();
}

std::string_view stateFileName(CheckState state)
{
    // The final return covers a value outside the three enumerators, such as one cast from an
    // integer.
    switch (state) {
    case CheckState::Pass: return "pass";
    case CheckState::Fail: return "fail";
    case CheckState::Note: return "note";
    }
    return "note";
}

std::string_view stateDisplayName(CheckState state)
{
    // As above, an out-of-range value falls back to the note name.
    switch (state) {
    case CheckState::Pass: return "满足";
    case CheckState::Fail: return "不满足";
    case CheckState::Note: return "提示";
    }
    return "提示";
}

} // namespace quorvane::design
