// The parts of the design that the trial and adjusted mixes redo with other
// values (see design_parts.h).

#include "design_parts.h"

#include "design_internal.h"

#include "jgj55_tables.h"
#include "number_text.h"

#include <exception>

namespace quorvane::design {

using namespace detail;

// Formats with numtext::fixedDigits, then swaps a leading ASCII hyphen for the one-character
// typographic minus. Only the first character is examined, so a text with no leading '-' is
// returned as formatted.
std::string signedText(double value, int decimals)
{
    std::string text = numtext::fixedDigits(value, decimals);
    if (!text.empty() && text[0] == '-')
        text.replace(0, 1, "−");
    return text;
}

namespace {

// Steps of a part, collected outside a Designer.
struct StepList {
    // Steps are kept in the order add() was called, and they keep that order when moved into the
    // part's result.
    std::vector<Step> steps;
    // Fills a Step by brace initialisation, so the arguments must follow Step's member order: id,
    // name, symbol, formula, value, value text, clause.
    void add(std::string id, std::string name, std::string symbol, std::string formula, double value,
             std::string valueText, std::string clauseText)
    {
        steps.push_back({std::move(id), std::move(name), std::move(symbol), std::move(formula), value,
                         std::move(valueText), std::move(clauseText)});
    }
};

} // namespace

// Each mineral admixture with a positive percentage takes its share of the binder, rounded to
// whole kilograms. Cement is what is left, so the parts sum to the binder. Example: binder 290,
// fly ash 20 %, slag 10 % gives fly ash 58, slag 29 and cement 290 − 58 − 29 = 203.
BinderParts splitBinder(const DesignInput& in, double binder, double water)
{
    BinderParts out;
    StepList list;
    Masses& m = out.masses;
    // Water is passed through unchanged so that the masses are complete for proportionAggregates.
    m.water = water;
    const std::string mb = num(binder);
    if (in.flyAsh.percent > 0) {
        m.flyAsh = round(binder * in.flyAsh.percent / 100, 0);
        list.add("fly_ash", "粉煤灰用量", "mf0", "mf0 = mb0·βf = " + mb + " × " + num(in.flyAsh.percent) + " %",
                 m.flyAsh, num(m.flyAsh) + " kg", clause("第 5.3.2 条"));
    }
    if (in.slag.percent > 0) {
        m.slag = round(binder * in.slag.percent / 100, 0);
        list.add("slag", "矿渣粉用量", "mk0", "mk0 = mb0·βk = " + mb + " × " + num(in.slag.percent) + " %", m.slag,
                 num(m.slag) + " kg", clause("第 5.3.2 条"));
    }
    const bool silicaFume = in.silicaFume.percent > 0;
    if (silicaFume) {
        m.silicaFume = round(binder * in.silicaFume.percent / 100, 0);
        list.add("silica_fume", "硅灰用量", "msf0",
                 "msf0 = mb0·βsf = " + mb + " × " + num(in.silicaFume.percent) + " %", m.silicaFume,
                 num(m.silicaFume) + " kg", clause("第 5.3.2 条"));
    }
    m.cement = binder - m.flyAsh - m.slag - m.silicaFume;
    // Written as !(> 0) so that a NaN cement is refused too. The error goes on the silica fume
    // percentage when silica fume is used, otherwise on the slag percentage. Returning here leaves
    // out.steps empty, so the admixture steps already collected are dropped.
    if (!(m.cement > 0)) {
        out.error = FieldError{silicaFume ? "silica_fume.percent" : "slag.percent",
                               silicaFume ? "掺合料占满了胶凝材料，水泥用量不大于零，请减少粉煤灰、矿渣粉或硅灰掺量。"
                                          : "掺合料占满了胶凝材料，水泥用量不大于零，请减少粉煤灰或矿渣粉掺量。"};
        return out;
    }
    // The formula names silica fume only when it was used, matching the terms actually subtracted.
    list.add("cement", "水泥用量", "mc0",
             std::string(silicaFume ? "mc0 = mb0 − mf0 − mk0 − msf0 = " : "mc0 = mb0 − mf0 − mk0 = ") + mb + " − "
                 + num(m.flyAsh) + " − " + num(m.slag) + (silicaFume ? " − " + num(m.silicaFume) : ""),
             m.cement, num(m.cement) + " kg", clause("第 5.3.3 条"));
    // The admixture is dosed on the binder but is not subtracted from cement. It is rounded to
    // 0.01 kg, e.g. 1.2 % of 290 gives 3.48.
    if (in.admixture.dosage > 0) {
        m.admixture = round(binder * in.admixture.dosage / 100, 2);
        list.add("admixture", "外加剂用量", "ma0", "ma0 = mb0·βa = " + mb + " × " + num(in.admixture.dosage) + " %",
                 m.admixture, num(m.admixture, 2) + " kg", clause("第 5.2.3 条"));
    }
    out.steps = std::move(list.steps);
    return out;
}

// Sand and stone come from either the mass method (assumed density less binder and water) or the
// volume method (1 m³ less the other volumes and air). A Refusal or any other standard exception
// in the try block ends in an error with empty parts.
AggregateParts proportionAggregates(const DesignInput& in, const Masses& m, double sandRatio)
{
    AggregateParts out;
    StepList list;
    try {
        // The sand ratio arrives as a percentage, and bs is its fraction, e.g. 41 becomes 0.41.
        const double bs = sandRatio / 100;
        const std::string bsText = num(sandRatio) + " %";
        if (in.method == Method::Mass) {
            const bool sf = m.silicaFume > 0;
            // Mass-method example: assumed density 2400 less cement 203, fly ash 58, slag 29 and
            // water 175 leaves 1935 kg of aggregate.
            const double total = round(in.assumedDensity - m.cement - m.flyAsh - m.slag - m.silicaFume - m.water, 0);
            // !(total > 0) also refuses NaN. The refusal is caught below, which discards any steps
            // already collected.
            if (!(total > 0))
                throw Refusal{{"assumed_density", "假定表观密度 " + num(in.assumedDensity)
                                                      + " kg/m³ 不足以容纳胶凝材料和水，骨料用量不大于零。"}};
            out.total = total;
            list.add("aggregate", "粗、细骨料总用量", "ms0 + mg0",
                     std::string(sf ? "ms0 + mg0 = mcp − mc0 − mf0 − mk0 − msf0 − mw0 = "
                                    : "ms0 + mg0 = mcp − mc0 − mf0 − mk0 − mw0 = ")
                         + num(in.assumedDensity) + " − " + num(m.cement) + " − " + num(m.flyAsh) + " − "
                         + num(m.slag) + (sf ? " − " + num(m.silicaFume) : "") + " − " + num(m.water),
                     total, num(total) + " kg", clause("第 5.5.1 条"));
            // Sand is rounded and stone takes the rest, so sand + stone equals the total exactly:
            // 1935 × 0.41 = 793.35, giving 793 kg sand and 1142 kg stone.
            out.sand = round(total * bs, 0);
            out.stone = total - out.sand;
            list.add("sand", "细骨料用量", "ms0", "ms0 = (ms0 + mg0)·βs = " + num(total) + " × " + bsText, out.sand,
                     num(out.sand) + " kg", clause("第 5.5.1 条"));
            list.add("stone", "粗骨料用量", "mg0", "mg0 = (ms0 + mg0) − ms0 = " + num(total) + " − " + num(out.sand),
                     out.stone, num(out.stone) + " kg", clause("第 5.5.1 条"));
            out.steps = std::move(list.steps);
            return out;
        }
        const Densities& d = in.densities;
        const char* densityError = "各材料密度应大于零。";
        // Each mass over its density is a volume in m³, and air is a percentage, hence 0.01 × air.
        // The silica fume term is taken only when some is used. The free volume is rounded to four
        // places.
        const double volume = round(1 - divide(m.cement, d.cement, "densities.cement", densityError)
                                        - divide(m.flyAsh, d.flyAsh, "densities.fly_ash", densityError)
                                        - divide(m.slag, d.slag, "densities.slag", densityError)
                                        - (m.silicaFume > 0 ? divide(m.silicaFume, d.silicaFume, "densities.silica_fume", densityError) : 0)
                                        - divide(m.water, d.water, "densities.water", densityError) - 0.01 * in.air,
                                    4);
        if (!(volume > 0))
            throw Refusal{{"aggregates", "骨料体积 V = " + signedText(volume) + " m³ 不大于零：水泥、掺合料、水和空气已占满 1 m³，"
                                                                       "请检查用水量、密度和含气量。"}};
        out.volume = volume;
        list.add("aggregate_volume", "粗、细骨料体积", "V",
                 (m.silicaFume > 0 ? "V = 1 − mc0/ρc − mf0/ρf − mk0/ρk − msf0/ρsf − mw0/ρw − 0.01α = 1 − "
                                   : "V = 1 − mc0/ρc − mf0/ρf − mk0/ρk − mw0/ρw − 0.01α = 1 − ")
                     + num(m.cement) + "/" + num(d.cement) + " − " + num(m.flyAsh) + "/" + num(d.flyAsh) + " − "
                     + num(m.slag) + "/" + num(d.slag)
                     + (m.silicaFume > 0 ? " − " + num(m.silicaFume) + "/" + num(d.silicaFume) : "") + " − "
                     + num(m.water) + "/" + num(d.water) + " − 0.01 × " + num(in.air),
                 volume, num(volume, 4) + " m³", clause("第 5.5.2 条"));
        // perKg is the volume in m³ taken by one kilogram of the sand-stone blend, so the free
        // volume divided by it is the aggregate mass.
        const double perKg = divide(bs, d.sand, "densities.sand", densityError)
                             + divide(1 - bs, d.stone, "densities.stone", densityError);
        const double mass = round(divide(volume, perKg, "densities.sand", densityError), 0);
        // A volume that rounds to less than 1 kg of aggregate is refused with its own message,
        // apart from a non-positive volume.
        if (!(mass > 0))
            throw Refusal{{"aggregates", "骨料体积 V = " + num(volume, 4) + " m³ 只容得下不到 1 kg 骨料：水泥、掺合料、水和空气"
                                                                           "几乎占满 1 m³，请检查用水量、密度和含气量。"}};
        out.total = mass;
        list.add("aggregate", "粗、细骨料总用量", "ms0 + mg0",
                 "ms0 + mg0 = V / (βs/ρs + (1 − βs)/ρg) = " + num(volume, 4) + " / (" + num(bs) + "/" + num(d.sand)
                     + " + " + num(round(1 - bs, 2)) + "/" + num(d.stone) + ")",
                 mass, num(mass) + " kg", clause("第 5.5.2 条"));
        // Unlike the mass method, sand and stone are each rounded from the total, so their sum can
        // differ from the total by a kilogram.
        out.sand = round(bs * mass, 0);
        out.stone = round((1 - bs) * mass, 0);
        list.add("sand", "细骨料用量", "ms0", "ms0 = βs·(ms0 + mg0) = " + bsText + " × " + num(mass), out.sand,
                 num(out.sand) + " kg", clause("第 5.5.2 条"));
        list.add("stone", "粗骨料用量", "mg0", "mg0 = (1 − βs)·(ms0 + mg0) = (1 − " + bsText + ") × " + num(mass),
                 out.stone, num(out.stone) + " kg", clause("第 5.5.2 条"));
        out.steps = std::move(list.steps);
    } catch (const Refusal& refusal) {
        // Reset to a default AggregateParts so that a refused result carries no partial volume,
        // total or steps, only the error.
        out = AggregateParts{};
        out.error = refusal.error;
    } catch (const std::exception&) {
        out = AggregateParts{};
        out.error = FieldError{"aggregates", "骨料用量无法算出，请检查各项输入。"};
    }
    return out;
}

// Returns none when the grade is at or below the grade from which the table starts.
std::optional<MinimumBinder> minimumBinderFor(const DesignInput& in, double wb)
{
    if (in.grade <= tables::kMinimumBinderFromAbove)
        return std::nullopt;
    // When an exposure class is chosen, its maximum W/B is used in place of the design's own wb.
    const double governing = classMaximumWb(in).value_or(wb);
    std::size_t row = 0;
    // The scan stops at the first row whose maximum holds the governing W/B, or at the last row.
    // With rows 0.45 and 0.50, a governing 0.48 passes the first row and takes the 0.50 row. The
    // binder is read from that row's column for the structure type, and only the first row's label
    // carries '≤'.
    while (row + 1 < tables::kMinimumBinder.size() && governing > tables::kMinimumBinder[row].maxWb)
        ++row;
    const double rowWb = tables::kMinimumBinder[row].maxWb;
    return MinimumBinder{tables::kMinimumBinder[row].binder[static_cast<std::size_t>(in.structure)],
                         row == 0 ? "≤ " + num(rowWb, 2) : num(rowWb, 2)};
}

std::optional<double> classMaximumWb(const DesignInput& in)
{
    if (in.exposure == Exposure::None)
        return std::nullopt;
    // None is handled above. Any other class value less one indexes the limits table, and an index
    // past its end gives none.
    const auto i = static_cast<std::size_t>(in.exposure) - 1;
    if (i >= tables::kExposureLimits.size())
        return std::nullopt;
    const tables::ExposureLimits& limits = tables::kExposureLimits[i];
    // The cold-region air-entrained flag picks which of the row's two limits applies.
    return in.coldAirEntrained ? limits.maxWbColdAirEntrained : limits.maxWb;
}

// Every part is divided by cement and rounded to 0.01, so ratio[0] is 1. With cement 203 and water
// 175, the water entry is 0.86. Without positive cement, all six entries stay 0.
std::array<double, 6> mixRatio(const Masses& m)
{
    const double parts[6] = {m.cement, m.flyAsh, m.slag, m.sand, m.stone, m.water};
    std::array<double, 6> ratio{};
    if (!(m.cement > 0))
        return ratio;
    for (std::size_t i = 0; i < 6; ++i)
        ratio[i] = round(parts[i] / m.cement, 2);
    return ratio;
}

// The first term is always written as '1' rather than formatted from ratio[0]. The rest are
// written to two places and joined by ' : '.
std::string mixRatioText(const std::array<double, 6>& ratio)
{
    std::string text;
    for (std::size_t i = 0; i < ratio.size(); ++i)
        text += (i ? " : " : "") + (i ? num(ratio[i], 2) : std::string("1"));
    return text;
}

double silicaFumeRatio(const Masses& m)
{
    return m.cement > 0 ? round(m.silicaFume / m.cement, 2) : 0;
}

// Gives the same output with the silica fume ratio inserted just before the sand entry (index 3),
// so it follows slag and makes seven terms.
std::string mixRatioText(const std::array<double, 6>& ratio, double silicaFume)
{
    std::string text = "1";
    for (std::size_t i = 1; i < ratio.size(); ++i) {
        if (i == 3)
            text += " : " + num(silicaFume, 2);
        text += " : " + num(ratio[i], 2);
    }
    return text;
}

} // namespace quorvane::design
