/*
 * Builds the report sections that both calculation methods share; each method writes its lines
 * through the sink and reads or writes the form's fields and working values. The calls depend on
 * one another in order. targetStrength has the form compute fcu,o before its text is read.
 * binderAndCement needs Mwo from water and W/B in the working values. writeResults must fill the
 * result fields before mixRatio reads them back. A negative mass or an aggregate volume that is
 * not positive throws CalcError, with a message whose numbers come from shown.
 */
#include "mix_report.h"

#include "formula_evaluator.h"
#include "number_text.h"
#include "standard_tables.h"

namespace quorvane::mix {

using enum ListId;
using enum FieldId;

using numtext::general;

// Rounds half to even; while that yields 0 for a nonzero value, it retries with one more place, up
// to 15. For example, 0.00037 at 2 places gives 0, then 0 at 3, then 0.0004 at 4. A result that is
// still zero is written as plain 0, so a negative zero never carries a sign.
std::string MixReport::shown(double value, int decimals)
{
    // A small value keeps the places that make it visible (-0.004, not 0).
    double rounded = numtext::roundHalfEven(value, decimals);
    while (rounded == 0 && value != 0 && decimals < 15)
        rounded = numtext::roundHalfEven(value, ++decimals);
    return general(rounded == 0 ? 0.0 : rounded);
}

double MixReport::notNegative(double mass, const std::string& name)
{
    // Zero passes; only a negative mass throws CalcError InvalidInput, with the mass written to
    // two places.
    if (mass < 0)
        throw CalcError(InvalidInput, "计算出的" + name + "为负数（" + shown(mass, 2)
                                          + "kg），配合比不成立。请检查填写的参数。");
    return mass;
}

double MixReport::aggregateVolume(double exact, double rounded)
{
    // The negated test rejects zero, negatives and NaN. An exact 0.04 rounds to 0.0 and stops here
    // even though the exact value is positive.
    if (!(rounded > 0))
        throw CalcError(InvalidInput, "计算出的砂石体积 V＝1－Mco／ρc－Mfo／ρf－Mko／ρk－Mwo／ρw－0.01α＝"
                                          + shown(exact, 4) + "（m3），取一位小数为 " + shown(rounded, 1)
                                          + "，不是正数：没有留给砂和石子的体积，配合比不成立。"
                                            "请检查填写的密度、含气量、用水量和掺量。");
    return rounded;
}

double MixReport::readField(FieldId id) const
{
    // Parses the field's current text, so the value is whatever the window shows now, not a
    // working value.
    return numtext::readStrict(text(id));
}

void MixReport::designRequirements(const std::string& title)
{
    line(title + "\r\n一、设计要求：");
    line("混凝土设计强度 fcu,k＝" + item(Combo1) + "（MPa）");
    // With option 1 the line shows the grade picked from the list; otherwise it shows the cement
    // strength typed in Text5.
    if (form_.option1Selected())
        line("水泥强度等级 fce,g＝" + item(Combo9) + "（MPa）");
    else
        line("水泥强度等级 fce,g＝" + text(Text5) + "（MPa）");
    // Sets an unselected stone type to the first code before its item is read, so later steps also
    // see a selection.
    if (form_.index(Combo3) < 0)
        form_.selectByCode(Combo3, 0);
    line("粗骨料类型:" + item(Combo3));
    line("粗骨料最大粒径：" + item(Combo4) + "（mm）");
    static const char* const sandLines[] = {"细骨料类型:细砂", "细骨料类型:中砂", "细骨料类型:粗砂"};
    // Index 0 to 2 picks the fine, medium or coarse sand line; with no selection the line is left
    // out.
    if (const int sand = form_.index(Combo10); sand >= 0)
        line(sandLines[sand]);
    line("坍落度：" + text(Text1) + "（mm）");
    line("粉煤灰级别:" + item(Combo11));
    line("粉煤灰掺量 βf＝" + item(Combo2) + "（%）");
    line("粒化高炉矿渣粉级别:" + item(Combo5));
    line("粒化高炉矿渣粉掺量 βk＝" + item(Combo6) + "（%）");
}

void MixReport::assumption(std::initializer_list<std::string> lines)
{
    line("二、计算配合比：");
    for (const std::string& text : lines)
        line(text);
    line("　　2.计算混凝土配制强度：");
}

void MixReport::targetStrength()
{
    static const char* const highStrengthLine = "　　混凝土强度等级≥C60时，按规程取混凝土配制强度 fcu,o＝1.15×fcu,k";
    const bool high = form_.isHighStrength();
    const int statistics = form_.index(Combo7);
    // Index 0 means no statistics, so sigma follows the design strength. A strength in a gap
    // between the ranges, such as 22, writes no sigma line.
    if (statistics == 0) {
        const double fcuk = numtext::readStrict(item(Combo1));
        if (high) {
            line(highStrengthLine);
        } else {
            if (fcuk <= 20)
                line("　　无混凝土强度统计资料时，按规程混凝土强度等级≤C20时，选取混凝土强度标准差 σ＝4.0 (MPa)");
            if (fcuk >= 25 && fcuk <= 45)
                line("　　无混凝土强度统计资料时，按规程混凝土强度等级C25-C45时，选取混凝土强度标准差 σ＝5.0 (MPa)");
            if (fcuk >= 50 && fcuk <= 55)
                line("　　无混凝土强度统计资料时，按规程混凝土强度等级C50-C55时，选取混凝土强度标准差 σ＝6.0 (MPa)");
        }
    } else if (high) {
        line(highStrengthLine);
    } else if (statistics == 1) {
        line("　　选取混凝土强度标准差 σ＝" + text(Text3) + " (MPa)");
    }

    // The form computes fcu,o first; fcuoText is read only afterwards, so the line shows this
    // run's value.
    form_.targetStrength();
    const std::string& fcuo = working().fcuoText;
    if (high)
        line("　　混凝土配制强度 fcu,o＝1.15×fcu,k＝" + fcuo + "（MPa）");
    else
        line("　　混凝土配制强度 fcu,o＝fcu,k＋1.645×σ＝" + fcuo + "（MPa）");
}

void MixReport::waterBinderHeading()
{
    line("　　3.计算水胶比：");
    // A disabled Text4 means the window derives fb itself instead of taking a measured value.
    if (!form_.field(Text4).enabled)
        line("　　无胶凝材料28d胶砂抗压实测值时，用fb=γf×γs×fce计算。");
}

void MixReport::surplusCoefficientLine()
{
    for (const auto& row : tables::kSurplusCoefficients) {
        // Compares the list item text with the table's grade text; a grade that is not in the
        // table writes nothing.
        if (item(Combo9) == row.grade) {
            line("　　按规程水泥强度等级值为" + std::string(row.grade) + "MPa时，选取水泥强度等级富余系数 γc＝"
                 + std::string(row.shown));
        }
    }
}

void MixReport::cementStrengthLine()
{
    line("　　水泥28d胶砂抗压强度 fce＝γc×fce,g＝" + text(Text5) + "（MPa）");
}

void MixReport::binderStrengthLines()
{
    line("　　粉煤灰影响系数 γf = " + general(working().gammaF));
    line("　　矿渣粉影响系数 γs = " + general(working().gammaS));
    line("　　胶凝材料28d胶砂抗压强度 fb＝γf×γs×fce＝" + text(Text4) + "（MPa）");
}

void MixReport::alphaLine()
{
    line("　　水胶比公式系数 αa＝" + general(working().alphaA) + "，αb＝" + general(working().alphaB));
}

std::string MixReport::waterBinderLines(double wb)
{
    // For example, 0.5274 becomes 0.53; the same text fills both lines and is returned to the
    // caller.
    const std::string rounded = general(numtext::roundHalfEven(wb, 2));
    line("　　水胶比 W/B＝αa×fb／（fcu,o＋αa×αb×fb）＝" + rounded);
    line("　　 选取水胶比 W / B = " + rounded);
    return rounded;
}

void MixReport::water()
{
    line("　　　4.选取用水量：");
    // Mwo comes from the water field, which YSLJSHS fills from the table or leaves as typed.
    working().mwo = readField(Text10);
    line("选取用水量 Mwo＝" + general(working().mwo) + "（kg）");
}

// Binder times a dosage, by the formula string "311.67*20/100", cut to two decimals.
double MixReport::binderShare(ListId dosageList)
{
    // For example, Mbo 311.67 and dosage item "20" give 62.334, then 62.33. The value passes
    // through text so that it matches the report.
    const std::string formula = numtext::twoDecimals(working().mbo) + "*" + item(dosageList) + "/100";
    const double share = numtext::readStrict(formula::EvaluateFormula(formula));
    return numtext::readStrict(numtext::twoDecimals(share));
}

void MixReport::binderAndCement(MessageSink& messages)
{
    WorkingValues& w = working();
    line("　　5.计算胶凝材料用量：");
    // Mbo is Mwo / (W/B) at two decimals. For example, 185 / 0.5 = 370, while 185 / 0.8 = 231.25
    // falls below the minimum.
    w.mbo = numtext::readStrict(numtext::twoDecimals(numtext::divide(w.mwo, w.wb)));
    if (w.mbo < tables::kMinimumBinder) {
        messages.information("注意胶凝材料用量小于 250 Kg 自动修正为250 Kg", "提示");
        // Fly ash, slag and cement below are computed from this raised binder, not from the
        // quotient.
        w.mbo = tables::kMinimumBinder;
    }
    line("　　胶凝材料用量 Mbo＝Mwo／(W/B)＝" + general(w.mbo) + "（kg）");

    w.mf = notNegative(binderShare(Combo2), "粉煤灰用量 Mf");
    line("　　　粉煤灰用量 Mf＝Mbo×粉煤灰掺量βf＝" + general(w.mf) + "（kg）");
    w.mk = notNegative(binderShare(Combo6), "粒化高炉矿渣粉用量 Mk");
    line("　　粒化高炉矿渣粉用量 Mk＝Mbo×粒化高炉矿渣粉掺量βk＝" + general(w.mk) + "（kg）");

    // Cement is the rest of the binder; fly ash and slag dosages that add up to more than 100 %
    // make it negative, and the calculation stops here.
    w.mco = notNegative(numtext::checked(w.mbo - w.mf - w.mk), "水泥用量 Mco");
    line("　　　水泥用量 Mco＝Mbo－Mfo－Mko＝" + general(w.mco) + "（kg）");
}

void MixReport::sandRatio()
{
    line("　　　6.选取砂率，计算细骨料和粗骨料用量：");
    working().betaS = readField(Text7);
    line("　　　选取砂率 βs＝" + general(working().betaS) + "（%）");
}

void MixReport::writeResults(const std::array<double, 6>& shown, const std::array<double, 6>& masses)
{
    // Twelve ids: six for the masses, then six for the ratio row that starts with cement.
    const std::array<FieldId, 12>& names = form_.resultFields();
    for (std::size_t i = 0; i < 6; ++i)
        form_.fieldRef(names[i]).text = general(shown[i]);
    // Cement is the base of the ratios, so its cell is always "1".
    form_.fieldRef(names[6]).text = "1";
    for (std::size_t i = 1; i < 6; ++i)
        form_.fieldRef(names[6 + i]).text = general(numtext::roundHalfEven(numtext::divide(masses[i], masses[0]), 1));
}

std::string MixReport::mixRatio(const std::string& head, const std::string& equals) const
{
    const std::array<FieldId, 12>& names = form_.resultFields();
    std::string text = head;
    // Reads the fields back, so it must follow writeResults. The six masses are joined with "∶",
    // then come `equals` and the literal 1, then the five proportions at ids 7 to 11.
    for (std::size_t i = 0; i < 6; ++i)
        text += (i ? "∶" : "") + form_.field(names[i]).text;
    text += equals + "1";
    for (std::size_t i = 7; i < 12; ++i)
        text += "∶" + form_.field(names[i]).text;
    return text;
}

} // namespace quorvane::mix
