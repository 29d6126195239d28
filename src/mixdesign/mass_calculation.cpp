// "计算配合比" of the mass-method window: the masses add up to an assumed
// concrete mass Mcp, and the sand ratio splits the aggregate.

#include "mix_report.h"
#include "number_text.h"

namespace quorvane::mix {

using enum ListId;
using enum FieldId;

using numtext::general;

// Writes the report step by step. The working values that earlier handlers left in working_ supply
// the masses, and only the aggregate split is worked out here.
void MixDesignForm::calculateMass(ReportSink& sink, MessageSink& messages)
{
    MixReport report(*this, sink);
    WorkingValues& w = working_;

    report.designRequirements("——————————水泥混凝土配合比设计（质量法）————————");
    report.assumption({"　　1.假定混凝土质量：", "　　每立方米混凝土的假定质量 Mcp＝" + field(Text6).text + "（kg）"});
    report.targetStrength();

    report.waterBinderHeading();
    if (option1_) {
        report.line("　　无水泥28d胶砂抗压实测值时，用fce＝γc×fce,g计算。");
        report.surplusCoefficientLine();
        report.cementStrengthLine();
    }
    report.binderStrengthLines();
    report.alphaLine();
    // Text9 is read for the ratio and then replaced by the text waterBinderLines returns, so the
    // field ends up holding what that call gives back.
    w.wb = report.readField(Text9);
    fieldRef(Text9).text = report.waterBinderLines(w.wb);

    report.water();
    report.binderAndCement(messages);
    report.sandRatio();

    report.line("　　 由质量法公式 Mco + Mfo + Mko + Mso + Mgo + Mwo = Mcp");
    const double mcp = report.readField(Text6);
    // With Mcp 2400, Mco 300, Mf 0, Mk 0 and Mwo 187, the aggregate is 1913. A βs of 38 then gives
    // 726.94 before toInt32 makes the sand a whole number, and the stone is the rest.
    const double aggregate =
        MixReport::notNegative(numtext::checked(mcp - w.mco - w.mf - w.mk - w.mwo), "砂石用量（Mso＋Mgo）");
    report.line("　　推导出 （Mso＋Mgo）＝Mcp－Mco－Mfo－Mko－Mwo＝" + general(aggregate) + "（kg）");
    const double sand =
        MixReport::notNegative(numtext::toInt32(numtext::checked(aggregate * w.betaS / 100)), "砂用量 Mso");
    report.line("　　　砂用量 Mso＝（Mso＋Mgo）×βs＝" + general(sand) + "（kg）");
    const double stone = MixReport::notNegative(aggregate - sand, "石子用量 Mgo");
    report.line("　　　石子用量 Mgo＝（Mso＋Mgo）－Mso＝" + general(stone) + "（kg）");

    report.line("　　三、配合比 (每立方米混凝土材料质量比):");
    const std::array<double, 6> masses = {w.mco, w.mf, w.mk, sand, stone, w.mwo};
    std::array<double, 6> shown{};
    // The shown masses are rounded to whole kilograms, with halves going to the even number: 726.5
    // shows as 726 and 727.5 as 728.
    for (std::size_t i = 0; i < 6; ++i)
        shown[i] = numtext::roundHalfEven(masses[i], 0);
    report.writeResults(shown, masses);
    report.line(report.mixRatio("　　　　水泥∶粉煤灰∶粒化高炉矿渣粉∶砂∶石子∶水 ＝", "="));

    // The density adds the texts now in the first six result fields, not the masses array, so it
    // matches what the window shows.
    double density = 0;
    for (std::size_t i = 0; i < 6; ++i)
        density += numtext::readStrict(field(resultOrder_[i]).text);
    report.line("　　四、混凝土表观密度计算值＝水泥＋粉煤灰＋粒化高炉矿渣粉＋砂＋石子＋水＝" + general(density) + "（kg/m3）");
}

} // namespace quorvane::mix
