/*
 * Builds the trial-mix sheet for a finished design: three mixes with the same water, where the
 * middle one keeps the design's masses and the outer two move the W/B and sand ratio down and up
 * by a step. trialMixes first checks the trial settings, then the batch size against the least for
 * the maximum aggregate size. It then rebuilds each outer mix through splitBinder and
 * proportionAggregates. Any error ends the run with no sheet, so a sheet is either complete or
 * absent. Notes and the seepage checks are added last.
 */
#include "trial_mix.h"

#include "design_parts.h"
#include "special_concrete.h"
#include "number_text.h"
#include "standard_tables.h"

#include <cmath>

namespace quorvane::design {

namespace {

constexpr double kLargeAggregate = 40;      // mm: from here the larger batch
constexpr double kBatchLitres = 20;
constexpr double kLargeBatchLitres = 25;
constexpr double kWbStep = 0.05;
// Used instead of kWbStep from grade kHighStrengthFrom upward.
constexpr double kHighStrengthWbStep = 0.02;

double round(double value, int decimals) { return numtext::roundHalfEven(value, decimals); }
std::string num(double value, int decimals = 0) { return fixedText(value, decimals); }

} // namespace

double minimumBatchLitres(double maxSize) { return maxSize >= kLargeAggregate ? kLargeBatchLitres : kBatchLitres; }

double defaultWbStep(double grade)
{
    return grade >= mix::tables::kHighStrengthFrom ? kHighStrengthWbStep : kWbStep;
}

Masses batchMasses(const Masses& m, double litres)
{
    const double f = litres / 1000;
    Masses b;
    b.cement = round(m.cement * f, 2);
    b.flyAsh = round(m.flyAsh * f, 2);
    b.slag = round(m.slag * f, 2);
    b.silicaFume = round(m.silicaFume * f, 2);
    b.sand = round(m.sand * f, 2);
    b.stone = round(m.stone * f, 2);
    b.water = round(m.water * f, 2);
    b.admixture = round(m.admixture * f, 2);
    return b;
}

TrialOutcome trialMixes(const DesignResult& r)
{
    TrialOutcome out;
    const DesignInput& in = r.input;
    const TrialInput settings = in.trial.value_or(TrialInput{});
    // The results are the adjustment's business: a wrong strength does not stop the sheet.
    for (FieldError& e : validateTrial(settings))
        if (e.field.rfind("trial.results", 0) != 0 && e.field != "trial.adjusted_density")
            out.errors.push_back(std::move(e));
    // Only setting errors remain here, and any one of them stops the run before a sheet is built.
    if (!out.errors.empty())
        return out;

    TrialSheet sheet;
    const double least = minimumBatchLitres(in.stone.maxSize);
    // An unset batch size takes the least allowed; a size given below it is refused.
    sheet.batchLitres = settings.batchLitres.value_or(least);
    if (sheet.batchLitres < least) {
        out.errors.push_back({"trial.batch_litres", "试配拌合量不应小于 " + num(least) + " L（粗骨料最大公称粒径 "
                                                        + num(in.stone.maxSize) + " mm）。"});
        return out;
    }
    sheet.wbStep = settings.wbStep.value_or(defaultWbStep(in.grade));
    sheet.sandRatioStep = settings.sandRatioStep;

    const double water = r.masses.water;
    // side -1, 0 and 1 fill mixes[0], [1] and [2], so the lower-W/B mix comes first.
    for (int side = -1; side <= 1; ++side) {
        TrialMix& mix = sheet.mixes[static_cast<std::size_t>(side + 1)];
        if (side == 0) {
            // The middle mix uses wbEffective, so when the binder was raised to its minimum, its
            // actual W/B is the centre of the three.
            mix.wb = r.wbEffective;
            mix.sandRatio = r.sandRatio;
            mix.binder = r.binder;
            mix.calculated = true;
            mix.perM3 = r.masses;
        } else {
            const std::string which = side < 0 ? "水胶比减小的一组" : "水胶比增大的一组";
            // For example, wbEffective 0.45 with step 0.05 gives 0.40 and 0.50, and sand ratio 35
            // with step 1 gives 34 and 36.
            mix.wb = round(r.wbEffective + side * sheet.wbStep, 2);
            mix.sandRatio = round(r.sandRatio + side * sheet.sandRatioStep, 1);
            // The negated comparisons also reject a NaN, and they keep the sand ratio strictly
            // between 0 and 100.
            if (!(mix.wb > 0) || !(mix.sandRatio > 0) || !(mix.sandRatio < 100)) {
                out.errors.push_back({side < 0 ? "trial.wb_step" : "trial.sand_ratio_step",
                                      which + "的水胶比 " + num(mix.wb, 2) + " 或砂率 " + num(mix.sandRatio)
                                          + " % 不可用，请减小增减值。"});
                return out;
            }
            // Water stays fixed, so for example 180 / 0.40 = 450 kg; unlike the design, this value
            // is not raised to the minimum binder.
            mix.binder = round(water / mix.wb, 0);
            mix.steps.push_back({"binder", "胶凝材料用量（不按最小用量调整）", "mb",
                                 "mb = mw / (W/B) = " + num(water) + " / " + num(mix.wb, 2), mix.binder,
                                 num(mix.binder) + " kg", "JGJ 55-2011 第 6.1.5 条"});
            BinderParts parts = splitBinder(in, mix.binder, water);
            if (parts.error) {
                out.errors.push_back({parts.error->field, which + "：" + parts.error->message});
                return out;
            }
            AggregateParts aggregates = proportionAggregates(in, parts.masses, mix.sandRatio);
            if (aggregates.error) {
                out.errors.push_back({aggregates.error->field, which + "：" + aggregates.error->message});
                return out;
            }
            mix.perM3 = parts.masses;
            mix.perM3.sand = aggregates.sand;
            mix.perM3.stone = aggregates.stone;
            for (Step& s : parts.steps)
                mix.steps.push_back(std::move(s));
            for (Step& s : aggregates.steps)
                mix.steps.push_back(std::move(s));
        }
        // Batch masses are computed for all three mixes, the middle one included.
        mix.perBatch = batchMasses(mix.perM3, sheet.batchLitres);
    }
    sheet.notes.push_back("三个配合比用水量相同；另两个配合比的水胶比较基准配合比分别减少和增加 " + num(sheet.wbStep, 2)
                          + "，砂率分别减少和增加 " + num(sheet.sandRatioStep) + " %（JGJ 55-2011 第 6.1.5 条"
                          + (in.grade >= mix::tables::kHighStrengthFrom ? "、第 7.3.3 条" : "") + "）。");
    sheet.notes.push_back("另两个配合比的胶凝材料用量 = 用水量 ÷ 水胶比，未按最小胶凝材料用量调整。");
    if (r.binderRaised)
        sheet.notes.push_back("基准配合比的胶凝材料已取最小用量，其实际水胶比 " + num(r.wbEffective, 2)
                              + " 为中间一组的水胶比。");
    sheet.notes.push_back("试配拌合量 " + num(sheet.batchLitres) + " L（不小于 " + num(least)
                          + " L，JGJ 55-2011 第 6.1.3 条、表 6.1.3）。");
    if (in.special.mass) {
        // Mass concrete is cured to its design age rather than the default.
        sheet.curingDays = in.special.mass->designAgeDays;
        sheet.notes.push_back("试件养护至设计龄期 " + std::to_string(sheet.curingDays)
                              + " d 测定强度（大体积混凝土，JGJ 55-2011 第 7.5.2 条）。");
    }
    // Impermeable concrete: the seepage pressure of each trial mix (7.1.3).
    for (std::size_t i = 0; i < sheet.mixes.size(); ++i)
        if (std::optional<Check> c = impermeabilityTrialCheck(in.special.impermeability, settings.results[i].pt)) {
            // Each check is prefixed with its trial number (1 to 3) and W/B so the three can be
            // told apart.
            c->text = "试配 " + std::to_string(i + 1) + "（W/B " + num(sheet.mixes[i].wb, 2) + "）" + c->text;
            sheet.checks.push_back(std::move(*c));
        }
    out.sheet = std::move(sheet);
    return out;
}

} // namespace quorvane::design
