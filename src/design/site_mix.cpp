/*
 * Converts dry laboratory masses into the construction mix and its batching. Masses and site input
 * are validated first. Sand and stone then take on their moisture, and the mixing water loses that
 * moisture and any liquid-admixture water. The per-m³ mix is then scaled to one batch and, if
 * asked, to whole cement bags. Each derived value is pushed as a Step with its formula and
 * numbers; refused input or a negative water returns before out.mix is set.
 */
#include "site_mix.h"

#include "adjustment.h"
#include "design_parts.h"
#include "number_text.h"

#include <algorithm>
#include <cmath>

namespace quorvane::design {

namespace {

double round(double value, int decimals) { return numtext::roundHalfEven(value, decimals); }
std::string num(double value, int decimals = 0) { return fixedText(value, decimals); }

constexpr const char* kClause = "按砂、石含水率换算";

Masses scaled(const Masses& m, double factor, int decimals)
{
    Masses s;
    s.cement = round(m.cement * factor, decimals);
    s.flyAsh = round(m.flyAsh * factor, decimals);
    s.slag = round(m.slag * factor, decimals);
    s.silicaFume = round(m.silicaFume * factor, decimals);
    s.sand = round(m.sand * factor, decimals);
    s.stone = round(m.stone * factor, decimals);
    s.water = round(m.water * factor, decimals);
    s.admixture = round(m.admixture * factor, decimals);
    return s;
}

} // namespace

bool SiteOutcome::failed() const
{
    return !errors.empty()
           || std::any_of(checks.begin(), checks.end(), [](const Check& c) { return c.state == CheckState::Fail; });
}

SiteOutcome siteMix(const Masses& lab, const SiteInput& in)
{
    SiteOutcome out;
    out.lab = lab;
    out.input = in;
    // Errors from both validations are joined so every refused field shows at once; any of them
    // stops the function before a step is made.
    out.errors = validateMixMasses(lab);
    for (FieldError& e : validateSite(in))
        out.errors.push_back(std::move(e));
    if (!out.errors.empty())
        return out;

    const double a = in.sandMoisture, b = in.stoneMoisture;
    SiteMix mix;
    Masses& m = mix.perM3;
    // Copying lab first keeps cement, mineral admixtures and admixture unchanged; only sand, stone
    // and water are replaced. Example: sand 650 kg at 3 % gives 650 × 1.03 = 669.5, rounded half
    // to even to 670.
    m = lab;
    m.sand = round(lab.sand * (1 + a / 100), 0);
    m.stone = round(lab.stone * (1 + b / 100), 0);
    out.steps.push_back({"site_sand", "砂用量", "ms′", "ms′ = ms(1 + a) = " + num(lab.sand) + " × (1 + " + num(a) + " %)",
                         m.sand, num(m.sand) + " kg", kClause});
    out.steps.push_back({"site_stone", "石用量", "mg′", "mg′ = mg(1 + b) = " + num(lab.stone) + " × (1 + " + num(b) + " %)",
                         m.stone, num(m.stone) + " kg", kClause});
    std::string formula = "mw′ = mw − ms·a − mg·b";
    std::string numbers = num(lab.water) + " − " + num(lab.sand) + " × " + num(a) + " % − " + num(lab.stone) + " × "
                          + num(b) + " %";
    if (in.admixtureSolids) {
        mix.admixtureWater = round(lab.admixture * (1 - *in.admixtureSolids / 100), 2);
        out.steps.push_back({"admixture_water", "外加剂中的水", "ma·(1 − 含固量)",
                             "ma·(1 − 含固量) = " + num(lab.admixture, 2) + " × (1 − " + num(*in.admixtureSolids) + " %)",
                             mix.admixtureWater, num(mix.admixtureWater, 2) + " kg", kClause});
        formula += " − ma·(1 − 含固量)";
        numbers += " − " + num(mix.admixtureWater, 2);
    }
    // Water is taken off the dry lab masses, not the wetted ones: 180 − 650 × 3 % − 1200 × 1 % =
    // 148.5, rounded half to even to 148. admixtureWater stays 0 when no solids content is given.
    const double water = round(lab.water - lab.sand * a / 100 - lab.stone * b / 100 - mix.admixtureWater, 0);
    const bool waterOk = !(water < 0);
    out.checks.push_back({"mixing_water", kClause, waterOk ? "施工用水量" : "砂石含水和外加剂中的水已超过用水量，施工用水量小于零，请核对含水率",
                          "≥ 0 kg", waterOk ? num(water) + " kg" : "不足 " + num(-water) + " kg",
                          waterOk ? CheckState::Pass : CheckState::Fail});
    if (!waterOk)
        return out;
    m.water = water;
    out.steps.push_back({"site_water", "用水量", "mw′", formula + " = " + numbers, m.water, num(m.water) + " kg", kClause});

    mix.batchM3 = in.batchM3;
    mix.perBatch = scaled(m, in.batchM3, 1);
    if (in.wholeBags) {
        // 97.5 kg of cement per batch is 1.95 bags: the nearest whole number is
        // 2 bags (every mass × 100 / 97.5), down it is 1 bag (× 50 / 97.5).
        const double cement = mix.perBatch.cement;
        const bool down = in.bagsRounding == BagRounding::Down;
        const double exact = cement / kCementBagKg;
        // Nearest rounding never drops below one bag: 20 kg is 0.4 bag yet takes 1 bag, so the
        // batch grows by 2.5. Rounding down gives 0 bags there and a failed check. Zero cement
        // fails either way.
        const double bags = down ? numtext::roundDown(exact, 0) : std::max(1.0, round(exact, 0));
        const bool possible = bags >= 1 && cement > 0;
        if (down)
            out.checks.push_back({"whole_bags", "按整袋水泥（每袋 " + num(kCementBagKg) + " kg）",
                                  possible ? "每盘水泥取整袋" : "每盘水泥不足一袋，不能按整袋配料，请增大每盘方量",
                                  "≥ " + num(kCementBagKg) + " kg", num(cement, 1) + " kg",
                                  possible ? CheckState::Pass : CheckState::Fail});
        else
            out.checks.push_back({"whole_bags", "按整袋水泥（每袋 " + num(kCementBagKg) + " kg）",
                                  "每盘水泥取最接近的整袋数（至少一袋）", "≥ 1 袋",
                                  num(cement, 1) + " kg → " + num(bags) + " 袋",
                                  possible ? CheckState::Pass : CheckState::Fail});
        if (possible) {
            BagBatch bag;
            bag.bags = static_cast<int>(bags);
            bag.rounding = in.bagsRounding;
            // Example: 102.0 kg of cement, nearest, gives 2 bags, factor 100 / 102 = 0.9804, and a
            // 0.3 m³ batch becomes 0.3 × 0.9804 = 0.294 m³.
            bag.factor = round(bags * kCementBagKg / cement, 4);
            bag.batchM3 = round(in.batchM3 * bag.factor, 3);
            bag.perBatch = scaled(mix.perBatch, bag.factor, 1);
            // Cement is set from the bags, not from the rounded factor, so it is exactly bags × 50
            // even where factor × cement differs slightly.
            bag.perBatch.cement = bags * kCementBagKg;
            mix.bags = bag;
        }
    }
    out.mix = mix;
    return out;
}

} // namespace quorvane::design
