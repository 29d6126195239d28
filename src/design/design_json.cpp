/*
 * Turns a design's results into ordered JSON, where keys keep the order they are written in, so
 * the printed text follows the report's order. resultToJson nests the input, the steps, the result
 * numbers and the checks. massesToJson, checksToJson and errorsToJson are the shared pieces that
 * the later-step writers reuse. addLaterSteps appends the trial sheet, the adjustment and the site
 * mix to an object made by resultToJson. Each part becomes its own object, or an errors list when
 * that part was refused.
 */
#include "design_json.h"

#include "design_file.h"

#include "specimen_size.h"


namespace quorvane::design {

namespace {

using Ordered = nlohmann::ordered_json;

// Local shorthands, so every number in this file passes through the same jsonNumber and
// optionalJsonNumber conversions.
Ordered number(double value) { return jsonNumber(value); }

Ordered optionalNumber(const std::optional<double>& value) { return optionalJsonNumber(value); }

} // namespace


Ordered checksToJson(const std::vector<Check>& list)
{
    // Starting from an explicit array makes an empty list print as [] rather than null, which a
    // default nlohmann value would give.
    Ordered checks = Ordered::array();
    // Each check becomes one object with the keys id, clause, text, limit, value and state; the
    // state is spelled by stateFileName.
    for (const Check& c : list)
        checks.push_back({{"id", c.id},
                          {"clause", c.clause},
                          {"text", c.text},
                          {"limit", c.limit},
                          {"value", c.value},
                          {"state", stateFileName(c.state)}});
    return checks;
}

Ordered resultToJson(const DesignResult& r)
{
    Ordered j;
    // The input is written as designToJson gives it, so the output carries the design file's own
    // form of what was designed.
    j["input"] = designToJson(r.input);
    Ordered steps = Ordered::array();
    for (const Step& s : r.steps)
        steps.push_back({{"symbol", s.symbol}, {"formula", s.formula}, {"value", s.valueText}, {"clause", s.clause}});
    j["steps"] = std::move(steps);
    const Masses& m = r.masses;
    Ordered result;
    result["fcu0"] = number(r.fcu0);
    result["fce"] = number(r.fce);
    result["gamma_f"] = number(r.gammaF);
    result["gamma_s"] = number(r.gammaS);
    result["fb"] = number(r.fb);
    result["wb_calculated"] = number(r.wbCalculated);
    // From C60 formula 5.1.1 is a reference only (7.3.2); below C60 the key is left out.
    if (r.wbFormula > 0)
        result["wb_formula"] = number(r.wbFormula);
    result["wb"] = number(r.wb);
    result["water"] = number(m.water);
    result["binder"] = number(r.binder);
    result["wb_effective"] = number(r.wbEffective);
    result["cement"] = number(m.cement);
    result["fly_ash"] = number(m.flyAsh);
    result["slag"] = number(m.slag);
    if (m.silicaFume > 0)   // without silica fume the result keeps its keys as they were
        result["silica_fume"] = number(m.silicaFume);
    result["admixture"] = number(m.admixture);
    result["sand_ratio"] = number(r.sandRatio);
    result["sand"] = number(m.sand);
    result["stone"] = number(m.stone);
    result["density"] = number(r.density);
    // The ratio's values are copied one by one so that each passes through number() like the other
    // results.
    Ordered ratio = Ordered::array();
    for (double v : r.ratio)
        ratio.push_back(number(v));
    result["ratio"] = std::move(ratio);
    // Silica fume to cement, beside the ratio's six places.
    if (m.silicaFume > 0)
        result["ratio_silica_fume"] = number(r.ratioSilicaFume);
    j["result"] = std::move(result);
    j["checks"] = checksToJson(r.checks);
    return j;
}

std::string resultJsonText(const DesignResult& result)
{
    // The arguments give a two-space indent and keep non-ASCII text as UTF-8 (ensure_ascii false).
    // Invalid UTF-8 in a string is replaced with U+FFFD instead of making dump throw. The added
    // line break ends the printed text.
    return resultToJson(result).dump(2, ' ', false, Ordered::error_handler_t::replace) + "\n";
}

Ordered errorsToJson(const std::vector<FieldError>& errors)
{
    Ordered list = Ordered::array();
    for (const FieldError& e : errors)
        list.push_back({{"field", e.field}, {"message", e.message}});
    // The list is wrapped under the single key "errors", the shape every refused part takes.
    Ordered j;
    j["errors"] = std::move(list);
    return j;
}

Ordered massesToJson(const Masses& m)
{
    Ordered j;
    j["cement"] = number(m.cement);
    j["fly_ash"] = number(m.flyAsh);
    j["slag"] = number(m.slag);
    // Only silica fume is conditional: it appears only when positive. Every other mass is written
    // even when it is zero.
    if (m.silicaFume > 0)
        j["silica_fume"] = number(m.silicaFume);
    j["sand"] = number(m.sand);
    j["stone"] = number(m.stone);
    j["water"] = number(m.water);
    j["admixture"] = number(m.admixture);
    return j;
}

namespace {

// Writes the six ratio values in order as an array; like texts below, it gives [] rather than null
// when there is nothing to write.
Ordered numbers(const std::array<double, 6>& values)
{
    Ordered list = Ordered::array();
    for (double v : values)
        list.push_back(number(v));
    return list;
}

Ordered texts(const std::vector<std::string>& lines)
{
    Ordered list = Ordered::array();
    for (const std::string& line : lines)
        list.push_back(line);
    return list;
}

} // namespace

Ordered trialToJson(const TrialSheet& sheet)
{
    Ordered j;
    j["batch_litres"] = number(sheet.batchLitres);
    j["wb_step"] = number(sheet.wbStep);
    j["sand_ratio_step"] = number(sheet.sandRatioStep);
    Ordered mixes = Ordered::array();
    for (const TrialMix& m : sheet.mixes) {
        Ordered mix;
        mix["wb"] = number(m.wb);
        mix["sand_ratio"] = number(m.sandRatio);
        mix["binder"] = number(m.binder);
        mix["per_m3"] = massesToJson(m.perM3);
        mix["per_batch"] = massesToJson(m.perBatch);
        mixes.push_back(std::move(mix));
    }
    j["mixes"] = std::move(mixes);
    // curing_days is written only when it is not 28, so the usual 28-day sheet leaves the key out.
    // Checks are likewise written only when there are some.
    if (sheet.curingDays != 28)
        j["curing_days"] = sheet.curingDays;
    if (!sheet.checks.empty())
        j["checks"] = checksToJson(sheet.checks);
    j["notes"] = texts(sheet.notes);
    return j;
}

Ordered correctionToJson(const DensityCorrection& c)
{
    Ordered j;
    j["mix"] = massesToJson(c.mix);
    j["density_calculated"] = number(c.calculated);
    j["density_measured"] = optionalNumber(c.measured);
    j["density_estimated"] = c.estimated;
    // delta is written only when a density was measured; otherwise it is null, like
    // density_measured.
    j["delta"] = c.measured ? number(c.delta) : Ordered(nullptr);
    j["corrected"] = c.corrected;
    j["lab"] = massesToJson(c.lab);
    j["ratio"] = numbers(c.ratio);
    j["checks"] = checksToJson(c.checks);
    return j;
}

Ordered adjustmentToJson(const Adjustment& a)
{
    Ordered j;
    Ordered points = Ordered::array();
    for (const TrialPoint& p : a.points) {
        Ordered point;
        point["wb"] = number(p.wb);
        point["bw"] = number(p.bw);
        point["strength"] = optionalNumber(p.strength);
        point["strength_measured"] = optionalNumber(p.measuredStrength);
        // Both lists stay null unless the point has measured cubes. A point given as one group
        // strength therefore writes "cubes": null and "cubes_converted": null.
        Ordered measured = nullptr, converted = nullptr;
        if (p.measuredCubes) {
            measured = Ordered::array();
            converted = Ordered::array();
            for (double cube : *p.measuredCubes) {
                measured.push_back(number(cube));
                // Each cube strength is converted with the adjustment's single size factor, so the
                // two lists line up cube by cube.
                converted.push_back(number(statistics::convertedStrength(cube, a.sizeFactor)));
            }
        }
        point["cubes"] = std::move(measured);
        point["cubes_converted"] = std::move(converted);
        // cube_rule follows p.cubes, the evaluated three-cube result, not p.measuredCubes. It is
        // null when no evaluation exists.
        point["cube_rule"] = p.cubes ? Ordered(statistics::cubeRuleId(p.cubes->rule)) : Ordered(nullptr);
        point["slump"] = optionalNumber(p.slump);
        point["density"] = optionalNumber(p.density);
        points.push_back(std::move(point));
    }
    j["specimen_mm"] = a.specimenMm;
    j["size_factor"] = number(a.sizeFactor);
    j["size_factor_typed"] = a.sizeFactorTyped;
    j["points"] = std::move(points);
    j["a"] = number(a.line.a);
    j["b"] = number(a.line.b);
    j["r2"] = number(a.line.r2);
    j["fcu0"] = number(a.fcu0);
    j["bw"] = number(a.bw);
    j["wb_line"] = number(a.wbLine);
    j["wb"] = number(a.wb);
    j["class_max_wb"] = optionalNumber(a.classMaximum);
    j["class_governs"] = a.classGoverns;
    j["extrapolated"] = a.extrapolated;
    j["binder"] = number(a.binder);
    j["wb_effective"] = number(a.wbEffective);
    j["sand_ratio"] = number(a.sandRatio);
    j["adjusted"] = massesToJson(a.adjusted);
    // The density correction is written flat into the adjustment object. It uses
    // correctionToJson's keys, without "mix", rather than a nested object.
    const DensityCorrection& c = a.density;
    j["density_calculated"] = number(c.calculated);
    j["density_measured"] = optionalNumber(c.measured);
    j["density_estimated"] = c.estimated;
    j["delta"] = c.measured ? number(c.delta) : Ordered(nullptr);
    j["corrected"] = c.corrected;
    j["lab"] = massesToJson(c.lab);
    j["ratio"] = numbers(c.ratio);
    j["checks"] = checksToJson(c.checks);
    if (!a.checks.empty())   // imperm_pt of the adjusted mix, hs_confirmation
        j["special_checks"] = checksToJson(a.checks);
    j["notes"] = texts(a.notes);
    return j;
}

Ordered siteToJson(const SiteOutcome& site, std::string_view source)
{
    Ordered j;
    // source names the mix the site corrections started from; addLaterSteps passes "laboratory" or
    // "calculated".
    j["source"] = source;
    j["lab"] = massesToJson(site.lab);
    j["sand_moisture"] = number(site.input.sandMoisture);
    j["stone_moisture"] = number(site.input.stoneMoisture);
    j["admixture_solids"] = optionalNumber(site.input.admixtureSolids);
    j["batch_m3"] = number(site.input.batchM3);
    // Without a site mix the four mix keys are still written, as null, so readers always find the
    // same keys.
    if (site.mix) {
        j["admixture_water"] = number(site.mix->admixtureWater);
        j["per_m3"] = massesToJson(site.mix->perM3);
        j["per_batch"] = massesToJson(site.mix->perBatch);
        // bags is an object only when whole bags were worked out; its rounding is spelled by
        // fileName.
        if (site.mix->bags)
            j["bags"] = {{"count", site.mix->bags->bags},
                         {"rounding", fileName(site.mix->bags->rounding)},
                         {"factor", number(site.mix->bags->factor)},
                         {"batch_m3", number(site.mix->bags->batchM3)},
                         {"per_batch", massesToJson(site.mix->bags->perBatch)}};
        else
            j["bags"] = nullptr;
    } else {
        j["admixture_water"] = nullptr;
        j["per_m3"] = nullptr;
        j["per_batch"] = nullptr;
        j["bags"] = nullptr;
    }
    j["checks"] = checksToJson(site.checks);
    return j;
}

void addLaterSteps(Ordered& result, const LaterSteps& later)
{
    // Each later step is written only when LaterSteps holds it; ok() chooses between the full
    // object and its errors.
    if (later.trial)
        result["trial"] = later.trial->ok() ? trialToJson(*later.trial->sheet) : errorsToJson(later.trial->errors);
    if (later.adjustment)
        result["adjustment"] = later.adjustment->ok() ? adjustmentToJson(*later.adjustment->adjustment)
                                                      : errorsToJson(later.adjustment->errors);
    if (later.site) {
        // The site part has no ok(): any error in its list replaces the whole site object.
        if (!later.site->errors.empty())
            result["site"] = errorsToJson(later.site->errors);
        else
            result["site"] = siteToJson(*later.site, later.siteFromLaboratory ? "laboratory" : "calculated");
    }
}

} // namespace quorvane::design
